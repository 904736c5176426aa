#pragma once

#include <string_view>

#include "output/command_outcome.hpp"

namespace fenwold::commands {

// The outcome of a replica view by its state word: "unconfigured",
// "unavailable" and "error" have their own, every other word is a success.
inline domain::CommandOutcome replica_outcome(std::string_view state) {
  if (state == "unconfigured") return domain::CommandOutcome::Unconfigured;
  if (state == "unavailable") return domain::CommandOutcome::Unavailable;
  if (state == "error") return domain::CommandOutcome::Error;
  return domain::CommandOutcome::Success;
}

}  // namespace fenwold::commands
