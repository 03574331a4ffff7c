// kesh-imgcat FILE [--index]: decodes an image file with the first registered
// format that accepts it and writes the pixels to standard output as a PAM
// image (RGB_ALPHA, or GRAYSCALE palette indices with --index). For debugging
// the readers and for comparing them with other decoders. A file that cannot
// be decoded is exit status 1 with the reader's reason; damage the reader
// lets pass (a bad checksum, image data cut short) is a warning on standard
// error, and the image as decoded is still written. --help and --version.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/args.h"
#include "base/files.h"
#include "images/bmp.h"
#include "base/shutdown.h"
#include "images/imglib.h"
#include "images/png.h"
#include "base/fatal.h"

namespace {

int imgcat_fail(const std::string& file, const char* why, int code = exit_nothing) {
  std::fprintf(stderr, "kesh-imgcat: %s: %s\n", file.c_str(), why);
  return code;
}

// Why no format accepts the file: the reason of the reader whose signature
// it carries, or that it carries none.
std::string imgcat_refusal(const std::string& name, bool index) {
  std::vector<uint8_t> head(8, 0);
  filetyp f;
  int64_t size = 0;
  if (f_open(&f, name, f_mode_read) == 0) {
    size = f_size(&f);
    f_read(&f, head.data(), std::min<int64_t>(8, size));
  }
  f_close(&f);
  if (size <= 0) return "empty file";
  int32_t width = 0, height = 0;
  imgpixels pixels;
  imgindices indices;
  paltyp palette[img_pal_entries];
  if (head[0] == 'B' && head[1] == 'M') {
    if (index) bmp_file_load_idx(name, false, true, key_colour, &width, &height, &indices, palette, 0);
    else bmp_file_load(name, false, true, key_colour, &width, &height, &pixels, 0);
  } else if (std::memcmp(head.data(), png_sig.data(), png_sig.size()) == 0) {
    if (index) png_file_load_idx(name, false, true, key_colour, &width, &height, &indices, palette, 0);
    else png_file_load(name, false, true, key_colour, &width, &height, &pixels, 0);
  } else {
    return "not a PNG or BMP file";
  }
  const std::string why = img_failure_reason();
  if (!why.empty()) return why;
  return index ? "not an indexed image" : "not an image of a known format";
}

bool imgcat_write(const void* data, size_t bytes) {
  return std::fwrite(data, 1, bytes, stdout) == bytes;
}

int imgcat_main(int argc, char** argv) {
  std::string file;
  bool index = false;
  CLI::App app{"kesh-imgcat: decodes a PNG or BMP file with kesh's readers and writes its pixels\n"
               "to standard output as a PAM image (RGB_ALPHA, or GRAYSCALE palette indices\n"
               "with --index)",
               "kesh-imgcat"};
  args_add_checked(
      &app, "FILE", [](const std::string& text) { return !text.empty(); }, "a file name", {}, "Image file to decode")
      ->type_name("")
      ->required()
      ->each([&file](const std::string& text) { file = text; });
  app.add_flag("--index", index, "Write the palette indices of an indexed image");
  app.set_version_flag("--version", std::string("kesh-imgcat ") + KESH_VERSION);
  app.footer("Exit status: 0 done, 1 the file cannot be decoded, 2 usage error, 3 the output\n"
             "could not be written.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "kesh-imgcat: %s\nrun 'kesh-imgcat --help'\n", args_problem(app, e).c_str());
    return exit_usage;
  }

  std::string name = f_name_of(file);  // f_open strips one leading "/"
  filetyp probe;
  int32_t opened = f_open(&probe, name, f_mode_read);
  f_close(&probe);
  if (opened == f_missing) return imgcat_fail(file, "no such file");
  if (opened != 0) return imgcat_fail(file, std::strerror(opened));
  const imgfmt* fmt = nullptr;
  for (const imgfmt& f : img_builtin().img_formats) {
    auto test = index ? f.file_test_idx : f.file_test;
    auto load_ok = index ? f.file_load_idx != nullptr : f.file_load != nullptr;
    if (test && load_ok && test(name)) {
      fmt = &f;
      break;
    }
  }
  if (!fmt) return imgcat_fail(file, imgcat_refusal(name, index).c_str());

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
      return imgcat_fail(file, img_failure_reason());
    data = indices.data();
    bytes = indices.size();
    header = "DEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\n";
  } else {
    if (!fmt->file_load(name, false, true, key_colour, &width, &height, &pixels, 0))
      return imgcat_fail(file, img_failure_reason());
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
  if (*img_damage_note()) std::fprintf(stderr, "kesh-imgcat: %s: warning: %s\n", file.c_str(), img_damage_note());
  header = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) + "\n" +
           header + "ENDHDR\n";
  if (!imgcat_write(header.data(), header.size()) || !imgcat_write(data, bytes) ||
      std::fflush(stdout) != 0) {
    std::fprintf(stderr, "kesh-imgcat: cannot write standard output: %s\n", std::strerror(errno));
    return exit_output;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return app_guarded([&] { return imgcat_main(argc, argv); }); }
