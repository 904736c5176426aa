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
  const fenwold::runtime::RuntimeConfig& config;
  const fenwold::runtime::LoggingState& logging;
  const fenwold::runtime::Environment& environment;

  DispatchResult operator()(const cli::RelayArgs& args) const {
    return relay::dispatch_relay(args, config);
  }
  DispatchResult operator()(const cli::AccountArgs& args) const {
    return dispatch_account(args, config, environment);
  }
  DispatchResult operator()(const cli::NetArgs& args) const {
    return dispatch_net(args, config, environment);
  }
  DispatchResult operator()(const cli::SignerArgs& args) const {
    return signer::dispatch_signer(args, config, environment);
  }
  DispatchResult operator()(const cli::SirlArgs& args) const {
    return sirl::dispatch_sirl(args, config);
  }
  DispatchResult operator()(const cli::FarmArgs& args) const {
    return farm::dispatch_farm(args, config, environment);
  }
  DispatchResult operator()(const cli::LocalArgs& args) const {
    return local::dispatch_local(args, config);
  }
  DispatchResult operator()(const cli::SyncArgs& args) const {
    return sync::dispatch_sync(args, config, environment);
  }
  DispatchResult operator()(const cli::FindArgs& args) const {
    return market::find(config, environment, args);
  }
  DispatchResult operator()(const cli::ListingArgs& args) const {
    return listing::dispatch_listing(args, config, environment);
  }
  DispatchResult operator()(const cli::SellArgs& args) const {
    return sell::dispatch_sell(args, config, environment);
  }
  DispatchResult operator()(const cli::MarketArgs& args) const {
    return market::dispatch_market(args, config, environment);
  }
  DispatchResult operator()(const cli::Command::Doctor&) const {
    return doctor::report(config, logging.current_log_file, environment);
  }
  DispatchResult operator()(const cli::JobArgs& args) const {
    return job::dispatch_job(args, config);
  }
  DispatchResult operator()(const cli::OrderArgs& args) const {
    return order::dispatch_order(args, config, environment);
  }
  DispatchResult operator()(const cli::SetupArgs& args) const {
    return workflow::setup(config, environment, args);
  }
  DispatchResult operator()(const cli::Command::Status&) const {
    return workflow::status(config, environment);
  }
  DispatchResult operator()(const cli::RpcArgs& args) const {
    return rpc::dispatch_rpc(args, config);
  }
  DispatchResult operator()(const cli::ConfigArgs& args) const {
    return runtime::dispatch_config(args, config, logging, environment);
  }
  DispatchResult operator()(const cli::RuntimeArgs& args) const {
    return runtime::dispatch_runtime(args, config, environment);
  }
};

}  // namespace

DispatchResult dispatch(const cli::Command& command, const fenwold::runtime::RuntimeConfig& config,
                        const fenwold::runtime::LoggingState& logging,
                        const fenwold::runtime::Environment& environment) {
  return std::visit(FamilyDispatch{config, logging, environment}, command.value);
}

}  // namespace fenwold::commands
