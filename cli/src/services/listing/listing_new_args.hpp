#pragma once

#include <optional>
#include <string>

#include "cli/shared_args.hpp"

namespace fenwold::services::listing {

// The flags of `listing new`, which `sell add` fills from its own words:
// each value as given, absent to take the seller's default.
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

}  // namespace fenwold::services::listing
