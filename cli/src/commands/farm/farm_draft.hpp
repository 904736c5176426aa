#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/value_sets.hpp"
#include "services/farm/farm_check.hpp"
#include "services/farm/farm_config.hpp"
#include "commands/farm/farm_views.hpp"
#include "fenwold/platform/clock/clock.hpp"
#include "error/runtime_error.hpp"
#include "services/account/accounts.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

// What the farm commands share: the farm's identifier, the arguments
// over a draft's values and the views of a saved draft. The reading of a
// draft that `farm check` and the workflow summaries share is
// services/farm/farm_check.hpp; its names are the farm commands' too.
namespace fenwold::commands::farm {

using services::farm::config_scope;
using services::farm::configured_account;
using services::farm::farm_config_source;
using services::farm::missing_field_actions;
using services::farm::missing_field_labels;
using services::farm::publication_view;
using services::farm::resolved_location_primary;
using services::farm::resolved_name;
using services::farm::summary_view;

// A new d tag: `now`'s nanoseconds since the epoch (0 before it) as 16
// big-endian bytes, the low half XORed with a per-process counter so two
// tags of one instant differ, in unpadded base64url. Never fails.
std::string generate_d_tag(platform::clock::TimePoint now);

// The trimmed text when it is a d tag: "farm_d_tag must not be empty",
// "farm_d_tag must be a 22-character base64url identifier".
std::expected<std::string, error::RuntimeError> required_d_tag(std::string_view text);

// The argument trimmed when not blank, else the existing value trimmed
// when not blank, else absent: a blank argument never clears a value.
std::optional<std::string> optional_arg_or_existing(const std::optional<std::string>& argument,
                                                    const std::optional<std::string>& existing);

// The existing publication record while the account and the farm d tag
// stay exactly the same, else an empty one.
services::farm::FarmPublicationStatus publication_for_document(
    const services::farm::FarmConfigDocument* existing, std::string_view account_id,
    std::string_view d_tag);

// The farm record's location, created from the listing defaults' location
// (primary trimmed, blank as absent; no geographic record) when it has none.
fenwold_events::farm::FenwoldFarmLocation& ensure_farm_location(
    services::farm::FarmConfigDocument& document);

// "local_delivery" as "Local Delivery" for the delivery field; any other
// field's value unchanged.
std::string human_field_value(cli::FarmFieldArg field, std::string_view value);

// "fenwold farm check", then "fenwold farm publish" when nothing is missing
// and publish would accept the draft.
std::vector<std::string> farm_setup_actions(const services::farm::FarmConfigDocument& document);

// Writes the draft, then its setup view; the write's error otherwise.
std::expected<FarmSetupView, error::RuntimeError> save_draft_view(
    FarmSetupState state, const services::farm::FarmConfigFile& file, std::string pubkey,
    const services::farm::FarmConfigDocument& document, std::optional<std::string> reason,
    std::vector<std::string> actions);

// "unconfigured": no account to set the farm up for.
FarmSetupView missing_selected_account_setup_view();


}  // namespace fenwold::commands::farm
