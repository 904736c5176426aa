#pragma once

#include <variant>

// The `config` family's argument records, as the parser hands them over.
namespace fenwold::commands::config {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct ConfigCommand {
  struct Show {};
  std::variant<Show> value{};
};

// The group record: the chosen subcommand.
struct ConfigArgs { ConfigCommand command; };

}  // namespace fenwold::commands::config
