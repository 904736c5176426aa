#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fenwold_events/listing_bin.hpp>
#include <fenwold_events_codec/wire.hpp>

#include "listing_tag_values.hpp"

namespace fenwold_trade::listing::bin_drafts {

// A bin while its tags are read: quantity and price absent until their tag
// comes.
struct BinDraft {
  std::string bin_id;
  std::optional<fenwold_core::quantity::FenwoldCoreQuantity> quantity;
  std::optional<fenwold_core::quantity_price::FenwoldCoreQuantityPrice> price;
  std::optional<fenwold_core::decimal::FenwoldCoreDecimal> display_amount;
  std::optional<fenwold_core::unit::FenwoldCoreUnit> display_unit;
  std::optional<std::string> display_label;
  std::optional<fenwold_core::money::FenwoldCoreMoney> display_price;
  std::optional<fenwold_core::unit::FenwoldCoreUnit> display_price_unit;
};

// One draft per bin id, kept in the order each id first appeared in a
// "fenwold:bin" or "fenwold:price" tag.
class BinDrafts {
 public:
  // ["fenwold:bin", id, amount, unit] with, optionally, a label, or display
  // amount and unit, or display amount, unit and label.
  tag_values::Parsed<void> read_bin_tag(const fenwold_events_codec::wire::Tag& tag);

  // ["fenwold:price", id, amount, currency, per-amount, per-unit] with,
  // optionally, display price amount and unit.
  tag_values::Parsed<void> read_price_tag(const fenwold_events_codec::wire::Tag& tag);

  // The bins in first-appearance order; each needs both tags, and its price
  // must be per its quantity's unit.
  tag_values::Parsed<std::vector<fenwold_events::listing::FenwoldListingBin>> finish()
      const;

 private:
  // The draft with exactly this id, appended when new.
  BinDraft& upsert_bin(const std::string& bin_id);

  std::vector<BinDraft> drafts_;
};

}  // namespace fenwold_trade::listing::bin_drafts
