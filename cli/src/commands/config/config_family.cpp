/*
 * Assembles the `config` command family from a declaration and a one-row subcommand table, whose
 * `show` entry runs the configuration view and wraps it as a successful result. The family is
 * constant-initialised, so code running during another unit's static initialisation can already
 * read it.
 */
#include "commands/config/config_family.hpp"

#include "commands/config/config_show.hpp"
#include "commands/subcommands.hpp"

namespace fenwold::commands::config {
namespace {

ConfigResult run_show(const RunContext& context) {
  return ConfigOutput{ConfigShow{show(context.config, context.logging, context.environment)},
                      output::CommandOutcome::Success};
}

constexpr Subcommand<ConfigCommand, ConfigResult> subcommands[] = {
    leaf<ConfigCommand::Show, run_show>({.word = "show"}),
};

constexpr Declaration config{.word = "config",
                             .about = "Show effective configuration",
                             .section = cli::HelpSection::AccountsAndSettings};

}  // namespace

constinit const Family<ConfigArgs, ConfigResults> family =
    family_group<ConfigArgs, config, subcommands>();

}  // namespace fenwold::commands::config
