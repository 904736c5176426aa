/*
 * Maps an outcome to its process exit code through a table in enumerator order.
 */
#include "output/command_outcome.hpp"

#include <array>

namespace fenwold::output {
namespace {

constexpr std::array<std::uint8_t, 5> exit_codes{0, 3, 4, 5, 1};

}  // namespace

std::uint8_t exit_code(CommandOutcome outcome) {
  return exit_codes[static_cast<std::size_t>(outcome)];
}

}  // namespace fenwold::output
