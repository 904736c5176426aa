/*
 * Declares what the `local` family accepts on the command line: init and status take no arguments,
 * export needs a format and an output, backup an output. The names "format" and "output" must stay
 * the same as those the family's readers ask for.
 */
#include "cli/argument_builders.hpp"
#include "commands/local/local_family.hpp"

// The `local` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::local {

using namespace cli::builders;

cli::CommandDef LocalFamily::tree() {
  return group(word, "Manage local market data storage",
               {
                   command("init"),
                   command("status"),
                   command("export", {},
                           {required(one_of(option("format", "format", "FORMAT"),
                                            cli::local_export_format_values)),
                            required(option("output", "output", "OUTPUT", cli::ValueKind::Path))}),
                   command("backup", {},
                           {required(option("output", "output", "OUTPUT", cli::ValueKind::Path))}),
               });
}

}  // namespace fenwold::commands::local
