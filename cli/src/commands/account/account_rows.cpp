/*
 * Connects the parsed `account` arguments to typed commands. Each row of the table pairs a
 * subcommand word with an `AccountCommand` alternative and, where the command takes arguments,
 * with a reader that fills its record. The field names used by the readers and the words in the
 * rows have to match those declared in account_tree.cpp.
 */
#include "cli/command_rows.hpp"
#include "commands/account/account_family.hpp"
#include "cli/field_reader.hpp"

// The `account` family's part of the parser: the readers of its records and
// its rows of the command table.
namespace fenwold::commands::account {
namespace {

using namespace cli::table;

Read<AccountImportArgs> read_account_import_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  // The braces read both fields before `finish` is entered, so `finish` runs after every read.
  // Keep new fields inside them.
  return field.finish(
      AccountImportArgs{.path = field.path("path"), .default_ = field.flag("default")});
}

Read<AccountUseArgs> read_account_use_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(AccountUseArgs{.selector = field.text("selector")});
}

Read<AccountRemoveArgs> read_account_remove_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(AccountRemoveArgs{.selector = field.text("selector")});
}

// Create, view, list and clear-default declare no arguments in the tree and so name no reader.
// Aliases such as `ls` are not listed here; they are declared in the tree only.
constexpr SubcommandRow<VariantOf<AccountCommand>> subcommands[] = {
    leaf<AccountCommand, AccountCommand::Create>("create", without_dry_run("account create")),
    leaf<AccountCommand, AccountCommand::Import, read_account_import_args>(
        "import", without_dry_run("account import")),
    leaf<AccountCommand, AccountCommand::View>("view", named("account view")),
    leaf<AccountCommand, AccountCommand::List>("list", item_list("account list")),
    leaf<AccountCommand, AccountCommand::Select, read_account_use_args>(
        "select", without_dry_run("account select")),
    leaf<AccountCommand, AccountCommand::ClearDefault>(
        "clear-default", without_dry_run("account clear-default")),
    leaf<AccountCommand, AccountCommand::Remove, read_account_remove_args>(
        "remove", without_dry_run("account remove")),
};

}  // namespace

// `constinit` makes the compiler reject the table unless it is built at compile time, so other
// static initialisers can use it without depending on initialisation order.
constinit const cli::table::FamilyRows<AccountArgs> AccountFamily::rows =
    family_group<AccountArgs, subcommands>();

}  // namespace fenwold::commands::account
