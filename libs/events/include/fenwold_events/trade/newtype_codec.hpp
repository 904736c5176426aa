/*
 * Reads and writes a wrapper struct as the bare JSON of its one member, so the wrapper adds no
 * layer to the text.
 */
#pragma once

#include <expected>

#include <fenwold/platform/json/codec.hpp>
#include <fenwold/platform/json/decode_error.hpp>
#include <fenwold/platform/json/value.hpp>

namespace fenwold_events::trade {

// The JSON form of a struct holding one value: the value alone.
template <class T, class V, V T::*Member>
struct NewtypeCodec {
  static fenwold::platform::json::Value write(const T& item) {
    return fenwold::platform::json::encode(item.*Member);
  }
  static std::expected<T, fenwold::platform::json::DecodeError> read(
      const fenwold::platform::json::Value& value,
      fenwold::platform::json::ReadPath path) {
    // The value is decoded at the caller's own path, since no key or index is entered.
    return fenwold::platform::json::convert_decoded(
        fenwold::platform::json::decode<V>(value, path), [](V inner) {
          // T must be default constructible. Members other than Member keep their defaults here
          // and are not written, so a second field would be lost in a round trip.
          T item{};
          item.*Member = std::move(inner);
          return item;
        });
  }
};

}  // namespace fenwold_events::trade
