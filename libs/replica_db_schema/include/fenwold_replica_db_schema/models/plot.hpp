/*
 * Maps the `plot` table, whose rows each belong to one farm, between typed structs and JSON
 * objects. IPlotFieldsFilter describes the wanted plots and Plot holds one result row. The
 * RecordSchema specializations give both the column names of the 0012_plot migration. A column
 * change has to reach the migration, the structs and both field lists together.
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

namespace fenwold_replica_db_schema::models::plot {

inline constexpr std::string_view table_name = "plot";

// One row of `plot`, read from its row object by column name.
struct Plot {
  std::string id;
  std::string created_at;
  std::string updated_at;
  // Unique only within a farm (plot_farm_d_tag_idx on farm_id and d_tag), so plots of two farms
  // may share a d_tag.
  std::string d_tag;
  // Must name an existing farm when SQLite enforces foreign keys, so the farm is inserted before
  // its plots; deleting it deletes them, and through them their tags and location links.
  std::string farm_id;
  std::string name;
  // Optional from here on, matching the nullable columns of the table.
  std::optional<std::string> about;
  std::optional<std::string> location_primary;
  std::optional<std::string> location_city;
  std::optional<std::string> location_region;
  std::optional<std::string> location_country;

  friend bool operator==(const Plot&, const Plot&) = default;
};

// A condition on each set field (column equals value); unset fields are
// written as null and put no condition.
struct IPlotFieldsFilter {
  std::optional<std::string> id;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;
  std::optional<std::string> d_tag;
  // Set together with d_tag, this picks one plot at most; set alone, it matches the farm's plots.
  std::optional<std::string> farm_id;
  std::optional<std::string> name;
  std::optional<std::string> about;
  std::optional<std::string> location_primary;
  std::optional<std::string> location_city;
  std::optional<std::string> location_region;
  std::optional<std::string> location_country;
};

// A filter that is present but has no field set puts no condition on the rows.
struct IPlotFindManyArgs {
  std::optional<IPlotFieldsFilter> filter;
};

}  // namespace fenwold_replica_db_schema::models::plot

namespace fenwold::platform::json {

// The specialization has to be declared before code that would instantiate RecordSchema for Plot,
// so such code needs this header included first.
template <>
struct RecordSchema<fenwold_replica_db_schema::models::plot::Plot> {
  using Row = fenwold_replica_db_schema::models::plot::Plot;
  static constexpr std::string_view name = "Plot";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{
      field("id", &Row::id),
      field("created_at", &Row::created_at),
      field("updated_at", &Row::updated_at),
      field("d_tag", &Row::d_tag),
      field("farm_id", &Row::farm_id),
      field("name", &Row::name),
      field("about", &Row::about),
      field("location_primary", &Row::location_primary),
      field("location_city", &Row::location_city),
      field("location_region", &Row::location_region),
      field("location_country", &Row::location_country)};
};

template <>
struct RecordSchema<fenwold_replica_db_schema::models::plot::IPlotFieldsFilter> {
  using Filter = fenwold_replica_db_schema::models::plot::IPlotFieldsFilter;
  static constexpr std::string_view name = "IPlotFieldsFilter";
  // Lists the same eleven names as the row's schema, but points to the filter's members, which are
  // all optional, even for NOT NULL columns.
  static constexpr FieldList fields{
      field("id", &Filter::id),
      field("created_at", &Filter::created_at),
      field("updated_at", &Filter::updated_at),
      field("d_tag", &Filter::d_tag),
      field("farm_id", &Filter::farm_id),
      field("name", &Filter::name),
      field("about", &Filter::about),
      field("location_primary", &Filter::location_primary),
      field("location_city", &Filter::location_city),
      field("location_region", &Filter::location_region),
      field("location_country", &Filter::location_country)};
};

}  // namespace fenwold::platform::json
