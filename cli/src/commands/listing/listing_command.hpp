#pragma once

#include <optional>
#include <string>
#include <variant>

#include "cli/shared_args.hpp"

// The `listing` family's argument records, as the parser hands them over.
namespace fenwold::commands::listing {

struct ListingNewArgs {
  std::optional<cli::Path> output{};
  std::optional<std::string> key{};
  std::optional<std::string> title{};
  std::optional<std::string> category{};
  std::optional<std::string> summary{};
  std::optional<std::string> bin_id{};
  std::optional<std::string> quantity_amount{};
  std::optional<std::string> quantity_unit{};
  std::optional<std::string> price_amount{};
  std::optional<std::string> price_currency{};
  std::optional<std::string> price_per_amount{};
  std::optional<std::string> price_per_unit{};
  std::optional<std::string> available{};
  std::optional<std::string> label{};
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct ListingCommand {
  struct New { ListingNewArgs args; };
  struct Validate {
    cli::ListingFileArgs args;
  };
  struct Get {
    cli::RecordKeyArgs args;
  };
  struct Publish {
    cli::ListingMutationArgs args;
  };
  struct Update {
    cli::ListingMutationArgs args;
  };
  struct Archive {
    cli::ListingMutationArgs args;
  };
  std::variant<New, Validate, Get, Publish, Update, Archive> value{};
};

// The group record: the chosen subcommand.
struct ListingArgs { ListingCommand command; };

}  // namespace fenwold::commands::listing
