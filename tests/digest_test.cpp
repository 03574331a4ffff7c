/*
 * Checks SHA-256 hex digests of known inputs, and that adding text in pieces gives the digest of
 * the whole.
 */
#include "base/digest.h"

#include <gtest/gtest.h>

TEST(Digest, KnownSha256Values) {
  EXPECT_EQ(dig_sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(dig_sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Digest, PiecesGiveTheDigestOfTheWhole) {
  dig_state st;
  dig_begin(&st);
  dig_add(&st, "a");
  // An empty piece must leave the running state unchanged.
  dig_add(&st, "");
  dig_add(&st, "bc");
  EXPECT_EQ(dig_hex(&st), dig_sha256("abc"));
}
