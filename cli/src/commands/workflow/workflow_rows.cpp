#include <cstddef>
#include <variant>

#include "cli/command_rows.hpp"
#include "cli/families.hpp"
#include "cli/field_reader.hpp"

// `setup`'s part of the parser: the reader of its record and its traits.
namespace fenwold::cli {
namespace {

using namespace table;

Read<SetupArgs> read_setup_args(ArgMatches& matches) {
  FieldReader field(matches);
  return field.finish(
      SetupArgs{.role = field.choice<SetupRole>("role", setup_role_values)});
}

// `setup` is one leaf whose role word names it; roles in value-set order.
constexpr CommandTraits setup_traits[] = {
    without_dry_run("setup seller"), without_dry_run("setup buyer"),
    without_dry_run("setup both")};

const CommandTraits& chosen_setup(const SetupArgs& chosen) {
  return setup_traits[static_cast<std::size_t>(chosen.role)];
}

}  // namespace

constinit const table::FamilyRows<SetupArgs> setup_rows = {.read = &read_setup_args,
                                                           .traits = &chosen_setup};

}  // namespace fenwold::cli
