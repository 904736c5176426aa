/*
 * Connects the parsed order subcommands to the functions that do the work. The table near the end
 * pairs each subcommand with its handler and arguments; a handler calls its worker function, has
 * the suggested commands rewritten and returns a result with its outcome. Submit is the one
 * handler that may run two workers, following the job after the order was taken. The output check
 * refuses a watching submit with machine output, and the handlers rely on that.
 */
#include "commands/order/order_family.hpp"

#include <algorithm>
#include <expected>
#include <string_view>
#include <utility>
#include <variant>

#include "cli/argument_binding.hpp"
#include "commands/order/order_actions.hpp"
#include "commands/order/order_cancel.hpp"
#include "commands/order/order_create.hpp"
#include "commands/order/order_list.hpp"
#include "commands/order/order_submit.hpp"
#include "commands/order/order_view.hpp"
#include "commands/order/order_watch.hpp"
#include "commands/output_of.hpp"
#include "commands/subcommands.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/result/try.hpp"

// The `order` commands: each handler runs its work, rewrites the suggested
// commands to the current names and takes the outcome from the state.
namespace fenwold::commands::order {
namespace {

// The shared result, with the suggested commands under their current names.
template <class Alternative, class View>
OrderResult order_output(std::expected<View, error::RuntimeError> view) {
  // An error passes through untouched. The rewrite has to come before the view is moved into the
  // output.
  if (view) {
    rewrite_order_actions(view->actions);
  }
  return output_of<Alternative>(std::move(view));
}

// The submitted order is watched at the endpoint that took it.
fenwold::config::RuntimeConfig watch_config(const fenwold::config::RuntimeConfig& config) {
  // Works on a copy, so the submit and the rest of the run keep the configured endpoint.
  fenwold::config::RuntimeConfig copy = config;
  const auto binding = std::ranges::find(copy.capability_bindings, "write_plane.trade_jsonrpc",
                                         &fenwold::config::CapabilityBindingConfig::capability_id);
  // The target is used as a URL only when the binding names an explicit endpoint. With another
  // kind of target, or no such binding, the configured RPC address stays.
  if (binding != copy.capability_bindings.end() &&
      binding->target_kind == fenwold::config::CapabilityTargetKind::ExplicitEndpoint) {
    copy.rpc.url = binding->target;
  }
  return copy;
}

// Whether the daemon holds a job for the order after the submit.
bool left_a_job(const OrderSubmitStatus& state) {
  using State = OrderSubmitState;
  // Without a state of the command's own, the status is one reported for the order, which counts
  // as having a job.
  if (!state.own) return true;
  switch (*state.own) {
    case State::deduplicated:
    // Both states mean that an earlier submit already produced the job, so there is still
    // something to follow.
    case State::already_submitted:
      return true;
    case State::dry_run:
    case State::missing:
    case State::error:
    case State::unavailable:
    // In this group the submit ended without handing over an order, so watching would have no job
    // to poll.
    case State::unconfigured:
      return false;
  }
  std::unreachable();
}

// The gates have refused `--watch` with machine output already.
bool should_watch(const OrderSubmitArgs& args, const OrderSubmitView& view) {
  // All four conditions are needed: the job is tested for presence before its id is read, and the
  // id "not_submitted" marks a job entry with nothing behind it.
  return args.watch && left_a_job(view.state) && view.job && view.job->job_id != "not_submitted";
}

OrderResult run_create(const OrderNewArgs& args, const RunContext& context) {
  return order_output<OrderCreate>(scaffold(context.config, context.environment, args));
}

OrderResult run_get(const cli::RecordKeyArgs& args, const RunContext& context) {
  // get returns a plain view, so a failure can only show in the view's state. The explicit
  // wrapping is needed because order_output deduces the view type from an expected value.
  return order_output<OrderView>(
      std::expected<OrderGetView, error::RuntimeError>(get(context.config, args.key)));
}

OrderResult run_list(const RunContext& context) {
  return order_output<OrderList>(list(context.config));
}

OrderResult run_history(const RunContext& context) {
  return order_output<OrderHistory>(history(context.config));
}

OrderResult run_cancel(const cli::RecordKeyArgs& args, const RunContext& context) {
  // Wrapped for the same reason as in run_get: cancel reports its problems through the view.
  return order_output<OrderCancel>(
      std::expected<OrderCancelView, error::RuntimeError>(cancel(context.config, args.key)));
}

OrderResult run_watch(const cli::WatchArgs& args, const RunContext& context) {
  return order_output<OrderWatch>(watch(context.config, context.environment.clock(), args));
}

// With `--watch` and human output an accepted, deduplicated or already
// submitted order is followed until its job ends, polling the endpoint
// that took the order.
OrderResult run_submit(const OrderSubmitArgs& args, const RunContext& context) {
  const platform::clock::Clock& clock = context.environment.clock();
  auto submitted = submit(context.config, clock, args);
  FENWOLD_TRY(submitted);
  // This handler does not go through order_output, so it rewrites the actions itself, here and
  // again for the watched view.
  rewrite_order_actions(submitted->actions);
  // The plain submit result is returned both when watching was not asked for and when there is no
  // job to follow.
  if (!should_watch(args, *submitted)) {
    return output_of<OrderSubmit>(std::move(*submitted));
  }
  // Watches by the order id from the result, not by the key typed, which may have been a path. No
  // frame count is given, and the interval of 1000 ms polls about once a second.
  auto watched = watch(
      watch_config(context.config), clock,
      cli::WatchArgs{.key = submitted->order_id, .frames = std::nullopt, .interval_ms = 1000});
  FENWOLD_TRY(watched);
  rewrite_order_actions(watched->actions);
  // The submit's outcome has priority: the watch decides only when the submit was a success, so a
  // later good state cannot hide an earlier problem. Both states are read here because the views
  // are moved just below.
  output::CommandOutcome outcome = outcome_of(submitted->state);
  if (outcome == output::CommandOutcome::Success) {
    outcome = outcome_of(watched->state);
  }
  return OrderOutput{OrderSubmitWatch{OrderSubmitWatchView{.submit = std::move(*submitted),
                                                           .watch = std::move(*watched)}},
                     outcome};
}

// `order submit --watch` follows the job on the terminal: human output
// only.
std::expected<void, error::RuntimeError> check_output(
    const OrderArgs& args, const fenwold::output::OutputConfig& output) {
  // The pointer is null for the other subcommands, which therefore pass with any output format.
  const auto* submit = std::get_if<OrderCommand::Submit>(&args.command.value);
  if (submit != nullptr && submit->args.watch && output.format != cli::OutputFormat::Human) {
    return std::unexpected(error::RuntimeError::message(
        "`order submit --watch` only supports human output; use `order submit` and "
        "`order watch` for machine output"));
  }
  return {};
}

// Each entry ties an option to a member of OrderNewArgs. The members are optional, so an option
// left out stays distinct from one given as blank or zero, which item_of depends on.
constexpr auto new_args = cli::arguments(
    cli::option(&OrderNewArgs::listing, "listing", "LISTING"),
    cli::option(&OrderNewArgs::listing_addr, "listing-addr", "LISTING_ADDR"),
    cli::option(&OrderNewArgs::bin_id, "bin", "BIN_ID"),
    cli::option(&OrderNewArgs::bin_count, "qty", "BIN_COUNT"));

// The key is taken by position; the remaining entries are named and can be left out.
constexpr auto submit_args = cli::arguments(
    cli::positional(&OrderSubmitArgs::key, "KEY"),
    cli::flag(&OrderSubmitArgs::watch, "watch"),
    cli::option(&OrderSubmitArgs::idempotency_key, "idempotency-key", "IDEMPOTENCY_KEY"),
    cli::option(&OrderSubmitArgs::signer_session_id, "signer-session-id", "SIGNER_SESSION_ID"));

// A watching submit is traced as `order submit --watch`, whatever result
// it ends with.
cli::CommandName::Word watch_word(const OrderSubmitArgs& args) {
  // The word is empty for a plain submit, which leaves its trace name without an addition.
  return {.traced = args.watch ? "--watch" : ""};
}

// The alias line is plain text, not derived from the table below, so a changed alias must be
// edited in both places.
constexpr std::string_view examples =
    "Examples:\n"
    "  fenwold order create --listing sf-tomatoes --bin bin-1 --qty 2\n"
    "  fenwold order view ord_demo\n"
    "  fenwold order list\n"
    "  fenwold order submit ord_demo --watch\n"
    "\n"
    "Compatibility aliases: new, get, ls.\n";

// The entries keep the order of the alternatives in OrderCommand. Each leaf names the alternative,
// its handler and, where the subcommand takes any, its arguments; submit also passes watch_word
// for tracing. An alias sits on the same entry as its canonical word, so both reach the same
// handler.
constexpr Subcommand<OrderCommand, OrderResult> subcommands[] = {
    leaf<OrderCommand::Create, run_create, new_args>({.word = "create",
                                                      .about = "Create a local order draft",
                                                      .alias = "new",
                                                      .traits = without_dry_run}),
    leaf<OrderCommand::View, run_get, records::record_key_args>(
        {.word = "view", .about = "Show one order", .alias = "get"}),
    leaf<OrderCommand::List, run_list>({.word = "list",
                                        .about = "List local orders",
                                        .alias = "ls",
                                        .traits = item_list}),
    leaf<OrderCommand::Submit, run_submit, submit_args, watch_word>(
        {.word = "submit", .about = "Submit a local order draft"}),
    leaf<OrderCommand::Watch, run_watch, records::watch_args>(
        {.word = "watch", .about = "Watch a submitted order", .traits = item_list}),
    leaf<OrderCommand::Cancel, run_cancel, records::record_key_args>(
        {.word = "cancel",
         .about = "Explain durable order cancel availability",
         .traits = without_dry_run}),
    leaf<OrderCommand::History, run_history>({.word = "history",
                                              .about = "Show submitted order history",
                                              .traits = item_list}),
};

constexpr Declaration order{.word = "order",
                            .about = "Create and manage order requests",
                            .after_help = examples,
                            .section = cli::HelpSection::Buying};

}  // namespace

// constinit requires constant initialization, so the family is ready before any dynamic
// initialization runs. Wrapping the group with check_output here is what lets should_watch leave
// out the output format.
constinit const Family<OrderArgs, OrderResults> family =
    refusing_output(family_group<OrderArgs, order, subcommands>(), check_output);

}  // namespace fenwold::commands::order
