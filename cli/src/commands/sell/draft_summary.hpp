#pragma once

#include <optional>
#include <string>

#include "services/listing/draft_document.hpp"

// A draft in the few words the sell views show.
namespace fenwold::commands::sell {

// Each text is absent when the draft fields it needs are blank.
struct DraftSummary {
  std::optional<std::string> product_key{};
  std::optional<std::string> title{};
  std::optional<std::string> category{};
  std::optional<std::string> offer{};  // the label, else "1000 g"
  std::optional<std::string> price{};  // "4.5 USD/dozen", "10 USD/kg", "3 USD/500 g"
  std::optional<std::string> stock{};  // "25 available"
  std::optional<std::string> delivery_method{};
  std::optional<std::string> location_primary{};
  friend bool operator==(const DraftSummary&, const DraftSummary&) = default;
};

DraftSummary summarize_draft(const services::listing::ListingDraftDocument& draft);

}  // namespace fenwold::commands::sell
