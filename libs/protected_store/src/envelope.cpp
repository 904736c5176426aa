/*
 * Seals a secret into an envelope, opens it again, and converts the envelope to and from JSON.
 * Sealing wraps the data key first, then builds the associated data from the header and the
 * wrapped key, and encrypts last; opening unwraps the key and rebuilds the same associated data
 * from the envelope's fields. Both directions share envelope_aad, so its output must stay byte for
 * byte the same for envelopes already stored to open.
 */
#include "fenwold_protected_store/envelope.hpp"

#include "envelope_json.hpp"
#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"

namespace fenwold_protected_store {
namespace {

namespace aead = xchacha20_poly1305;
namespace json = fenwold::platform::json;
using Kind = FenwoldProtectedStoreError::Kind;

std::unexpected<FenwoldProtectedStoreError> failure(Kind kind) {
  return std::unexpected(FenwoldProtectedStoreError(kind));
}

// A view without a copy; the text must outlive the span.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

json::Member member(std::string_view key, json::Value value) {
  return json::Member{std::string(key), std::move(value), {}};
}

// Wipes a caller's buffer when the scope ends, whichever way it ends.
class WipeOnExit {
 public:
  // Holds only a view, so the buffer must outlive this object.
  explicit WipeOnExit(std::span<std::uint8_t> bytes) : bytes_(bytes) {}
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;
  ~WipeOnExit() { fenwold::platform::secret::wipe(bytes_); }

 private:
  std::span<std::uint8_t> bytes_;
};

}  // namespace

std::expected<std::string, FenwoldProtectedStoreError> envelope_aad(
    const FenwoldProtectedStoreHeader& header,
    std::span<const std::uint8_t> wrapped_key) {
  // Checked before anything is written, so that a slot that is not UTF-8 ends as an error value
  // here.
  if (!fenwold::platform::text::is_valid_utf8(header.key_slot)) {
    return failure(Kind::EnvelopeEncoding);
  }
  // The order of these members is part of the authenticated bytes. Moving, renaming or adding one
  // changes the associated data, and existing envelopes would then fail with Decryption.
  json::Object members;
  members.push_back(member("version", json::encode(header.version)));
  members.push_back(member("cipher", json::encode(header.cipher)));
  members.push_back(member("key_source", json::encode(header.key_source)));
  members.push_back(member("key_slot", json::Value(header.key_slot)));
  members.push_back(member("nonce", NonceCodec::write(header.nonce)));
  members.push_back(member(
      "wrapped_key",
      json::Value(json::Array(wrapped_key.begin(), wrapped_key.end()))));
  return json::write_compact(json::Value(std::move(members)));
}

std::expected<FenwoldProtectedStoreEnvelope, FenwoldProtectedStoreError>
FenwoldProtectedStoreEnvelope::seal_with_generated_material(
    FenwoldSecretKeyWrapping& key_source, std::string_view slot,
    std::span<const std::uint8_t> plaintext, std::span<std::uint8_t> data_key,
    const FenwoldProtectedStoreNonce& nonce) {
  // Declared ahead of the length check so that a buffer of the wrong size is wiped too.
  const WipeOnExit wipe_data_key(data_key);
  // aead::Key is a span of fixed size 32, and building one over a buffer of another length is
  // undefined behaviour.
  if (data_key.size() != data_key_size) {
    return std::unexpected(
        FenwoldProtectedStoreError::invalid_key_length(data_key.size()));
  }
  // Wrapping comes before encryption because the wrapped key is itself part of the associated
  // data.
  auto wrapped_key = key_source.wrap_data_key(slot, data_key);
  if (!wrapped_key) {
    return failure(Kind::KeyWrap);
  }
  // Version, cipher and key source keep the header's defaults; only the slot and nonce are filled
  // in.
  FenwoldProtectedStoreEnvelope envelope;
  envelope.header.key_slot = std::string(slot);
  envelope.header.nonce = nonce;
  envelope.wrapped_key = std::move(*wrapped_key);
  // Needs the finished header and wrapped key: a field changed after this point would no longer
  // match what the tag covers.
  const auto aad = envelope_aad(envelope.header, envelope.wrapped_key);
  FENWOLD_TRY(aad);
  auto ciphertext = aead::seal(aead::Key(data_key.data(), data_key_size),
                               envelope.header.nonce, bytes_of(*aad), plaintext);
  if (!ciphertext) {
    return failure(Kind::Encryption);
  }
  envelope.ciphertext = std::move(*ciphertext);
  return envelope;
}

std::expected<SecretBytes, FenwoldProtectedStoreError>
FenwoldProtectedStoreEnvelope::open(FenwoldSecretKeyWrapping& key_source) const {
  // Tested here as well as in decode_json, since an envelope can be built without decoding. An
  // unsupported version is refused before the key source is asked for anything.
  if (header.version != envelope_version) {
    return std::unexpected(
        FenwoldProtectedStoreError::unsupported_version(header.version));
  }
  auto data_key = key_source.unwrap_data_key(header.key_slot, wrapped_key);
  if (!data_key) {
    return failure(Kind::KeyUnwrap);
  }
  // The key source decides how many bytes come back, so the length is checked again before the
  // fixed-size key view is made.
  if (data_key->size() != data_key_size) {
    return std::unexpected(
        FenwoldProtectedStoreError::invalid_key_length(data_key->size()));
  }
  // Rebuilt from the fields, not from the stored text, so white space or key order in the JSON
  // read does not matter. A changed slot, nonce or wrapped key does: it gives other bytes and the
  // tag no longer matches.
  const auto aad = envelope_aad(header, wrapped_key);
  FENWOLD_TRY(aad);
  auto plaintext = aead::open(aead::Key(data_key->data(), data_key_size),
                              header.nonce, bytes_of(*aad), ciphertext);
  if (!plaintext) {
    return failure(Kind::Decryption);
  }
  return std::move(*plaintext);
}

std::expected<std::string, FenwoldProtectedStoreError>
FenwoldProtectedStoreEnvelope::encode_json() const {
  if (!fenwold::platform::text::is_valid_utf8(header.key_slot)) {
    return failure(Kind::EnvelopeEncoding);
  }
  return json::write_compact(json::encode(*this));
}

std::expected<FenwoldProtectedStoreEnvelope, FenwoldProtectedStoreError>
FenwoldProtectedStoreEnvelope::decode_json(std::string_view bytes) {
  auto envelope = json::from_json<FenwoldProtectedStoreEnvelope>(bytes);
  if (!envelope) {
    return failure(Kind::EnvelopeDecoding);
  }
  // Reached only once the whole envelope has been read: version 2 in the known layout reports
  // UnsupportedVersion, while version 2 with a required field missing reports EnvelopeDecoding.
  if (envelope->header.version != envelope_version) {
    return std::unexpected(FenwoldProtectedStoreError::unsupported_version(
        envelope->header.version));
  }
  return std::move(*envelope);
}

}  // namespace fenwold_protected_store
