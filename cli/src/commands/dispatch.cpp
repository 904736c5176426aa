#include "commands/dispatch.hpp"

#include <variant>

#include "cli/command.hpp"
#include "commands/account/account_handlers.hpp"
#include "commands/config/config_handlers.hpp"
#include "commands/doctor/doctor.hpp"
#include "commands/farm/farm_handlers.hpp"
#include "commands/job/job_handlers.hpp"
#include "commands/listing/listing_handlers.hpp"
#include "commands/local/local_handlers.hpp"
#include "commands/market/market_handlers.hpp"
#include "commands/net/net_handlers.hpp"
#include "commands/order/order_handlers.hpp"
#include "commands/relay/relay_handlers.hpp"
#include "commands/rpc/rpc_handlers.hpp"
#include "commands/runtime/runtime_handlers.hpp"
#include "commands/sell/sell_handlers.hpp"
#include "commands/signer/signer_handlers.hpp"
#include "commands/sirl/sirl_handlers.hpp"
#include "commands/sync/sync_handlers.hpp"
#include "commands/workflow/workflow_handlers.hpp"
#include "output/command_output.hpp"

namespace fenwold::commands {
namespace {

// Each family's dispatcher is an overload for its group record.
struct FamilyDispatch {
  const fenwold::config::RuntimeConfig& config;
  const fenwold::config::LoggingState& logging;
  const fenwold::config::Environment& environment;

  output::DispatchResult operator()(const relay::RelayArgs& args) const {
    return relay::dispatch_relay(args, config);
  }
  output::DispatchResult operator()(const account::AccountArgs& args) const {
    return account::dispatch_account(args, config, environment);
  }
  output::DispatchResult operator()(const net::NetArgs& args) const {
    return net::dispatch_net(args, config, environment);
  }
  output::DispatchResult operator()(const signer::SignerArgs& args) const {
    return signer::dispatch_signer(args, config, environment);
  }
  output::DispatchResult operator()(const sirl::SirlArgs& args) const {
    return sirl::dispatch_sirl(args, config);
  }
  output::DispatchResult operator()(const farm::FarmArgs& args) const {
    return farm::dispatch_farm(args, config, environment);
  }
  output::DispatchResult operator()(const local::LocalArgs& args) const {
    return local::dispatch_local(args, config);
  }
  output::DispatchResult operator()(const sync::SyncArgs& args) const {
    return sync::dispatch_sync(args, config, environment);
  }
  output::DispatchResult operator()(const cli::FindArgs& args) const {
    return market::find(config, environment, args);
  }
  output::DispatchResult operator()(const listing::ListingArgs& args) const {
    return listing::dispatch_listing(args, config, environment);
  }
  output::DispatchResult operator()(const sell::SellArgs& args) const {
    return sell::dispatch_sell(args, config, environment);
  }
  output::DispatchResult operator()(const market::MarketArgs& args) const {
    return market::dispatch_market(args, config, environment);
  }
  output::DispatchResult operator()(const cli::Command::Doctor&) const {
    return doctor::report(config, logging.current_log_file, environment);
  }
  output::DispatchResult operator()(const job::JobArgs& args) const {
    return job::dispatch_job(args, config);
  }
  output::DispatchResult operator()(const order::OrderArgs& args) const {
    return order::dispatch_order(args, config, environment);
  }
  output::DispatchResult operator()(const workflow::SetupArgs& args) const {
    return workflow::run_setup(config, environment, args);
  }
  output::DispatchResult operator()(const cli::Command::Status&) const {
    return workflow::run_status(config, environment);
  }
  output::DispatchResult operator()(const rpc::RpcArgs& args) const {
    return rpc::dispatch_rpc(args, config);
  }
  output::DispatchResult operator()(const config::ConfigArgs& args) const {
    return config::dispatch_config(args, config, logging, environment);
  }
  output::DispatchResult operator()(const runtime::RuntimeArgs& args) const {
    return runtime::dispatch_runtime(args, config, environment);
  }
};

}  // namespace

output::DispatchResult dispatch(const cli::Command& command,
                                const fenwold::config::RuntimeConfig& config,
                                const fenwold::config::LoggingState& logging,
                                const fenwold::config::Environment& environment) {
  return std::visit(FamilyDispatch{config, logging, environment}, command.value);
}

}  // namespace fenwold::commands
