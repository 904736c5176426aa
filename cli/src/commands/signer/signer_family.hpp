#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/signer/signer_command.hpp"
#include "commands/signer/signer_forms.hpp"
#include "commands/signer/signer_results.hpp"

// The `signer` family's row of the command spine.
namespace fenwold::commands::signer {

struct SignerFamily {
  static constexpr std::string_view word = "signer";
  using Args = SignerArgs;
  using Results = SignerResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<SignerArgs> rows;
  static output::FamilyResult<Results> run(const SignerArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::signer
