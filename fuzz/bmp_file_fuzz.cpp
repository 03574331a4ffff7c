// Fuzz target: the file entry points of both formats (the BMP loader first)
// on a file holding the input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/files.h"
#include "images/bmp.h"
#include "images/imglib.h"
#include "images/png.h"

namespace {

std::string fuzz_file() {
  static const std::string path = [] {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/kesh_fuzz_" + std::to_string(getpid()) + ".img";
  }();
  return path;
}

void fuzz_check(uint32_t* got, int32_t w, int32_t h, const imgpixels& px) {
  if (got ? (got != px.data() || px.size() != size_t(w) * size_t(h)) : (w || h || !px.empty()))
    std::abort();
}

void fuzz_check_idx(uint8_t* got, int32_t w, int32_t h, const imgindices& idx) {
  if (got ? (got != idx.data() || idx.size() != size_t(w) * size_t(h)) : (w || h || !idx.empty()))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = fuzz_file();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  std::string name = f_name_of(path);
  uint8_t flags = size ? data[size - 1] : 0;
  int32_t w = -1, h = -1;
  imgpixels px;
  imgindices idx;
  paltyp pal[img_pal_entries];

  bmp_file_test(name);
  bmp_file_test_idx(name);
  fuzz_check(bmp_file_load(name, flags & 1, flags & 2, flags * 0x010101u, &w, &h, &px, 0), w, h, px);
  fuzz_check_idx(bmp_file_load_idx(name, false, true, 0, &w, &h, &idx, pal, 0), w, h, idx);

  png_file_test(name);
  png_file_test_idx(name);
  fuzz_check(png_file_load(name, flags & 1, flags & 2, 0, &w, &h, &px, 0), w, h, px);
  fuzz_check_idx(png_file_load_idx(name, false, true, 0, &w, &h, &idx, pal, 0), w, h, idx);
  std::remove(path.c_str());
  return 0;
}
