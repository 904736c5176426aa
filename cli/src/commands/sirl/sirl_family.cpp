/*
 * Declares the sirl command group as a table of rows and builds the family from it at compile
 * time.
 */
#include "commands/sirl/sirl_family.hpp"

#include "commands/output_of.hpp"
#include "services/sirl/sirl_status.hpp"
#include "commands/subcommands.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::sirl {
namespace {

SirlResult run_status(const RunContext& context) {
  return output_of<SirlStatus>(services::sirl::resolve_status(context.config.sirl_executable));
}

// Rows must keep the order of SirlCommand's alternatives, which family_group asserts, because the
// chosen alternative's index selects the row.
constexpr Subcommand<SirlCommand, SirlResult> subcommands[] = {
    leaf<SirlCommand::Status, run_status>({.word = "status"}),
};

constexpr Declaration sirl{.word = "sirl",
                           .about = "Show sirl status",
                           .section = cli::HelpSection::Advanced};

}  // namespace

constinit const Family<SirlArgs, SirlResults> family = family_group<SirlArgs, sirl, subcommands>();

}  // namespace fenwold::commands::sirl
