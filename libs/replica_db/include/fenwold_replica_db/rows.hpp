#pragma once

#include <expected>
#include <string_view>
#include <vector>

#include "fenwold/platform/json/json.hpp"
#include "fenwold_sql_core/sql_error.hpp"

namespace fenwold_replica_db {

// Reads the row array that query_raw returns into records. The first row
// that breaks its record's reading rules fails the whole read with
// SerializationError and the reader's message; no partial list is returned.
template <class Row>
std::expected<std::vector<Row>, fenwold_sql_core::SqlError> read_rows(std::string_view text) {
  auto rows = fenwold::platform::json::from_json<std::vector<Row>>(text);
  if (!rows) {
    return std::unexpected(fenwold_sql_core::SqlError::serialization(rows.error().message()));
  }
  return std::move(*rows);
}

}  // namespace fenwold_replica_db
