#pragma once

#include <concepts>
#include <utility>
#include <variant>

#include "commands/families.hpp"
#include "output/alternative.hpp"
#include "output/command_outcome.hpp"
#include "output/family_output.hpp"

namespace fenwold::commands {

template <class List>
struct JoinedResults;

template <const auto&... families>
struct JoinedResults<FamilyList<families...>>
    : output::JoinedAlternatives<ResultsOf<families>...> {};

// The result alternatives of every entry of the family list, entry after
// entry; each family's results header lists its own.
using CommandResult = JoinedResults<Families>::type;

// The command's result, whichever family's it is, and the outcome that
// goes with it. Moving or destroying a result visits every alternative,
// so those members are compiled once (command_output.cpp) instead of in
// every unit that holds one. A result is never copied or assigned: those
// members would double what that unit compiles, the slowest of the build.
struct CommandOutput {
  template <class Chosen>
    requires std::constructible_from<CommandResult, Chosen&&>
  CommandOutput(Chosen&& chosen, output::CommandOutcome outcome = output::CommandOutcome::Success)
      : result(std::forward<Chosen>(chosen)), outcome(outcome) {}

  // A family's output as the command's.
  template <class Results>
  CommandOutput(output::FamilyOutput<Results>&& family)
      : result(output::widened<CommandResult>(std::move(family.result))),
        outcome(family.outcome) {}

  CommandOutput(CommandOutput&& other) noexcept;
  CommandOutput(const CommandOutput&) = delete;
  CommandOutput& operator=(const CommandOutput&) = delete;
  CommandOutput& operator=(CommandOutput&&) = delete;
  ~CommandOutput();

  CommandResult result;
  output::CommandOutcome outcome;
};

}  // namespace fenwold::commands
