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

namespace fenwold_replica_db_schema::models::nostr_profile {

inline constexpr std::string_view table_name = "nostr_profile";

// One row of `nostr_profile`, read from its row object by column name.
struct NostrProfile {
  std::string id;
  std::string created_at;
  std::string updated_at;
  std::string public_key;
  std::string profile_type;
  std::string name;
  std::optional<std::string> display_name;
  std::optional<std::string> about;
  std::optional<std::string> website;
  std::optional<std::string> picture;
  std::optional<std::string> banner;
  std::optional<std::string> nip05;
  std::optional<std::string> lud06;
  std::optional<std::string> lud16;

  friend bool operator==(const NostrProfile&, const NostrProfile&) = default;
};

// The key of a single-row lookup: one column and its text.
struct NostrProfileQueryBindValues {
  enum class Column { Id, PublicKey };
  Column column;
  std::string value;

  // The column name and the value as a JSON string.
  std::pair<std::string_view, fenwold::platform::json::Value> to_filter_param() const {
    constexpr std::string_view names[] = {"id", "public_key"};
    return {names[static_cast<int>(column)], fenwold::platform::json::Value(value)};
  }
};

// A lookup through a link table: On variants select rows linked to the
// row `id` names, their Off twins rows not linked to it.
struct INostrProfileFindOneRelArgs {
  enum class Relation { OnRelay, OffRelay };
  Relation relation;
  std::string id;
};

using INostrProfileFindOneArgs =
    std::variant<NostrProfileQueryBindValues, INostrProfileFindOneRelArgs>;

}  // namespace fenwold_replica_db_schema::models::nostr_profile

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_replica_db_schema::models::nostr_profile::NostrProfile> {
  using Row = fenwold_replica_db_schema::models::nostr_profile::NostrProfile;
  static constexpr std::string_view name = "NostrProfile";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{
      field("id", &Row::id),
      field("created_at", &Row::created_at),
      field("updated_at", &Row::updated_at),
      field("public_key", &Row::public_key),
      field("profile_type", &Row::profile_type),
      field("name", &Row::name),
      field("display_name", &Row::display_name),
      field("about", &Row::about),
      field("website", &Row::website),
      field("picture", &Row::picture),
      field("banner", &Row::banner),
      field("nip05", &Row::nip05),
      field("lud06", &Row::lud06),
      field("lud16", &Row::lud16)};
};

}  // namespace fenwold::platform::json
