/*
 * Checks the seal and open functions against a published test vector and against altered,
 * truncated and empty input. Sealing returns the ciphertext with the tag right behind it, and
 * opening takes that same joined form with the same key, nonce and associated data. The hex
 * constants are shared by the first two tests, which run the vector in opposite directions.
 */
#include "fenwold_protected_store/xchacha20_poly1305.hpp"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/secret/hex.hpp"

namespace fenwold_protected_store::xchacha20_poly1305 {
namespace {

// Two digits make one byte, so the buffer gets half the text's length before decoding. A bad text
// marks the test failed but still returns the buffer.
std::vector<std::uint8_t> from_hex(std::string_view text) {
  std::vector<std::uint8_t> bytes(text.size() / 2);
  EXPECT_TRUE(fenwold::platform::secret::decode_hex(text, bytes)) << text;
  return bytes;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

// The AEAD_XChaCha20_Poly1305 test vector of the CFRG XChaCha draft.
constexpr std::string_view plaintext =
    "Ladies and Gentlemen of the class of '99: If I could offer you only one "
    "tip for the future, sunscreen would be it.";
constexpr std::string_view aad_hex = "50515253c0c1c2c3c4c5c6c7";
constexpr std::string_view key_hex =
    "808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f";
constexpr std::string_view nonce_hex =
    "404142434445464748494a4b4c4d4e4f5051525354555657";
// 228 digits, or 114 bytes, as long as the plaintext; with the 16-byte tag the sealed form has 130
// bytes.
constexpr std::string_view ciphertext_hex =
    "bd6d179d3e83d43b9576579493c0e939572a1700252bfaccbed2902c21396cbb"
    "731c7f1b0b4aa6440bf3a82f4eda7e39ae64c6708c54c216cb96b72e1213b452"
    "2f8c9ba40db5d945b11b69b982c1bb9e3f3fac2bc369488f76b2383565d3fff9"
    "21f9664c97637da9768812f615c68b13b52e";
constexpr std::string_view tag_hex = "c0875924c1c7987947deafd8780acf49";

TEST(XChaCha20Poly1305, SealsTheKnownAnswer) {
  // The sizes are passed apart from the vectors, so the texts must decode to enough bytes: 64
  // digits give the 32 of the key, 48 the 24 of the nonce.
  const auto key = from_hex(key_hex);
  const auto nonce = from_hex(nonce_hex);
  const auto sealed = seal(Key(key.data(), key_size),
                           Nonce(nonce.data(), nonce_size), from_hex(aad_hex),
                           bytes_of(plaintext));
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(fenwold::platform::secret::to_hex(*sealed),
            std::string(ciphertext_hex) + std::string(tag_hex));
}

TEST(XChaCha20Poly1305, OpensTheKnownAnswerAndNothingAltered) {
  const auto key = from_hex(key_hex);
  const auto nonce = from_hex(nonce_hex);
  const auto aad = from_hex(aad_hex);
  auto sealed = from_hex(std::string(ciphertext_hex) + std::string(tag_hex));
  const auto opened = open(Key(key.data(), key_size),
                           Nonce(nonce.data(), nonce_size), aad, sealed);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened->view(), plaintext);

  auto other_aad = aad;
  // Flips one bit, 0x50 to 0x51. This check must come before sealed is changed below, or it would
  // no longer show that the associated data alone causes the failure.
  other_aad[0] ^= 1;
  EXPECT_FALSE(open(Key(key.data(), key_size), Nonce(nonce.data(), nonce_size),
                    other_aad, sealed));
  // The last byte belongs to the tag, so the ciphertext itself is still intact here.
  sealed.back() ^= 1;
  EXPECT_FALSE(open(Key(key.data(), key_size), Nonce(nonce.data(), nonce_size),
                    aad, sealed));
  // Fifteen bytes cannot even hold a tag, so there is no plaintext length to work out; this must
  // come back as a failure too.
  EXPECT_FALSE(open(Key(key.data(), key_size), Nonce(nonce.data(), nonce_size),
                    aad, std::span(sealed).first(tag_size - 1)));
}

TEST(XChaCha20Poly1305, AnEmptyPlaintextSealsToATagAlone) {
  const std::vector<std::uint8_t> key(key_size, 7);
  const std::vector<std::uint8_t> nonce(nonce_size, 9);
  const auto sealed = seal(Key(key.data(), key_size),
                           Nonce(nonce.data(), nonce_size), {}, {});
  ASSERT_TRUE(sealed.has_value());
  // The tag is there even without plaintext and associated data, so empty input is still
  // authenticated.
  EXPECT_EQ(sealed->size(), tag_size);
  const auto opened = open(Key(key.data(), key_size),
                           Nonce(nonce.data(), nonce_size), {}, *sealed);
  // Success and emptiness are checked apart, since an empty plaintext is a valid result and not a
  // failure.
  ASSERT_TRUE(opened.has_value());
  EXPECT_TRUE(opened->empty());
}

}  // namespace
}  // namespace fenwold_protected_store::xchacha20_poly1305
