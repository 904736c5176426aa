/*
 * Maps `plot_tag`, which stores one tag of one plot per row, between typed structs and JSON
 * objects. IPlotTagFieldsFilter describes the wanted rows, PlotTag holds one result, and a
 * RecordSchema for each ties the members to the columns of the 0015_plot_tag migration. It has the
 * same shape as `farm_tag`, with plot_id in place of farm_id.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/value.hpp"

namespace fenwold_replica_db_schema::models::plot_tag {

inline constexpr std::string_view table_name = "plot_tag";

// One row of `plot_tag`, read from its row object by column name.
struct PlotTag {
  std::string id;
  std::string created_at;
  std::string updated_at;
  // Refers to plot(id). With foreign keys enforced, deleting a farm deletes its plots and, in
  // turn, these rows.
  std::string plot_id;
  // Unique per plot, by UNIQUE (plot_id, tag): adding the same tag to a plot twice breaks the
  // constraint, even with a new id.
  std::string tag;

  friend bool operator==(const PlotTag&, const PlotTag&) = default;
};

// A condition on each set field (column equals value); unset fields are
// written as null and put no condition.
struct IPlotTagFieldsFilter {
  std::optional<std::string> id;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;
  // With tag also set, one row at most can match, which answers whether a plot has that tag.
  std::optional<std::string> plot_id;
  std::optional<std::string> tag;
};

struct IPlotTagFindManyArgs {
  std::optional<IPlotTagFieldsFilter> filter;
};

}  // namespace fenwold_replica_db_schema::models::plot_tag

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_replica_db_schema::models::plot_tag::PlotTag> {
  using Row = fenwold_replica_db_schema::models::plot_tag::PlotTag;
  static constexpr std::string_view name = "PlotTag";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{
      field("id", &Row::id),
      field("created_at", &Row::created_at),
      field("updated_at", &Row::updated_at),
      field("plot_id", &Row::plot_id),
      field("tag", &Row::tag)};
};

template <>
struct RecordSchema<fenwold_replica_db_schema::models::plot_tag::IPlotTagFieldsFilter> {
  using Filter = fenwold_replica_db_schema::models::plot_tag::IPlotTagFieldsFilter;
  static constexpr std::string_view name = "IPlotTagFieldsFilter";
  // An unset member is written under its name as null, so these names must stay the real column
  // names.
  static constexpr FieldList fields{
      field("id", &Filter::id),
      field("created_at", &Filter::created_at),
      field("updated_at", &Filter::updated_at),
      field("plot_id", &Filter::plot_id),
      field("tag", &Filter::tag)};
};

}  // namespace fenwold::platform::json
