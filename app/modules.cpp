// app/modules.cpp - the modules' start-up order and their shutdown hooks.
#include "app/modules.h"

#include "base/log.h"
#include "base/shutdown.h"
#include "graphics/drawing.h"
#include "graphics/graphics.h"
#include "graphics/font.h"
#include "images/imglib.h"

void kesh_modules_init(module_proc display_init, module_proc display_done) {
  static bool done = false;
  if (done) return;
  done = true;
  prog_dir();
  grph_init();
  shutdown_add(grph_done);
  img_init();
  shutdown_add(img_done);
  if (display_init) display_init();
  if (display_done) shutdown_add(display_done);
  font_init();
  shutdown_add(font_done);
  commongr_init();
}
