/*
 * Holds the single compiled definition of the result's move constructor and destructor.
 */
#include "commands/command_output.hpp"

namespace fenwold::commands {

CommandOutput::CommandOutput(CommandOutput&& other) noexcept = default;
CommandOutput::~CommandOutput() = default;

}  // namespace fenwold::commands
