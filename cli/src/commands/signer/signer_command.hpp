#pragma once

#include <variant>

// The `signer` family's argument records, as the parser hands them over.
namespace fenwold::commands::signer {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct SignerCommand {
  struct Status {};
  std::variant<Status> value{};
};

// The group record: the chosen subcommand.
struct SignerArgs { SignerCommand command; };

}  // namespace fenwold::commands::signer
