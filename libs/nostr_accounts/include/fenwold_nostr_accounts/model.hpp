#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold_identity/identity.hpp"
#include "fenwold_identity/json.hpp"

namespace fenwold_nostr_accounts::model {

using fenwold_identity::identity::FenwoldIdentityId;
using fenwold_identity::identity::FenwoldIdentityPublic;

// The schema version the manager keeps its state at.
inline constexpr std::uint32_t current_store_version = 2;

// One local account, copied whole.
struct FenwoldNostrAccountRecord {
  FenwoldIdentityId account_id;  // equal to public_identity.id
  FenwoldIdentityPublic public_identity;
  std::optional<std::string> label = {};  // the user's name for the account
  std::uint64_t created_at_unix = 0;      // seconds since the Unix epoch
  std::uint64_t updated_at_unix = 0;      // seconds since the Unix epoch

  friend bool operator==(const FenwoldNostrAccountRecord&,
                         const FenwoldNostrAccountRecord&) = default;
};

// The whole store: accounts in insertion order, the default naming one of
// them when present.
struct FenwoldNostrAccountStoreState {
  std::uint32_t version = current_store_version;
  std::optional<std::string> default_account_id = {};
  std::vector<FenwoldNostrAccountRecord> accounts = {};

  friend bool operator==(const FenwoldNostrAccountStoreState&,
                         const FenwoldNostrAccountStoreState&) = default;
};

// True for exactly 64 lower-case hexadecimal digits: the only account ids
// that may name a vault slot.
bool is_account_id_text(std::string_view text);

}  // namespace fenwold_nostr_accounts::model

namespace fenwold::platform::json {

// "label" left out when absent.
template <>
struct RecordSchema<fenwold_nostr_accounts::model::FenwoldNostrAccountRecord> {
  using Record = fenwold_nostr_accounts::model::FenwoldNostrAccountRecord;
  static constexpr std::string_view name = "FenwoldNostrAccountRecord";
  static constexpr FieldList fields{
      field("account_id", &Record::account_id),
      field("public_identity", &Record::public_identity),
      field("label", &Record::label).omit_if_absent(),
      field("created_at_unix", &Record::created_at_unix),
      field("updated_at_unix", &Record::updated_at_unix),
  };
};

// "default_account_id" always written, null without a default; the older
// key "selected_account_id" is read in its place, and both together are a
// repeated field.
template <>
struct RecordSchema<fenwold_nostr_accounts::model::FenwoldNostrAccountStoreState> {
  using State = fenwold_nostr_accounts::model::FenwoldNostrAccountStoreState;
  static constexpr std::string_view name = "FenwoldNostrAccountStoreState";
  static constexpr FieldList fields{
      field("version", &State::version),
      field("default_account_id", &State::default_account_id)
          .also("selected_account_id"),
      field("accounts", &State::accounts),
  };
};

}  // namespace fenwold::platform::json
