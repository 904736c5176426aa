#pragma once

#include <optional>
#include <string>
#include <variant>

#include "cli/shared_args.hpp"

// The `sell` family's argument records, as the parser hands them over.
namespace fenwold::commands::sell {

struct SellAddArgs {
  std::string product{};
  std::optional<cli::Path> file{};
  std::optional<std::string> title{};
  std::optional<std::string> category{};
  std::optional<std::string> summary{};
  std::optional<std::string> pack{};
  std::optional<std::string> price_expr{};
  std::optional<std::string> stock{};
};

struct SellShowArgs {
  cli::Path file{};
};

struct SellRepriceArgs {
  cli::Path file{};
  std::string price_expr{};
};

struct SellRestockArgs {
  cli::Path file{};
  std::string available{};
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct SellCommand {
  struct Add { SellAddArgs args; };
  struct Show { SellShowArgs args; };
  struct Check {
    cli::ListingFileArgs args;
  };
  struct Publish {
    cli::ListingMutationArgs args;
  };
  struct Update {
    cli::ListingMutationArgs args;
  };
  struct Pause {
    cli::ListingMutationArgs args;
  };
  struct Reprice { SellRepriceArgs args; };
  struct Restock { SellRestockArgs args; };
  std::variant<Add, Show, Check, Publish, Update, Pause, Reprice, Restock> value{};
};

// The group record: the chosen subcommand.
struct SellArgs { SellCommand command; };

}  // namespace fenwold::commands::sell
