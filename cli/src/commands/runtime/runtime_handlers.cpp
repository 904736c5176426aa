/*
 * Runs a parsed runtime command and returns its view with an outcome, or an error.
 * RuntimeFamily::run visits the command variant and calls the matching function with the
 * configuration and, for lifecycle actions, the environment that supplies the clock. Those
 * functions fetch a report from the management layer, and output_of turns it into a view and an
 * outcome. Status, logs and config show share load_target, which must succeed before anything is
 * inspected.
 */
#include "commands/runtime/runtime_family.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "commands/runtime/managed_actions.hpp"
#include "commands/runtime/managed_config_set.hpp"
#include "commands/runtime/management_context.hpp"
#include "commands/runtime/runtime_report_views.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/result/try.hpp"
#include "commands/runtime/runtime_results.hpp"

// The `runtime` commands. Each outcome follows the management layer's
// report code: 0 success, 1 unconfigured (exit 3), 2 unsupported (exit 5).
// Refusals and "not installed" are views; only failures of the work itself
// are errors.
namespace fenwold::commands::runtime {

namespace {

using managed::ManagedRuntimeAction;
using output::RuntimeError;

// Gives the management calls a view of the instance name without copying it. The view is valid
// only as long as args is, and nullopt stands for an option that was left out.
std::optional<std::string_view> instance_of(const RuntimeTargetArgs& args) {
  if (!args.instance) return std::nullopt;
  return *args.instance;
}

// The alternative type is named at the call and the report and converter types are deduced, so one
// template covers the four kinds of report. The report is taken by value because the converter
// consumes it.
template <class Alternative, class Report, class ToView>
RuntimeResult output_of(Report report, ToView to_view) {
  // Has to come before the move in the next statement, since the view built there doesn't carry
  // the code.
  const output::CommandOutcome outcome = report_outcome(report.code);
  return RuntimeOutput{Alternative{to_view(std::move(report))}, outcome};
}

// Common body of the five action commands below, which differ only in the action they pass.
RuntimeResult lifecycle(const fenwold::config::RuntimeConfig& config,
                                 const fenwold::config::Environment& environment,
                                 const RuntimeTargetArgs& args, ManagedRuntimeAction action) {
  auto report =
      inspect_action(config, environment.clock(), args.runtime, instance_of(args), action);
  // Past this line the report holds a value, so it can be dereferenced and moved from.
  FENWOLD_TRY(report);
  return output_of<RuntimeAction>(std::move(*report), action_view);
}

// The context and the target a read-only inspection looks at.
struct LoadedTarget {
  // Kept next to the target because status reads the contract's lifecycle actions from it.
  ManagedRuntimeContext context;
  ManagedRuntimeTarget target;
};

// Does its work in two steps that can each fail: loading the context, then resolving the runtime
// and instance within it. The second needs the first, so the order is fixed.
std::expected<LoadedTarget, output::RuntimeError> load_target(
    const fenwold::config::RuntimeConfig& config, const RuntimeTargetArgs& args) {
  auto context = load_management_context(config);
  FENWOLD_TRY(context);
  auto target = managed::resolve_runtime_target(*context, args.runtime, instance_of(args));
  // The resolver's failure is rebuilt as a RuntimeManager error that keeps only the message.
  if (!target) {
    return std::unexpected(output::RuntimeError::wrap(output::RuntimeError::Kind::RuntimeManager,
                                                      target.error().message()));
  }
  // Both locals are finished with here, so they are moved into the result instead of copied.
  return LoadedTarget{std::move(*context), std::move(*target)};
}

// Like the four functions after it, this fixes the action and leaves errors, view and outcome to
// lifecycle.
RuntimeResult install(const fenwold::config::RuntimeConfig& config,
                               const fenwold::config::Environment& environment,
                               const RuntimeTargetArgs& args) {
  return lifecycle(config, environment, args, ManagedRuntimeAction::Install);
}

RuntimeResult uninstall(const fenwold::config::RuntimeConfig& config,
                                 const fenwold::config::Environment& environment,
                                 const RuntimeTargetArgs& args) {
  return lifecycle(config, environment, args, ManagedRuntimeAction::Uninstall);
}

RuntimeResult start(const fenwold::config::RuntimeConfig& config,
                             const fenwold::config::Environment& environment,
                             const RuntimeTargetArgs& args) {
  return lifecycle(config, environment, args, ManagedRuntimeAction::Start);
}

RuntimeResult stop(const fenwold::config::RuntimeConfig& config,
                            const fenwold::config::Environment& environment,
                            const RuntimeTargetArgs& args) {
  return lifecycle(config, environment, args, ManagedRuntimeAction::Stop);
}

RuntimeResult restart(const fenwold::config::RuntimeConfig& config,
                               const fenwold::config::Environment& environment,
                               const RuntimeTargetArgs& args) {
  return lifecycle(config, environment, args, ManagedRuntimeAction::Restart);
}

// Read-only inspections: nothing is started or written.
RuntimeResult status(const fenwold::config::RuntimeConfig& config,
                              const RuntimeTargetArgs& args) {
  auto loaded = load_target(config, args);
  FENWOLD_TRY(loaded);
  // The target and the actions are both read from loaded, which stays alive until the report has
  // been turned into a view.
  return output_of<RuntimeStatus>(
      managed::inspect_runtime_status(loaded->target, loaded->context.contract.lifecycle.actions),
      status_view);
}

// Needs only the target; the loaded context isn't used further.
RuntimeResult logs(const fenwold::config::RuntimeConfig& config,
                            const RuntimeTargetArgs& args) {
  auto loaded = load_target(config, args);
  FENWOLD_TRY(loaded);
  return output_of<RuntimeLogs>(managed::inspect_runtime_logs(loaded->target), logs_view);
}

RuntimeResult config_show(const fenwold::config::RuntimeConfig& config,
                                   const RuntimeTargetArgs& args) {
  auto loaded = load_target(config, args);
  FENWOLD_TRY(loaded);
  // The state and code of the inspection are passed on unchanged, so the outcome is the one the
  // management layer reported.
  return output_of<RuntimeConfigShow>(managed::inspect_runtime_config(loaded->target), config_view);
}

// Changes one key of the managed daemon's settings file.
RuntimeResult config_set(const fenwold::config::RuntimeConfig& config,
                                  const RuntimeConfigSetArgs& args) {
  // The instance is handed over as the optional from the arguments, not through instance_of as in
  // the other commands.
  const RuntimeConfigMutationRequest request{
      .runtime = args.runtime, .instance = args.instance, .key = args.key, .value = args.value};
  auto report = apply_config_set(config, request);
  FENWOLD_TRY(report);
  // Uses the action view, so a changed setting is shown in the same layout as an install or a
  // start.
  return output_of<RuntimeAction>(std::move(*report), action_view);
}

}  // namespace

// Entry point for the whole family. It adds no error handling of its own: what the chosen function
// returns is the result.
RuntimeResult RuntimeFamily::run(const RuntimeArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const fenwold::config::Environment& environment = context.environment;
  // Visitor with one overload per alternative of RuntimeCommand. An alternative added there
  // without an overload here stops the build, so no subcommand can be forgotten.
  struct Subcommand {
    // Held by reference; the visitor is a temporary that lives only during the visit, well within
    // the life of the run context.
    const fenwold::config::RuntimeConfig& config;
    const fenwold::config::Environment& environment;
    RuntimeResult operator()(const RuntimeCommand::Install& command) const {
      return install(config, environment, command.args);
    }
    RuntimeResult operator()(const RuntimeCommand::Uninstall& command) const {
      return uninstall(config, environment, command.args);
    }
    RuntimeResult operator()(const RuntimeCommand::Status& command) const {
      return status(config, command.args);
    }
    RuntimeResult operator()(const RuntimeCommand::Start& command) const {
      return start(config, environment, command.args);
    }
    RuntimeResult operator()(const RuntimeCommand::Stop& command) const {
      return stop(config, environment, command.args);
    }
    RuntimeResult operator()(const RuntimeCommand::Restart& command) const {
      return restart(config, environment, command.args);
    }
    RuntimeResult operator()(const RuntimeCommand::Logs& command) const {
      return logs(config, command.args);
    }
    RuntimeResult operator()(const RuntimeCommand::Config& command) const {
      // config holds a second variant, which is opened by hand instead of with another visitor.
      // get_if gives null when the alternative isn't Set.
      if (const auto* set = std::get_if<RuntimeConfigArgs::Set>(&command.args.value)) {
        return config_set(config, set->args);
      }
      // With two alternatives, anything that isn't Set is Show. A third one would compile but make
      // std::get throw here, so it needs its own branch first.
      return config_show(config, std::get<RuntimeConfigArgs::Show>(command.args.value).args);
    }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::runtime
