/*
 * Binds the shared finders to the farm table's row type and name, so a caller passes only an
 * executor and a filter or key.
 */
#pragma once

#include <expected>
#include <optional>
#include <vector>

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db_schema/models/farm.hpp"

namespace fenwold_replica_db::models::farm {

using namespace fenwold_replica_db_schema::models::farm;

inline std::expected<std::vector<Farm>, finder::SqlError> find_many(finder::SqlExecutor& executor,
                                                             const IFarmFindManyArgs& args) {
  return finder::find_many<Farm>(executor, table_name, args.filter);
}

// LIMIT 1 in the shared finder means that several matches look the same to the caller as one.
inline std::expected<std::optional<Farm>, finder::SqlError> find_one_by_on(
    finder::SqlExecutor& executor, const FarmQueryBindValues& key) {
  return finder::find_one_by_on<Farm>(executor, table_name, key);
}

inline std::expected<std::optional<Farm>, finder::SqlError> find_one(finder::SqlExecutor& executor,
                                                   const FarmQueryBindValues& key) {
  // A key is the only selector for farms, so there is no relation case to choose here.
  return find_one_by_on(executor, key);
}

}  // namespace fenwold_replica_db::models::farm
