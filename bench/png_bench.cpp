// Decoding speed of the PNG reader: the built-in font sheet (decoded once at
// start-up) and a 512 x 512 truecolour image with every row filter.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "graphics/font.h"
#include "images/imglib.h"
#include "images/png.h"

namespace {

std::vector<uint8_t> bench_png_chunk(const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  uint32_t n = uint32_t(data.size());
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(n >> s));
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(type[i]));
  for (uint8_t b : data) out.push_back(b);
  for (int i = 0; i < 4; ++i) out.push_back(0);  // the CRC is not checked
  return out;
}

// A w x w truecolour PNG of smooth colours, row r filtered with type r mod 5.
std::vector<uint8_t> bench_rgb_png(uint32_t w) {
  std::vector<uint8_t> raw;
  for (uint32_t y = 0; y < w; ++y) {
    raw.push_back(uint8_t(y % 5));
    for (uint32_t x = 0; x < w; ++x) {
      raw.push_back(uint8_t(x));
      raw.push_back(uint8_t(y));
      raw.push_back(uint8_t(x ^ y));
    }
  }
  uLongf packed_size = compressBound(raw.size());
  std::vector<uint8_t> packed(packed_size);
  compress2(packed.data(), &packed_size, raw.data(), raw.size(), 6);
  packed.resize(packed_size);
  std::vector<uint8_t> head = {0, 0, uint8_t(w >> 8), uint8_t(w), 0, 0, uint8_t(w >> 8), uint8_t(w), 8, 2, 0, 0, 0};
  std::vector<uint8_t> file(png_sig.begin(), png_sig.end());
  for (const auto& c : {bench_png_chunk("IHDR", head), bench_png_chunk("IDAT", packed), bench_png_chunk("IEND", {})})
    file.insert(file.end(), c.begin(), c.end());
  return file;
}

void bench_decode(benchmark::State& state, const std::vector<uint8_t>& data) {
  int32_t w = 0, h = 0;
  imgpixels px;
  for (auto _ : state) {
    benchmark::DoNotOptimize(img_load_mem(data.data(), int32_t(data.size()), &w, &h, &px, 0));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(w) * h);
}

void BM_PngFontSheet(benchmark::State& state) {
  bench_decode(state, std::vector<uint8_t>(font_sheet_png, font_sheet_png + font_sheet_png_size));
}
BENCHMARK(BM_PngFontSheet);

void BM_PngTruecolour512(benchmark::State& state) { bench_decode(state, bench_rgb_png(512)); }
BENCHMARK(BM_PngTruecolour512);

}  // namespace
