#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

#include "commands/account/account_family.hpp"
#include "commands/account/account_views.hpp"
#include "error/runtime_error.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

// The `account` commands. Each returns its view, or the account runtime's
// error unchanged; none prints anything.
namespace fenwold::commands::account {

using fenwold::config::Environment;
using fenwold::config::RuntimeConfig;

// `account create`: "created", or "migrated" from the identity file.
std::expected<AccountNewView, error::RuntimeError> init(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);
// `account import PATH [--default]`.
std::expected<AccountImportView, error::RuntimeError> import(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const std::filesystem::path& path, bool make_default);
// `account view`: success when an account resolved, else unconfigured.
AccountResult show(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);
// `account list`: success, also for an empty store.
AccountResult list(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);
// `account select SELECTOR`.
std::expected<AccountUseView, error::RuntimeError> use_account(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::string_view selector);
// `account clear-default`.
std::expected<AccountClearDefaultView, error::RuntimeError> clear_default(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);
// `account remove SELECTOR`.
std::expected<AccountRemoveView, error::RuntimeError> remove(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::string_view selector);

}  // namespace fenwold::commands::account
