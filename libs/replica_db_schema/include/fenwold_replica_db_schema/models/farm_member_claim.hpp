/*
 * Maps `farm_member_claim`, which pairs a member's public key with a farm's public key, between
 * typed structs and JSON objects. The filter describes the wanted pairs and FarmMemberClaim holds
 * one result row. Unlike `farm_member`, the table refers to the farm by public key and has no
 * foreign key, so a claim can exist without a matching `farm` row and isn't removed by a cascade
 * when a farm is deleted.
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

namespace fenwold_replica_db_schema::models::farm_member_claim {

inline constexpr std::string_view table_name = "farm_member_claim";

// One row of `farm_member_claim`, read from its row object by column name.
struct FarmMemberClaim {
  std::string id;
  std::string created_at;
  std::string updated_at;
  // This and farm_pubkey must each have 64 characters, by the CHECKs in the migration. The pair is
  // unique, so a member has one claim at most per farm key.
  std::string member_pubkey;
  std::string farm_pubkey;

  friend bool operator==(const FarmMemberClaim&, const FarmMemberClaim&) = default;
};

// A condition on each set field (column equals value); unset fields are
// written as null and put no condition.
struct IFarmMemberClaimFieldsFilter {
  std::optional<std::string> id;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;
  // Set alone, this matches the member's claims on different farm keys; with farm_pubkey also set,
  // one row at most can match.
  std::optional<std::string> member_pubkey;
  std::optional<std::string> farm_pubkey;
};

struct IFarmMemberClaimFindManyArgs {
  std::optional<IFarmMemberClaimFieldsFilter> filter;
};

}  // namespace fenwold_replica_db_schema::models::farm_member_claim

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_replica_db_schema::models::farm_member_claim::FarmMemberClaim> {
  using Row = fenwold_replica_db_schema::models::farm_member_claim::FarmMemberClaim;
  static constexpr std::string_view name = "FarmMemberClaim";
  static constexpr bool object_only = true;
  // The names must equal the columns of the 0017_farm_member_claim migration, since rows are read
  // by name and not by position.
  static constexpr FieldList fields{
      field("id", &Row::id),
      field("created_at", &Row::created_at),
      field("updated_at", &Row::updated_at),
      field("member_pubkey", &Row::member_pubkey),
      field("farm_pubkey", &Row::farm_pubkey)};
};

template <>
struct RecordSchema<
    fenwold_replica_db_schema::models::farm_member_claim::IFarmMemberClaimFieldsFilter> {
  using Filter = fenwold_replica_db_schema::models::farm_member_claim::IFarmMemberClaimFieldsFilter;
  static constexpr std::string_view name = "IFarmMemberClaimFieldsFilter";
  static constexpr FieldList fields{
      field("id", &Filter::id),
      field("created_at", &Filter::created_at),
      field("updated_at", &Filter::updated_at),
      field("member_pubkey", &Filter::member_pubkey),
      field("farm_pubkey", &Filter::farm_pubkey)};
};

}  // namespace fenwold::platform::json
