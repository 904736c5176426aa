/*
 * Maps the `farm` table between typed structs and JSON objects. A lookup is described by a filter
 * or by a one-column key, and a result row is held as a Farm. The two RecordSchema specializations
 * at the end tie each member to its column name. Those names also stand in the 0002_farm migration
 * and in to_filter_param, and the compiler doesn't compare them, so a column change has to be made
 * in each place.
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

namespace fenwold_replica_db_schema::models::farm {

inline constexpr std::string_view table_name = "farm";

// One row of `farm`, read from its row object by column name.
struct Farm {
  // Exactly 36 characters, by the CHECK in the migration. Plots, tags, members and location links
  // refer to this id and are deleted with the farm when SQLite enforces foreign keys.
  std::string id;
  std::string created_at;
  std::string updated_at;
  // Unique only together with pubkey (farm_pubkey_d_tag_idx): two farms with different pubkeys may
  // both have the d_tag "a".
  std::string d_tag;
  std::string pubkey;
  std::string name;
  // This and the members below are optional because their columns may be NULL; the members above
  // are NOT NULL columns.
  std::optional<std::string> about;
  std::optional<std::string> website;
  std::optional<std::string> picture;
  std::optional<std::string> banner;
  std::optional<std::string> location_primary;
  std::optional<std::string> location_city;
  std::optional<std::string> location_region;
  std::optional<std::string> location_country;

  friend bool operator==(const Farm&, const Farm&) = default;
};

// A condition on each set field (column equals value); unset fields are
// written as null and put no condition.
struct IFarmFieldsFilter {
  std::optional<std::string> id;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;
  std::optional<std::string> d_tag;
  std::optional<std::string> pubkey;
  std::optional<std::string> name;
  // A set empty string is still a condition and matches only empty text. Rows where the column is
  // NULL can't be asked for, since null means no condition.
  std::optional<std::string> about;
  std::optional<std::string> website;
  std::optional<std::string> picture;
  std::optional<std::string> banner;
  std::optional<std::string> location_primary;
  std::optional<std::string> location_city;
  std::optional<std::string> location_region;
  std::optional<std::string> location_country;
};

struct IFarmFindManyArgs {
  std::optional<IFarmFieldsFilter> filter;
};

// The key of a single-row lookup: one column and its text.
struct FarmQueryBindValues {
  // The order must match `names` in to_filter_param, which is indexed by the enumerator's value. A
  // DTag key can match several farms, as the column isn't unique by itself.
  enum class Column { Id, DTag, Pubkey };
  Column column;
  std::string value;

  // The column name and the value as a JSON string.
  std::pair<std::string_view, fenwold::platform::json::Value> to_filter_param() const {
    constexpr std::string_view names[] = {"id", "d_tag", "pubkey"};
    // DTag has the value 1 and so picks "d_tag". The returned view points to a string literal, so
    // it stays valid after the local array is gone.
    return {names[static_cast<int>(column)], fenwold::platform::json::Value(value)};
  }
};

using IFarmFindOneArgs = FarmQueryBindValues;  // Only the key form

}  // namespace fenwold_replica_db_schema::models::farm

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_replica_db_schema::models::farm::Farm> {
  using Row = fenwold_replica_db_schema::models::farm::Farm;
  static constexpr std::string_view name = "Farm";
  static constexpr bool object_only = true;
  // Each pair joins a column name to a member. Two swapped members of the same type would still
  // compile and put values under the wrong names.
  static constexpr FieldList fields{
      field("id", &Row::id),
      field("created_at", &Row::created_at),
      field("updated_at", &Row::updated_at),
      field("d_tag", &Row::d_tag),
      field("pubkey", &Row::pubkey),
      field("name", &Row::name),
      field("about", &Row::about),
      field("website", &Row::website),
      field("picture", &Row::picture),
      field("banner", &Row::banner),
      field("location_primary", &Row::location_primary),
      field("location_city", &Row::location_city),
      field("location_region", &Row::location_region),
      field("location_country", &Row::location_country)};
};

template <>
struct RecordSchema<fenwold_replica_db_schema::models::farm::IFarmFieldsFilter> {
  using Filter = fenwold_replica_db_schema::models::farm::IFarmFieldsFilter;
  static constexpr std::string_view name = "IFarmFieldsFilter";
  static constexpr FieldList fields{
      field("id", &Filter::id),
      field("created_at", &Filter::created_at),
      field("updated_at", &Filter::updated_at),
      field("d_tag", &Filter::d_tag),
      field("pubkey", &Filter::pubkey),
      field("name", &Filter::name),
      field("about", &Filter::about),
      field("website", &Filter::website),
      field("picture", &Filter::picture),
      field("banner", &Filter::banner),
      field("location_primary", &Filter::location_primary),
      field("location_city", &Filter::location_city),
      field("location_region", &Filter::location_region),
      field("location_country", &Filter::location_country)};
};

}  // namespace fenwold::platform::json
