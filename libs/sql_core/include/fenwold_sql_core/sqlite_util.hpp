#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fenwold_sql_core/sql_error.hpp"

struct sqlite3_stmt;

namespace fenwold_sql_core::sqlite_util {

// A value bound to a statement parameter: NULL, INTEGER, REAL or TEXT.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// Reads the parameter text, a JSON array: null binds NULL, booleans 1 and
// 0, numbers written without fraction or exponent INTEGER (above the signed
// 64-bit range: REAL), other numbers REAL, strings TEXT. Anything but an
// array is SerializationError; an array or object element InvalidArgument
// "unsupported bind value: {element as compact JSON}".
std::expected<std::vector<SqlValue>, SqlError> parse_params(std::string_view params);

// The column names of a prepared statement in the order a row object keeps
// them: ascending by bytes, one entry per name, a repeated name standing for
// its last column. Each name is kept as the text that opens its member,
// `"name":`, so a row is written without escaping it again.
struct RowLayout {
  std::vector<std::pair<std::string, int>> columns;  // Name and column index
  std::vector<std::string> member_openings;          // Per column, `"name":`
};
RowLayout row_layout(sqlite3_stmt* statement);

// Appends the current row of `statement` to `out` as a compact JSON object
// laid out by `layout`: NULL and BLOB as null, INTEGER as an integer, REAL
// as a float (infinite: null), TEXT as a string; TEXT that is not UTF-8
// fails with InvalidQuery, and `out` may then hold part of the row.
std::expected<void, SqlError> append_row_json(std::string& out, sqlite3_stmt* statement,
                                              const RowLayout& layout);

}  // namespace fenwold_sql_core::sqlite_util
