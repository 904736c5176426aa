#pragma once

#include "commands/account/account_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::account {

// The `account` subcommand's handler in `environment`; the
// views of create, import, select, clear-default and remove are wrapped
// with the success outcome.
output::DispatchResult dispatch_account(const AccountArgs& args,
                                        const fenwold::config::RuntimeConfig& config,
                                        const fenwold::config::Environment& environment);

}  // namespace fenwold::commands::account
