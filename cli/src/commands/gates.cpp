/*
 * Holds a parsed command against the output options and returns the first refusal, or success when
 * nothing objects. The entry's own check comes from its family, the later ones from the command's
 * traits.
 */
#include "commands/gates.hpp"

#include <fmt/format.h>

#include <variant>

#include "commands/command.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::commands {
namespace {

// The chosen entry's own refusal, for the entries that have one.
std::expected<void, error::RuntimeError> check_entry(const Command& command,
                                                      const fenwold::output::OutputConfig& output) {
  // The alternative held by the variant selects the family at compile time. A family without a
  // check_output has a null pointer there, which counts as acceptance.
  return std::visit(
      [&output]<class Args>(const Args& args) -> std::expected<void, error::RuntimeError> {
        const auto check = family_for<Args>.check_output;
        return check != nullptr ? check(args, output) : std::expected<void, error::RuntimeError>{};
      },
      command.value);
}

}  // namespace

// The first match wins: a dry run in NDJSON of a command that supports neither reports the NDJSON
// refusal.
std::expected<void, error::RuntimeError> check_gates(const Command& command,
                                                      const fenwold::output::OutputConfig& output) {
  auto entry = check_entry(command, output);
  FENWOLD_TRY(entry);
  const cli::CommandTraits& traits = command.traits();
  if (output.format == cli::OutputFormat::Ndjson && !traits.ndjson) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("`{}` does not support --{}", command.display_name(), "ndjson")));
  }
  if (output.dry_run && traits.refuses_dry_run) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("`{}` does not support --dry-run yet", command.display_name())));
  }
  return {};
}

}  // namespace fenwold::commands
