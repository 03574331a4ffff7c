// app/modules.cpp - the modules' start-up order and their shutdown hooks.
#include "app/modules.h"

#include "base/log.h"
#include "base/shutdown.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "images/imglib.h"

void kesh_modules_init(module_proc display_init, module_proc display_done) {
  // Once: the first caller's hooks (safely, should two threads ask at once).
  [[maybe_unused]] static const bool started = [&] {
    prog_dir();
    grph_init();
    // The image formats and the font are made here, before any thread
    // starts, and only read afterwards.
    img_builtin();
    if (display_init) display_init();
    if (display_done) shutdown_add(display_done);
    font_builtin();
    return true;
  }();
}
