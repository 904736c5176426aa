/*
 * Lists farm_member rows by handing the table name and the caller's optional filter to the shared
 * finder, which builds the SQL, binds the values and parses the rows.
 */
#pragma once

#include <expected>
#include <optional>
#include <vector>

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db_schema/models/farm_member.hpp"

namespace fenwold_replica_db::models::farm_member {

using namespace fenwold_replica_db_schema::models::farm_member;

inline std::expected<std::vector<FarmMember>, finder::SqlError> find_many(
    finder::SqlExecutor& executor, const IFarmMemberFindManyArgs& args) {
  return finder::find_many<FarmMember>(executor, table_name, args.filter);
}

}  // namespace fenwold_replica_db::models::farm_member
