/*
 * Pins down how quantity and price expressions are read, which message each refusal gives, and how
 * a draft is summarised for display. The tests are tables of cases run through the free functions,
 * with the input text attached to parser failures. The parser keeps amounts as typed, while the
 * summary shortens them.
 */
#include "commands/sell/sell_expressions.hpp"

#include <string>

#include <gtest/gtest.h>

#include "commands/sell/draft_summary.hpp"

namespace fenwold::commands::sell {
namespace {

// A lone unit means an amount of 1, and units are lower-cased while the label keeps the trimmed
// text as typed. The word dozen is special: it becomes 12 each, with a lower-case label.
TEST(QuantityExpression, ReadsAmountsUnitsAndDozen) {
  struct Case {
    std::string text;
    ParsedQuantityExpr parsed;
  };
  const Case cases[] = {
      {"1 KG", {"1", "kg", "1 KG"}},
      {" kg ", {"1", "kg", "kg"}},
      {"500 g bag", {"500", "g", "500 g bag"}},
      {"2 Kilograms", {"2", "kilograms", "2 Kilograms"}},
      {"0.5\tl", {"0.5", "l", "0.5\tl"}},
      {"DoZeN", {"12", "each", "dozen"}},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(parse_quantity_expr(item.text).value(), item.parsed) << item.text;
  }
}

// "a dozen" is refused over `a`, since a first word that is no number is taken as the unit.
TEST(QuantityExpression, RefusalsNameTheFault) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"  ", "quantity expression must not be empty"},
      {"12", "quantity expression must include a unit, for example `1 kg`"},
      {"Bunch", "quantity expression uses unsupported unit `bunch`"},
      {"a dozen", "quantity expression uses unsupported unit `a`"},
  };
  // error() is called without asking first, so each row must be one the parser really refuses.
  for (const Case& item : cases) {
    EXPECT_EQ(parse_quantity_expr(item.text).error().message(), item.message) << item.text;
  }
}

// Currencies are upper-cased, blanks around the slash are ignored, and a unit without an amount
// means per 1.
TEST(PriceExpression, ReadsAmountCurrencyAndPer) {
  struct Case {
    std::string text;
    ParsedPriceExpr parsed;
  };
  const Case cases[] = {
      {"10 USD/kg", {"10", "USD", "1", "kg"}},
      {"10 usd/kg", {"10", "USD", "1", "kg"}},
      {"4.50 eur / dozen", {"4.50", "EUR", "12", "each"}},
      {"4.50 usd/dozen", {"4.50", "USD", "12", "each"}},
      {"3 USD/500 g", {"3", "USD", "500", "g"}},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(parse_price_expr(item.text).value(), item.parsed) << item.text;
  }
}

// In "10 XX/bunch" both currency and unit are unsupported, and the unit is named: the part after
// the slash is judged first.
TEST(PriceExpression, RefusalsNameTheFault) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"", "price expression must not be empty"},
      {"10USD/kg", "price expression must look like `10 USD/kg`"},
      {"ten USD/kg", "price amount must be a valid decimal value"},
      {"10 USD kg", "price expression must include a `/`, for example `10 USD/kg`"},
      {"10 USD/", "quantity expression must not be empty"},
      {"10 US/kg", "price expression uses unsupported currency `US`"},
      {"10 XX/bunch", "quantity expression uses unsupported unit `bunch`"},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(parse_price_expr(item.text).error().message(), item.message) << item.text;
  }
}

// The padded key and empty category are deliberate input: the test below expects "eggs" and no
// category.
services::listing::ListingDraftDocument summary_draft(services::listing::ListingDraftPrimaryBin bin,
                                                      std::string available = "25") {
  services::listing::ListingDraftDocument draft;
  draft.product = {" eggs ", "Eggs", "", "x"};
  draft.primary_bin = std::move(bin);
  draft.inventory.available = std::move(available);
  draft.delivery.method = "local_delivery";
  return draft;
}

TEST(DraftSummary, DescribesOfferPriceAndStock) {
  struct Case {
    services::listing::ListingDraftPrimaryBin bin;
    std::string available;
    std::optional<std::string> offer;
    std::optional<std::string> price;
    std::optional<std::string> stock;
  };
  // The label wins over amount and unit as the offer. It also serves as the price's unit when the
  // per amount equals the pack numerically, so "12" and "12.0" both give "4.5 USD/dozen". A per
  // amount of "1" is dropped from the text, while "1.0" shows as "1 kg". Stock that is no number
  // passes through, blank stock gives none, and a missing amount or currency removes the offer or
  // price.
  const Case cases[] = {
      {{"b", "12", "each", "4.50", "usd", "12", "each", "dozen"}, "25", "dozen",
       "4.5 USD/dozen", "25 available"},
      {{"b", "12", "each", "4.50", "usd", "12.0", "each", "dozen"}, "25", "dozen",
       "4.5 USD/dozen", "25 available"},
      {{"b", "1000.00", "g", "10", "USD", "1", "kg", ""}, "lots", "1000 g", "10 USD/kg",
       "lots available"},
      {{"b", "1", "kg", "10", "USD", "1.0", "kg", ""}, " ", "1 kg", "10 USD/1 kg", std::nullopt},
      {{"b", "500", "g", "3", "USD", "500", "g", ""}, "40.0", "500 g", "3 USD/500 g",
       "40 available"},
      {{"b", "", "g", "3", "", "500", "g", ""}, "1", std::nullopt, std::nullopt, "1 available"},
  };
  for (const Case& item : cases) {
    const DraftSummary summary = summarize_draft(summary_draft(item.bin, item.available));
    EXPECT_EQ(summary.offer, item.offer);
    EXPECT_EQ(summary.price, item.price);
    EXPECT_EQ(summary.stock, item.stock);
    EXPECT_EQ(summary.product_key, "eggs");
    EXPECT_EQ(summary.category, std::nullopt);
    EXPECT_EQ(summary.delivery_method, "local_delivery");
    EXPECT_EQ(summary.location_primary, std::nullopt);
  }
}

}  // namespace
}  // namespace fenwold::commands::sell
