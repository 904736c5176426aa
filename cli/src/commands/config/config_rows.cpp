#include "cli/command_rows.hpp"
#include "commands/config/config_family.hpp"

// The `config` family's part of the parser: its rows of the command table.
namespace fenwold::commands::config {
namespace {

using namespace cli::table;

constexpr SubcommandRow<VariantOf<ConfigCommand>> subcommands[] = {
    leaf<ConfigCommand, ConfigCommand::Show>("show", named("config show")),
};

}  // namespace

constinit const cli::table::FamilyRows<ConfigArgs> ConfigFamily::rows =
    family_group<ConfigArgs, subcommands>();

}  // namespace fenwold::commands::config
