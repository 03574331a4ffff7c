// app/modules.h - start-up and shutdown of the modules, in module order:
// program directory and log, message hook, image formats (BMP then PNG),
// display defaults, the built-in font.
#pragma once

using module_proc = void (*)();

// Once per process, before any thread starts; adds the modules' shutdown
// hooks. The display module is the caller's (only the viewer has one): its
// start and end come as hooks, run in their place in the module order;
// nullptr when there is none.
void kesh_modules_init(module_proc display_init = nullptr, module_proc display_done = nullptr);
