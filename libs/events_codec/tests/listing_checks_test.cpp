/*
 * Checks which error the listing encoder reports first and which odd listings it still accepts.
 * Each table row takes a fresh valid listing, spoils it and compares the single error that comes
 * back. Many rows add a second fault that belongs to a later check, so the row also fixes the
 * order of the checks: kind, d tag, primary bin id, presence of bins, farm, resource area, plot,
 * the bins themselves and then the discounts. Moving a check in the encoder therefore breaks rows
 * here even if every rule stays the same.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "fenwold_events_codec/listing/encode.hpp"
#include "fenwold_events_codec/listing/tags.hpp"
#include "listing_support.hpp"

namespace fenwold_events_codec::listing {
namespace {

using namespace listing_support;
using error::EventEncodeError;

EventEncodeError empty(std::string_view field) {
  return EventEncodeError::EmptyRequiredField{field};
}

EventEncodeError invalid(std::string_view field) {
  return EventEncodeError::InvalidField{field};
}

// A listing that encodes is itself a failure here. The Json error returned in that case is only a
// filler, and ADD_FAILURE keeps the test failing even where Json is the expected error.
EventEncodeError encode_error(const FenwoldListing& listing) {
  const auto parts = encode::to_wire_parts_with_kind(listing, 30402);
  if (parts) {
    ADD_FAILURE() << "encoded without error";
    return EventEncodeError::Json{};
  }
  return parts.error();
}

// `change` spoils a valid listing in place. The lambdas in the tables capture nothing, which is
// what lets them convert to a plain function pointer.
struct Case {
  std::string_view what;
  void (*change)(FenwoldListing&);
  EventEncodeError error;
};

TEST(ListingChecks, KindIsCheckedFirst) {
  const FenwoldListing blank;
  for (std::uint32_t kind : {0u, 30401u, 30404u, 30340u}) {
    EXPECT_EQ(encode::to_wire_parts_with_kind(blank, kind).error(),
              EventEncodeError(EventEncodeError::InvalidKind{kind}));
  }
  // 30403 is an accepted kind, so the blank listing gets past the kind check and fails at its d
  // tag.
  EXPECT_EQ(encode::to_wire_parts_with_kind(blank, 30403).error(), empty("d"));
  const auto listing = encode::to_wire_parts_with_kind(valid_listing(), 30402);
  const auto draft = encode::to_wire_parts_with_kind(valid_listing(), 30403);
  ASSERT_TRUE(listing.has_value() && draft.has_value());
  EXPECT_EQ(listing->kind, 30402u);
  EXPECT_EQ(draft->kind, 30403u);
  // The kind changes nothing but the kind field: tags and content are the same for 30402 and
  // 30403.
  EXPECT_EQ(listing->tags, draft->tags);
  EXPECT_EQ(listing->content, draft->content);
}

TEST(ListingChecks, RecordChecksInOrder) {
  const Case cases[] = {
      {"blank d tag",
       [](FenwoldListing& l) {
         l.d_tag = " ";
         l.bins.clear();
       },
       empty("d")},
      {"d tag with a trailing blank",
       [](FenwoldListing& l) {
         // The d tag is not trimmed before the test, so 22 characters and a blank are invalid
         // rather than empty. The empty primary bin id would be the next error.
         l.d_tag += " ";
         l.primary_bin_id = "";
       },
       invalid("d")},
      {"d tag of 21 characters", [](FenwoldListing& l) { l.d_tag.pop_back(); },
       invalid("d")},
      {"blank primary bin id",
       [](FenwoldListing& l) {
         l.primary_bin_id = "\t";
         l.bins.clear();
       },
       empty("primary_bin_id")},
      {"no bins",
       [](FenwoldListing& l) {
         // The farm key is blank too, but missing bins are reported before the farm is looked at.
         l.bins.clear();
         l.farm.pubkey = "";
       },
       empty("bins")},
      {"blank farm key",
       [](FenwoldListing& l) {
         l.farm.pubkey = " ";
         l.farm.d_tag = "";
       },
       empty("farm.pubkey")},
      {"blank farm d tag", [](FenwoldListing& l) { l.farm.d_tag = ""; },
       empty("farm.d_tag")},
      {"invalid farm d tag",
       [](FenwoldListing& l) {
         l.farm.d_tag = "farm";
         // The blank resource area would fail as well; it shows that the farm d tag is judged
         // first.
         l.resource_area =
             fenwold_events::resource_area::FenwoldResourceAreaRef{"", ""};
       },
       invalid("farm.d_tag")},
      {"blank resource-area key",
       [](FenwoldListing& l) {
         l.resource_area =
             fenwold_events::resource_area::FenwoldResourceAreaRef{"", ""};
         l.plot = fenwold_events::plot::FenwoldPlotRef{"", ""};
       },
       empty("resource_area.pubkey")},
      {"blank resource-area d tag",
       [](FenwoldListing& l) {
         l.resource_area =
             fenwold_events::resource_area::FenwoldResourceAreaRef{"rk", " "};
       },
       empty("resource_area.d_tag")},
      {"invalid resource-area d tag",
       [](FenwoldListing& l) {
         // A trailing line feed spoils an otherwise valid d tag, just as a trailing blank does.
         l.resource_area =
             fenwold_events::resource_area::FenwoldResourceAreaRef{
                 "rk", other_d_tag + "\n"};
       },
       invalid("resource_area.d_tag")},
      {"blank plot key",
       [](FenwoldListing& l) {
         // The blank bin id shows that the plot is checked before the contents of the bins,
         // although the presence of bins was tested much earlier.
         l.plot = fenwold_events::plot::FenwoldPlotRef{"", other_d_tag};
         l.bins.front().bin_id = "";
       },
       empty("plot.pubkey")},
      {"blank plot d tag",
       [](FenwoldListing& l) {
         l.plot = fenwold_events::plot::FenwoldPlotRef{"pk", ""};
       },
       empty("plot.d_tag")},
      {"invalid plot d tag",
       [](FenwoldListing& l) {
         l.plot = fenwold_events::plot::FenwoldPlotRef{"pk", "x"};
       },
       invalid("plot.d_tag")},
  };
  for (const Case& c : cases) {
    FenwoldListing listing = valid_listing();
    c.change(listing);
    EXPECT_EQ(encode_error(listing), c.error) << c.what;
  }
}

TEST(ListingChecks, BinChecksInOrder) {
  using fenwold_core::unit::FenwoldCoreUnit;
  const Case cases[] = {
      {"blank bin id",
       [](FenwoldListing& l) {
         l.bins.front().bin_id = " ";
         l.bins.front().quantity.unit = FenwoldCoreUnit::MassKg;
       },
       empty("bin_id")},
      {"price per kg",
       [](FenwoldListing& l) {
         // Price and quantity agree on kg, yet the price is refused: it must be given per gram,
         // the canonical unit of mass.
         l.bins.front().price_per_canonical_unit.quantity.unit =
             FenwoldCoreUnit::MassKg;
         l.bins.front().quantity.unit = FenwoldCoreUnit::MassKg;
       },
       empty("bin.price_per_canonical_unit")},
      {"price per 2 g",
       [](FenwoldListing& l) {
         // The unit is right but the amount is not one, which the same rule forbids.
         l.bins.front().price_per_canonical_unit.quantity.amount = dec("2");
       },
       empty("bin.price_per_canonical_unit")},
      {"display price without its unit",
       [](FenwoldListing& l) {
         // A display price and its unit must come together, and the error names the one that is
         // absent. The row that sets only the unit is the mirror case.
         l.bins.front().display_price = {dec("5"), currency("USD")};
         l.bins.front().quantity.unit = FenwoldCoreUnit::MassKg;
       },
       empty("bin.display_price_unit")},
      {"display price in another currency",
       [](FenwoldListing& l) {
         // The unit price is in USD, and the display price must use the same currency.
         l.bins.front().display_price = {dec("5"), currency("EUR")};
         l.bins.front().display_price_unit = FenwoldCoreUnit::MassKg;
       },
       empty("bin.display_price")},
      {"display price unit without a price",
       [](FenwoldListing& l) {
         l.bins.front().display_price_unit = FenwoldCoreUnit::MassKg;
       },
       empty("bin.display_price")},
      {"quantity in kg",
       [](FenwoldListing& l) {
         // The display amount lacks its unit too, but the quantity unit is judged before the
         // display pair.
         l.bins.front().quantity.unit = FenwoldCoreUnit::MassKg;
         l.bins.front().display_amount = dec("1");
       },
       empty("bin.quantity")},
      {"display amount without its unit",
       [](FenwoldListing& l) { l.bins.front().display_amount = dec("0.5"); },
       empty("bin.display_unit")},
      {"display unit without an amount",
       [](FenwoldListing& l) {
         l.bins.front().display_unit = FenwoldCoreUnit::MassKg;
       },
       empty("bin.display_amount")},
      {"primary bin in each priced per g",
       [](FenwoldListing& l) {
         // Three pieces priced per gram: each unit is canonical by itself, but the two do not
         // match, which the primary bin does not allow.
         l.bins.front().quantity = {dec("3"), FenwoldCoreUnit::Each,
                                    std::nullopt};
       },
       empty("bin.price_per_canonical_unit")},
      {"primary bin checked before the bins listed ahead of it",
       [](FenwoldListing& l) {
         // The bins are now B and A, with A still the primary one. B loses its id, yet the error
         // comes from the display unit of A.
         l.bins.insert(l.bins.begin(),
                       bin("B", "1", FenwoldCoreUnit::Each, "1"));
         l.bins.front().bin_id = "";
         l.bins.back().display_unit = FenwoldCoreUnit::MassLb;
       },
       empty("bin.display_amount")},
  };
  for (const Case& c : cases) {
    FenwoldListing listing = valid_listing();
    c.change(listing);
    EXPECT_EQ(encode_error(listing), c.error) << c.what;
  }
}

TEST(ListingChecks, MismatchedDimensionsPassOnANonPrimaryBin) {
  FenwoldListing listing = valid_listing();
  FenwoldListingBin eggs = bin("E", "3", FenwoldCoreUnit::Each, "0.5");
  // The same mismatch of pieces and grams as in the table above, but on a bin that is not the
  // primary one, where it passes.
  eggs.price_per_canonical_unit.quantity.unit = FenwoldCoreUnit::MassG;
  listing.bins.push_back(eggs);
  const auto tags =
      tags::listing_tags_with_options(listing, tags::ListingTagOptions{});
  ASSERT_TRUE(tags.has_value()) << tags.error().message();
  // Nothing follows the bins in this listing, so the last tag is the last one of bin E. It would
  // be a "price" tag if E were the primary bin.
  EXPECT_EQ(tags->at(tags->size() - 1),
            (wire::Tag{"fenwold:price", "E", "0.5", "USD", "1", "g"}));
}

TEST(ListingChecks, PriceQuantityOfOneIsComparedByValue) {
  FenwoldListing listing = valid_listing();
  // 1.00 counts as one although its text differs, and the tag shows it as "1".
  listing.bins.front().price_per_canonical_unit.quantity.amount = dec("1.00");
  const auto tags =
      tags::listing_tags_with_options(listing, tags::ListingTagOptions{});
  ASSERT_TRUE(tags.has_value()) << tags.error().message();
  EXPECT_NE(std::ranges::find(*tags, wire::Tag{"fenwold:price", "A", "0.01",
                                               "USD", "1", "g"}),
            tags->end());
}

TEST(ListingChecks, DiscountThatCannotBeJsonFailsAfterTheBins) {
  FenwoldListing listing = valid_listing();
  // C3 opens a two-byte UTF-8 sequence that "(" cannot continue, so the bin id is not valid UTF-8
  // and has no JSON form.
  listing.discounts = std::vector<fenwold_core::discount::FenwoldCoreDiscount>{
      {fenwold_core::discount::FenwoldCoreDiscountScope::Bin,
       fenwold_core::discount::FenwoldCoreDiscountBinCount{"\xC3(", 2},
       fenwold_core::percent::FenwoldCorePercent{dec("5")}}};
  EXPECT_EQ(encode_error(listing), EventEncodeError(EventEncodeError::Json{}));
  // With a bin fault added to the same listing, the bin error takes the place of the JSON one.
  listing.bins.front().display_unit = FenwoldCoreUnit::MassLb;
  EXPECT_EQ(encode_error(listing), empty("bin.display_amount"));
}

}  // namespace
}  // namespace fenwold_events_codec::listing
