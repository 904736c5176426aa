#include <cstddef>
#include <variant>

#include "cli/command_rows.hpp"
#include "cli/field_reader.hpp"
#include "commands/workflow/workflow_family.hpp"

// `setup`'s and `status`'s part of the parser: their readers and traits.
namespace fenwold::commands::workflow {
namespace {

using namespace cli::table;

Read<SetupArgs> read_setup_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(
      SetupArgs{.role = field.choice<cli::SetupRole>("role", cli::setup_role_values)});
}

// `setup` is one leaf whose role word names it; roles in value-set order.
constexpr cli::CommandTraits setup_traits[] = {
    without_dry_run("setup seller"), without_dry_run("setup buyer"), without_dry_run("setup both")};

const cli::CommandTraits& chosen_setup(const SetupArgs& chosen) {
  return setup_traits[static_cast<std::size_t>(chosen.role)];
}

constexpr cli::CommandTraits status_traits = named("status");

}  // namespace

constinit const cli::table::FamilyRows<SetupArgs> SetupFamily::rows = {.read = &read_setup_args,
                                                                       .traits = &chosen_setup};

constinit const cli::table::FamilyRows<StatusArgs> StatusFamily::rows =
    family_leaf<StatusArgs, status_traits>();

}  // namespace fenwold::commands::workflow
