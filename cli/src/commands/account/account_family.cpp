/*
 * Declares the account family as one compile-time table and supplies the functions behind it. Each
 * row ties a command alternative to its run function and, where it has arguments, to the binding
 * that fills its record. A run function passes the config and environment from the context to the
 * account operation, then returns an AccountResult. The family object joins the group declaration
 * with the table, and that object is what the header exposes.
 */
#include "commands/account/account_family.hpp"

#include "cli/argument_binding.hpp"
#include "commands/account/identity.hpp"
#include "commands/output_of.hpp"
#include "commands/subcommands.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::account {
namespace {

// The views of create, import, select, clear-default and remove are
// wrapped with the success outcome.
constexpr output::CommandOutcome success = output::CommandOutcome::Success;

// The template argument names the output alternative, which in turn decides the form that renders
// the view.
AccountResult run_create(const RunContext& context) {
  return output_of<AccountCreate>(init(context.config, context.environment), success);
}

// Both values go on as parsed; reading the file and reporting a bad one are left to the import
// operation.
AccountResult run_import(const AccountImportArgs& args, const RunContext& context) {
  return output_of<AccountImport>(
      commands::account::import(context.config, context.environment, args.path, args.default_),
      success);
}

// No outcome is added here: show returns a result that already carries one, and list does the same
// below.
AccountResult run_view(const RunContext& context) {
  return show(context.config, context.environment);
}

AccountResult run_list(const RunContext& context) {
  return list(context.config, context.environment);
}

// The selector is passed on as typed, so finding the account it names is up to use_account.
AccountResult run_select(const AccountUseArgs& args, const RunContext& context) {
  return output_of<AccountSelect>(use_account(context.config, context.environment, args.selector),
                                  success);
}

// Success is also the outcome when there was no default to clear; the view then has no cleared
// account, and its quiet line says so.
AccountResult run_clear_default(const RunContext& context) {
  return output_of<AccountClearDefault>(clear_default(context.config, context.environment),
                                        success);
}

AccountResult run_remove(const AccountRemoveArgs& args, const RunContext& context) {
  return output_of<AccountRemove>(
      commands::account::remove(context.config, context.environment, args.selector), success);
}

// Binding by member pointer ties each argument to its field at compile time. The flag's spelling
// is given separately because the field name ends in an underscore.
constexpr auto import_args = cli::arguments(cli::positional(&AccountImportArgs::path, "PATH"),
                                            cli::flag(&AccountImportArgs::default_, "default"));

// Select and remove both name one account by its selector.
template <class Record>
constexpr auto selector_args = cli::arguments(cli::positional(&Record::selector, "SELECTOR"));

// The rows follow the order of the alternatives in AccountCommand. Commands that change accounts
// or the stored default carry `without_dry_run`, while `view` and `list` do not. A new subcommand
// needs an alternative, a run function and a row here, plus an argument binding if it takes words.
constexpr Subcommand<AccountCommand, AccountResult> subcommands[] = {
    leaf<AccountCommand::Create, run_create>({.word = "create",
                                              .about = "Create a local account",
                                              .alias = "new",
                                              .traits = without_dry_run}),
    leaf<AccountCommand::Import, run_import, import_args>(
        {.word = "import",
         .about = "Import a watch-only local account",
         .traits = without_dry_run}),
    leaf<AccountCommand::View, run_view>({.word = "view",
                                          .about = "Show the selected local account",
                                          .alias = "whoami"}),
    leaf<AccountCommand::List, run_list>({.word = "list",
                                          .about = "List local accounts",
                                          .alias = "ls",
                                          .traits = item_list}),
    leaf<AccountCommand::Select, run_select, selector_args<AccountUseArgs>>(
        {.word = "select",
         .about = "Select a local account",
         .alias = "use",
         .traits = without_dry_run}),
    leaf<AccountCommand::ClearDefault, run_clear_default>(
        {.word = "clear-default",
         .about = "Clear the stored default account",
         .traits = without_dry_run}),
    leaf<AccountCommand::Remove, run_remove, selector_args<AccountRemoveArgs>>(
        {.word = "remove", .about = "Remove a local account", .traits = without_dry_run}),
};

// The help text is written by hand, so its examples and its alias line (new, whoami, ls, use) must
// be kept in step with the table above.
constexpr Declaration account{.word = "account",
                              .about = "Create, import, and manage local accounts",
                              .after_help =
                                  "Examples:\n"
                                  "  fenwold account create\n"
                                  "  fenwold account import ./identity.json\n"
                                  "  fenwold account view\n"
                                  "  fenwold account list\n"
                                  "  fenwold account select market-main\n"
                                  "  fenwold account clear-default\n"
                                  "  fenwold account remove market-main\n"
                                  "\n"
                                  "Select stores the default account. Clear-default removes the "
                                  "stored default without deleting accounts.\n"
                                  "\n"
                                  "Compatibility aliases: new, whoami, ls, use.\n",
                              .section = cli::HelpSection::AccountsAndSettings};

}  // namespace

// constinit makes the compiler reject any initializer that would have to run at startup, so other
// static objects can use the family without depending on initialization order.
constinit const Family<AccountArgs, AccountResults> family =
    family_group<AccountArgs, account, subcommands>();

}  // namespace fenwold::commands::account
