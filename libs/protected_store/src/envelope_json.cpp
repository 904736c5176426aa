/*
 * Writes the nonce as a JSON array of byte numbers and reads it back, refusing any array whose
 * length differs from the nonce's.
 */
#include "envelope_json.hpp"
#include "fenwold/platform/result/try.hpp"

#include <algorithm>
#include <vector>

namespace fenwold_protected_store {

namespace json = fenwold::platform::json;

json::Value NonceCodec::write(const FenwoldProtectedStoreNonce& nonce) {
  json::Array numbers(nonce.begin(), nonce.end());
  return json::Value(std::move(numbers));
}

std::expected<FenwoldProtectedStoreNonce, json::DecodeError> NonceCodec::read(
    const json::Value& value) {
  const auto bytes = json::decode<std::vector<std::uint8_t>>(value);
  FENWOLD_TRY(bytes);
  FenwoldProtectedStoreNonce nonce{};
  // Checked before the copy because the nonce is a fixed array: 25 decoded bytes would run past
  // its end, and 23 would leave a zero in the last place.
  if (bytes->size() != nonce.size()) {
    return std::unexpected(json::invalid_length(
        bytes->size(), "an array of length 24", value.position()));
  }
  std::copy(bytes->begin(), bytes->end(), nonce.begin());
  return nonce;
}

}  // namespace fenwold_protected_store
