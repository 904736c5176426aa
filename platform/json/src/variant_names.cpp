/*
 * Maps a JSON value to an index into the caller's list of variant names. read_variant_name takes a
 * string or a one-key object whose value is null; read_variant_identifier takes a string or, away
 * from the text path, a numeric index. Both resolve names through find_name, which needs the
 * position to blame when no name matches.
 */
#include "fenwold/platform/json/variant_names.hpp"

#include <fmt/format.h>

namespace fenwold::platform::json {
namespace {

std::expected<std::size_t, DecodeError> find_name(
    std::string_view name, std::span<const std::string_view> names,
    Position position) {
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (names[index] == name) {
      return index;
    }
  }
  return std::unexpected(unknown_variant(name, names, position));
}

}  // namespace

std::expected<std::size_t, DecodeError> read_variant_name(
    const Value& value, std::span<const std::string_view> names) {
  if (const std::string* name = value.if_string()) {
    return find_name(*name, names, value.position());
  }
  const Object* members = value.if_object();
  if (members == nullptr) {
    return std::unexpected(invalid_type(value, "variant identifier"));
  }
  if (members->size() != 1) {
    return std::unexpected(
        invalid_value("map", "map with a single key", value.position()));
  }
  const Member& only = members->front();
  auto index = find_name(only.key, names, only.key_position);
  // An unknown name is reported first; the member's value matters only once the key has matched.
  if (index && !only.value.is_null()) {
    return std::unexpected(invalid_type(only.value, "unit"));
  }
  return index;
}

std::expected<std::size_t, DecodeError> read_variant_identifier(
    const Value& value, std::span<const std::string_view> names,
    ReadPath path) {
  if (const std::string* name = value.if_string()) {
    return find_name(*name, names, value.position());
  }
  const auto index = value.as_u64();
  // A negative number has no as_u64, so -1 is a type error, while 3 against three names is a value
  // error below.
  if (path == ReadPath::text || !index) {
    return std::unexpected(invalid_type(value, "variant identifier"));
  }
  if (*index >= names.size()) {
    return std::unexpected(invalid_value(
        value, fmt::format("variant index 0 <= i < {}", names.size())));
  }
  return static_cast<std::size_t>(*index);
}

}  // namespace fenwold::platform::json
