#pragma once

#include <cstdint>
#include <string>

namespace fenwold_sql_core {

// The error of the whole replica SQL layer. SQLite's own failures arrive as
// InvalidQuery with SQLite's description; JSON reading and writing
// failures as SerializationError with the JSON library's.
class SqlError {
 public:
  enum class Kind : std::uint8_t {
    InvalidArgument,
    NotFound,
    SerializationError,
    InvalidQuery,
    Internal,
    UnsupportedPlatform,
  };

  static SqlError invalid_argument(std::string text) {
    return {Kind::InvalidArgument, std::move(text)};
  }
  static SqlError not_found(std::string text) { return {Kind::NotFound, std::move(text)}; }
  static SqlError serialization(std::string text) {
    return {Kind::SerializationError, std::move(text)};
  }
  static SqlError invalid_query(std::string text) {
    return {Kind::InvalidQuery, std::move(text)};
  }
  static SqlError internal() { return {Kind::Internal, {}}; }
  static SqlError unsupported_platform() { return {Kind::UnsupportedPlatform, {}}; }

  Kind kind() const { return kind_; }
  // The carried text; empty for Internal and UnsupportedPlatform.
  const std::string& text() const { return text_; }

  // "invalid argument: {}", "{} not found", "serialization error: {}",
  // "invalid query: {}", "internal error" or "unsupported on this platform".
  std::string message() const;
  // The variant name, then for the text variants the text as a quoted,
  // escaped string in parentheses: InvalidQuery("no such table: x").
  std::string diagnostic() const;

  friend bool operator==(const SqlError&, const SqlError&) = default;

 private:
  SqlError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
};

}  // namespace fenwold_sql_core
