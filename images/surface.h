// images/surface.h - the drawing surface `typspr` and packed colours with the
// named colours: what decoded images, the drawing layer and the reports share.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Packed colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
constexpr uint32_t argb(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
}

constexpr uint32_t col_white = 0xFFFFFFFFu;
constexpr uint32_t col_black = 0xFF000000u;  // the frame's clear colour
constexpr uint32_t col_red = 0xFFFF0000u;    // default text colour
constexpr uint32_t col_green = 0xFF00FF00u;
constexpr uint32_t col_yellow = 0xFFFFFF00u;
constexpr uint32_t col_orange = 0xFFFF8000u;

// A drawing surface of 32-bit packed colours, rows contiguous from the top,
// row stride `width` pixels. `pixels` may point into memory owned elsewhere
// (the screen's belongs to the display) or into `owned` (decoded images).
struct typspr {
  uint32_t* pixels{};  // nullptr = no pixels
  int32_t width{};
  int32_t height{};
  int32_t centre_x{};                 // width div 2
  int32_t centre_y{};                 // height div 2
  std::string name;                   // empty for every surface of this system
  std::unique_ptr<uint32_t[]> owned;  // the pixel block when the surface owns it
};
