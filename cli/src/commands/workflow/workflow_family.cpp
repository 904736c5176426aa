/*
 * Defines the `setup` and `status` commands and ties each to the function that does its work. A
 * family object joins a declaration (word, help text, section) with a run function and, for
 * `setup`, the argument binding and a role word. The run functions take configuration and
 * environment from the `RunContext`, call `setup` or `status`, and pass the result through
 * `output_of`.
 */
#include "commands/workflow/workflow_family.hpp"

#include <cstddef>
#include <string_view>

#include "cli/argument_binding.hpp"
#include "commands/output_of.hpp"
#include "commands/subcommands.hpp"
#include "commands/workflow/workflow_work.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::workflow {
namespace {

SetupResult run_setup(const SetupArgs& args, const RunContext& context) {
  return output_of<Setup>(setup(context.config, context.environment, args.role));
}

StatusResult run_status(const RunContext& context) {
  return output_of<Status>(status(context.config, context.environment));
}

// Leaving ROLE out means `both`, which agrees with the initial value of `SetupArgs::role`; keep
// the two in step.
constexpr auto setup_args = cli::arguments(
    cli::positional(&SetupArgs::role, "ROLE").one_of(cli::setup_role_values).defaulted("both"));

// Messages name `setup` by its role word ("setup seller"); the trace by
// its own word alone.
cli::CommandName::Word role_word(const SetupArgs& chosen) {
  // The enum's numeric value is the index into the word table, so `setup_role_values.words` must
  // list its entries in the order of `SetupRole`, with one for each role.
  return {.shown = cli::setup_role_values.words[static_cast<std::size_t>(chosen.role)].word};
}

constexpr std::string_view setup_examples =
    "Examples:\n"
    "  fenwold setup seller\n"
    "  fenwold setup buyer\n"
    "  fenwold setup both\n"
    "\n"
    "This workflow layer sits on top of the existing account, local, and farm "
    "commands.\n"
    "Use `fenwold account create` or `fenwold account select` explicitly when "
    "no actor is resolved.\n";

constexpr std::string_view status_examples =
    "Examples:\n"
    "  fenwold status\n"
    "  fenwold doctor\n"
    "  fenwold config show\n"
    "\n"
    "This workflow summary reflects the current readiness and configuration "
    "surfaces.\n"
    "When no actor is resolved, it points to explicit account commands "
    "instead of mutating account state.\n";

// Used as a template argument of `family_leaf`, so it must remain a compile-time constant.
constexpr Declaration setup_command{.word = "setup",
                                    .about = "Guided first-time setup for sellers and buyers",
                                    .after_help = setup_examples,
                                    .traits = without_dry_run,
                                    .section = cli::HelpSection::StartHere};

constexpr Declaration status_command{.word = "status",
                                     .about = "Show what is ready and what needs attention",
                                     .after_help = status_examples,
                                     .section = cli::HelpSection::StartHere};

}  // namespace

// `constinit` makes the compiler reject any initialiser that would have to run at startup, so the
// object is ready before dynamic initialisation begins.
constinit const Family<SetupArgs, SetupResults> setup_family =
    family_leaf<SetupArgs, setup_command, run_setup, setup_args, role_word>();

// `status` takes no arguments, so it passes neither a binding nor a role word.
constinit const Family<StatusArgs, StatusResults> status_family =
    family_leaf<StatusArgs, status_command, run_status>();

}  // namespace fenwold::commands::workflow
