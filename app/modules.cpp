// app/modules.cpp - the modules' start-up order and their shutdown hooks.
#include "app/modules.h"

#include "app/viewer.h"
#include "base/log.h"
#include "base/shutdown.h"
#include "graphics/commongr.h"
#include "graphics/grph.h"
#include "graphics/sdicommon.h"
#include "graphics/sdisdl.h"
#include "images/imglib.h"

namespace {

// The main module releases what the universe owns: its galaxies, and with
// them their sector trees and systems.
void univ_done() {
  univ.curgal = nullptr;
  univ.cursys = nullptr;
  univ.gals.clear();
}

}  // namespace

void kesh_modules_init() {
  static bool done = false;
  if (done) return;
  done = true;
  prog_dir();
  grph_init();
  shutdown_add(grph_done);
  img_init();
  shutdown_add(img_done);
  disp_init();
  shutdown_add(disp_done);
  font_init();
  shutdown_add(font_done);
  commongr_init();
  shutdown_add(univ_done);
}
