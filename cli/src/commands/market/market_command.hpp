#pragma once

#include <variant>

#include "cli/shared_args.hpp"

// The `market` family's argument records, as the parser hands them over.
namespace fenwold::commands::market {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct MarketCommand {
  struct Update {};
  struct Search {
    cli::FindArgs args;
  };
  struct View {
    cli::RecordKeyArgs args;
  };
  std::variant<Update, Search, View> value{};
};

// The group record: the chosen subcommand.
struct MarketArgs { MarketCommand command; };

}  // namespace fenwold::commands::market
