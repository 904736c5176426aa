/*
 * Describes how the stored envelope looks as JSON. The two name arrays give the enums their text,
 * the Codec specialisations tie each array to its enum, and the RecordSchema specialisations list
 * the keys with the struct members they fill. The nonce is the one field that picks its own codec
 * instead of the default for its type.
 */
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/unit_enum.hpp"
#include "fenwold_protected_store/envelope.hpp"

namespace fenwold_protected_store {

// This text is part of the stored form, so renaming it would make envelopes already written
// undecodable.
inline constexpr std::array<std::string_view, 1> cipher_names{
    "x_cha_cha20_poly1305"};
inline constexpr std::array<std::string_view, 1> key_source_names{
    "secret_vault_wrapped"};

// Bytes as an array of decimal numbers, exactly as many as the array holds.
struct NonceCodec {
  static fenwold::platform::json::Value write(
      const FenwoldProtectedStoreNonce& nonce);
  static std::expected<FenwoldProtectedStoreNonce,
                       fenwold::platform::json::DecodeError>
  read(const fenwold::platform::json::Value& value);
};

}  // namespace fenwold_protected_store

namespace fenwold::platform::json {

template <>
struct Codec<fenwold_protected_store::FenwoldProtectedStoreCipher>
    : UnitEnumCodec<fenwold_protected_store::FenwoldProtectedStoreCipher,
                    fenwold_protected_store::cipher_names> {};

template <>
struct Codec<fenwold_protected_store::FenwoldProtectedStoreKeySource>
    : UnitEnumCodec<fenwold_protected_store::FenwoldProtectedStoreKeySource,
                    fenwold_protected_store::key_source_names> {};

// Order matters here. Keys are written in this order, and the array form of a header is read by
// position, so version comes first and nonce last. The associated data of the encryption also
// starts from this header text, so moving, adding or renaming a field would stop older envelopes
// from opening.
template <>
struct RecordSchema<fenwold_protected_store::FenwoldProtectedStoreHeader> {
  using Header = fenwold_protected_store::FenwoldProtectedStoreHeader;
  static constexpr std::string_view name = "FenwoldProtectedStoreHeader";
  static constexpr FieldList fields{
      field("version", &Header::version),
      field("cipher", &Header::cipher),
      field("key_source", &Header::key_source),
      field("key_slot", &Header::key_slot),
      field("nonce", &Header::nonce)
          .with<fenwold_protected_store::NonceCodec>(),
  };
};

// In the array form these are positions 0, 1 and 2, as in [header, wrapped_key, ciphertext].
template <>
struct RecordSchema<fenwold_protected_store::FenwoldProtectedStoreEnvelope> {
  using Envelope = fenwold_protected_store::FenwoldProtectedStoreEnvelope;
  static constexpr std::string_view name = "FenwoldProtectedStoreEnvelope";
  static constexpr FieldList fields{
      field("header", &Envelope::header),
      field("wrapped_key", &Envelope::wrapped_key),
      field("ciphertext", &Envelope::ciphertext),
  };
};

}  // namespace fenwold::platform::json
