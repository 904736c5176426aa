#pragma once

#include <concepts>
#include <expected>
#include <utility>
#include <variant>

#include "output/alternative.hpp"
#include "output/command_outcome.hpp"
#include "error/runtime_error.hpp"

namespace fenwold::output {

// `Narrow`'s chosen alternative as the same alternative of `Wide`, which
// holds every alternative `Narrow` can.
template <class Wide, class Narrow>
Wide widened(Narrow&& narrow) {
  return std::visit(
      [](auto&& chosen) -> Wide { return Wide{std::forward<decltype(chosen)>(chosen)}; },
      std::forward<Narrow>(narrow));
}

// What a family's handler hands back: one of the family's result
// alternatives (`Results` is its output::AlternativeList) and the outcome
// that goes with it. The spine joins every family's output into one.
template <class Results>
struct FamilyOutput;

template <class... Alternatives>
struct FamilyOutput<AlternativeList<Alternatives...>> {
  using Result = std::variant<Alternatives...>;

  template <class Chosen>
    requires std::constructible_from<Result, Chosen&&>
  FamilyOutput(Chosen&& chosen, CommandOutcome outcome = CommandOutcome::Success)
      : result(std::forward<Chosen>(chosen)), outcome(outcome) {}

  // The output of a part of the family's work, whose alternatives are all
  // among the family's.
  template <class... Fewer>
  FamilyOutput(FamilyOutput<AlternativeList<Fewer...>>&& narrower)
      : result(widened<Result>(std::move(narrower.result))), outcome(narrower.outcome) {}

  Result result;
  CommandOutcome outcome;
};

// A family's output, or the error that ends its command.
template <class Results>
using FamilyResult = std::expected<FamilyOutput<Results>, error::RuntimeError>;

}  // namespace fenwold::output
