#pragma once

#include <variant>

// The `net` family's argument records, as the parser hands them over.
namespace fenwold::commands::net {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct NetCommand {
  struct Status {};
  std::variant<Status> value{};
};

// The group record: the chosen subcommand.
struct NetArgs { NetCommand command; };

}  // namespace fenwold::commands::net
