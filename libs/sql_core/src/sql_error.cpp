/*
 * Turns an error's kind and text into its readable message and its diagnostic form. Both look up
 * one table row by kind, which gives the wording and says whether the text is used at all.
 */
#include "fenwold_sql_core/sql_error.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/json/writer.hpp"

namespace fenwold_sql_core {
namespace {

struct KindRow {
  SqlError::Kind kind;
  std::string_view name;
  std::string_view message;  // {} stands for the carried text
  bool carries_text;
};

// The rows must stand in the order of the Kind enumerators, since row_of uses the enumerator's
// value as the index: NotFound is 1 and finds the second row.
constexpr std::array<KindRow, 6> kind_rows{{
    {SqlError::Kind::InvalidArgument, "InvalidArgument", "invalid argument: {}", true},
    {SqlError::Kind::NotFound, "NotFound", "{} not found", true},
    {SqlError::Kind::SerializationError, "SerializationError", "serialization error: {}", true},
    {SqlError::Kind::InvalidQuery, "InvalidQuery", "invalid query: {}", true},
    {SqlError::Kind::Internal, "Internal", "internal error", false},
    {SqlError::Kind::UnsupportedPlatform, "UnsupportedPlatform", "unsupported on this platform",
     false},
}};

const KindRow& row_of(SqlError::Kind kind) {
  return kind_rows[static_cast<std::size_t>(kind)];
}

}  // namespace

std::string SqlError::message() const {
  const KindRow& row = row_of(kind_);
  if (!row.carries_text) {
    return std::string(row.message);
  }
  // The text is passed as an argument, so braces inside it are kept as they are.
  return fmt::format(fmt::runtime(row.message), text_);
}

std::string SqlError::diagnostic() const {
  const KindRow& row = row_of(kind_);
  std::string text(row.name);
  if (row.carries_text) {
    text += '(';
    text += fenwold::platform::json::write_compact(fenwold::platform::json::Value(text_));
    text += ')';
  }
  return text;
}

}  // namespace fenwold_sql_core
