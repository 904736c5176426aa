/*
 * Binds each runtime subcommand to its handler in compile-time tables and holds those handlers. A
 * handler takes the parsed argument record and the run context, gets a report from the management
 * layer and passes it to output_of, which pairs the view built from the report with an outcome
 * taken from its code. The commands that act go through lifecycle or config_set, while status,
 * logs and config show first resolve their target with load_target. An error on the way ends the
 * handler before a view is built. The tables feed the family object defined at the end.
 */
#include "commands/runtime/runtime_family.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "cli/argument_binding.hpp"
#include "commands/runtime/managed_actions.hpp"
#include "commands/runtime/managed_config_set.hpp"
#include "commands/runtime/management_context.hpp"
#include "commands/runtime/runtime_report_views.hpp"
#include "commands/subcommands.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/result/try.hpp"
#include "services/managed/daemon_files_check.hpp"

// The `runtime` commands. Each outcome follows the management layer's
// report code: 0 success, 1 unconfigured (exit 3), 2 unsupported (exit 5).
// Refusals and "not installed" are views; only failures of the work itself
// are errors.
namespace fenwold::commands::runtime {

namespace {

using managed::ManagedRuntimeAction;
using error::RuntimeError;

// The returned view points into args, so args must outlive its use. An instance given as an empty
// string stays present and is therefore not the same as one left out.
std::optional<std::string_view> instance_of(const RuntimeTargetArgs& args) {
  if (!args.instance) return std::nullopt;
  return *args.instance;
}

// The caller names Alternative, which decides the form the view is rendered in; the other two
// types are deduced from the arguments.
template <class Alternative, class Report, class ToView>
RuntimeResult output_of(Report report, ToView to_view) {
  // The code is read before the report is moved into to_view. A report with code absent gives
  // Unconfigured, whatever text its view carries.
  const output::CommandOutcome outcome = report_outcome(report.code);
  return RuntimeOutput{Alternative{to_view(std::move(report))}, outcome};
}

// Install, uninstall, start, stop and restart: the management layer's
// action on the target.
template <ManagedRuntimeAction action>
RuntimeResult lifecycle(const RuntimeTargetArgs& args, const RunContext& context) {
  // The action is a template parameter, so each instantiation is a plain handler with the same
  // signature as status and logs and can stand in the table directly.
  auto report = inspect_action(context.config, context.environment.clock(), args.runtime,
                               instance_of(args), action);
  FENWOLD_TRY(report);
  return output_of<RuntimeAction>(std::move(*report), action_view);
}

// The context and the target a read-only inspection looks at.
struct LoadedTarget {
  ManagedRuntimeContext context;
  ManagedRuntimeTarget target;
};

// Loads the management context, then resolves the named runtime and instance against it. Both are
// returned because status still needs the lifecycle actions from the context once the target is
// known.
std::expected<LoadedTarget, error::RuntimeError> load_target(
    const fenwold::config::RuntimeConfig& config, const RuntimeTargetArgs& args) {
  auto context = load_management_context(config);
  FENWOLD_TRY(context);
  auto target = managed::resolve_runtime_target(*context, args.runtime, instance_of(args));
  // Only the resolver's message text is carried on, wrapped as a RuntimeManager error.
  if (!target) {
    return std::unexpected(error::RuntimeError::wrap(error::RuntimeError::Kind::RuntimeManager,
                                                      target.error().message()));
  }
  return LoadedTarget{std::move(*context), std::move(*target)};
}

// Read-only inspections: nothing is started or written.
RuntimeResult status(const RuntimeTargetArgs& args, const RunContext& context) {
  auto loaded = load_target(context.config, args);
  FENWOLD_TRY(loaded);
  return output_of<RuntimeStatus>(
      managed::inspect_runtime_status(loaded->target, loaded->context.contract.lifecycle.actions),
      status_view);
}

RuntimeResult logs(const RuntimeTargetArgs& args, const RunContext& context) {
  auto loaded = load_target(context.config, args);
  FENWOLD_TRY(loaded);
  return output_of<RuntimeLogs>(managed::inspect_runtime_logs(loaded->target), logs_view);
}

// The daemon's files are checked as start checks them: a damaged or
// disagreeing file is shown, with its mend, instead of "ready".
RuntimeResult config_show(const RuntimeTargetArgs& args, const RunContext& context) {
  auto loaded = load_target(context.config, args);
  FENWOLD_TRY(loaded);
  const ManagedRuntimeTarget& target = loaded->target;
  managed::ManagedRuntimeConfigReport report = managed::inspect_runtime_config(target);
  // The extra check applies only to a ready report of fenwoldd whose instance paths are known.
  // Reports in other states keep the state, detail and code they came with.
  if (report.state == managed::ManagedRuntimeConfigState::ready && target.instance_paths &&
      target.runtime_id == "fenwoldd") {
    if (auto fault = services::managed::daemon_files_fault(
            target.instance_id, *report.config_path,
            services::managed::bridge_token_path(*target.instance_paths))) {
      // State, detail and code change together, before output_of reads the code. A ready report
      // with a fault thus ends as damaged, shows the fault text as its detail, and exits with 3
      // instead of 0.
      report.state = managed::ManagedRuntimeConfigState::damaged;
      report.detail = std::move(*fault);
      report.code = managed::ReportCode::absent;
    }
  }
  return output_of<RuntimeConfigShow>(std::move(report), config_view);
}

// Changes one key of the managed daemon's settings file.
RuntimeResult config_set(const RuntimeConfigSetArgs& args, const RunContext& context) {
  const RuntimeConfigMutationRequest request{
      .runtime = args.runtime, .instance = args.instance, .key = args.key, .value = args.value};
  auto report = apply_config_set(context.config, request);
  FENWOLD_TRY(report);
  // A settings change is reported in the same shape as a lifecycle action, so it shares that view
  // and form.
  return output_of<RuntimeAction>(std::move(*report), action_view);
}

// Every runtime command names its runtime and, optionally, its instance.
template <class Record>
constexpr auto target_args =
    cli::arguments(cli::positional(&Record::runtime, "RUNTIME"),
                   cli::option(&Record::instance, "instance", "INSTANCE"));

// Reuses the shared target arguments and lists KEY and VALUE after RUNTIME.
constexpr auto config_set_args = cli::arguments(
    target_args<RuntimeConfigSetArgs>, cli::positional(&RuntimeConfigSetArgs::key, "KEY"),
    cli::positional(&RuntimeConfigSetArgs::value, "VALUE"));

// Show and Set stand in the same order as in the variant of RuntimeConfigArgs.
constexpr Subcommand<RuntimeConfigArgs, RuntimeResult> config_subcommands[] = {
    leaf<RuntimeConfigArgs::Show, config_show, target_args<RuntimeTargetArgs>>({.word = "show"}),
    leaf<RuntimeConfigArgs::Set, config_set, config_set_args>(
        {.word = "set", .traits = without_dry_run}),
};

// Builds the row of a subcommand whose arguments are just the target. config set binds more than
// that, so it calls leaf itself.
template <class Alternative, auto handler>
constexpr auto targeted(std::string_view word, cli::CommandTraits traits) {
  return leaf<Alternative, handler, target_args<RuntimeTargetArgs>>(
      {.word = word, .traits = traits});
}

// Keep this order in step with the alternatives of RuntimeCommand. The rows that act on the
// runtime carry without_dry_run; the read-only status and logs keep the default traits.
constexpr Subcommand<RuntimeCommand, RuntimeResult> subcommands[] = {
    targeted<RuntimeCommand::Install, lifecycle<ManagedRuntimeAction::Install>>(
        "install", without_dry_run),
    targeted<RuntimeCommand::Uninstall, lifecycle<ManagedRuntimeAction::Uninstall>>(
        "uninstall", without_dry_run),
    targeted<RuntimeCommand::Status, status>("status", {}),
    targeted<RuntimeCommand::Start, lifecycle<ManagedRuntimeAction::Start>>(
        "start", without_dry_run),
    targeted<RuntimeCommand::Stop, lifecycle<ManagedRuntimeAction::Stop>>(
        "stop", without_dry_run),
    targeted<RuntimeCommand::Restart, lifecycle<ManagedRuntimeAction::Restart>>(
        "restart", without_dry_run),
    targeted<RuntimeCommand::Logs, logs>("logs", {}),
    group<RuntimeCommand::Config, config_subcommands>({.word = "config"}),
};

constexpr Declaration runtime{.word = "runtime",
                              .section = cli::HelpSection::Advanced,
                              .summary = "Manage runtimes"};

}  // namespace

// constinit makes the build fail if the table can't be computed at compile time, so other code can
// use family during its own static initialization.
constinit const Family<RuntimeArgs, RuntimeResults> family =
    family_group<RuntimeArgs, runtime, subcommands>();

}  // namespace fenwold::commands::runtime
