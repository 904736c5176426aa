#pragma once

#include <variant>

// The `relay` family's argument records, as the parser hands them over.
namespace fenwold::commands::relay {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct RelayCommand {
  struct List {};
  std::variant<List> value{};
};

// The group record: the chosen subcommand.
struct RelayArgs { RelayCommand command; };

}  // namespace fenwold::commands::relay
