#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/relay/relay_command.hpp"
#include "commands/relay/relay_forms.hpp"
#include "commands/relay/relay_results.hpp"

// The `relay` family's row of the command spine.
namespace fenwold::commands::relay {

struct RelayFamily {
  static constexpr std::string_view word = "relay";
  using Args = RelayArgs;
  using Results = RelayResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<RelayArgs> rows;
  static output::FamilyResult<Results> run(const RelayArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::relay
