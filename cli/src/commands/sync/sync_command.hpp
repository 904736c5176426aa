#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>

// The `sync` family's argument records, as the parser hands them over.
namespace fenwold::commands::sync {

struct SyncWatchArgs {
  std::size_t frames = 0;
  std::uint64_t interval_ms = 0;
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct SyncCommand {
  struct Status {};
  struct Pull {};
  struct Push {};
  struct Watch { SyncWatchArgs args; };
  std::variant<Status, Pull, Push, Watch> value{};
};

// The group record: the chosen subcommand.
struct SyncArgs { SyncCommand command; };

}  // namespace fenwold::commands::sync
