#include "commands/runtime/runtime_handlers.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "commands/runtime/managed_actions.hpp"
#include "commands/runtime/managed_config_set.hpp"
#include "commands/runtime/management_context.hpp"
#include "commands/runtime/runtime_report_views.hpp"
#include "fenwold/platform/result/try.hpp"
#include "output/command_output.hpp"

namespace fenwold::commands::runtime {

namespace {

namespace management = fenwold::runtime::management;
using domain::RuntimeError;
using managed::ManagedRuntimeAction;

std::optional<std::string_view> instance_of(const cli::RuntimeTargetArgs& args) {
  if (!args.instance) return std::nullopt;
  return *args.instance;
}

template <class Alternative, class Report, class ToView>
DispatchResult output_of(Report report, ToView to_view) {
  const domain::CommandOutcome outcome = report_outcome(report.code);
  return domain::CommandOutput{Alternative{to_view(std::move(report))},
                               outcome};
}

DispatchResult lifecycle(const RuntimeConfig& config, const Environment& environment,
                         const cli::RuntimeTargetArgs& args, ManagedRuntimeAction action) {
  auto report = management::inspect_action(config, environment.clock(), args.runtime,
                                           instance_of(args), action);
  FENWOLD_TRY(report);
  return output_of<domain::RuntimeAction>(std::move(*report), action_view);
}

// The context and the target a read-only inspection looks at.
struct LoadedTarget {
  management::ManagedRuntimeContext context;
  management::ManagedRuntimeTarget target;
};

std::expected<LoadedTarget, RuntimeError> load_target(const RuntimeConfig& config,
                                                      const cli::RuntimeTargetArgs& args) {
  auto context = management::load_management_context(config);
  FENWOLD_TRY(context);
  auto target = managed::resolve_runtime_target(*context, args.runtime, instance_of(args));
  if (!target) {
    return std::unexpected(
        RuntimeError::wrap(RuntimeError::Kind::RuntimeManager, target.error().message()));
  }
  return LoadedTarget{std::move(*context), std::move(*target)};
}

}  // namespace

DispatchResult install(const RuntimeConfig& config, const Environment& environment,
                       const cli::RuntimeTargetArgs& args) {
  return lifecycle(config, environment, args, ManagedRuntimeAction::Install);
}

DispatchResult uninstall(const RuntimeConfig& config, const Environment& environment,
                         const cli::RuntimeTargetArgs& args) {
  return lifecycle(config, environment, args, ManagedRuntimeAction::Uninstall);
}

DispatchResult start(const RuntimeConfig& config, const Environment& environment,
                     const cli::RuntimeTargetArgs& args) {
  return lifecycle(config, environment, args, ManagedRuntimeAction::Start);
}

DispatchResult stop(const RuntimeConfig& config, const Environment& environment,
                    const cli::RuntimeTargetArgs& args) {
  return lifecycle(config, environment, args, ManagedRuntimeAction::Stop);
}

DispatchResult restart(const RuntimeConfig& config, const Environment& environment,
                       const cli::RuntimeTargetArgs& args) {
  return lifecycle(config, environment, args, ManagedRuntimeAction::Restart);
}

DispatchResult status(const RuntimeConfig& config, const cli::RuntimeTargetArgs& args) {
  auto loaded = load_target(config, args);
  FENWOLD_TRY(loaded);
  return output_of<domain::RuntimeStatus>(
      managed::inspect_runtime_status(loaded->target, loaded->context.contract.lifecycle.actions),
      status_view);
}

DispatchResult logs(const RuntimeConfig& config, const cli::RuntimeTargetArgs& args) {
  auto loaded = load_target(config, args);
  FENWOLD_TRY(loaded);
  return output_of<domain::RuntimeLogs>(managed::inspect_runtime_logs(loaded->target), logs_view);
}

DispatchResult config_show(const RuntimeConfig& config, const cli::RuntimeTargetArgs& args) {
  auto loaded = load_target(config, args);
  FENWOLD_TRY(loaded);
  return output_of<domain::RuntimeConfigShow>(managed::inspect_runtime_config(loaded->target),
                                              config_view);
}

DispatchResult config_set(const RuntimeConfig& config, const cli::RuntimeConfigSetArgs& args) {
  const management::RuntimeConfigMutationRequest request{
      .runtime = args.runtime, .instance = args.instance, .key = args.key, .value = args.value};
  auto report = management::apply_config_set(config, request);
  FENWOLD_TRY(report);
  return output_of<domain::RuntimeAction>(std::move(*report), action_view);
}

DispatchResult dispatch_runtime(const cli::RuntimeArgs& args, const RuntimeConfig& config,
                                const Environment& environment) {
  struct Subcommand {
    const RuntimeConfig& config;
    const Environment& environment;
    DispatchResult operator()(const cli::RuntimeCommand::Install& command) const {
      return install(config, environment, command.args);
    }
    DispatchResult operator()(const cli::RuntimeCommand::Uninstall& command) const {
      return uninstall(config, environment, command.args);
    }
    DispatchResult operator()(const cli::RuntimeCommand::Status& command) const {
      return status(config, command.args);
    }
    DispatchResult operator()(const cli::RuntimeCommand::Start& command) const {
      return start(config, environment, command.args);
    }
    DispatchResult operator()(const cli::RuntimeCommand::Stop& command) const {
      return stop(config, environment, command.args);
    }
    DispatchResult operator()(const cli::RuntimeCommand::Restart& command) const {
      return restart(config, environment, command.args);
    }
    DispatchResult operator()(const cli::RuntimeCommand::Logs& command) const {
      return logs(config, command.args);
    }
    DispatchResult operator()(const cli::RuntimeCommand::Config& command) const {
      if (const auto* set = std::get_if<cli::RuntimeConfigArgs::Set>(&command.args.value)) {
        return config_set(config, set->args);
      }
      return config_show(config, std::get<cli::RuntimeConfigArgs::Show>(command.args.value).args);
    }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::runtime
