#pragma once

#include "commands/account/account_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands {

// The `account` subcommand's handler in `environment`; the
// views of create, import, select, clear-default and remove are wrapped
// with the success outcome.
DispatchResult dispatch_account(const cli::AccountArgs& args,
                                const fenwold::runtime::RuntimeConfig& config,
                                const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands
