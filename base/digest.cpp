// base/digest.cpp - SHA-256 through libcrypto's EVP interface.
#include "base/digest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <stdexcept>

void dig_begin(dig_state* st) {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  if (!md || EVP_DigestInit_ex(md, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(md);
    throw std::runtime_error("SHA-256 is not available");
  }
  st->ctx = md;
}

void dig_add(dig_state* st, std::string_view bytes) {
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(st->ctx), bytes.data(), bytes.size());
}

std::string dig_hex(dig_state* st) {
  auto* md = static_cast<EVP_MD_CTX*>(st->ctx);
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(md, out, &len);
  EVP_MD_CTX_free(md);
  st->ctx = nullptr;
  std::string hex(2 * len, '0');
  for (unsigned int i = 0; i < len; i++) std::snprintf(&hex[2 * i], 3, "%02x", out[i]);
  return hex;
}

std::string dig_sha256(std::string_view bytes) {
  dig_state st;
  dig_begin(&st);
  dig_add(&st, bytes);
  return dig_hex(&st);
}
