#pragma once

#include <concepts>
#include <utility>
#include <variant>

#include "commands/account/account_results.hpp"
#include "commands/config/config_results.hpp"
#include "commands/doctor/doctor_results.hpp"
#include "commands/farm/farm_results.hpp"
#include "commands/job/job_results.hpp"
#include "commands/listing/listing_results.hpp"
#include "commands/local/local_results.hpp"
#include "commands/market/market_results.hpp"
#include "commands/net/net_results.hpp"
#include "commands/order/order_results.hpp"
#include "commands/relay/relay_results.hpp"
#include "commands/rpc/rpc_results.hpp"
#include "commands/runtime/runtime_results.hpp"
#include "commands/sell/sell_results.hpp"
#include "commands/signer/signer_results.hpp"
#include "commands/sirl/sirl_results.hpp"
#include "commands/sync/sync_results.hpp"
#include "commands/workflow/workflow_results.hpp"
#include "output/alternative.hpp"
#include "output/command_outcome.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::output {

// The result alternatives of every command family, family after family;
// each family's results header lists its own.
using CommandResult = JoinedAlternatives<
    commands::relay::RelayResults, commands::account::AccountResults, commands::net::NetResults,
    commands::signer::SignerResults, commands::sirl::SirlResults, commands::market::MarketResults,
    commands::local::LocalResults, commands::sync::SyncResults, commands::rpc::RpcResults,
    commands::doctor::DoctorResults, commands::job::JobResults, commands::order::OrderResults,
    commands::config::ConfigResults, commands::runtime::RuntimeResults, commands::farm::FarmResults,
    commands::workflow::WorkflowResults, commands::listing::ListingResults,
    commands::sell::SellResults>::type;

// What a handler hands back: its result and the outcome that goes with it.
// Copying, moving or destroying a result visits every alternative, so those
// members are compiled once (command_output.cpp) instead of in every handler.
struct CommandOutput {
  template <class Chosen>
    requires std::constructible_from<CommandResult, Chosen&&>
  CommandOutput(Chosen&& chosen, CommandOutcome outcome = CommandOutcome::Success)
      : result(std::forward<Chosen>(chosen)), outcome(outcome) {}

  CommandOutput(const CommandOutput& other);
  CommandOutput(CommandOutput&& other) noexcept;
  CommandOutput& operator=(const CommandOutput& other);
  CommandOutput& operator=(CommandOutput&& other) noexcept;
  ~CommandOutput();

  CommandResult result;
  CommandOutcome outcome;
};

}  // namespace fenwold::output
