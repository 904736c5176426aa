#pragma once

#include <variant>

// The `sirl` family's argument records, as the parser hands them over.
namespace fenwold::commands::sirl {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct SirlCommand {
  struct Status {};
  std::variant<Status> value{};
};

// The group record: the chosen subcommand.
struct SirlArgs { SirlCommand command; };

}  // namespace fenwold::commands::sirl
