#pragma once

#include <string_view>

#include "commands/config/config_command.hpp"
#include "commands/config/config_forms.hpp"
#include "commands/config/config_results.hpp"
#include "commands/family_row.hpp"

// The `config` family's row of the command spine.
namespace fenwold::commands::config {

struct ConfigFamily {
  static constexpr std::string_view word = "config";
  using Args = ConfigArgs;
  using Results = ConfigResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<ConfigArgs> rows;
  static output::FamilyResult<Results> run(const ConfigArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::config
