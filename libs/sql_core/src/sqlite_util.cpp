/*
 * Converts values between JSON text and SQLite in both directions. Parameter text becomes typed
 * values ready to bind, and result rows become JSON objects. For rows, the layout is computed once
 * per statement and then passed to the writer for each row, so sorting, dropping repeated names
 * and escaping them are not repeated. A layout fits only the statement it was made from, because
 * it holds that statement's column indexes.
 */
#include "fenwold_sql_core/sqlite_util.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "fenwold/platform/json/float_text.hpp"
#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold_sql_core::sqlite_util {
namespace json = fenwold::platform::json;

namespace {

std::expected<SqlValue, SqlError> bind_value_of(const json::Value& element) {
  switch (element.kind()) {
    case json::Kind::null:
      return SqlValue{};
    case json::Kind::boolean:
      return SqlValue{std::int64_t{*element.if_bool() ? 1 : 0}};
    case json::Kind::integer:
      // Empty when the number does not fit: 9223372036854775808 is one past the largest signed
      // value and goes on to the REAL case.
      if (auto number = element.as_i64()) {
        return SqlValue{*number};
      }
      // Beyond the signed range: the nearest REAL keeps the magnitude.
      return SqlValue{*element.as_f64()};
    case json::Kind::floating:
      return SqlValue{*element.if_float()};
    case json::Kind::string:
      return SqlValue{*element.if_string()};
    case json::Kind::array:
    case json::Kind::object:
      break;
  }
  // Reached only by arrays and objects; the element [1, 2] is reported as "unsupported bind value:
  // [1,2]".
  return std::unexpected(
      SqlError::invalid_argument("unsupported bind value: " + json::write_compact(element)));
}

}  // namespace

std::expected<std::vector<SqlValue>, SqlError> parse_params(std::string_view params) {
  auto elements = json::from_json<std::vector<json::Value>>(params);
  if (!elements) {
    return std::unexpected(SqlError::serialization(elements.error().message()));
  }
  std::vector<SqlValue> values;
  values.reserve(elements->size());
  // The first element that cannot be bound fails the whole list, so a caller never gets part of
  // it.
  for (const json::Value& element : *elements) {
    auto value = bind_value_of(element);
    FENWOLD_TRY(value);
    values.push_back(std::move(*value));
  }
  return values;
}

RowLayout row_layout(sqlite3_stmt* statement) {
  RowLayout layout;
  const int count = sqlite3_column_count(statement);
  for (int index = 0; index < count; ++index) {
    const char* name = sqlite3_column_name(statement, index);
    layout.columns.emplace_back(name == nullptr ? "" : name, index);
  }
  // The sort must be stable so that equal names stay in column order, which the step below relies
  // on. For "select b, a, b" the pairs (b,0), (a,1), (b,2) become (a,1), (b,0), (b,2), and (a,1),
  // (b,2) remain.
  std::stable_sort(layout.columns.begin(), layout.columns.end(),
                   [](const auto& left, const auto& right) { return left.first < right.first; });
  // Of equal names the last column stays: keep the last of each run.
  std::vector<std::pair<std::string, int>> unique;
  for (std::size_t at = 0; at < layout.columns.size(); ++at) {
    if (at + 1 < layout.columns.size() &&
        layout.columns[at + 1].first == layout.columns[at].first) {
      continue;
    }
    unique.push_back(std::move(layout.columns[at]));
  }
  layout.columns = std::move(unique);
  // Built after the duplicates are gone, so that both lists share one index.
  for (const auto& column : layout.columns) {
    std::string opening;
    json::append_string(opening, column.first);
    opening += ':';
    layout.member_openings.push_back(std::move(opening));
  }
  return layout;
}

std::expected<void, SqlError> append_row_json(std::string& out, sqlite3_stmt* statement,
                                              const RowLayout& layout) {
  out += '{';
  for (std::size_t at = 0; at < layout.columns.size(); ++at) {
    const auto& [name, index] = layout.columns[at];
    if (at > 0) {
      out += ',';
    }
    out += layout.member_openings[at];
    // The stored type is read before any value, as reading a value may convert it.
    switch (sqlite3_column_type(statement, index)) {
      case SQLITE_INTEGER: {
        // The longest value, -9223372036854775808, takes 20 characters, so the conversion always
        // fits.
        std::array<char, 24> digits{};
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(),
                                           sqlite3_column_int64(statement, index));
        out.append(digits.data(), written.ptr);
        break;
      }
      case SQLITE_FLOAT: {
        const double number = sqlite3_column_double(statement, index);
        // JSON has no way to write infinity.
        out += std::isfinite(number) ? json::float_text(number) : "null";
        break;
      }
      case SQLITE_TEXT: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        std::string_view text(bytes == nullptr ? "" : bytes,
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
        // SQLite stores TEXT bytes unchecked, while JSON text must be valid Unicode. The message
        // gives the column's index in the statement, not its place in the sorted object.
        if (!fenwold::platform::text::is_valid_utf8(text)) {
          return std::unexpected(SqlError::invalid_query(fmt::format(
              "conversion error from type TEXT at column {} (`{}`): invalid UTF-8", index, name)));
        }
        json::append_string(out, text);
        break;
      }
      default:  // NULL and BLOB
        out += "null";
        break;
    }
  }
  out += '}';
  return {};
}

}  // namespace fenwold_sql_core::sqlite_util
