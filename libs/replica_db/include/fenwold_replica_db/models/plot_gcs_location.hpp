/*
 * Ties the shared list finder to the plot_gcs_location table; the row type has to be named in the
 * call, as it cannot be deduced from the arguments.
 */
#pragma once

#include <expected>
#include <optional>
#include <vector>

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db_schema/models/plot_gcs_location.hpp"

namespace fenwold_replica_db::models::plot_gcs_location {

using namespace fenwold_replica_db_schema::models::plot_gcs_location;

inline std::expected<std::vector<PlotGcsLocation>, finder::SqlError> find_many(
    finder::SqlExecutor& executor, const IPlotGcsLocationFindManyArgs& args) {
  return finder::find_many<PlotGcsLocation>(executor, table_name, args.filter);
}

}  // namespace fenwold_replica_db::models::plot_gcs_location
