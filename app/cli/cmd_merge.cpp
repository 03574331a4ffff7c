// app/cli/cmd_merge.cpp - `kesh-cli merge DIR --out FILE`: the shards of a
// complete sweep as one SQLite catalogue with the region's meta row.
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/cli/cli.h"
#include "catalogue/catalogue_out.h"
#include "catalogue/sweep.h"

int cli_merge(std::ostream& out, std::ostream& err, const std::string& dir,
              const std::string& target, bool force) {
  (void)out;
  nlohmann::json m;
  try {
    std::ifstream in(swp_manifest_path(dir));
    if (!in) {
      err << "kesh-cli: " << dir << ": no manifest (the sweep is not complete)\n";
      return 1;
    }
    m = nlohmann::json::parse(in);
    if (!m.at("complete").get<bool>()) throw std::runtime_error("not complete");
    if (m.at("format").get<std::string>() != "sqlite") {
      err << "kesh-cli: " << dir << ": the shards are not SQLite\n";
      return 1;
    }
  } catch (const std::exception& e) {
    err << "kesh-cli: " << swp_manifest_path(dir) << ": cannot be read: " << e.what() << "\n";
    return 1;
  }
  cat_out file;
  if (!cat_out_open(&file, cat_format::sqlite, target, force)) {
    err << "kesh-cli: cannot write the catalogue: " << file.reason << "\n";
    return 3;
  }
  try {
    for (const auto& u : m.at("units")) {
      swp_unit unit{u.at("node").get<std::string>(), u.at("top").get<bool>(), u.at("depth").get<int32_t>()};
      swp_done d;
      // A shard damaged since the sweep is refused, not merged.
      if (!swp_unit_check(unit, dir, cat_format::sqlite, &d) || d.digest != u.at("digest").get<std::string>()) {
        err << "kesh-cli: " << swp_shard_path(dir, unit, cat_format::sqlite)
            << ": damaged or missing; run the sweep again\n";
        return 1;
      }
      if (!cat_out_append(&file, swp_shard_path(dir, unit, cat_format::sqlite))) {
        err << "kesh-cli: cannot write the catalogue: " << file.reason << "\n";
        return 3;
      }
    }
    cat_meta meta;
    meta.version = m.at("kesh_version").get<std::string>();
    meta.univ_seed = m.at("universe_seed").get<int32_t>();
    meta.galaxy = m.at("galaxy").get<int32_t>();
    meta.region = m.at("region").get<std::string>();
    meta.depth = m.at("depth").get<int32_t>();
    meta.count = m.at("count").get<int64_t>();
    meta.digest = m.at("digest").get<std::string>();
    if (!cat_out_commit(&file, meta)) {
      err << "kesh-cli: cannot write the catalogue: " << file.reason << "\n";
      return 3;
    }
  } catch (const nlohmann::json::exception& e) {
    err << "kesh-cli: " << swp_manifest_path(dir) << ": cannot be read: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
