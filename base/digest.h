// base/digest.h - SHA-256 digests of output text (golden digests of generated
// output, catalogue and region digests), over Nettle.
#pragma once
#include <string>
#include <string_view>

// A running digest: feed it text in any number of pieces, then finish it.
struct dig_state {
  void* ctx = nullptr;  // the library's context; owned, freed by dig_hex
};

void dig_begin(dig_state* st);
void dig_add(dig_state* st, std::string_view bytes);
// The 64 lower-case hex digits of the digest; releases the state.
std::string dig_hex(dig_state* st);
// The digest of one text.
std::string dig_sha256(std::string_view bytes);
