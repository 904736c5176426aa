#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold/platform/nostr/public_key.hpp"
#include "fenwold/platform/nostr/secret_key.hpp"

namespace fenwold::platform::nostr {
namespace {

constexpr std::string_view vector_npub =
    "npub10elfcs4fr0l0r8af98jlmgdh9c8tcxjvz9qkw038js35mp4dma8qzvjptg";
constexpr std::string_view vector_public_hex =
    "7e7e9c42a91bfef19fa929e5fda1b72e0ebc1a4c1141673e2794234d86addf4e";
constexpr std::string_view vector_nsec =
    "nsec1vl029mgpspedva04g90vltkh6fvh240zqtv9k0t9af8935ke9laqsnlfe5";
constexpr std::string_view vector_secret_hex =
    "67dea2ed018072d675f5415ecfaed7d2597555e202d85b3d65ea4e58d2d92ffa";

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return result;
}

TEST(Nip19, NpubVectorReadsAndWritesBothWays) {
  const auto from_text = PublicKey::parse(vector_npub);
  ASSERT_TRUE(from_text.has_value()) << from_text.error().message();
  EXPECT_EQ(from_text->to_hex(), vector_public_hex);

  const auto from_hex = PublicKey::parse(vector_public_hex);
  ASSERT_TRUE(from_hex.has_value());
  EXPECT_EQ(from_hex->to_npub(), vector_npub);
}

TEST(Nip19, NsecVectorReadsAndWritesBothWays) {
  const auto from_text = SecretKey::parse(vector_nsec);
  ASSERT_TRUE(from_text.has_value()) << from_text.error().message();
  EXPECT_EQ(from_text->to_hex().view(), vector_secret_hex);

  const auto from_hex = SecretKey::parse(vector_secret_hex);
  ASSERT_TRUE(from_hex.has_value());
  EXPECT_EQ(from_hex->to_nsec().view(), vector_nsec);
}

TEST(Nip19, KeyTextsInUpperCaseReadAsTheSameKey) {
  const auto nsec = SecretKey::parse(upper(vector_nsec));
  ASSERT_TRUE(nsec.has_value()) << nsec.error().message();
  EXPECT_EQ(nsec->to_hex().view(), vector_secret_hex);

  const auto hex = SecretKey::parse(upper(vector_secret_hex));
  ASSERT_TRUE(hex.has_value());
  EXPECT_EQ(hex->to_hex().view(), vector_secret_hex);

  const auto npub = PublicKey::parse(upper(vector_npub));
  ASSERT_TRUE(npub.has_value());
  EXPECT_EQ(npub->to_hex(), vector_public_hex);
}

TEST(Nip19, NostrUriNamesAPublicKeyButNeverASecretKey) {
  const auto public_key = PublicKey::parse("nostr:" + std::string(vector_npub));
  ASSERT_TRUE(public_key.has_value());
  EXPECT_EQ(public_key->to_hex(), vector_public_hex);

  EXPECT_FALSE(SecretKey::parse("nostr:" + std::string(vector_nsec)));
  EXPECT_FALSE(PublicKey::parse("NOSTR:" + upper(vector_npub)));
}

TEST(Keys, DerivesTheXOnlyPublicKey) {
  // BIP-340: the x-only key of the secret 3.
  const Keys three(*SecretKey::parse(
      "0000000000000000000000000000000000000000000000000000000000000003"));
  EXPECT_EQ(three.public_key().to_hex(),
            "f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9");
}

struct RefusedText {
  std::string_view text;
  std::string_view message;
};

TEST(Nip19, RefusedSecretKeyTextsNeverQuoteTheText) {
  const RefusedText cases[] = {
      {"", "expected 64 hexadecimal digits or `nsec` bech32 text: bech32 text "
           "has no separator"},
      {"0000000000000000000000000000000000000000000000000000000000000000",
       "secret key is zero or not below the secp256k1 group order"},
      {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141",
       "secret key is zero or not below the secp256k1 group order"},
      {"67dea2ed018072d675f5415ecfaed7d2597555e202d85b3d65ea4e58d2d92ff",
       "expected 64 hexadecimal digits or `nsec` bech32 text: bech32 text "
       "holds an invalid character"},
      {"67dea2ed018072d675f5415ecfaed7d2597555e202d85b3d65ea4e58d2d92ffa ",
       "expected 64 hexadecimal digits or `nsec` bech32 text: bech32 text "
       "holds an invalid character"},
      {"nsec1vl029mgpspedva04g90vltkh6fvh240zqtv9k0t9af8935ke9laqsnlfe6",
       "expected 64 hexadecimal digits or `nsec` bech32 text: invalid bech32 "
       "checksum"},
      {"nsec1vl029mgpspedva04g90vltkh6fvh240zqtv9k0t9af8935ke9laqsnlfE5",
       "expected 64 hexadecimal digits or `nsec` bech32 text: bech32 text "
       "mixes upper and lower case"},
      {vector_npub, "expected bech32 prefix `nsec`"},
  };
  for (const RefusedText& c : cases) {
    const auto parsed = SecretKey::parse(c.text);
    ASSERT_FALSE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed.error().message(), c.message) << c.text;
  }
}

TEST(Nip19, RefusedPublicKeyTexts) {
  const RefusedText cases[] = {
      {vector_nsec, "expected bech32 prefix `npub`"},
      {" 7e7e9c42a91bfef19fa929e5fda1b72e0ebc1a4c1141673e2794234d86addf4e",
       "expected 64 hexadecimal digits or `npub` bech32 text: bech32 text "
       "holds an invalid character"},
      {"npub1qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq",
       "expected 64 hexadecimal digits or `npub` bech32 text: invalid bech32 "
       "checksum"},
  };
  for (const RefusedText& c : cases) {
    const auto parsed = PublicKey::parse(c.text);
    ASSERT_FALSE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed.error().message(), c.message) << c.text;
  }
}

TEST(Keys, FromSlicesOfTheWrongLength) {
  const std::uint8_t bytes[33] = {1};
  EXPECT_EQ(SecretKey::from_slice(std::span(bytes, 31)).error().message(),
            "key must be 32 bytes, got 31");
  EXPECT_EQ(PublicKey::from_slice(std::span(bytes, 33)).error().message(),
            "key must be 32 bytes, got 33");
}

TEST(Keys, GeneratedKeysRoundTripThroughTheirTexts) {
  const auto keys = Keys::generate();
  ASSERT_TRUE(keys.has_value());
  const auto again = SecretKey::parse(keys->secret_key().to_nsec().view());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(Keys(*again).public_key(), keys->public_key());
  EXPECT_EQ(PublicKey::parse(keys->public_key().to_npub()).value(),
            keys->public_key());
}

}  // namespace
}  // namespace fenwold::platform::nostr
