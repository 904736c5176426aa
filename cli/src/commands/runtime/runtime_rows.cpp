/*
 * Turns the parsed arguments of the `runtime` commands into typed records and ties each command
 * word to the reader that fills its record. The family's rows start from `subcommands`, whose
 * `config` row leads on to `config_subcommands`; each leaf row names the alternative to build and
 * its reader. The words and argument names used here have to agree with the command tree in
 * runtime_tree.cpp.
 */
#include "cli/command_rows.hpp"
#include "commands/runtime/runtime_family.hpp"
#include "cli/field_reader.hpp"

// The `runtime` family's part of the parser: the readers of its records and
// its rows of the command table.
namespace fenwold::commands::runtime {
namespace {

using namespace cli::table;

// Serves every command here except `config set`. The instance may be left out; the runtime is read
// as plain, non-optional text.
Read<RuntimeTargetArgs> read_runtime_target_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(RuntimeTargetArgs{
      .runtime = field.text("runtime"),
      .instance = field.optional_text("instance"),
  });
}

Read<RuntimeConfigSetArgs> read_runtime_config_set_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(RuntimeConfigSetArgs{
      .runtime = field.text("runtime"),
      .instance = field.optional_text("instance"),
      .key = field.text("key"),
      .value = field.text("value"),
  });
}

// In both tables the commands that only report use named, and those that change something use
// without_dry_run.
constexpr SubcommandRow<VariantOf<RuntimeConfigArgs>> config_subcommands[] = {
    leaf<RuntimeConfigArgs, RuntimeConfigArgs::Show, read_runtime_target_args>(
        "show", named("runtime config show")),
    leaf<RuntimeConfigArgs, RuntimeConfigArgs::Set, read_runtime_config_set_args>(
        "set", without_dry_run("runtime config set")),
};

// The `config` row takes config_subcommands as a template argument, so that table has to be a
// constant defined above this one.
constexpr SubcommandRow<VariantOf<RuntimeCommand>> subcommands[] = {
    leaf<RuntimeCommand, RuntimeCommand::Install, read_runtime_target_args>(
        "install", without_dry_run("runtime install")),
    leaf<RuntimeCommand, RuntimeCommand::Uninstall, read_runtime_target_args>(
        "uninstall", without_dry_run("runtime uninstall")),
    leaf<RuntimeCommand, RuntimeCommand::Status, read_runtime_target_args>(
        "status", named("runtime status")),
    leaf<RuntimeCommand, RuntimeCommand::Start, read_runtime_target_args>(
        "start", without_dry_run("runtime start")),
    leaf<RuntimeCommand, RuntimeCommand::Stop, read_runtime_target_args>(
        "stop", without_dry_run("runtime stop")),
    leaf<RuntimeCommand, RuntimeCommand::Restart, read_runtime_target_args>(
        "restart", without_dry_run("runtime restart")),
    leaf<RuntimeCommand, RuntimeCommand::Logs, read_runtime_target_args>("logs",
                                                                          named("runtime logs")),
    group<RuntimeCommand, RuntimeCommand::Config, &RuntimeCommand::Config::args,
          config_subcommands>("config"),
};

}  // namespace

// constinit has the compiler build the table, so it is ready before any dynamic initialisation
// runs.
constinit const cli::table::FamilyRows<RuntimeArgs> RuntimeFamily::rows =
    family_group<RuntimeArgs, subcommands>();

}  // namespace fenwold::commands::runtime
