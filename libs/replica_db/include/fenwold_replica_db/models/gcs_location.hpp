/*
 * Looks up a single GcsLocation, either by a key column or by a relation's fixed query; find_one
 * picks the path from the alternative its argument holds.
 */
#pragma once

#include <expected>
#include <optional>
#include <vector>

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db_schema/models/gcs_location.hpp"

namespace fenwold_replica_db::models::gcs_location {

using namespace fenwold_replica_db_schema::models::gcs_location;

inline std::expected<std::optional<GcsLocation>, finder::SqlError> find_one_by_on(
    finder::SqlExecutor& executor, const GcsLocationQueryBindValues& key) {
  return finder::find_one_by_on<GcsLocation>(executor, table_name, key);
}

// The relation's fixed query, without a limit or a terminator.
finder::RelQuery rel_query(const IGcsLocationFindOneRelArgs& relation);

// The shared finder appends " LIMIT 1;" to the relation's text, so a terminator inside that text
// would end the statement too early.
inline std::expected<std::optional<GcsLocation>, finder::SqlError> find_one_by_rel(
    finder::SqlExecutor& executor, const IGcsLocationFindOneRelArgs& relation) {
  return finder::find_one_by_rel<GcsLocation>(executor, rel_query(relation));
}

inline std::expected<std::optional<GcsLocation>, finder::SqlError> find_one(
    finder::SqlExecutor& executor, const IGcsLocationFindOneArgs& args) {
  if (const auto* key = std::get_if<GcsLocationQueryBindValues>(&args)) {
    return find_one_by_on(executor, *key);
  }
  // The key case has already returned; std::get throws std::bad_variant_access if the argument
  // holds anything but the relation.
  return find_one_by_rel(executor, std::get<IGcsLocationFindOneRelArgs>(args));
}

}  // namespace fenwold_replica_db::models::gcs_location
