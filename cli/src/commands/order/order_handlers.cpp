/*
 * Runs the chosen `order` subcommand and turns its view into the family's result. OrderFamily::run
 * visits the argument variant and forwards to one small function per subcommand; most of these
 * pass the view from their work function to order_output, which hands it on under its alternative.
 * Submit takes a longer path, as it may go on to follow the order's job and then has to settle on
 * one outcome for two views. Nothing is kept between calls.
 */
#include "commands/order/order_family.hpp"

#include <algorithm>
#include <utility>

#include "commands/order/order_actions.hpp"
#include "commands/order/order_cancel.hpp"
#include "commands/order/order_create.hpp"
#include "commands/order/order_list.hpp"
#include "commands/order/order_submit.hpp"
#include "commands/order/order_view.hpp"
#include "commands/order/order_watch.hpp"
#include "commands/output_of.hpp"
#include "config/environment.hpp"
#include "fenwold/platform/result/try.hpp"

// The `order` family: each handler runs its work, rewrites the suggested
// commands to the current names and takes the outcome from the state.
namespace fenwold::commands::order {
namespace {

using output::CommandOutcome;

// The shared result, with the suggested commands under their current names.
template <class Alternative, class View>
OrderResult order_output(std::expected<View, output::RuntimeError> view) {
  // An error has no actions to rewrite and goes on to output_of as it is.
  if (view) {
    rewrite_order_actions(view->actions);
  }
  return output_of<Alternative>(std::move(view));
}

// The submitted order is watched at the endpoint that took it.
fenwold::config::RuntimeConfig watch_config(const fenwold::config::RuntimeConfig& config) {
  // Changes a copy, so the caller's config keeps its own RPC address.
  fenwold::config::RuntimeConfig copy = config;
  const auto binding = std::ranges::find(copy.capability_bindings, "write_plane.trade_jsonrpc",
                                         &fenwold::config::CapabilityBindingConfig::capability_id);
  // Only an explicit endpoint replaces the RPC address; with no such binding, or with another
  // target kind, the configured address stays.
  if (binding != copy.capability_bindings.end() &&
      binding->target_kind == fenwold::config::CapabilityTargetKind::ExplicitEndpoint) {
    copy.rpc.url = binding->target;
  }
  return copy;
}

// Whether the daemon holds a job for the order after the submit.
bool left_a_job(const OrderSubmitStatus& state) {
  using State = OrderSubmitState;
  // With no `own` value the state is none of the submit states listed below, and that counts as a
  // job being held.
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
  // The switch has no default, so a compiler can warn when a new state lacks a case. Reaching this
  // line is undefined behaviour, so a new state must be sorted into one of the two groups above.
  std::unreachable();
}

// The gates have refused `--watch` with machine output already.
bool should_watch(const OrderSubmitArgs& args, const OrderSubmitView& view) {
  // The test of `view.job` must come before its id is read. A job with the id `not_submitted`
  // counts as no job. With `--watch` and a dry run, left_a_job is false and the plain submit
  // result is returned.
  return args.watch && left_a_job(view.state) && view.job && view.job->job_id != "not_submitted";
}

OrderResult create(const fenwold::config::RuntimeConfig& config,
                              const fenwold::config::Environment& environment,
                              const OrderNewArgs& args) {
  return order_output<OrderCreate>(scaffold(config, environment, args));
}

OrderResult run_get(const fenwold::config::RuntimeConfig& config,
                               const std::string& key) {
  // Spelled out as an expected because order_output deduces View from that type; a bare view would
  // not match its parameter.
  return order_output<OrderView>(
      std::expected<OrderGetView, output::RuntimeError>(get(config, key)));
}

OrderResult run_list(const fenwold::config::RuntimeConfig& config) {
  return order_output<OrderList>(list(config));
}

OrderResult run_history(const fenwold::config::RuntimeConfig& config) {
  return order_output<OrderHistory>(history(config));
}

OrderResult run_cancel(const fenwold::config::RuntimeConfig& config,
                                  const std::string& key) {
  return order_output<OrderCancel>(
      std::expected<OrderCancelView, output::RuntimeError>(cancel(config, key)));
}

OrderResult run_watch(const fenwold::config::RuntimeConfig& config,
                                 const platform::clock::Clock& clock, const OrderWatchArgs& args) {
  return order_output<OrderWatch>(watch(config, clock, args));
}

// With `--watch` and human output an accepted, deduplicated or already
// submitted order is followed until its job ends, polling the endpoint
// that took the order.
OrderResult run_submit(const fenwold::config::RuntimeConfig& config,
                                  const platform::clock::Clock& clock,
                                  const OrderSubmitArgs& args) {
  auto submitted = submit(config, clock, args);
  FENWOLD_TRY(submitted);
  // Done before the branch, so the submit view carries the current names whether or not a watch
  // follows.
  rewrite_order_actions(submitted->actions);
  if (!should_watch(args, *submitted)) {
    return output_of<OrderSubmit>(std::move(*submitted));
  }
  // Follows the order by the id that the submit returned, not by the key the user typed. No frame
  // count is set, and the interval of 1000 ms means one poll a second.
  auto watched = watch(
      watch_config(config), clock,
      OrderWatchArgs{.key = submitted->order_id, .frames = std::nullopt, .interval_ms = 1000});
  FENWOLD_TRY(watched);
  rewrite_order_actions(watched->actions);
  // The submit's outcome stands unless it is a success; only then does the watch decide. A
  // successful submit with a failed job therefore reports the job's outcome. Both states are read
  // here, before the views are moved into the result.
  output::CommandOutcome outcome = outcome_of(submitted->state);
  if (outcome == output::CommandOutcome::Success) {
    outcome = outcome_of(watched->state);
  }
  return OrderOutput{OrderSubmitWatch{OrderSubmitWatchView{
                                   .submit = std::move(*submitted), .watch = std::move(*watched)}},
                               outcome};
}

}  // namespace

OrderResult OrderFamily::run(const OrderArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const fenwold::config::Environment& environment = context.environment;
  // Holds references only, which is enough because the visitor does not outlive the visit below.
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    const fenwold::config::Environment& environment;
    OrderResult operator()(const OrderCommand::Create& command) const {
      return create(config, environment, command.args);
    }
    OrderResult operator()(const OrderCommand::View& command) const {
      return run_get(config, command.args.key);
    }
    OrderResult operator()(const OrderCommand::List&) const { return run_list(config); }
    OrderResult operator()(const OrderCommand::Submit& command) const {
      return run_submit(config, environment.clock(), command.args);
    }
    OrderResult operator()(const OrderCommand::Watch& command) const {
      return run_watch(config, environment.clock(), command.args);
    }
    OrderResult operator()(const OrderCommand::Cancel& command) const {
      return run_cancel(config, command.args.key);
    }
    OrderResult operator()(const OrderCommand::History&) const {
      return run_history(config);
    }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::order
