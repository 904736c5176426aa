#pragma once

#include <string_view>
#include <variant>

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

// The parsed top-level command, alternatives in help order.
struct Command {
  ArgsVariant<Families>::type value;

  // The chosen leaf's row of the command table.
  const cli::CommandTraits& traits() const;
  std::string_view display_name() const { return traits().display_name; }
};

// Every entry of the family list as the parser sees it, in help order.
cli::TopLevelCommands top_level_commands();

}  // namespace fenwold::commands
