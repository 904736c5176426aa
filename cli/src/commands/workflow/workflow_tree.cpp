/*
 * Builds the command definitions for `setup` and `status`, each with a one-line description and a
 * block of examples set as the text after the help. `setup` takes one positional role, while
 * `status` takes no arguments.
 */
#include "cli/argument_builders.hpp"
#include "commands/workflow/workflow_family.hpp"

// `setup`'s and `status`'s nodes of the command tree: their words,
// arguments and help.
namespace fenwold::commands::workflow {
namespace {

using namespace cli::builders;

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

}  // namespace

// The role is limited to the words in `cli::setup_role_values` and falls back to "both" when left
// out, so a bare `fenwold setup` acts as `fenwold setup both`. The default is given as text and
// has to stay one of those words.
cli::CommandDef SetupFamily::tree() {
  cli::CommandDef setup =
      command(word, "Guided first-time setup for sellers and buyers",
              {defaulted(one_of(positional("role", "ROLE"), cli::setup_role_values), "both")});
  setup.after_help = setup_examples;
  return setup;
}

cli::CommandDef StatusFamily::tree() {
  cli::CommandDef status = command(word, "Show what is ready and what needs attention");
  status.after_help = status_examples;
  return status;
}

}  // namespace fenwold::commands::workflow
