/*
 * Maps `farm_gcs_location`, the table that links farms to locations, between typed structs and
 * JSON objects. A filter over its columns describes which links are wanted, and each result row is
 * held as a FarmGcsLocation. Both structs have a RecordSchema that pairs members with column
 * names, which must agree with the 0008_farm_gcs_location migration.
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

namespace fenwold_replica_db_schema::models::farm_gcs_location {

inline constexpr std::string_view table_name = "farm_gcs_location";

// One row of `farm_gcs_location`, read from its row object by column name.
struct FarmGcsLocation {
  std::string id;
  std::string created_at;
  std::string updated_at;
  // Refers to farm(id) as gcs_location_id does to gcs_location(id). With foreign keys enforced,
  // deleting either parent deletes the link.
  std::string farm_id;
  std::string gcs_location_id;
  // Part of the unique key (farm_id, gcs_location_id, role), so one farm and location may be
  // linked twice under two roles, but not twice under the same one.
  std::string role;

  friend bool operator==(const FarmGcsLocation&, const FarmGcsLocation&) = default;
};

// A condition on each set field (column equals value); unset fields are
// written as null and put no condition.
struct IFarmGcsLocationFieldsFilter {
  std::optional<std::string> id;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;
  // Setting farm_id alone can match several links; farm_id, gcs_location_id and role together
  // match one at most.
  std::optional<std::string> farm_id;
  std::optional<std::string> gcs_location_id;
  std::optional<std::string> role;
};

struct IFarmGcsLocationFindManyArgs {
  std::optional<IFarmGcsLocationFieldsFilter> filter;
};

}  // namespace fenwold_replica_db_schema::models::farm_gcs_location

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_replica_db_schema::models::farm_gcs_location::FarmGcsLocation> {
  using Row = fenwold_replica_db_schema::models::farm_gcs_location::FarmGcsLocation;
  static constexpr std::string_view name = "FarmGcsLocation";
  static constexpr bool object_only = true;
  // Plain string members suit this table, as all six columns are NOT NULL.
  static constexpr FieldList fields{
      field("id", &Row::id),
      field("created_at", &Row::created_at),
      field("updated_at", &Row::updated_at),
      field("farm_id", &Row::farm_id),
      field("gcs_location_id", &Row::gcs_location_id),
      field("role", &Row::role)};
};

template <>
struct RecordSchema<
    fenwold_replica_db_schema::models::farm_gcs_location::IFarmGcsLocationFieldsFilter> {
  using Filter = fenwold_replica_db_schema::models::farm_gcs_location::IFarmGcsLocationFieldsFilter;
  static constexpr std::string_view name = "IFarmGcsLocationFieldsFilter";
  static constexpr FieldList fields{
      field("id", &Filter::id),
      field("created_at", &Filter::created_at),
      field("updated_at", &Filter::updated_at),
      field("farm_id", &Filter::farm_id),
      field("gcs_location_id", &Filter::gcs_location_id),
      field("role", &Filter::role)};
};

}  // namespace fenwold::platform::json
