#pragma once

#include <concepts>
#include <utility>
#include <variant>

#include "commands/families.hpp"
#include "output/alternative.hpp"
#include "output/command_outcome.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::output {

template <class List>
struct ResultsOf;

template <class... Entries>
struct ResultsOf<commands::FamilyList<Entries...>>
    : JoinedAlternatives<typename Entries::Results...> {};

// The result alternatives of every entry of the family list, entry after
// entry; each family's results header lists its own.
using CommandResult = ResultsOf<commands::Families>::type;

// What a handler hands back: its result and the outcome that goes with it.
// Copying, moving or destroying a result visits every alternative, so those
// members are compiled once (command_output.cpp) instead of in every handler.
struct CommandOutput {
  template <class Chosen>
    requires std::constructible_from<CommandResult, Chosen&&>
  CommandOutput(Chosen&& chosen, CommandOutcome outcome = CommandOutcome::Success)
      : result(std::forward<Chosen>(chosen)), outcome(outcome) {}

  CommandOutput(const CommandOutput& other);
  CommandOutput(CommandOutput&& other) noexcept;
  CommandOutput& operator=(const CommandOutput& other);
  CommandOutput& operator=(CommandOutput&& other) noexcept;
  ~CommandOutput();

  CommandResult result;
  CommandOutcome outcome;
};

}  // namespace fenwold::output
