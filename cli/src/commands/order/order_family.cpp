#include "commands/order/order_family.hpp"

#include <algorithm>
#include <expected>
#include <string_view>
#include <utility>
#include <variant>

#include "cli/field_reader.hpp"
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
  if (view) {
    rewrite_order_actions(view->actions);
  }
  return output_of<Alternative>(std::move(view));
}

// The submitted order is watched at the endpoint that took it.
fenwold::config::RuntimeConfig watch_config(const fenwold::config::RuntimeConfig& config) {
  fenwold::config::RuntimeConfig copy = config;
  const auto binding = std::ranges::find(copy.capability_bindings, "write_plane.trade_jsonrpc",
                                         &fenwold::config::CapabilityBindingConfig::capability_id);
  if (binding != copy.capability_bindings.end() &&
      binding->target_kind == fenwold::config::CapabilityTargetKind::ExplicitEndpoint) {
    copy.rpc.url = binding->target;
  }
  return copy;
}

// Whether the daemon holds a job for the order after the submit.
bool left_a_job(const OrderSubmitStatus& state) {
  using State = OrderSubmitState;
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

// The gates have refused `--watch` with machine output already.
bool should_watch(const OrderSubmitArgs& args, const OrderSubmitView& view) {
  return args.watch && left_a_job(view.state) && view.job && view.job->job_id != "not_submitted";
}

OrderResult run_create(const OrderNewArgs& args, const RunContext& context) {
  return order_output<OrderCreate>(scaffold(context.config, context.environment, args));
}

OrderResult run_get(const cli::RecordKeyArgs& args, const RunContext& context) {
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
  rewrite_order_actions(submitted->actions);
  if (!should_watch(args, *submitted)) {
    return output_of<OrderSubmit>(std::move(*submitted));
  }
  auto watched = watch(
      watch_config(context.config), clock,
      cli::WatchArgs{.key = submitted->order_id, .frames = std::nullopt, .interval_ms = 1000});
  FENWOLD_TRY(watched);
  rewrite_order_actions(watched->actions);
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
  const auto* submit = std::get_if<OrderCommand::Submit>(&args.command.value);
  if (submit != nullptr && submit->args.watch && output.format != cli::OutputFormat::Human) {
    return std::unexpected(error::RuntimeError::message(
        "`order submit --watch` only supports human output; use `order submit` and "
        "`order watch` for machine output"));
  }
  return {};
}

Read<OrderNewArgs> read_order_new_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(OrderNewArgs{
      .listing = field.optional_text("listing"),
      .listing_addr = field.optional_text("listing_addr"),
      .bin_id = field.optional_text("bin_id"),
      .bin_count = field.optional_u32("bin_count"),
  });
}

Read<OrderSubmitArgs> read_order_submit_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(OrderSubmitArgs{
      .key = field.text("key"),
      .watch = field.flag("watch"),
      .idempotency_key = field.optional_text("idempotency_key"),
      .signer_session_id = field.optional_text("signer_session_id"),
  });
}

void attach_order_new_args(cli::CommandDef& command) {
  using namespace cli::builders;
  command.arguments.push_back(option("listing", "listing", "LISTING"));
  command.arguments.push_back(option("listing_addr", "listing-addr", "LISTING_ADDR"));
  command.arguments.push_back(option("bin_id", "bin", "BIN_ID"));
  command.arguments.push_back(option("bin_count", "qty", "BIN_COUNT", cli::ValueKind::U32));
}

void attach_order_submit_args(cli::CommandDef& command) {
  using namespace cli::builders;
  command.arguments.push_back(required(positional("key", "KEY")));
  command.arguments.push_back(flag("watch", "watch"));
  command.arguments.push_back(option("idempotency_key", "idempotency-key", "IDEMPOTENCY_KEY"));
  command.arguments.push_back(
      option("signer_session_id", "signer-session-id", "SIGNER_SESSION_ID"));
}

constexpr std::string_view examples =
    "Examples:\n"
    "  fenwold order create --listing sf-tomatoes --bin bin-1 --qty 2\n"
    "  fenwold order view ord_demo\n"
    "  fenwold order list\n"
    "  fenwold order submit ord_demo --watch\n"
    "\n"
    "Compatibility aliases: new, get, ls.\n";

constexpr Subcommand<OrderCommand, OrderResult> subcommands[] = {
    leaf<OrderCommand::Create, run_create, read_order_new_args>(
        {.word = "create",
         .about = "Create a local order draft",
         .alias = "new",
         .arguments = attach_order_new_args,
         .traits = without_dry_run("order create")}),
    leaf<OrderCommand::View, run_get, cli::records::read_record_key_args>(
        {.word = "view",
         .about = "Show one order",
         .alias = "get",
         .arguments = cli::builders::attach_record_key_args,
         .traits = named("order view")}),
    leaf<OrderCommand::List, run_list>({.word = "list",
                                        .about = "List local orders",
                                        .alias = "ls",
                                        .traits = item_list("order list")}),
    leaf<OrderCommand::Submit, run_submit, read_order_submit_args>(
        {.word = "submit",
         .about = "Submit a local order draft",
         .arguments = attach_order_submit_args,
         .traits = named("order submit")}),
    leaf<OrderCommand::Watch, run_watch, cli::records::read_watch_args>(
        {.word = "watch",
         .about = "Watch a submitted order",
         .arguments = cli::builders::attach_watch_args,
         .traits = item_list("order watch")}),
    leaf<OrderCommand::Cancel, run_cancel, cli::records::read_record_key_args>(
        {.word = "cancel",
         .about = "Explain durable order cancel availability",
         .arguments = cli::builders::attach_record_key_args,
         .traits = without_dry_run("order cancel")}),
    leaf<OrderCommand::History, run_history>({.word = "history",
                                              .about = "Show submitted order history",
                                              .traits = item_list("order history")}),
};

constexpr Declaration order{
    .word = "order", .about = "Create and manage order requests", .after_help = examples};

}  // namespace

constinit const Family<OrderArgs, OrderResults> family =
    refusing_output(family_group<OrderArgs, order, subcommands>(), check_output);

}  // namespace fenwold::commands::order
