/*
 * Supplies the row type and table name that the shared finder needs to list farm member claims;
 * building the statement, binding and reading the JSON rows all happen there.
 */
#pragma once

#include <expected>
#include <optional>
#include <vector>

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db_schema/models/farm_member_claim.hpp"

namespace fenwold_replica_db::models::farm_member_claim {

using namespace fenwold_replica_db_schema::models::farm_member_claim;

inline std::expected<std::vector<FarmMemberClaim>, finder::SqlError> find_many(
    finder::SqlExecutor& executor, const IFarmMemberClaimFindManyArgs& args) {
  return finder::find_many<FarmMemberClaim>(executor, table_name, args.filter);
}

}  // namespace fenwold_replica_db::models::farm_member_claim
