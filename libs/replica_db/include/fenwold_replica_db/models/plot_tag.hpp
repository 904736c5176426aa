/*
 * Lists plot tags, passing the optional filter on unchanged; the finder:: qualifier matters
 * because this namespace declares its own find_many.
 */
#pragma once

#include <expected>
#include <optional>
#include <vector>

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db_schema/models/plot_tag.hpp"

namespace fenwold_replica_db::models::plot_tag {

using namespace fenwold_replica_db_schema::models::plot_tag;

inline std::expected<std::vector<PlotTag>, finder::SqlError> find_many(
    finder::SqlExecutor& executor, const IPlotTagFindManyArgs& args) {
  return finder::find_many<PlotTag>(executor, table_name, args.filter);
}

}  // namespace fenwold_replica_db::models::plot_tag
