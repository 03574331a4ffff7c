// base/digest.cpp - SHA-256 through Nettle, which needs no set-up of its own
// at start (programs linked statically take its archive).
#include "base/digest.h"

#include <nettle/sha2.h>

#include <cstdio>

void dig_begin(dig_state* st) {
  auto* ctx = new sha256_ctx;
  sha256_init(ctx);
  st->ctx = ctx;
}

void dig_add(dig_state* st, std::string_view bytes) {
  sha256_update(static_cast<sha256_ctx*>(st->ctx), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
}

std::string dig_hex(dig_state* st) {
  auto* ctx = static_cast<sha256_ctx*>(st->ctx);
  uint8_t out[SHA256_DIGEST_SIZE];
  sha256_digest(ctx, SHA256_DIGEST_SIZE, out);
  delete ctx;
  st->ctx = nullptr;
  std::string hex(2 * SHA256_DIGEST_SIZE, '0');
  for (size_t i = 0; i < SHA256_DIGEST_SIZE; i++) std::snprintf(&hex[2 * i], 3, "%02x", out[i]);
  return hex;
}

std::string dig_sha256(std::string_view bytes) {
  dig_state st;
  dig_begin(&st);
  dig_add(&st, bytes);
  return dig_hex(&st);
}
