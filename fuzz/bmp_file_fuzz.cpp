// Fuzz target: the file entry points of both formats (the BMP loader first)
// on a file holding the input.
#include <sys/mman.h>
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

// One memory file for every run, named through /proc: no file system work
// per run beyond its rewrite.
int fuzz_fd() {
  static const int fd = memfd_create("kesh_fuzz_img", 0);
  return fd;
}

std::string fuzz_file() {
  static const std::string path = "/proc/self/fd/" + std::to_string(fuzz_fd());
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
  if (fuzz_fd() < 0 || ftruncate(fuzz_fd(), 0) != 0) return 0;
  if (size > 0 && pwrite(fuzz_fd(), data, size, 0) != static_cast<ssize_t>(size)) return 0;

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
  return 0;
}
