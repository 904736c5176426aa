#include "commands/order/order_handlers.hpp"

#include <algorithm>
#include <utility>

#include "commands/order/order_cancel.hpp"
#include "commands/order/order_create.hpp"
#include "commands/order/order_list.hpp"
#include "commands/order/order_submit.hpp"
#include "commands/order/order_view.hpp"
#include "commands/order/order_watch.hpp"
#include "commands/output_of.hpp"
#include "config/environment.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::commands::order {
namespace {

using domain::CommandOutcome;

constexpr std::string_view get_prefix = "fenwold order get ";

// The shared result, with the suggested commands under their current names.
template <class Alternative, class View>
DispatchResult order_output(std::expected<View, domain::RuntimeError> view) {
  if (view) {
    rewrite_order_actions(view->actions);
  }
  return output_of<Alternative>(std::move(view));
}

// The submitted order is watched at the endpoint that took it.
runtime::RuntimeConfig watch_config(const runtime::RuntimeConfig& config) {
  runtime::RuntimeConfig copy = config;
  const auto binding = std::ranges::find(copy.capability_bindings, "write_plane.trade_jsonrpc",
                                         &runtime::CapabilityBindingConfig::capability_id);
  if (binding != copy.capability_bindings.end() &&
      binding->target_kind == runtime::CapabilityTargetKind::ExplicitEndpoint) {
    copy.rpc.url = binding->target;
  }
  return copy;
}

// Whether the daemon holds a job for the order after the submit.
bool left_a_job(const domain::OrderSubmitStatus& state) {
  using State = domain::OrderSubmitState;
  if (!state.own) return true;
  switch (*state.own) {
    case State::deduplicated:
    case State::already_submitted:
      return true;
    case State::dry_run:
    case State::missing:
    case State::error:
    case State::unavailable:
    case State::unconfigured:
      return false;
  }
  std::unreachable();
}

bool should_watch(const runtime::RuntimeConfig& config, const cli::OrderSubmitArgs& args,
                  const domain::OrderSubmitView& view) {
  return args.watch && config.output.format == cli::OutputFormat::Human &&
         left_a_job(view.state) && view.job && view.job->job_id != "not_submitted";
}

}  // namespace

void rewrite_order_actions(std::vector<std::string>& actions) {
  for (std::string& action : actions) {
    if (action == "fenwold order ls") {
      action = "fenwold order list";
    } else if (action == "fenwold order new") {
      action = "fenwold order create";
    } else if (action.starts_with(get_prefix)) {
      action = "fenwold order view " + action.substr(get_prefix.size());
    }
  }
}

DispatchResult create(const runtime::RuntimeConfig& config,
                      const fenwold::runtime::Environment& environment,
                      const cli::OrderNewArgs& args) {
  return order_output<domain::OrderCreate>(runtime::order::scaffold(config, environment, args));
}

DispatchResult get(const runtime::RuntimeConfig& config, const std::string& key) {
  return order_output<domain::OrderView>(
      std::expected<domain::OrderGetView, domain::RuntimeError>(runtime::order::get(config, key)));
}

DispatchResult list(const runtime::RuntimeConfig& config) {
  return order_output<domain::OrderList>(runtime::order::list(config));
}

DispatchResult history(const runtime::RuntimeConfig& config) {
  return order_output<domain::OrderHistory>(runtime::order::history(config));
}

DispatchResult cancel(const runtime::RuntimeConfig& config, const std::string& key) {
  return order_output<domain::OrderCancel>(
      std::expected<domain::OrderCancelView, domain::RuntimeError>(
          runtime::order::cancel(config, key)));
}

DispatchResult watch(const runtime::RuntimeConfig& config, const platform::clock::Clock& clock,
                     const cli::OrderWatchArgs& args) {
  return order_output<domain::OrderWatch>(runtime::order::watch(config, clock, args));
}

DispatchResult submit(const runtime::RuntimeConfig& config, const platform::clock::Clock& clock,
                      const cli::OrderSubmitArgs& args) {
  auto submitted = runtime::order::submit(config, clock, args);
  FENWOLD_TRY(submitted);
  rewrite_order_actions(submitted->actions);
  if (!should_watch(config, args, *submitted)) {
    return output_of<domain::OrderSubmit>(std::move(*submitted));
  }
  auto watched = runtime::order::watch(
      watch_config(config), clock,
      cli::OrderWatchArgs{.key = submitted->order_id, .frames = std::nullopt, .interval_ms = 1000});
  FENWOLD_TRY(watched);
  rewrite_order_actions(watched->actions);
  CommandOutcome outcome = domain::outcome_of(submitted->state);
  if (outcome == CommandOutcome::Success) {
    outcome = domain::outcome_of(watched->state);
  }
  return domain::CommandOutput{
      domain::OrderSubmitWatch{domain::OrderSubmitWatchView{
          .submit = std::move(*submitted), .watch = std::move(*watched)}},
      outcome};
}

DispatchResult dispatch_order(const cli::OrderArgs& args, const runtime::RuntimeConfig& config,
                              const fenwold::runtime::Environment& environment) {
  struct Subcommand {
    const runtime::RuntimeConfig& config;
    const runtime::Environment& environment;
    DispatchResult operator()(const cli::OrderCommand::Create& command) const {
      return create(config, environment, command.args);
    }
    DispatchResult operator()(const cli::OrderCommand::View& command) const {
      return get(config, command.args.key);
    }
    DispatchResult operator()(const cli::OrderCommand::List&) const { return list(config); }
    DispatchResult operator()(const cli::OrderCommand::Submit& command) const {
      return submit(config, environment.clock(), command.args);
    }
    DispatchResult operator()(const cli::OrderCommand::Watch& command) const {
      return watch(config, environment.clock(), command.args);
    }
    DispatchResult operator()(const cli::OrderCommand::Cancel& command) const {
      return cancel(config, command.args.key);
    }
    DispatchResult operator()(const cli::OrderCommand::History&) const { return history(config); }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::order
