// universe/records.cpp - the bit-set operations of the world records.
#include "universe/records.h"

bool bit_test(uint8_t b, int32_t n) {
  if (n < 1 || n > 8) return true;
  return (b >> (n - 1)) & 1u;
}

void bit_set(uint8_t& b, int32_t n) {
  if (n < 1 || n > 8) return;
  b = static_cast<uint8_t>(b | (1u << (n - 1)));
}

void bit_clr(uint8_t& b, int32_t n) {
  if (n < 1 || n > 8) return;
  b = static_cast<uint8_t>(b & ~(1u << (n - 1)));
}

namespace {

// Byte and bit of characteristic k, or false when k lies outside the bytes.
bool unusual_pos(int32_t k, int32_t* byte, int32_t* bit) {
  if (k < 1 || k > 8 * static_cast<int32_t>(unusual_set::size())) return false;
  *byte = (k - 1) / 8 + 1;
  *bit = (k - 1) % 8 + 1;
  return true;
}

}  // namespace

bool unusual_test(const unusual_set& u, int32_t k) {
  int32_t byte = 0, bit = 0;
  return unusual_pos(k, &byte, &bit) && bit_test(u[byte], bit);
}

void unusual_add(unusual_set& u, int32_t k) {
  int32_t byte = 0, bit = 0;
  if (unusual_pos(k, &byte, &bit)) bit_set(u[byte], bit);
}

void unusual_del(unusual_set& u, int32_t k) {
  int32_t byte = 0, bit = 0;
  if (unusual_pos(k, &byte, &bit)) bit_clr(u[byte], bit);
}
