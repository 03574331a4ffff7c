// app/modules.h - start-up and shutdown of the modules, in module order:
// program directory and log, message hook, timer slots, image formats (BMP
// then PNG), display defaults, the font, the drawing layer.
#pragma once

void kesh_modules_init();  // once per process; adds the modules' shutdown hooks
