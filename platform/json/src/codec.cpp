/*
 * Turns a JSON value into a bool, double, string or 64-bit integer, or into an error that carries
 * the value's position. Kinds are not converted into one another, except that an integer also
 * reads as a double. The integer readers take the range and the type name for messages from their
 * caller, so they can serve narrower types.
 */
#include "fenwold/platform/json/codec.hpp"

namespace fenwold::platform::json {

std::expected<bool, DecodeError> Codec<bool>::read(const Value& value) {
  if (const bool* flag = value.if_bool()) {
    return *flag;
  }
  return std::unexpected(invalid_type(value, "a boolean"));
}

std::expected<double, DecodeError> Codec<double>::read(const Value& value) {
  if (const auto number = value.as_f64()) {
    return *number;
  }
  return std::unexpected(invalid_type(value, "f64"));
}

std::expected<std::string, DecodeError> Codec<std::string>::read(
    const Value& value) {
  if (const std::string* text = value.if_string()) {
    return *text;
  }
  return std::unexpected(invalid_type(value, "a string"));
}

std::expected<std::uint64_t, DecodeError> read_unsigned(const Value& value,
                                                        std::uint64_t max,
                                                        std::string_view name) {
  // A number written as 1.0 is of kind floating, so it is a type error here, not a value error.
  if (value.kind() != Kind::integer) {
    return std::unexpected(invalid_type(value, name));
  }
  const auto number = value.as_u64();
  if (!number || *number > max) {
    return std::unexpected(invalid_value(value, name));
  }
  return *number;
}

std::expected<std::int64_t, DecodeError> read_signed(const Value& value,
                                                     std::int64_t min,
                                                     std::int64_t max,
                                                     std::string_view name) {
  if (value.kind() != Kind::integer) {
    return std::unexpected(invalid_type(value, name));
  }
  const auto number = value.as_i64();
  // The empty case, an integer above the signed 64-bit maximum, must be tested before number is
  // dereferenced.
  if (!number || *number < min || *number > max) {
    return std::unexpected(invalid_value(value, name));
  }
  return *number;
}

}  // namespace fenwold::platform::json
