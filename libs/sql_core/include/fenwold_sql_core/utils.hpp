#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/value.hpp"
#include "fenwold_sql_core/sql_error.hpp"

namespace fenwold_sql_core::utils {

// The compact JSON array text that exec and query_raw take.
std::expected<std::string, SqlError> to_params_json(
    std::vector<fenwold::platform::json::Value> values);

// A filter value as a bind value: booleans become 1 and 0, numbers and
// strings pass, null, arrays and objects become null.
fenwold::platform::json::Value to_db_bind_value(const fenwold::platform::json::Value& value);

// One SELECT statement and the values of its "?" placeholders, in order.
struct SelectQuery {
  std::string sql;
  std::vector<fenwold::platform::json::Value> bind_values;
};

// "SELECT * FROM {table}{conditions};" where the conditions are
// " WHERE {key} = ? AND ..." over the non-null members of `filter` (a JSON
// object, every field present) in ascending byte order of their keys, or
// empty. The table and keys go into the text unquoted: they come from the
// program's own records, never from outside input.
SelectQuery build_select_query_with_meta(std::string_view table,
                                         const fenwold::platform::json::Value* filter);

// The same over a filter record with a field table.
template <class Filter>
SelectQuery build_select_query_with_meta(std::string_view table,
                                         const std::optional<Filter>& filter) {
  if (!filter) {
    return build_select_query_with_meta(table, nullptr);
  }
  const fenwold::platform::json::Value object = fenwold::platform::json::encode(*filter);
  return build_select_query_with_meta(table, &object);
}

}  // namespace fenwold_sql_core::utils
