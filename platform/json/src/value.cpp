/*
 * Holds one JSON value in a variant and gives typed access to its content. The accessors look at
 * the alternative actually stored and return a null pointer or an empty optional on a mismatch, so
 * a caller can probe without checking kind() first. Integers live in two alternatives, signed and
 * unsigned, which as_i64 and as_f64 bridge and as_u64 does not.
 */
#include "fenwold/platform/json/value.hpp"

#include <array>
#include <limits>

namespace fenwold::platform::json {
namespace {

// Kind of each storage alternative, by alternative index.
constexpr std::array<Kind, 8> kind_of_alternative{
    Kind::null,     Kind::boolean, Kind::integer, Kind::integer,
    Kind::floating, Kind::string,  Kind::array,   Kind::object,
};

}  // namespace

Value::Value(Array items) : storage_(std::move(items)) {}
Value::Value(Object members) : storage_(std::move(members)) {}
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

// Signed and unsigned storage both come out as Kind::integer, so the kind alone does not tell
// which integer accessor will answer.
Kind Value::kind() const { return kind_of_alternative[storage_.index()]; }

const std::string* Value::if_string() const {
  return std::get_if<std::string>(&storage_);
}
std::string* Value::if_string() { return std::get_if<std::string>(&storage_); }
const Array* Value::if_array() const { return std::get_if<Array>(&storage_); }
Array* Value::if_array() { return std::get_if<Array>(&storage_); }
const Object* Value::if_object() const { return std::get_if<Object>(&storage_); }
Object* Value::if_object() { return std::get_if<Object>(&storage_); }

std::optional<std::uint64_t> Value::as_u64() const {
  if (const auto* number = std::get_if<std::uint64_t>(&storage_)) {
    return *number;
  }
  return std::nullopt;
}

std::optional<std::int64_t> Value::as_i64() const {
  if (const auto* number = std::get_if<std::int64_t>(&storage_)) {
    return *number;
  }
  // 2^63 - 1 still converts; 2^63 and above do not fit and end in nullopt.
  if (const auto* number = std::get_if<std::uint64_t>(&storage_);
      number != nullptr &&
      *number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(*number);
  }
  return std::nullopt;
}

std::optional<double> Value::as_f64() const {
  if (const auto* number = std::get_if<double>(&storage_)) {
    return *number;
  }
  if (const auto* number = std::get_if<std::int64_t>(&storage_)) {
    return static_cast<double>(*number);
  }
  if (const auto* number = std::get_if<std::uint64_t>(&storage_)) {
    return static_cast<double>(*number);
  }
  return std::nullopt;
}

const Value* Value::find(std::string_view key) const {
  if (const Object* members = if_object()) {
    // Scans in stored order, so the first of several equal keys wins.
    for (const Member& member : *members) {
      if (member.key == key) {
        return &member.value;
      }
    }
  }
  return nullptr;
}

bool operator==(const Value& left, const Value& right) {
  // The alternatives must match too: a signed 1 and an unsigned 1 are unequal.
  return left.storage_ == right.storage_;
}

}  // namespace fenwold::platform::json
