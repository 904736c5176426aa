/*
 * Lists farm tags through the shared finder; one row that cannot be read as a FarmTag fails the
 * whole call instead of being left out.
 */
#pragma once

#include <expected>
#include <optional>
#include <vector>

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db_schema/models/farm_tag.hpp"

namespace fenwold_replica_db::models::farm_tag {

using namespace fenwold_replica_db_schema::models::farm_tag;

inline std::expected<std::vector<FarmTag>, finder::SqlError> find_many(
    finder::SqlExecutor& executor, const IFarmTagFindManyArgs& args) {
  return finder::find_many<FarmTag>(executor, table_name, args.filter);
}

}  // namespace fenwold_replica_db::models::farm_tag
