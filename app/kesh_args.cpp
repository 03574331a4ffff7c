// app/kesh_args.cpp - the viewer's command line over CLI11.
#include "app/kesh_args.h"

#include <CLI/CLI.hpp>

#include <ostream>

#include "app/args.h"
#include "app/keys.h"
#include "app/startup.h"
#include "base/shutdown.h"

kesh_args kesh_parse_args(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  kesh_args args;
  // Set before parsing: CLI11 writes the field only when CODE is given, so a bare command line
  // keeps the default.
  args.code = default_code;
  CLI::App app{"kesh: a star system of the generated universe, drawn from above and animated.\n"
               "Prints the distances to eight reference systems and the neighbours with\n"
               "habitable worlds, then opens the window.",
               "kesh"};
  app.add_option("CODE", args.code, "System code (default " + default_code + ")");
  app.set_version_flag("--version", std::string("kesh ") + KESH_VERSION);
  // The key lines come from the same table the window's overlay draws, so --help and the overlay
  // list the same keys.
  app.footer("Keys and mouse in the window:\n" + keys_text() +
             "\nExit status: 0 ended normally, 1 the code names nothing or the display\n"
             "cannot be created, 2 usage error.\n"
             "Without a display: 'kesh-cli report CODE' prints the same report and\n"
             "'kesh-cli render CODE --out FILE.png' draws the window's picture.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // The help or version text goes to the streams passed in, and the returned code becomes end,
    // which tells the caller to stop.
    args.end = app.exit(e, out, err);  // --help, --version
  } catch (const CLI::ParseError& e) {
    err << "kesh: " << args_problem(app, e) << "\nrun 'kesh --help'\n";
    args.end = exit_usage;
  }
  return args;
}

// The text has several lines; kesh_main splits it at each newline to print and log every line
// separately.
std::string kesh_no_display_text(const std::string& reason) {
  return "kesh: the display cannot be created: " + reason +
         "\nkesh: without a display, 'kesh-cli report CODE' prints the console report and "
         "'kesh-cli render CODE --out FILE.png' draws the window's picture";
}
