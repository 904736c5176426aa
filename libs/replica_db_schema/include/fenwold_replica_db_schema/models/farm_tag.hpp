/*
 * Maps `farm_tag`, which stores one tag of one farm per row, between typed structs and JSON
 * objects. IFarmTagFieldsFilter describes the wanted rows, FarmTag holds one result, and a
 * RecordSchema for each supplies the column names. A farm with three tags therefore has three
 * rows, which share farm_id and differ in tag.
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

namespace fenwold_replica_db_schema::models::farm_tag {

inline constexpr std::string_view table_name = "farm_tag";

// One row of `farm_tag`, read from its row object by column name.
struct FarmTag {
  std::string id;
  std::string created_at;
  std::string updated_at;
  // Refers to farm(id); with foreign keys enforced, the tags are deleted along with their farm.
  std::string farm_id;
  // Unique within a farm, by UNIQUE (farm_id, tag), while different farms may carry the same tag.
  std::string tag;

  friend bool operator==(const FarmTag&, const FarmTag&) = default;
};

// A condition on each set field (column equals value); unset fields are
// written as null and put no condition.
struct IFarmTagFieldsFilter {
  std::optional<std::string> id;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;
  std::optional<std::string> farm_id;
  // Set without farm_id, this finds the rows of different farms that carry the tag. The comparison
  // is for the whole text, not a part of it.
  std::optional<std::string> tag;
};

struct IFarmTagFindManyArgs {
  std::optional<IFarmTagFieldsFilter> filter;
};

}  // namespace fenwold_replica_db_schema::models::farm_tag

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_replica_db_schema::models::farm_tag::FarmTag> {
  using Row = fenwold_replica_db_schema::models::farm_tag::FarmTag;
  static constexpr std::string_view name = "FarmTag";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{
      field("id", &Row::id),
      field("created_at", &Row::created_at),
      field("updated_at", &Row::updated_at),
      field("farm_id", &Row::farm_id),
      field("tag", &Row::tag)};
};

template <>
struct RecordSchema<fenwold_replica_db_schema::models::farm_tag::IFarmTagFieldsFilter> {
  using Filter = fenwold_replica_db_schema::models::farm_tag::IFarmTagFieldsFilter;
  static constexpr std::string_view name = "IFarmTagFieldsFilter";
  static constexpr FieldList fields{
      field("id", &Filter::id),
      field("created_at", &Filter::created_at),
      field("updated_at", &Filter::updated_at),
      field("farm_id", &Filter::farm_id),
      field("tag", &Filter::tag)};
};

}  // namespace fenwold::platform::json
