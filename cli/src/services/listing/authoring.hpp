#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/clock/clock.hpp"
#include "error/runtime_error.hpp"
#include "services/account/accounts.hpp"
#include "services/listing/draft_document.hpp"
#include "services/listing/listing_new_args.hpp"

// What the system knows about the seller outside a draft: the acting
// account, the farm configuration and, for validation, the local replica.
namespace fenwold::services::listing {

struct ListingAuthoringDefaults {
  std::optional<std::string> action{};  // "fenwold farm init" or "fenwold farm check"
  std::optional<std::string> note{};    // why defaults were left blank
  std::optional<std::string> farm_name{};
  std::optional<std::string> selected_account_id{};
  std::optional<std::string> seller_pubkey{};
  std::optional<std::string> farm_d_tag{};
  std::optional<std::string> delivery_method{};
  std::optional<ListingDraftLocation> location{};
  bool farm_config_loaded = false;
  bool listing_defaults_complete = false;
};

struct ListingValidationContext {
  std::string farm_action{};  // "fenwold farm init"
  std::optional<std::string> selected_account_id{};
  std::optional<std::string> seller_pubkey{};
  std::optional<std::string> farm_d_tag{};
};

// The acting account, replaced by the farm configuration's account, farm
// and complete listing defaults when there is one. Fails with "farm config
// account `{id}` is not present in the local account store" when the
// configuration names an account the store lacks.
std::expected<ListingAuthoringDefaults, error::RuntimeError> authoring_defaults(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);

// The defaults' identities; without a farm configuration, a known seller
// takes its farm d tag from the replica when exactly one farm of the
// seller is stored there.
std::expected<ListingValidationContext, error::RuntimeError> validation_context(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);

// A new draft from the defaults and the flags (taken as given), under a
// freshly generated listing d tag. Writes nothing.
std::expected<std::pair<ListingDraftDocument, ListingAuthoringDefaults>, error::RuntimeError>
build_listing_draft(const fenwold::config::RuntimeConfig& config,
                    const fenwold::config::Environment& environment, const ListingNewArgs& args);

// The first record whose account id is exactly `account_id`.
std::optional<services::account::AccountRecordView> find_account_record_by_id(
    std::vector<services::account::AccountRecordView> records, std::string_view account_id);

// 22 base64url characters of `now`'s nanoseconds (high half) and the
// nanoseconds' low half mixed with a process-wide counter, so two tags made
// in the same nanosecond still differ.
std::string generate_listing_d_tag(platform::clock::TimePoint now);

}  // namespace fenwold::services::listing
