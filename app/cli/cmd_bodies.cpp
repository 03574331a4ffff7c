// app/cli/cmd_bodies.cpp - `kesh-cli bodies CODE`: the two fact pages of
// every planet and moon the viewer shows, as its boxes hold them.
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_text.h"
#include "app/startup.h"
#include "view/body_reports.h"
#include "galaxy/locking.h"
#include "universe/records.h"
#include "view/objects.h"
#include "view/motion.h"

int cli_bodies(std::ostream& out, std::ostream& err, const std::string& code) {
  univ_rec univ;
  startup_universe(univ);
  sysrec* sys = startup_find(univ, code);
  if (!sys) {
    err << "kesh-cli: no system for code '" << code << "'\n";
    return 1;
  }
  // As the viewer: locked, display objects built and placed at the start time.
  univ.cursys = sys_lock(sys);
  view_build(sys, sim_start_time);
  move_system(sys, sim_start_time);

  info_record info;
  for (int32_t i = 1; i < sys->objcnt; i++) {
    const cbtyp* body = sys->objs[static_cast<size_t>(i)].get();
    if (!body || (body->obj.kind != ok_planet && body->obj.kind != ok_moon)) continue;
    out << "== " << i << " " << cli_utf8(body->obj.name) << "\n";
    for (int32_t page = 1; page <= 2; page++) {
      out << "-- page " << page << "\n";
      get_body_infos(body, page, info);
      for (int32_t l = 0; l < info.cnt; l++) out << cli_utf8(info.lines[static_cast<size_t>(l)]) << "\n";
    }
  }
  sys_unlock(sys);
  return 0;
}
