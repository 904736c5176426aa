/*
 * Maps `farm_member`, which records the role a public key has in a farm, between typed structs and
 * JSON objects. IFarmMemberFieldsFilter describes the wanted rows and FarmMember holds one result.
 * The RecordSchema specializations supply the column names for both, and these must agree with the
 * 0016_farm_member migration.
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

namespace fenwold_replica_db_schema::models::farm_member {

inline constexpr std::string_view table_name = "farm_member";

// One row of `farm_member`, read from its row object by column name.
struct FarmMember {
  std::string id;
  std::string created_at;
  std::string updated_at;
  std::string farm_id;
  // Exactly 64 characters, by the CHECK in the migration. It isn't a foreign key, so a member
  // needs no `nostr_profile` row.
  std::string member_pubkey;
  // Part of the unique key (farm_id, member_pubkey, role): the same key may hold two different
  // roles in one farm, as two rows.
  std::string role;

  // Compares the id and both timestamps too, so two rows that give the same role to the same
  // member are still unequal if those differ.
  friend bool operator==(const FarmMember&, const FarmMember&) = default;
};

// A condition on each set field (column equals value); unset fields are
// written as null and put no condition.
struct IFarmMemberFieldsFilter {
  std::optional<std::string> id;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;
  std::optional<std::string> farm_id;
  // Set without farm_id, this matches the member's rows across farms.
  std::optional<std::string> member_pubkey;
  std::optional<std::string> role;
};

struct IFarmMemberFindManyArgs {
  std::optional<IFarmMemberFieldsFilter> filter;
};

}  // namespace fenwold_replica_db_schema::models::farm_member

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_replica_db_schema::models::farm_member::FarmMember> {
  using Row = fenwold_replica_db_schema::models::farm_member::FarmMember;
  static constexpr std::string_view name = "FarmMember";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{
      field("id", &Row::id),
      field("created_at", &Row::created_at),
      field("updated_at", &Row::updated_at),
      field("farm_id", &Row::farm_id),
      field("member_pubkey", &Row::member_pubkey),
      field("role", &Row::role)};
};

template <>
struct RecordSchema<fenwold_replica_db_schema::models::farm_member::IFarmMemberFieldsFilter> {
  using Filter = fenwold_replica_db_schema::models::farm_member::IFarmMemberFieldsFilter;
  static constexpr std::string_view name = "IFarmMemberFieldsFilter";
  // Names the same columns as the row's list; a column added to the filter struct but not here
  // would have no entry in the schema.
  static constexpr FieldList fields{
      field("id", &Filter::id),
      field("created_at", &Filter::created_at),
      field("updated_at", &Filter::updated_at),
      field("farm_id", &Filter::farm_id),
      field("member_pubkey", &Filter::member_pubkey),
      field("role", &Filter::role)};
};

}  // namespace fenwold::platform::json
