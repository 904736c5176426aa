/*
 * Tests the envelope from its JSON text up to sealing and opening. The JSON tests pin the exact
 * bytes written and the forms accepted or refused when reading. The sealing tests run with a
 * simple key source that makes a wrong slot visible, and check the round trip, the wiping of the
 * caller's data key and the error for each altered part. Nonces count up from zero so that the
 * expected text can be built by a helper.
 */
#include "fenwold_protected_store/envelope.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace fenwold_protected_store {
namespace {

using Kind = FenwoldProtectedStoreError::Kind;
using fenwold_secret_vault::error::FenwoldSecretVaultAccessError;

// Views the text without copying it; the literals passed in live long enough.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Holds 0, 1, 2 up to 23, the same numbers nonce_text(24) writes, so the two can stand for each
// other in expectations.
FenwoldProtectedStoreNonce counting_nonce() {
  FenwoldProtectedStoreNonce nonce{};
  for (std::size_t i = 0; i < nonce.size(); ++i) {
    nonce[i] = static_cast<std::uint8_t>(i);
  }
  return nonce;
}

// A count of 3 gives "[0,1,2]" and 0 gives "[]". The count is free so that tests can also write
// nonces one byte too short or too long.
std::string nonce_text(std::size_t count) {
  std::string text = "[";
  for (std::size_t i = 0; i < count; ++i) {
    text += (i == 0 ? "" : ",") + std::to_string(i);
  }
  return text + "]";
}

// Wraps by appending the slot to the key, so a wrong slot is noticed.
class SlotTaggingKeySource final : public FenwoldSecretKeyWrapping {
 public:
  // Makes wrapping fail; unwrapping does not look at it.
  bool fail = false;

  std::expected<std::vector<std::uint8_t>, FenwoldSecretVaultAccessError>
  wrap_data_key(std::string_view slot,
                std::span<const std::uint8_t> data_key) override {
    if (fail) {
      return std::unexpected(FenwoldSecretVaultAccessError("disk on fire"));
    }
    // A 32-byte key with slot "slot" becomes 36 bytes, the key in the clear followed by the four
    // letters.
    std::vector<std::uint8_t> wrapped(data_key.begin(), data_key.end());
    wrapped.insert(wrapped.end(), slot.begin(), slot.end());
    return wrapped;
  }

  std::expected<SecretBytes, FenwoldSecretVaultAccessError> unwrap_data_key(
      std::string_view slot, std::span<const std::uint8_t> wrapped) override {
    // The size is compared first, since stepping back from the end by more than the whole length
    // would leave the span.
    if (wrapped.size() < slot.size() ||
        !std::equal(slot.begin(), slot.end(),
                    wrapped.end() - static_cast<std::ptrdiff_t>(slot.size()))) {
      return std::unexpected(FenwoldSecretVaultAccessError("wrong slot"));
    }
    // Cuts the slot off again, 36 - 4 = 32. The length is not checked, so a shortened key gets
    // through to the envelope's own check.
    return SecretBytes::copy_of(wrapped.first(wrapped.size() - slot.size()));
  }
};

// The header's version, cipher and key source are left at their defaults, so this pins those as
// well as the key order and the lack of spaces.
TEST(EnvelopeJson, IsCompactInKeyOrder) {
  FenwoldProtectedStoreEnvelope envelope;
  envelope.header.key_slot = "a\"b\\c\n\x01\xc3\xa9/";
  envelope.header.nonce = counting_nonce();
  envelope.wrapped_key = {1, 0, 255};
  envelope.ciphertext = {};
  EXPECT_EQ(envelope.encode_json().value(),
            "{\"header\":{\"version\":1,\"cipher\":\"x_cha_cha20_poly1305\","
            "\"key_source\":\"secret_vault_wrapped\",\"key_slot\":"
            "\"a\\\"b\\\\c\\n\\u0001\xc3\xa9/\",\"nonce\":" +
                nonce_text(24) +
                "},\"wrapped_key\":[1,0,255],\"ciphertext\":[]}");
}

// The wrapped key becomes the last member of the header's own object, not a second object beside
// it. The exact text matters because these bytes are authenticated: a single changed character
// would keep stored envelopes from opening.
TEST(EnvelopeJson, AssociatedDataIsTheHeaderWithTheWrappedKey) {
  FenwoldProtectedStoreHeader header;
  header.key_slot = "slot";
  header.nonce = counting_nonce();
  const std::vector<std::uint8_t> wrapped_key{1, 2, 3};
  EXPECT_EQ(envelope_aad(header, wrapped_key).value(),
            "{\"version\":1,\"cipher\":\"x_cha_cha20_poly1305\",\"key_source\":"
            "\"secret_vault_wrapped\",\"key_slot\":\"slot\",\"nonce\":" +
                nonce_text(24) + ",\"wrapped_key\":[1,2,3]}");
}

// The byte 0xff can't occur in UTF-8. Both the envelope and the associated data must report it,
// not replace it, or the slot on disk would differ from the one used for sealing.
TEST(EnvelopeJson, ASlotThatIsNotUtf8CannotBeEncoded) {
  FenwoldProtectedStoreEnvelope envelope;
  envelope.header.key_slot = "\xff";
  EXPECT_EQ(envelope.encode_json().error().kind(), Kind::EnvelopeEncoding);
  EXPECT_EQ(envelope_aad(envelope.header, {}).error().kind(),
            Kind::EnvelopeEncoding);
}

// The arguments go in as raw JSON, so a case can pass 1.0 as the version or an object as the
// cipher; a string must bring its own quotes.
std::string header_object(std::string_view version, std::string_view cipher,
                          std::string_view nonce) {
  return "{\"version\":" + std::string(version) + ",\"cipher\":" +
         std::string(cipher) +
         ",\"key_source\":\"secret_vault_wrapped\",\"key_slot\":\"s\","
         "\"nonce\":" +
         std::string(nonce) + "}";
}

// Wrapped key and ciphertext are fixed at one byte each, enough for decoding, which does not try
// to decrypt.
std::string envelope_object(const std::string& header) {
  return "{\"header\":" + header + ",\"wrapped_key\":[1],\"ciphertext\":[2]}";
}

TEST(EnvelopeJson, DecodesTheAcceptedForms) {
  const std::string cipher = "\"x_cha_cha20_poly1305\"";
  const std::string plain = envelope_object(header_object("1", cipher, nonce_text(24)));
  // The plain form is the yardstick; the other forms below must decode to an equal envelope.
  const auto expected = FenwoldProtectedStoreEnvelope::decode_json(plain);
  ASSERT_TRUE(expected.has_value()) << expected.error().message();
  EXPECT_EQ(expected->header.key_slot, "s");
  EXPECT_EQ(expected->header.nonce, counting_nonce());

  // In turn: blanks around the text, the cipher as an object with a null value, an unknown key
  // with the known ones in another order, and records as arrays read by position.
  const std::string accepted[] = {
      "\n " + plain + " \n",
      envelope_object(header_object(
          "1", "{\"x_cha_cha20_poly1305\":null}", nonce_text(24))),
      "{\"extra\":{\"any\":[]},\"ciphertext\":[2],\"wrapped_key\":[1],"
      "\"header\":" +
          header_object("1", cipher, nonce_text(24)) + "}",
      "[[1," + cipher + ",\"secret_vault_wrapped\",\"s\"," + nonce_text(24) +
          "],[1],[2]]",
  };
  for (const std::string& text : accepted) {
    const auto decoded = FenwoldProtectedStoreEnvelope::decode_json(text);
    ASSERT_TRUE(decoded.has_value()) << text;
    EXPECT_EQ(*decoded, *expected) << text;
  }
}

// name labels a failed expectation, text is the input, and message is the whole error text
// expected.
struct Refused {
  std::string_view name;
  std::string text;
  std::string_view message;
};

TEST(EnvelopeJson, DecodeFailures) {
  const std::string cipher = "\"x_cha_cha20_poly1305\"";
  const std::string good_header = header_object("1", cipher, nonce_text(24));
  const std::string_view decoding = "protected-store envelope decoding failed";
  // Versions 2 and 0 are well-formed numbers and get the message that names them, while 256 does
  // not fit in a byte and fails as plain decoding. A repeated key is refused even when both values
  // agree, and the short array form lacks its third element, the ciphertext.
  const Refused cases[] = {
      {"version 2", envelope_object(header_object("2", cipher, nonce_text(24))),
       "protected-store envelope version 2 is unsupported"},
      {"version 0", envelope_object(header_object("0", cipher, nonce_text(24))),
       "protected-store envelope version 0 is unsupported"},
      {"version 256",
       envelope_object(header_object("256", cipher, nonce_text(24))), decoding},
      {"version as a float",
       envelope_object(header_object("1.0", cipher, nonce_text(24))), decoding},
      {"23-byte nonce", envelope_object(header_object("1", cipher, nonce_text(23))),
       decoding},
      {"25-byte nonce", envelope_object(header_object("1", cipher, nonce_text(25))),
       decoding},
      {"unknown cipher",
       envelope_object(header_object("1", "\"aes\"", nonce_text(24))), decoding},
      {"cipher object with a value",
       envelope_object(header_object("1", "{\"x_cha_cha20_poly1305\":1}",
                                     nonce_text(24))),
       decoding},
      {"trailing garbage", envelope_object(good_header) + "x", decoding},
      {"missing ciphertext",
       "{\"header\":" + good_header + ",\"wrapped_key\":[1]}", decoding},
      {"repeated key",
       "{\"header\":" + good_header +
           ",\"wrapped_key\":[1],\"wrapped_key\":[1],\"ciphertext\":[2]}",
       decoding},
      {"byte above 255",
       "{\"header\":" + good_header + ",\"wrapped_key\":[256],\"ciphertext\":[2]}",
       decoding},
      {"negative byte",
       "{\"header\":" + good_header + ",\"wrapped_key\":[-1],\"ciphertext\":[2]}",
       decoding},
      {"short array form", "[" + good_header + ",[1]]", decoding},
      {"not JSON", "\x01", decoding},
  };
  for (const Refused& c : cases) {
    const auto decoded = FenwoldProtectedStoreEnvelope::decode_json(c.text);
    // This has to stop the test, because error() may not be read from a result that holds a value.
    ASSERT_FALSE(decoded.has_value()) << c.name;
    EXPECT_EQ(decoded.error().message(), c.message) << c.name;
  }
}

TEST(Envelope, SealsOpensAndWipesTheCallersDataKey) {
  SlotTaggingKeySource key_source;
  std::vector<std::uint8_t> data_key(32, 0x5a);
  const auto envelope = FenwoldProtectedStoreEnvelope::seal_with_generated_material(
      key_source, "slot", bytes_of("the secret"), data_key, counting_nonce());
  ASSERT_TRUE(envelope.has_value()) << envelope.error().message();
  // The data key is the caller's own buffer, filled with 0x5a before the call, so zeros here show
  // that sealing wiped it in place.
  EXPECT_EQ(data_key, std::vector<std::uint8_t>(32, 0));
  EXPECT_EQ(envelope->header.key_slot, "slot");
  // Ten bytes of text and the 16-byte tag make 26.
  EXPECT_EQ(envelope->ciphertext.size(), std::string_view("the secret").size() + 16);

  // Opening goes through the JSON text, which shows that the associated data rebuilt from a
  // decoded header matches the one used for sealing.
  const auto reread = FenwoldProtectedStoreEnvelope::decode_json(
      envelope->encode_json().value());
  ASSERT_TRUE(reread.has_value());
  EXPECT_EQ(reread->open(key_source).value().view(), "the secret");
}

TEST(Envelope, SealFailuresStillWipeTheDataKey) {
  SlotTaggingKeySource key_source;
  key_source.fail = true;
  std::vector<std::uint8_t> data_key(32, 0x5a);
  // The key source's own text, "disk on fire", does not reach this message; the envelope's error
  // names just the step that failed.
  const auto wrap_failed = FenwoldProtectedStoreEnvelope::seal_with_generated_material(
      key_source, "slot", bytes_of("x"), data_key, counting_nonce());
  EXPECT_EQ(wrap_failed.error().message(), "protected-store key wrapping failed");
  EXPECT_EQ(data_key, std::vector<std::uint8_t>(32, 0));

  // The key source is still set to fail, so getting the length error shows that the length is
  // checked before wrapping is tried. The short buffer must be wiped as well, over its own 31
  // bytes.
  std::vector<std::uint8_t> short_key(31, 0x5a);
  const auto too_short = FenwoldProtectedStoreEnvelope::seal_with_generated_material(
      key_source, "slot", bytes_of("x"), short_key, counting_nonce());
  EXPECT_EQ(too_short.error().message(),
            "protected-store key must be 32 bytes, got 31");
  EXPECT_EQ(short_key, std::vector<std::uint8_t>(31, 0));
}

TEST(Envelope, AnyAlteredPartFailsToOpen) {
  SlotTaggingKeySource key_source;
  std::vector<std::uint8_t> data_key(32, 7);
  const FenwoldProtectedStoreEnvelope sealed =
      *FenwoldProtectedStoreEnvelope::seal_with_generated_material(
          key_source, "slot", bytes_of("secret"), data_key, counting_nonce());

  // alter is a plain function pointer; the lambdas below convert to it because they capture
  // nothing.
  struct Alteration {
    std::string_view name;
    void (*alter)(FenwoldProtectedStoreEnvelope&);
    std::string_view message;
  };
  // The message shows how far opening got. A foreign version is refused by number, a changed slot
  // fails in unwrapping, and a lost key byte is caught by the length check. Flipping the first
  // wrapped byte turns a key byte from 7 into 6, which still unwraps to 32 bytes, so it comes out
  // as a failed decryption, as do changes to nonce, ciphertext and tag.
  const Alteration alterations[] = {
      {"ciphertext", [](auto& e) { e.ciphertext[0] ^= 1; },
       "protected-store decryption failed"},
      {"tag", [](auto& e) { e.ciphertext.back() ^= 1; },
       "protected-store decryption failed"},
      {"nonce", [](auto& e) { e.header.nonce[3] ^= 1; },
       "protected-store decryption failed"},
      {"wrapped key byte bound as data", [](auto& e) { e.wrapped_key[0] ^= 1; },
       "protected-store decryption failed"},
      {"key slot", [](auto& e) { e.header.key_slot = "other"; },
       "protected-store key unwrapping failed"},
      {"data key length", [](auto& e) { e.wrapped_key.erase(e.wrapped_key.begin()); },
       "protected-store key must be 32 bytes, got 31"},
      {"version", [](auto& e) { e.header.version = 3; },
       "protected-store envelope version 3 is unsupported"},
  };
  for (const Alteration& a : alterations) {
    // Each case starts from a fresh copy, so alterations do not add up.
    FenwoldProtectedStoreEnvelope altered = sealed;
    a.alter(altered);
    const auto opened = altered.open(key_source);
    ASSERT_FALSE(opened.has_value()) << a.name;
    EXPECT_EQ(opened.error().message(), a.message) << a.name;
  }
}

// An empty secret is valid: 0 + 16 bytes is the shortest ciphertext that can be opened, and
// opening it must give an empty value, not an error.
TEST(Envelope, AnEmptySecretSealsToATagAlone) {
  SlotTaggingKeySource key_source;
  std::vector<std::uint8_t> data_key(32, 1);
  const auto envelope = FenwoldProtectedStoreEnvelope::seal_with_generated_material(
      key_source, "slot", {}, data_key, counting_nonce());
  ASSERT_TRUE(envelope.has_value());
  EXPECT_EQ(envelope->ciphertext.size(), 16u);
  EXPECT_TRUE(envelope->open(key_source).value().empty());
}

}  // namespace
}  // namespace fenwold_protected_store
