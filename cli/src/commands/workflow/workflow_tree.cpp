#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// `setup`'s node of the command tree: its words, arguments and help.
namespace fenwold::commands::workflow {
namespace {

using namespace cli::builders;

constexpr std::string_view examples =
    "Examples:\n"
    "  fenwold setup seller\n"
    "  fenwold setup buyer\n"
    "  fenwold setup both\n"
    "\n"
    "This workflow layer sits on top of the existing account, local, and farm "
    "commands.\n"
    "Use `fenwold account create` or `fenwold account select` explicitly when "
    "no actor is resolved.\n";

}  // namespace

cli::CommandDef setup_tree() {
  cli::CommandDef setup =
      command("setup", "Guided first-time setup for sellers and buyers",
              {defaulted(one_of(positional("role", "ROLE"), cli::setup_role_values), "both")});
  setup.after_help = examples;
  return setup;
}

}  // namespace fenwold::commands::workflow
