#pragma once

#include <optional>
#include <string>
#include <variant>

// The `runtime` family's argument records, as the parser hands them over.
namespace fenwold::commands::runtime {

struct RuntimeTargetArgs {
  std::string runtime{};
  std::optional<std::string> instance{};
};

struct RuntimeConfigSetArgs {
  std::string runtime{};
  std::optional<std::string> instance{};
  std::string key{};
  std::string value{};
};

// `runtime config`: show or set one managed runtime's settings.
struct RuntimeConfigArgs {
  struct Show { RuntimeTargetArgs args; };
  struct Set { RuntimeConfigSetArgs args; };
  std::variant<Show, Set> value{};
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct RuntimeCommand {
  struct Install { RuntimeTargetArgs args; };
  struct Uninstall { RuntimeTargetArgs args; };
  struct Status { RuntimeTargetArgs args; };
  struct Start { RuntimeTargetArgs args; };
  struct Stop { RuntimeTargetArgs args; };
  struct Restart { RuntimeTargetArgs args; };
  struct Logs { RuntimeTargetArgs args; };
  struct Config { RuntimeConfigArgs args; };
  std::variant<Install, Uninstall, Status, Start, Stop, Restart, Logs, Config> value{};
};

// The group record: the chosen subcommand.
struct RuntimeArgs { RuntimeCommand command; };

}  // namespace fenwold::commands::runtime
