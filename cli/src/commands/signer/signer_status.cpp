/*
 * Turns a resolved status view into a command output, for `signer status` and `sirl status` alike.
 * Each function resolves its view, maps the view's state to an outcome through one shared table,
 * and moves the view into the output.
 */
#include "commands/signer/signer_status.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "commands/signer/signer_status_work.hpp"
#include "commands/sirl/sirl_status.hpp"

namespace fenwold::commands {
namespace {

using domain::CommandOutcome;

// Outcomes by state; a state not listed is a success.
constexpr std::array<std::pair<std::string_view, CommandOutcome>, 4> state_outcomes{{
    {"error", CommandOutcome::Error},
    {"degraded", CommandOutcome::Unavailable},
    {"unavailable", CommandOutcome::Unavailable},
    {"unconfigured", CommandOutcome::Unconfigured},
}};

// Compares whole words in table order: "degraded" gives Unavailable, while "ready" matches no row
// and ends as Success, as would a new state nobody added to the table.
CommandOutcome outcome_of(std::string_view state) {
  for (const auto& [word, outcome] : state_outcomes) {
    if (word == state) {
      return outcome;
    }
  }
  return CommandOutcome::Success;
}

}  // namespace

namespace signer {

domain::CommandOutput status(const runtime::RuntimeConfig& config,
                             const runtime::Environment& environment) {
  domain::SignerStatusView view = runtime::signer::resolve_signer_status(config, environment);
  // The outcome is taken before the view is moved from in the return statement.
  const CommandOutcome outcome = outcome_of(view.state);
  return {domain::SignerStatus{std::move(view)}, outcome};
}

}  // namespace signer

namespace sirl {

domain::CommandOutput status(const runtime::RuntimeConfig& config) {
  domain::SirlStatusView view = runtime::sirl::resolve_status(config.sirl_executable);
  const CommandOutcome outcome = outcome_of(view.state);
  return {domain::SirlStatus{std::move(view)}, outcome};
}

}  // namespace sirl
}  // namespace fenwold::commands
