#pragma once

#include <concepts>
#include <expected>
#include <utility>

#include "fenwold/platform/result/try.hpp"
#include "output/alternative.hpp"
#include "output/command_outcome.hpp"
#include "output/family_output.hpp"
#include "error/runtime_error.hpp"

namespace fenwold::commands {

// A view whose state decides the command's outcome: `outcome_of(state)` is
// an exhaustive switch beside the state's enumeration.
template <class View>
concept StatedView = requires(const View& view) {
  { outcome_of(view.state) } -> std::same_as<output::CommandOutcome>;
};

// The output of one alternative, which its family's output takes as its own.
template <class Alternative>
using OutputOf = output::FamilyResult<output::AlternativeList<Alternative>>;

// The command's result: `view` as the result's `Alternative`, with the
// outcome of the view's state.
template <class Alternative, StatedView View>
OutputOf<Alternative> output_of(View view) {
  const output::CommandOutcome outcome = outcome_of(view.state);
  return output::FamilyOutput<output::AlternativeList<Alternative>>{Alternative{std::move(view)},
                                                                    outcome};
}

// As above for a work that may fail: its error is the command's error.
template <class Alternative, StatedView View>
OutputOf<Alternative> output_of(std::expected<View, error::RuntimeError> view) {
  FENWOLD_TRY(view);
  return output_of<Alternative>(std::move(*view));
}

// The view as the result's `Alternative` with a fixed outcome, or the
// work's error.
template <class Alternative, class View>
OutputOf<Alternative> output_of(std::expected<View, error::RuntimeError> view,
                                output::CommandOutcome outcome) {
  FENWOLD_TRY(view);
  return output::FamilyOutput<output::AlternativeList<Alternative>>{Alternative{std::move(*view)},
                                                                    outcome};
}

}  // namespace fenwold::commands
