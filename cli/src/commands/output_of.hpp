#pragma once

#include <expected>
#include <string_view>
#include <utility>

#include "fenwold/platform/result/try.hpp"
#include "output/command_outcome.hpp"
#include "output/command_output.hpp"
#include "output/runtime_error.hpp"

namespace fenwold::commands {

// How a view's state word decides the command's outcome.
using OutcomeOfState = domain::CommandOutcome (*)(std::string_view state);

// "unconfigured" is its own outcome, every other word a success.
inline domain::CommandOutcome configured_outcome(std::string_view state) {
  return state == "unconfigured" ? domain::CommandOutcome::Unconfigured
                                 : domain::CommandOutcome::Success;
}

// The signers' rule: "error" is an error, "degraded" and "unavailable" are
// unavailable, "unconfigured" is its own outcome, every other word a success.
inline domain::CommandOutcome signer_outcome(std::string_view state) {
  if (state == "error") {
    return domain::CommandOutcome::Error;
  }
  if (state == "degraded" || state == "unavailable") {
    return domain::CommandOutcome::Unavailable;
  }
  return configured_outcome(state);
}

// The command's result: `view` as the result's `Alternative`, with the
// outcome `outcome_of` reads off the view's state.
template <class Alternative, class View>
DispatchResult output_of(View view, OutcomeOfState outcome_of) {
  const domain::CommandOutcome outcome = outcome_of(view.state);
  return domain::CommandOutput{Alternative{std::move(view)}, outcome};
}

// As above for a work that may fail: its error is the command's error.
template <class Alternative, class View>
DispatchResult output_of(std::expected<View, domain::RuntimeError> view,
                         OutcomeOfState outcome_of) {
  FENWOLD_TRY(view);
  return output_of<Alternative>(std::move(*view), outcome_of);
}

// The view as the result's `Alternative` with a fixed outcome, or the
// work's error.
template <class Alternative, class View>
DispatchResult output_of(std::expected<View, domain::RuntimeError> view,
                         domain::CommandOutcome outcome) {
  FENWOLD_TRY(view);
  return domain::CommandOutput{Alternative{std::move(*view)}, outcome};
}

}  // namespace fenwold::commands
