/*
 * Builds a parameterised SELECT from a JSON filter and shapes the values for SQLite. The query
 * builder passes each value it keeps through the bind conversion, and the resulting list can then
 * be written as the JSON array text that accompanies the statement.
 */
#include "fenwold_sql_core/utils.hpp"

#include <algorithm>

#include "fenwold/platform/json/writer.hpp"

namespace fenwold_sql_core::utils {
namespace json = fenwold::platform::json;

std::expected<std::string, SqlError> to_params_json(std::vector<json::Value> values) {
  return json::write_compact(json::Value(std::move(values)));
}

// Booleans become 1 or 0. Null, arrays and objects all end as null, so a nested value is not
// reported as an error here.
json::Value to_db_bind_value(const json::Value& value) {
  switch (value.kind()) {
    case json::Kind::boolean:
      return json::Value(*value.if_bool() ? 1 : 0);
    case json::Kind::integer:
    case json::Kind::floating:
    case json::Kind::string:
      return value;
    default:
      return json::Value();
  }
}

SelectQuery build_select_query_with_meta(std::string_view table, const json::Value* filter) {
  std::vector<const json::Member*> set_fields;
  if (filter != nullptr) {
    if (const json::Object* members = filter->if_object()) {
      for (const json::Member& member : *members) {
        // A null member adds no condition, since "= NULL" would match no row.
        if (!member.value.is_null()) {
          set_fields.push_back(&member);
        }
      }
    }
  }
  std::stable_sort(set_fields.begin(), set_fields.end(),
                   [](const json::Member* left, const json::Member* right) {
                     return left->key < right->key;
                   });
  SelectQuery query;
  query.sql = "SELECT * FROM ";
  query.sql += table;
  for (std::size_t at = 0; at < set_fields.size(); ++at) {
    query.sql += at == 0 ? " WHERE " : " AND ";
    query.sql += set_fields[at]->key;
    query.sql += " = ?";
    // Pushed in the same pass that writes the "?", so the nth value belongs to the nth
    // placeholder.
    query.bind_values.push_back(to_db_bind_value(set_fields[at]->value));
  }
  query.sql += ';';
  return query;
}

}  // namespace fenwold_sql_core::utils
