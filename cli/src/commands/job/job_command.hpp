#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "cli/shared_args.hpp"

// The `job` family's argument records, as the parser hands them over.
namespace fenwold::commands::job {

struct JobWatchArgs {
  std::string key{};
  std::optional<std::size_t> frames{};
  std::uint64_t interval_ms = 0;
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct JobCommand {
  struct List {};
  struct Get {
    cli::RecordKeyArgs args;
  };
  struct Watch { JobWatchArgs args; };
  std::variant<List, Get, Watch> value{};
};

// The group record: the chosen subcommand.
struct JobArgs { JobCommand command; };

}  // namespace fenwold::commands::job
