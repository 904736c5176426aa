#pragma once

#include <variant>

// The `rpc` family's argument records, as the parser hands them over.
namespace fenwold::commands::rpc {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct RpcCommand {
  struct Status {};
  struct Sessions {};
  std::variant<Status, Sessions> value{};
};

// The group record: the chosen subcommand.
struct RpcArgs { RpcCommand command; };

}  // namespace fenwold::commands::rpc
