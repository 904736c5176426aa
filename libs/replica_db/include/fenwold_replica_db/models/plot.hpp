/*
 * Lists plots through the shared finder; the result is built whole in memory as one vector, so a
 * wide filter on a large table costs accordingly.
 */
#pragma once

#include <expected>
#include <optional>
#include <vector>

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db_schema/models/plot.hpp"

namespace fenwold_replica_db::models::plot {

using namespace fenwold_replica_db_schema::models::plot;

inline std::expected<std::vector<Plot>, finder::SqlError> find_many(finder::SqlExecutor& executor,
                                                             const IPlotFindManyArgs& args) {
  return finder::find_many<Plot>(executor, table_name, args.filter);
}

}  // namespace fenwold_replica_db::models::plot
