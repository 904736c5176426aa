#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "cli/shared_args.hpp"

// The `order` family's argument records, as the parser hands them over.
namespace fenwold::commands::order {

struct OrderNewArgs {
  std::optional<std::string> listing{};
  std::optional<std::string> listing_addr{};
  std::optional<std::string> bin_id{};
  std::optional<std::uint32_t> bin_count{};
};

struct OrderSubmitArgs {
  std::string key{};
  bool watch = false;
  std::optional<std::string> idempotency_key{};
  std::optional<std::string> signer_session_id{};
};

struct OrderWatchArgs {
  std::string key{};
  std::optional<std::size_t> frames{};
  std::uint64_t interval_ms = 0;
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct OrderCommand {
  struct Create { OrderNewArgs args; };
  struct View {
    cli::RecordKeyArgs args;
  };
  struct List {};
  struct Submit { OrderSubmitArgs args; };
  struct Watch { OrderWatchArgs args; };
  struct Cancel {
    cli::RecordKeyArgs args;
  };
  struct History {};
  std::variant<Create, View, List, Submit, Watch, Cancel, History> value{};
};

// The group record: the chosen subcommand.
struct OrderArgs { OrderCommand command; };

}  // namespace fenwold::commands::order
