#include "commands/command_output.hpp"

namespace fenwold::commands {

CommandOutput::CommandOutput(const CommandOutput& other) = default;
CommandOutput::CommandOutput(CommandOutput&& other) noexcept = default;
CommandOutput& CommandOutput::operator=(const CommandOutput& other) = default;
CommandOutput& CommandOutput::operator=(CommandOutput&& other) noexcept = default;
CommandOutput::~CommandOutput() = default;

}  // namespace fenwold::commands
