#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/value_sets.hpp"
#include "services/farm/farm_config.hpp"
#include "commands/farm/farm_views.hpp"
#include "fenwold/platform/clock/clock.hpp"
#include "output/runtime_error.hpp"
#include "services/account/accounts.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

// What the farm commands share: the farm's identifier, the effective
// values of the draft's duplicated fields, the draft's account, and the
// views of a draft.
namespace fenwold::commands::farm {

inline constexpr std::string_view farm_config_source = "farm config · local first";

// A new d tag: `now`'s nanoseconds since the epoch (0 before it) as 16
// big-endian bytes, the low half XORed with a per-process counter so two
// tags of one instant differ, in unpadded base64url. Never fails.
std::string generate_d_tag(platform::clock::TimePoint now);

// The trimmed text when it is a d tag: "farm_d_tag must not be empty",
// "farm_d_tag must be a 22-character base64url identifier".
std::expected<std::string, output::RuntimeError> required_d_tag(std::string_view text);

// The profile's name, else the farm record's; trimmed, blank as absent.
std::optional<std::string> resolved_name(const services::farm::FarmConfigDocument& document);
// The listing defaults' primary location, else the farm location's.
std::optional<std::string> resolved_location_primary(
    const services::farm::FarmConfigDocument& document);

// The argument trimmed when not blank, else the existing value trimmed
// when not blank, else absent: a blank argument never clears a value.
std::optional<std::string> optional_arg_or_existing(const std::optional<std::string>& argument,
                                                    const std::optional<std::string>& existing);

// The existing publication record while the account and the farm d tag
// stay exactly the same, else an empty one.
services::farm::FarmPublicationStatus publication_for_document(
    const services::farm::FarmConfigDocument* existing, std::string_view account_id,
    std::string_view d_tag);

// The local account whose id is exactly `account_id`, or nothing.
std::expected<std::optional<services::account::AccountRecordView>, output::RuntimeError>
configured_account(const fenwold::config::RuntimeConfig& config,
                   const fenwold::config::Environment& environment, std::string_view account_id);

// The farm record's location, created from the listing defaults' location
// (primary trimmed, blank as absent; no geographic record) when it has none.
fenwold_events::farm::FenwoldFarmLocation& ensure_farm_location(
    services::farm::FarmConfigDocument& document);

// "local_delivery" as "Local Delivery" for the delivery field; any other
// field's value unchanged.
std::string human_field_value(cli::FarmFieldArg field, std::string_view value);

// The labels of the gaps ("Farm name", "Location", ...) in order.
std::vector<std::string> missing_field_labels(
    const std::vector<services::farm::FarmMissingField>& gaps);
// One fix command per gap, in order, each once.
std::vector<std::string> missing_field_actions(
    const std::vector<services::farm::FarmMissingField>& gaps);

// "fenwold farm check", then "fenwold farm publish" when nothing is missing
// and publish would accept the draft.
std::vector<std::string> farm_setup_actions(const services::farm::FarmConfigDocument& document);

FarmPublicationView publication_view(const services::farm::FarmPublicationStatus& publication);

FarmConfigSummaryView summary_view(services::farm::FarmConfigScope scope, std::string path,
                                   const services::farm::FarmConfigDocument& document,
                                   std::optional<std::string> pubkey);

// Writes the draft, then its setup view; the write's error otherwise.
std::expected<FarmSetupView, output::RuntimeError> save_draft_view(
    FarmSetupState state, services::farm::FarmConfigScope scope, std::string pubkey,
    const services::farm::FarmConfigDocument& document, std::optional<std::string> reason,
    std::vector<std::string> actions, const fenwold::config::RuntimeConfig& config);

// "unconfigured": no account to set the farm up for.
FarmSetupView missing_selected_account_setup_view();

// The command line's scope as the file's.
std::optional<services::farm::FarmConfigScope> config_scope(std::optional<cli::FarmScope> scope);

}  // namespace fenwold::commands::farm
