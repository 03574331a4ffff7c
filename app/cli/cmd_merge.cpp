// app/cli/cmd_merge.cpp - `kesh-cli merge DIR --out FILE`: the shards of a
// complete sweep as one SQLite catalogue with the region's meta row, after
// every part of the sweep has been checked against the others.
#include <climits>
#include <cstdlib>
#include <ostream>

#include "app/cli/cli.h"
#include "app/cli/cli_out.h"
#include "base/outfile.h"
#include "catalogue/catalogue_out.h"
#include "catalogue/sweep.h"

namespace {

// The folder of path with every link resolved ("" when it cannot be).
std::string real_folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  char buf[PATH_MAX];
  return realpath(folder.c_str(), buf) ? std::string(buf) : std::string();
}

// True when the file `target` names (links followed) would lie in dir or below it.
bool inside(const std::string& target, const std::string& dir) {
  f_out_target t;
  std::string why;
  if (f_out_resolve(target, false, false, &t, &why) != 0) t.path = target;
  char buf[PATH_MAX];
  if (!realpath(dir.c_str(), buf)) return false;
  const std::string d = buf, f = real_folder(t.path);
  return !f.empty() && (f == d || f.rfind(d == "/" ? d : d + "/", 0) == 0);
}

}  // namespace

int cli_merge(std::ostream& /*out*/, std::ostream& err, const std::string& dir,
              const std::string& target, bool force) {
  if (inside(target, dir)) {
    err << "kesh-cli: '" << cli_echo(target) << "' lies inside the sweep's directory; write the merged catalogue elsewhere\n";
    return exit_output;
  }
  swp_manifest m;
  std::string reason;
  if (!swp_manifest_check(dir, &m, &reason)) {
    err << "kesh-cli: " << reason << "\n";
    return exit_nothing;
  }
  cat_out file;
  if (!cat_out_open(&file, cat_format::sqlite, target, force)) {
    err << "kesh-cli: cannot write the catalogue: " << file.reason << "\n";
    return exit_output;
  }
  for (const swp_unit& u : m.plan.units)
    if (!cat_out_append(&file, swp_shard_path(dir, u, cat_format::sqlite))) {
      err << "kesh-cli: cannot write the catalogue: " << file.reason << "\n";
      return exit_output;
    }
  if (!cat_out_commit(&file, m.meta)) {
    err << "kesh-cli: cannot write the catalogue: " << file.reason << "\n";
    return exit_output;
  }
  return exit_done;
}
