#pragma once

#include <string>
#include <variant>

#include "cli/command_name.hpp"
#include "cli/command_traits.hpp"
#include "cli/top_level_command.hpp"
#include "commands/families.hpp"

// The parsed command as the dispatcher receives it: one alternative per
// top-level command, group records holding their chosen subcommand, and a
// record per leaf whose fields are the leaf's arguments. Each family's
// records are declared in its folder's `<family>_family.hpp`.
namespace fenwold::commands {

template <class List>
struct ArgsVariant;

template <const auto&... families>
struct ArgsVariant<FamilyList<families...>> {
  using type = std::variant<ArgsOf<families>...>;
};

// The parsed top-level command, alternatives in the family list's order.
struct Command {
  ArgsVariant<Families>::type value;

  // The chosen leaf's traits, and its name off the rows that chose it.
  const cli::CommandTraits& traits() const;
  cli::CommandName name() const;
  std::string display_name() const { return name().display_name(); }
};

// Every entry of the family list as the parser sees it, in the list's
// order, with its place in the top-level help.
cli::TopLevelCommands top_level_commands();

}  // namespace fenwold::commands
