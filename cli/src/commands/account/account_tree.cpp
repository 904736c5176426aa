/*
 * Builds the definition of the `account` command group: subcommands, positionals, the `default`
 * flag, aliases and the help text that follows. The argument names given here are the keys by
 * which the readers in account_rows.cpp fetch values, so a rename has to be made in both places.
 */
#include "cli/argument_builders.hpp"
#include "commands/account/account_family.hpp"

// The `account` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::account {
namespace {

using namespace cli::builders;

// Plain text that is not derived from the tree. The alias line repeats the four `aliased` calls
// below, so adding or dropping an alias means editing both.
constexpr std::string_view examples =
    "Examples:\n"
    "  fenwold account create\n"
    "  fenwold account import ./identity.json\n"
    "  fenwold account view\n"
    "  fenwold account list\n"
    "  fenwold account select market-main\n"
    "  fenwold account clear-default\n"
    "  fenwold account remove market-main\n"
    "\n"
    "Select stores the default account. Clear-default removes the stored "
    "default without deleting accounts.\n"
    "\n"
    "Compatibility aliases: new, whoami, ls, use.\n";

}  // namespace

// Returns a fresh definition on each call. Create, view, list and select have an alias; import,
// clear-default and remove have none. Import's path is declared with `ValueKind::Path`, whereas
// the selectors give no kind.
cli::CommandDef AccountFamily::tree() {
  cli::CommandDef account =
      group(word, "Create, import, and manage local accounts",
            {
                aliased(command("create", "Create a local account"), "new"),
                command("import", "Import a watch-only local account",
                        {required(positional("path", "PATH", cli::ValueKind::Path)),
                         flag("default", "default")}),
                aliased(command("view", "Show the selected local account"), "whoami"),
                aliased(command("list", "List local accounts"), "ls"),
                aliased(command("select", "Select a local account",
                                {required(positional("selector", "SELECTOR"))}),
                        "use"),
                command("clear-default", "Clear the stored default account"),
                command("remove", "Remove a local account",
                        {required(positional("selector", "SELECTOR"))}),
            });
  account.after_help = examples;
  return account;
}

}  // namespace fenwold::commands::account
