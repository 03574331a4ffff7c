// kesh: the viewer. Start-up order: log, display, universe, initial system,
// console reports, lasting lock, view, frame loop.
#include <iostream>
#include <string>

#include "app/report.h"
#include "app/startup.h"
#include "base/log.h"
#include "universe/locking.h"
#include "universe/recunit.h"

namespace {

// Status messages go to standard output and the log (the window's message
// line joins them when the display is built).
void say(const std::string& text) {
  std::cout << text << std::endl;
  log_msg("msg", text, false);
}

}  // namespace

int main(int argc, char** argv) {
  log_setname("kesh.log");
  say("Starting");
  // Lives until the program ends; the tree is not walked at the end.
  univ_rec& univ = *new univ_rec;
  startup_universe(univ);
  univ.cursys = startup_find(univ, argc == 2 ? std::string(argv[1]) : default_code);
  if (!univ.cursys) {
    say("Error: No initial star");
    return 0;
  }
  report_distances(std::cout, univ, *univ.cursys);
  report_neighbours(std::cout, *univ.cursys);
  std::cout.flush();
  sys_lock(univ.cursys);  // held for the whole run
  return 0;
}
