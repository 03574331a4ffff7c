// tests/test_images.h — helpers of the image-reader tests: the generated test
// files of tests/images (made by tools/make_test_images.py) and their
// expected pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"

inline std::string test_image_dir(const std::string& sub) {
  return std::string(KESH_SOURCE_DIR) + "/tests/images/" + sub;
}

// The name of a test file as the loaders take it (absolute, kept by f_open).
inline std::string test_image(const std::string& sub, const std::string& file) {
  return f_name_of(test_image_dir(sub) + "/" + file);
}

inline std::vector<uint8_t> test_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Every file of tests/images/<sub> whose name ends in ext.
inline std::vector<std::string> test_image_files(const std::string& sub, const std::string& ext) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(test_image_dir(sub))) {
    std::string n = e.path().filename().string();
    if (n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0)
      names.push_back(n);
  }
  return names;
}

// A PAM file as written by the generator: RGB_ALPHA becomes packed colours,
// GRAYSCALE one value a pixel (in the low byte).
struct test_pam {
  int32_t width = 0, height = 0, depth = 0;
  std::vector<uint32_t> values;
};

inline test_pam test_read_pam(const std::string& path) {
  std::vector<uint8_t> bytes = test_bytes(path);
  std::string text(bytes.begin(), bytes.end());
  size_t end = text.find("ENDHDR\n");
  test_pam pam;
  if (end == std::string::npos) return pam;
  std::istringstream head(text.substr(0, end));
  std::string key;
  while (head >> key) {
    if (key == "WIDTH") head >> pam.width;
    if (key == "HEIGHT") head >> pam.height;
    if (key == "DEPTH") head >> pam.depth;
  }
  const uint8_t* p = bytes.data() + end + 7;
  size_t n = size_t(pam.width) * pam.height;
  if (bytes.size() != end + 7 + n * pam.depth) return test_pam{};
  for (size_t i = 0; i < n; ++i, p += pam.depth)
    pam.values.push_back(pam.depth == 4 ? (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) |
                                              (uint32_t{p[1]} << 8) | p[2]
                                        : p[0]);
  return pam;
}
