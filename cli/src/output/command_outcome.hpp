#pragma once

#include <cstdint>

namespace fenwold::output {

// The disposition of a finished command; its value indexes the exit code.
enum class CommandOutcome : std::uint8_t {
  Success = 0,       // the command did what was asked
  Unconfigured = 1,  // something the command needs is not set up
  Unavailable = 2,   // a service it needs did not answer, or answered degraded
  Unsupported = 3,   // a runtime action its contract marks unsupported or deferred
  Error = 4,         // the command ran and its result is an error state
};

// 0, 3, 4, 5 and 1 for the outcomes in order.
std::uint8_t exit_code(CommandOutcome outcome);

}  // namespace fenwold::output
