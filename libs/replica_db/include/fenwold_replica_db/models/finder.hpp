#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fenwold/platform/json/value.hpp"
#include "fenwold_replica_db/rows.hpp"
#include "fenwold_sql_core/sql_executor.hpp"
#include "fenwold_sql_core/utils.hpp"

// The shapes every table finder follows. Each runs exactly one statement
// through query_raw and reads its rows; no row is an empty list or none,
// never an error.
namespace fenwold_replica_db::models::finder {

using fenwold_sql_core::SqlError;
using fenwold_sql_core::SqlExecutor;

template <class Row>
std::expected<std::vector<Row>, SqlError> run(SqlExecutor& executor, std::string_view sql,
                                              std::vector<fenwold::platform::json::Value> binds) {
  auto params = fenwold_sql_core::utils::to_params_json(std::move(binds));
  if (!params) {
    return std::unexpected(std::move(params).error());
  }
  auto text = executor.query_raw(sql, *params);
  if (!text) {
    return std::unexpected(std::move(text).error());
  }
  return read_rows<Row>(*text);
}

// Every row of `table` that matches the set fields of the filter, in the
// order SQLite yields them.
template <class Row, class Filter>
std::expected<std::vector<Row>, SqlError> find_many(SqlExecutor& executor, std::string_view table,
                                                    const std::optional<Filter>& filter) {
  auto query = fenwold_sql_core::utils::build_select_query_with_meta(table, filter);
  return run<Row>(executor, query.sql, std::move(query.bind_values));
}

// The last row of a LIMIT 1 statement: the first row SQLite yields.
template <class Row>
std::expected<std::optional<Row>, SqlError> single(
    SqlExecutor& executor,
    std::string_view sql,
    std::vector<fenwold::platform::json::Value> binds) {
  auto rows = run<Row>(executor, sql, std::move(binds));
  if (!rows) {
    return std::unexpected(std::move(rows).error());
  }
  if (rows->empty()) {
    return std::optional<Row>();
  }
  return std::optional<Row>(std::move(rows->back()));
}

// "SELECT * FROM {table} WHERE {column} = ? LIMIT 1;" for the key's column.
template <class Row, class Key>
std::expected<std::optional<Row>, SqlError> find_one_by_on(SqlExecutor& executor,
                                                           std::string_view table, const Key& key) {
  auto [column, value] = key.to_filter_param();
  std::string sql = "SELECT * FROM ";
  sql += table;
  sql += " WHERE ";
  sql += column;
  sql += " = ? LIMIT 1;";
  return single<Row>(executor, sql, {std::move(value)});
}

// A relation's query text (no terminator, no limit) and its one bind value.
struct RelQuery {
  std::string sql;
  std::vector<fenwold::platform::json::Value> bind_values;
};

template <class Row>
std::expected<std::optional<Row>, SqlError> find_one_by_rel(SqlExecutor& executor,
                                                            RelQuery query) {
  return single<Row>(executor, query.sql + " LIMIT 1;", std::move(query.bind_values));
}

}  // namespace fenwold_replica_db::models::finder
