#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "commands/account/account_views.hpp"
#include "output/command_output.hpp"
#include "output/runtime_error.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

// The `account` commands. Each returns its view, or the account runtime's
// error unchanged; none prints anything.
namespace fenwold::commands::identity {

using fenwold::runtime::Environment;
using fenwold::runtime::RuntimeConfig;

// `account create`: "created", or "migrated" from the identity file.
std::expected<domain::AccountNewView, domain::RuntimeError> init(const RuntimeConfig& config,
                                                                 const Environment& environment);
// `account import PATH [--default]`.
std::expected<domain::AccountImportView, domain::RuntimeError> import(
    const RuntimeConfig& config, const Environment& environment,
    const std::filesystem::path& path, bool make_default);
// `account view`: success when an account resolved, else unconfigured.
std::expected<domain::CommandOutput, domain::RuntimeError> show(const RuntimeConfig& config,
                                                                const Environment& environment);
// `account list`: success, also for an empty store.
std::expected<domain::CommandOutput, domain::RuntimeError> list(const RuntimeConfig& config,
                                                                const Environment& environment);
// `account select SELECTOR`.
std::expected<domain::AccountUseView, domain::RuntimeError> use_account(
    const RuntimeConfig& config, const Environment& environment, std::string_view selector);
// `account clear-default`.
std::expected<domain::AccountClearDefaultView, domain::RuntimeError> clear_default(
    const RuntimeConfig& config, const Environment& environment);
// `account remove SELECTOR`.
std::expected<domain::AccountRemoveView, domain::RuntimeError> remove(
    const RuntimeConfig& config, const Environment& environment, std::string_view selector);

}  // namespace fenwold::commands::identity
