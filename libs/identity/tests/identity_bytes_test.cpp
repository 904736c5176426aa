/*
 * Checks how the bytes of an identity file are sorted into raw keys, bare text keys and JSON
 * records, and which id or error message comes out. One table covers parse_identity_bytes; the
 * smaller tests pin down raw key length, exact key text and what error messages may reveal.
 * Accepted rows are compared by id, which depends only on the key.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_identity/identity.hpp"
#include "fenwold_identity/json.hpp"

namespace fenwold_identity::identity {
namespace {

constexpr std::string_view secret_hex =
    "67dea2ed018072d675f5415ecfaed7d2597555e202d85b3d65ea4e58d2d92ffa";
// The same key as secret_hex in bech32 form, so both must lead to the same id.
constexpr std::string_view secret_nsec =
    "nsec1vl029mgpspedva04g90vltkh6fvh240zqtv9k0t9af8935ke9laqsnlfe5";
// The x-only key of the secret 3, unrelated to the key above.
constexpr std::string_view other_public_hex =
    "f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9";

// Copies nothing: the text must outlive the returned span.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return result;
}

// Takes the plain hex form as the reference against which the other accepted forms are compared.
std::string expected_id() {
  return FenwoldIdentity::from_secret_key_str(secret_hex)->id().as_str();
}

// Inserts public_key as raw JSON, so the caller adds the quotes; this is what lets a row pass
// null.
std::string json_with_public_key(std::string_view public_key) {
  return "{\"secret_key\":\"" + std::string(secret_hex) + "\",\"public_key\":" +
         std::string(public_key) + "}";
}

// One table row. The bytes are a std::string because a row may hold zero bytes, and the name is
// printed when the row fails.
struct ParseCase {
  std::string_view name;
  std::string bytes;
  // The identity id on success, else the error message.
  bool accepted;
  std::string message;
};

TEST(ParseIdentityBytes, ReadsEachFormOfTheFile) {
  const std::string id = expected_id();
  // Derived from the same secret, so the npub rows pass the match check.
  const std::string npub =
      FenwoldIdentity::from_secret_key_str(secret_hex)->to_public().public_key_npub;
  // Positions in the messages count from 1 within the text. For the repeated key, the opening up
  // to the first value takes 15 characters, the key 64, the quote and comma 2 and the second name
  // with its quotes 12, which gives column 93. A missing field is reported at the closing brace,
  // column 19 of {"public_key":null}. The nostr: prefix is accepted before an npub but refused
  // before an nsec, and white space is dropped around a bare key or a public key but not inside
  // the JSON secret_key.
  const ParseCase cases[] = {
      {"32 zero bytes are a refused raw key", std::string(32, '\0'), false,
       "invalid secret key: secret key is zero or not below the secp256k1 "
       "group order"},
      {"31 bytes of text", std::string(secret_hex.substr(0, 31)), false,
       "invalid secret key: expected 64 hexadecimal digits or `nsec` bech32 "
       "text: invalid bech32 checksum"},
      {"empty file", "", false, "unsupported identity file format"},
      {"white space only", " \t\r\n\xe3\x80\x80", false,
       "unsupported identity file format"},
      {"not UTF-8", "\xff\xfe\xfd", false, "unsupported identity file format"},
      {"hex with a line break", std::string(secret_hex) + "\n", true, id},
      {"upper-case hex", upper(secret_hex), true, id},
      {"bare key with a trailing space", std::string(secret_hex) + " ", true,
       id},
      {"nsec text", std::string(secret_nsec), true, id},
      {"upper-case nsec text", upper(secret_nsec), true, id},
      {"nostr: nsec URI", "nostr:" + std::string(secret_nsec), false,
       "invalid secret key: expected 64 hexadecimal digits or `nsec` bech32 "
       "text: invalid bech32 checksum"},
      {"JSON secret_key with a trailing blank",
       "{\"secret_key\":\"" + std::string(secret_hex) + " \"}", false,
       "invalid secret key: expected 64 hexadecimal digits or `nsec` bech32 "
       "text: bech32 text holds an invalid character"},
      {"JSON with surrounding white space",
       "\n  {\"secret_key\":\"" + std::string(secret_hex) + "\"}\n", true, id},
      {"public key in upper-case hex", json_with_public_key("\"" + upper(id) + "\""),
       true, id},
      {"public key as npub", json_with_public_key("\"" + npub + "\""), true, id},
      {"public key as nostr: URI",
       json_with_public_key("\"nostr:" + npub + "\""), true, id},
      {"public key with surrounding spaces",
       json_with_public_key("\"  " + id + " \""), true, id},
      {"public key null", json_with_public_key("null"), true, id},
      {"public key mismatch",
       json_with_public_key("\"" + std::string(other_public_hex) + "\""), false,
       "public key does not match secret key"},
      {"empty public key", json_with_public_key("\"\""), false,
       "invalid public key: "},
      {"public key refused as given", json_with_public_key("\" npub1x \""),
       false, "invalid public key:  npub1x "},
      {"nsec as public key is not shown",
       json_with_public_key("\"" + std::string(secret_nsec) + "\""), false,
       "invalid public key: `nsec` secret key text (not shown)"},
      {"unknown key skipped",
       "{\"secret_key\":\"" + std::string(secret_hex) + "\",\"extra\":[1]}",
       true, id},
      {"secret_key twice",
       "{\"secret_key\":\"" + std::string(secret_hex) + "\",\"secret_key\":\"" +
           std::string(secret_hex) + "\"}",
       false,
       "invalid identity JSON: duplicate field `secret_key` at line 1 column "
       "93"},
      {"secret_key missing", "{\"public_key\":null}", false,
       "invalid identity JSON: missing field `secret_key` at line 1 column 19"},
      {"secret key read before public key",
       "{\"secret_key\":\"x\",\"public_key\":\"y\"}", false,
       "invalid secret key: expected 64 hexadecimal digits or `nsec` bech32 "
       "text: bech32 text has no separator"},
      {"syntax error", "{\"secret_key\":", false,
       "invalid identity JSON: EOF while parsing a value at line 1 column 14"},
  };
  for (const ParseCase& c : cases) {
    const auto identity = parse_identity_bytes(bytes_of(c.bytes));
    if (c.accepted) {
      // A failed ASSERT leaves the test, so the identity is not used after a refusal. The streamed
      // error() is evaluated only on failure, when there is an error to read.
      ASSERT_TRUE(identity.has_value())
          << c.name << ": " << identity.error().message();
      EXPECT_EQ(identity->id().as_str(), c.message) << c.name;
    } else {
      ASSERT_FALSE(identity.has_value()) << c.name;
      EXPECT_EQ(identity.error().message(), c.message) << c.name;
    }
  }
}

// Text that looks like half of a hex key is still taken byte by byte: '0' becomes 30 and 'f'
// becomes 66, so 32 characters give 64 digits.
TEST(ParseIdentityBytes, ThirtyTwoPrintableBytesAreARawKey) {
  const std::string_view printable = "0123456789abcdef0123456789abcdef";
  const auto identity = parse_identity_bytes(bytes_of(printable));
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(identity->secret_key_hex().view(),
            "30313233343536373839616263646566"
            "30313233343536373839616263646566");
}

TEST(FenwoldIdentity, RawKeysOfAnotherLengthAreNoIdentityFormat) {
  // One byte to either side of 32. The fill value is 1, so the bytes are not all zero and only the
  // length is at fault.
  for (const std::size_t length : {31u, 33u}) {
    const std::vector<std::uint8_t> bytes(length, 1);
    const auto identity = FenwoldIdentity::from_secret_key_bytes(bytes);
    ASSERT_FALSE(identity.has_value());
    EXPECT_EQ(identity.error().message(), "unsupported identity file format");
  }
}

// The counterpart of the table row with a trailing space: trimming belongs to
// parse_identity_bytes, not to the factory. Upper-case input is accepted but comes back in lower
// case.
TEST(FenwoldIdentity, SecretKeyTextIsTakenExactlyAsGiven) {
  const auto trailing = FenwoldIdentity::from_secret_key_str(
      std::string(secret_hex) + " ");
  ASSERT_FALSE(trailing.has_value());
  EXPECT_TRUE(trailing.error().is<IdentityError::InvalidSecretKey>());
  const auto upper_case = FenwoldIdentity::from_secret_key_str(upper(secret_hex));
  ASSERT_TRUE(upper_case.has_value());
  EXPECT_EQ(upper_case->secret_key_hex().view(), secret_hex);
}

TEST(FenwoldIdentity, ErrorsAboutSecretKeysNeverQuoteTheKey) {
  // Keeps 62 of the 63 characters and replaces the last, 5, with q. The text still looks like an
  // nsec but its checksum no longer fits.
  const std::string almost = std::string(secret_nsec.substr(0, 62)) + "q";
  // Three refusals by different routes: a bare nsec with a bad checksum, hex that is one digit
  // short, and the same bad nsec inside JSON.
  for (const std::string& text :
       {almost, std::string(secret_hex.substr(1)), "{\"secret_key\":\"" +
                                                     almost + "\"}"}) {
    const auto identity = parse_identity_bytes(bytes_of(text));
    ASSERT_FALSE(identity.has_value());
    const std::string message = identity.error().message();
    // Searches from the second digit because the shortened hex lacks the first; a probe starting
    // at 0 could never match it.
    EXPECT_EQ(message.find(secret_hex.substr(1, 20)), std::string::npos)
        << message;
    // Offset 5 skips the nsec1 prefix, so the probe consists of key data only and a message may
    // still mention nsec.
    EXPECT_EQ(message.find(almost.substr(5, 20)), std::string::npos)
        << message;
  }
}

}  // namespace
}  // namespace fenwold_identity::identity
