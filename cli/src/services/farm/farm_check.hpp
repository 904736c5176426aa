#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/value_sets.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "error/runtime_error.hpp"
#include "services/account/accounts.hpp"
#include "services/farm/farm_config.hpp"
#include "services/farm/farm_views.hpp"

// `farm check`, which the workflow summaries ask too, and the reading of a
// draft it is made of: its effective values, its account, its gaps and its
// short form.
namespace fenwold::services::farm {

inline constexpr std::string_view farm_config_source = "farm config · local first";

// The profile's name, else the farm record's; trimmed, blank as absent.
std::optional<std::string> resolved_name(const FarmConfigDocument& document);
// The listing defaults' primary location, else the farm location's.
std::optional<std::string> resolved_location_primary(const FarmConfigDocument& document);

// The local account whose id is exactly `account_id`, or nothing.
std::expected<std::optional<account::AccountRecordView>, error::RuntimeError> configured_account(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::string_view account_id);

// The labels of the gaps ("Farm name", "Location", ...) in order.
std::vector<std::string> missing_field_labels(const std::vector<FarmMissingField>& gaps);
// One fix command per gap, in order, each once.
std::vector<std::string> missing_field_actions(const std::vector<FarmMissingField>& gaps);

// The draft's publication record as its states.
FarmPublicationView publication_view(const FarmPublicationStatus& publication);

// The short form of the draft read from `path`, with its account's public
// key when that account was found.
FarmConfigSummaryView summary_view(FarmConfigScope scope, std::string path,
                                   const FarmConfigDocument& document,
                                   std::optional<std::string> pubkey);

// The command line's scope as the file's.
std::optional<FarmConfigScope> config_scope(std::optional<cli::FarmScope> scope);

// `farm check`: "ready" when the draft exists, its account is local,
// nothing is missing and the encoders take it; "unconfigured" with what is
// missing, or with the encoder's refusal as the reason, otherwise.
std::expected<FarmStatusView, error::RuntimeError> check_farm(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::optional<cli::FarmScope> scope);

}  // namespace fenwold::services::farm
