#include "commands/workflow/workflow_handlers.hpp"

#include "commands/workflow/workflow_work.hpp"

namespace fenwold::commands::workflow {

namespace {

template <class Alternative, class View>
DispatchResult output_of(std::expected<View, domain::RuntimeError> view) {
  if (!view) {
    return std::unexpected(std::move(view).error());
  }
  const domain::CommandOutcome outcome = view->state == "unconfigured"
                                             ? domain::CommandOutcome::Unconfigured
                                             : domain::CommandOutcome::Success;
  return domain::CommandOutput{Alternative{std::move(*view)}, outcome};
}

}  // namespace

DispatchResult setup(const runtime::RuntimeConfig& config, const runtime::Environment& environment,
                     const cli::SetupArgs& args) {
  return output_of<domain::Setup>(runtime::workflow::setup(config, environment, args.role));
}

DispatchResult status(const runtime::RuntimeConfig& config,
                      const runtime::Environment& environment) {
  return output_of<domain::Status>(runtime::workflow::status(config, environment));
}

}  // namespace fenwold::commands::workflow
