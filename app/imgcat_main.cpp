// kesh-imgcat FILE [--index]: decodes an image file with the first registered
// format that accepts it and writes the pixels to standard output as a PAM
// image (RGB_ALPHA, or GRAYSCALE palette indices with --index). For debugging
// the readers and for comparing them with other decoders.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/files.h"
#include "base/shutdown.h"
#include "images/imglib.h"

namespace {

int imgcat_fail(const std::string& file, const char* why, int code = exit_nothing) {
  std::fprintf(stderr, "kesh-imgcat: %s: %s\n", file.c_str(), why);
  return code;
}

bool imgcat_write(const void* data, size_t bytes) {
  return std::fwrite(data, 1, bytes, stdout) == bytes;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  bool index = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--index") == 0 && !index) {
      index = true;
    } else if (file.empty() && argv[i][0] != '\0' && std::strcmp(argv[i], "--index") != 0) {
      file = argv[i];
    } else {
      std::fprintf(stderr, "usage: kesh-imgcat FILE [--index]\n");
      return exit_usage;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: kesh-imgcat FILE [--index]\n");
    return exit_usage;
  }

  img_init();
  std::string name = f_name_of(file);  // f_open strips one leading "/"
  filetyp probe;
  int32_t opened = f_open(&probe, name, f_mode_read);
  f_close(&probe);
  if (opened == f_missing) return imgcat_fail(file, "no such file");
  if (opened != 0) return imgcat_fail(file, std::strerror(opened));
  const imgfmt* fmt = nullptr;
  for (const imgfmt& f : img_formats) {
    auto test = index ? f.file_test_idx : f.file_test;
    auto load_ok = index ? f.file_load_idx != nullptr : f.file_load != nullptr;
    if (test && load_ok && test(name)) {
      fmt = &f;
      break;
    }
  }
  if (!fmt)
    return imgcat_fail(file, index ? "not an indexed image of a known format"
                                   : "not an image of a known format");

  int32_t width = 0, height = 0;
  std::string header;
  const void* data = nullptr;
  size_t bytes = 0;
  imgpixels pixels;
  imgindices indices;
  std::vector<uint8_t> rgba;
  if (index) {
    paltyp palette[img_pal_entries];
    if (!fmt->file_load_idx(name, false, true, key_colour, &width, &height, &indices, palette, 0))
      return imgcat_fail(file, "cannot be decoded");
    data = indices.data();
    bytes = indices.size();
    header = "DEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\n";
  } else {
    if (!fmt->file_load(name, false, true, key_colour, &width, &height, &pixels, 0))
      return imgcat_fail(file, "cannot be decoded");
    rgba.reserve(pixels.size() * 4);
    for (uint32_t p : pixels) {
      rgba.push_back(uint8_t(p >> 16));
      rgba.push_back(uint8_t(p >> 8));
      rgba.push_back(uint8_t(p));
      rgba.push_back(uint8_t(p >> 24));
    }
    data = rgba.data();
    bytes = rgba.size();
    header = "DEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\n";
  }
  header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) + "\n" +
           header + "ENDHDR\n";
  if (!imgcat_write(header.data(), header.size()) || !imgcat_write(data, bytes) ||
      std::fflush(stdout) != 0)
    return imgcat_fail(file, "cannot write to standard output", exit_output);
  return 0;
}
