#pragma once

#include <expected>
#include <map>
#include <string>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

// A table keyed by name, held in ascending byte order of the names whatever
// order the text lists them in. Each member's value is read as T; the first
// failing one fails the whole map, a repeated name fails with "duplicate
// field `{name}`", and anything but an object with "invalid type: {found},
// expected a map".
template <class T>
struct Codec<std::map<std::string, T>> {
  static Value write(const std::map<std::string, T>& entries) {
    Object members;
    members.reserve(entries.size());
    for (const auto& [name, entry] : entries) {
      members.push_back(Member{name, encode(entry), Position{}});
    }
    return Value(std::move(members));
  }

  static std::expected<std::map<std::string, T>, DecodeError> read(const Value& value,
                                                                   ReadPath path) {
    const Object* members = value.if_object();
    if (members == nullptr) {
      return std::unexpected(invalid_type(value, "a map"));
    }
    std::map<std::string, T> entries;
    for (const Member& member : *members) {
      auto entry = decode<T>(member.value, path);
      if (!entry) {
        return std::unexpected(std::move(entry).error());
      }
      if (!entries.emplace(member.key, std::move(*entry)).second) {
        return std::unexpected(duplicate_field(member.key, member.key_position));
      }
    }
    return entries;
  }
};

}  // namespace fenwold::platform::json
