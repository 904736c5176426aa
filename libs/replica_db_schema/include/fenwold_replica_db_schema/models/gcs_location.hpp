/*
 * Maps the `gcs_location` table to a typed row and describes how a single location is looked up. A
 * lookup is a variant: either a column and its text, or a relation to a trade product, farm or
 * plot given by id. Code that handles IGcsLocationFindOneArgs has to cover both alternatives.
 * RecordSchema exists here for the row only, as the lookup types aren't mapped to JSON objects.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/value.hpp"

namespace fenwold_replica_db_schema::models::gcs_location {

inline constexpr std::string_view table_name = "gcs_location";

// One row of `gcs_location`, read from its row object by column name.
struct GcsLocation {
  std::string id;
  std::string created_at;
  std::string updated_at;
  std::string d_tag;
  // The initializers keep lat and lng from being indeterminate in a default-constructed row; 0
  // doesn't mark a missing position.
  double lat = 0;
  double lng = 0;
  std::string geohash;
  std::string point;
  std::string polygon;
  // Optional from here on, because the columns from accuracy to gc_country_name may be NULL. An
  // absent value thus stays distinct from a measured 0.
  std::optional<double> accuracy;
  std::optional<double> altitude;
  std::optional<std::string> tag_0;
  std::optional<std::string> label;
  std::optional<double> area;
  // Holds 0 to 4294967295; the other numeric columns of this table are REAL and use double.
  std::optional<std::uint32_t> elevation;
  std::optional<std::string> soil;
  std::optional<std::string> climate;
  std::optional<std::string> gc_id;
  std::optional<std::string> gc_name;
  std::optional<std::string> gc_admin1_id;
  std::optional<std::string> gc_admin1_name;
  std::optional<std::string> gc_country_id;
  std::optional<std::string> gc_country_name;

  // Compares the doubles exactly, with no tolerance, and a NaN in any of them makes a row unequal
  // even to itself.
  friend bool operator==(const GcsLocation&, const GcsLocation&) = default;
};

// The key of a single-row lookup: one column and its text.
struct GcsLocationQueryBindValues {
  // The order must match `names` below. Of the three columns only id is unique: the geohash index
  // is a plain one, so several locations can share a geohash.
  enum class Column { Id, DTag, Geohash };
  Column column;
  std::string value;

  // The column name and the value as a JSON string.
  std::pair<std::string_view, fenwold::platform::json::Value> to_filter_param() const {
    constexpr std::string_view names[] = {"id", "d_tag", "geohash"};
    // Geohash has the value 2 and so picks "geohash". The column must be set first, as it has no
    // default and is used as an array index.
    return {names[static_cast<int>(column)], fenwold::platform::json::Value(value)};
  }
};

// A lookup through a link table: On variants select rows linked to the
// row `id` names, their Off twins rows not linked to it.
struct IGcsLocationFindOneRelArgs {
  // The schema links locations to these three tables through trade_product_location,
  // farm_gcs_location and plot_gcs_location. The `id` is that of the product, farm or plot, not of
  // the location.
  enum class Relation { OnTradeProduct, OffTradeProduct, OnFarm, OffFarm, OnPlot, OffPlot };
  Relation relation;
  std::string id;
};

using IGcsLocationFindOneArgs =
    std::variant<GcsLocationQueryBindValues, IGcsLocationFindOneRelArgs>;

}  // namespace fenwold_replica_db_schema::models::gcs_location

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_replica_db_schema::models::gcs_location::GcsLocation> {
  using Row = fenwold_replica_db_schema::models::gcs_location::GcsLocation;
  static constexpr std::string_view name = "GcsLocation";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{
      field("id", &Row::id),
      field("created_at", &Row::created_at),
      field("updated_at", &Row::updated_at),
      field("d_tag", &Row::d_tag),
      field("lat", &Row::lat),
      field("lng", &Row::lng),
      field("geohash", &Row::geohash),
      field("point", &Row::point),
      field("polygon", &Row::polygon),
      field("accuracy", &Row::accuracy),
      field("altitude", &Row::altitude),
      field("tag_0", &Row::tag_0),
      field("label", &Row::label),
      field("area", &Row::area),
      field("elevation", &Row::elevation),
      field("soil", &Row::soil),
      field("climate", &Row::climate),
      field("gc_id", &Row::gc_id),
      field("gc_name", &Row::gc_name),
      field("gc_admin1_id", &Row::gc_admin1_id),
      field("gc_admin1_name", &Row::gc_admin1_name),
      field("gc_country_id", &Row::gc_country_id),
      field("gc_country_name", &Row::gc_country_name)};
};

}  // namespace fenwold::platform::json
