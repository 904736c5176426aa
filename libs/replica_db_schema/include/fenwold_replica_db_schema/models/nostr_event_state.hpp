/*
 * Maps `nostr_event_state`, which keeps for each key the id, creation time and content hash of a
 * last event, between typed structs and JSON objects. The filter describes the wanted rows and
 * NostrEventState holds one result. Both have a RecordSchema whose names must agree with the
 * 0018_nostr_event_state migration. The table has no foreign keys, so its rows don't depend on a
 * stored profile or farm.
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

namespace fenwold_replica_db_schema::models::nostr_event_state {

inline constexpr std::string_view table_name = "nostr_event_state";

// One row of `nostr_event_state`, read from its row object by column name.
struct NostrEventState {
  std::string id;
  std::string created_at;
  std::string updated_at;
  // UNIQUE in the table, so there is one state row at most per key.
  std::string key;
  // The initializer avoids an indeterminate value in a default-constructed row. Since 0 is also a
  // valid number here, it can't serve as a sign that kind was never filled in.
  std::uint32_t kind = 0;
  std::string pubkey;
  std::string d_tag;
  // Exactly 64 characters, as is pubkey, by the CHECKs in the migration; content_hash has no such
  // length check.
  std::string last_event_id;
  // An unsigned 32-bit number, at most 4294967295, unlike the row's own created_at, which is text
  // of 24 characters.
  std::uint32_t last_created_at = 0;
  std::string content_hash;

  friend bool operator==(const NostrEventState&, const NostrEventState&) = default;
};

// A condition on each set field (column equals value); unset fields are
// written as null and put no condition.
struct INostrEventStateFieldsFilter {
  std::optional<std::string> id;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;
  std::optional<std::string> key;
  // A set 0 is a real condition, kind equals 0; only an empty optional leaves the column out. The
  // column has an index, nostr_event_state_kind_idx, but isn't unique.
  std::optional<std::uint32_t> kind;
  std::optional<std::string> pubkey;
  std::optional<std::string> d_tag;
  std::optional<std::string> last_event_id;
  // Matches one exact value; the filter has no way to express a range such as "newer than".
  std::optional<std::uint32_t> last_created_at;
  std::optional<std::string> content_hash;
};

struct INostrEventStateFindManyArgs {
  std::optional<INostrEventStateFieldsFilter> filter;
};

}  // namespace fenwold_replica_db_schema::models::nostr_event_state

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_replica_db_schema::models::nostr_event_state::NostrEventState> {
  using Row = fenwold_replica_db_schema::models::nostr_event_state::NostrEventState;
  static constexpr std::string_view name = "NostrEventState";
  static constexpr bool object_only = true;
  // Holds strings and 32-bit numbers alike, each pair taking its type from the member it points
  // to.
  static constexpr FieldList fields{
      field("id", &Row::id),
      field("created_at", &Row::created_at),
      field("updated_at", &Row::updated_at),
      field("key", &Row::key),
      field("kind", &Row::kind),
      field("pubkey", &Row::pubkey),
      field("d_tag", &Row::d_tag),
      field("last_event_id", &Row::last_event_id),
      field("last_created_at", &Row::last_created_at),
      field("content_hash", &Row::content_hash)};
};

template <>
struct RecordSchema<
    fenwold_replica_db_schema::models::nostr_event_state::INostrEventStateFieldsFilter> {
  using Filter = fenwold_replica_db_schema::models::nostr_event_state::INostrEventStateFieldsFilter;
  static constexpr std::string_view name = "INostrEventStateFieldsFilter";
  static constexpr FieldList fields{
      field("id", &Filter::id),
      field("created_at", &Filter::created_at),
      field("updated_at", &Filter::updated_at),
      field("key", &Filter::key),
      field("kind", &Filter::kind),
      field("pubkey", &Filter::pubkey),
      field("d_tag", &Filter::d_tag),
      field("last_event_id", &Filter::last_event_id),
      field("last_created_at", &Filter::last_created_at),
      field("content_hash", &Filter::content_hash)};
};

}  // namespace fenwold::platform::json
