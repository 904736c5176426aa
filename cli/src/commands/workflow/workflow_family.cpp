#include "commands/workflow/workflow_family.hpp"

#include <cstddef>
#include <string_view>

#include "cli/field_reader.hpp"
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

Read<SetupArgs> read_setup_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(
      SetupArgs{.role = field.choice<cli::SetupRole>("role", cli::setup_role_values)});
}

void attach_setup_args(cli::CommandDef& command) {
  using namespace cli::builders;
  command.arguments.push_back(
      defaulted(one_of(positional("role", "ROLE"), cli::setup_role_values), "both"));
}

// `setup` is one leaf whose role word names it; roles in value-set order.
constexpr cli::CommandTraits setup_traits[] = {
    without_dry_run("setup seller"), without_dry_run("setup buyer"), without_dry_run("setup both")};

const cli::CommandTraits& chosen_setup(const SetupArgs& chosen) {
  return setup_traits[static_cast<std::size_t>(chosen.role)];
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

constexpr Declaration setup_command{.word = "setup",
                                    .about = "Guided first-time setup for sellers and buyers",
                                    .arguments = attach_setup_args,
                                    .after_help = setup_examples};

constexpr Declaration status_command{.word = "status",
                                     .about = "Show what is ready and what needs attention",
                                     .after_help = status_examples,
                                     .traits = named("status")};

}  // namespace

constinit const Family<SetupArgs, SetupResults> setup_family = choosing_traits(
    family_leaf<SetupArgs, setup_command, run_setup, read_setup_args>(), chosen_setup);

constinit const Family<StatusArgs, StatusResults> status_family =
    family_leaf<StatusArgs, status_command, run_status>();

}  // namespace fenwold::commands::workflow
