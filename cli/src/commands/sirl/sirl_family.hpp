#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/sirl/sirl_command.hpp"
#include "commands/sirl/sirl_forms.hpp"
#include "commands/sirl/sirl_results.hpp"

// The `sirl` family's row of the command spine.
namespace fenwold::commands::sirl {

struct SirlFamily {
  static constexpr std::string_view word = "sirl";
  using Args = SirlArgs;
  using Results = SirlResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<SirlArgs> rows;
  static output::FamilyResult<Results> run(const SirlArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::sirl
