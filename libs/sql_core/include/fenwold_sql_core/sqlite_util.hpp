#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fenwold/platform/json/value.hpp"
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
// its last column.
struct RowLayout {
  std::vector<std::pair<std::string, int>> columns;  // Name and column index
};
RowLayout row_layout(sqlite3_stmt* statement);

// The current row of `statement` as an object laid out by `layout`: NULL
// and BLOB as null, INTEGER as an integer, REAL as a float (infinite: null),
// TEXT as a string; TEXT that is not UTF-8 fails with InvalidQuery.
std::expected<fenwold::platform::json::Value, SqlError> row_to_json(sqlite3_stmt* statement,
                                                                    const RowLayout& layout);

}  // namespace fenwold_sql_core::sqlite_util
