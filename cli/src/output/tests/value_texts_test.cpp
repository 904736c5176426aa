#include "output/value_texts.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fenwold::output {
namespace {

TEST(ValueTexts, PriceAmountsKeepAtMostTwoDecimals) {
  struct Case {
    double amount;
    std::string expected;
  };
  const Case cases[] = {
      {4.50, "4.5 USD/1 kg"},   {12.00, "12 USD/1 kg"}, {0.125, "0.12 USD/1 kg"},
      {0.375, "0.38 USD/1 kg"}, {100, "100 USD/1 kg"},  {2.999, "3 USD/1 kg"},
      {0.001, "0 USD/1 kg"},    {1234.5678, "1234.57 USD/1 kg"}, {-0.5, "-0.5 USD/1 kg"},
      // The longest amount there is, all 309 digits of it.
      {std::numeric_limits<double>::max(),
       "17976931348623157081452742373170435679807056752584499659891747680315726078002853"
       "87605895586327668781715404589535143824642343213268894641827684675467035375169860"
       "49910576551282076245490090389328944075868508455133942304583236903222948165808559"
       "332123348274797826204144723168738177180919299881250404026184124858368"
       " USD/1 kg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_price({.amount = c.amount, .currency = "USD", .per_amount = 1,
                            .per_unit = "kg"}),
              c.expected)
        << c.amount;
  }
  EXPECT_EQ(format_price({.amount = 3, .currency = "EUR", .per_amount = 250, .per_unit = "g"}),
            "3 EUR/250 g");
}

TEST(ValueTexts, OfferTextPrefersANonBlankLabel) {
  EXPECT_EQ(quantity_offer_text({.total_amount = 5, .total_unit = "kg", .label = "  crate "}),
            "crate");
  EXPECT_EQ(quantity_offer_text({.total_amount = 5, .total_unit = "kg", .label = "   "}),
            "5 kg");
  EXPECT_EQ(quantity_offer_text({.total_amount = -2, .total_unit = "bunch"}), "-2 bunch");
  EXPECT_EQ(quantity_offer_text(
                {.total_amount = std::numeric_limits<std::int64_t>::min(), .total_unit = "g"}),
            "-9223372036854775808 g");
}

TEST(ValueTexts, RuntimeTargetNeedsATarget) {
  const std::optional<std::string> none;
  EXPECT_EQ(format_runtime_target(none, none), "");
  EXPECT_EQ(format_runtime_target("managed_instance", none), "");
  EXPECT_EQ(format_runtime_target(none, "default"), "default");
  EXPECT_EQ(format_runtime_target("managed_instance", "default"), "managed_instance default");
}

TEST(ValueTexts, CapitalisesOnlyALeadingAsciiLetter) {
  const std::pair<std::string, std::string> cases[] = {
      {"ready", "Ready"}, {"a", "A"}, {"", ""}, {"émile", "émile"}, {"9lives", "9lives"},
      {"Ready", "Ready"}, {"_x", "_x"},
  };
  for (const auto& [word, expected] : cases) {
    EXPECT_EQ(capitalize_ascii_word(word), expected) << word;
  }
}

TEST(ValueTexts, HumanisesMachineWords) {
  const std::pair<std::string, std::string> cases[] = {
      {"watch_only", "Watch Only"},
      {"already_submitted", "Already Submitted"},
      {"_x__y_", "X Y"},
      {"", ""},
      {"___", ""},
      {"pickup", "Pickup"},
  };
  for (const auto& [word, expected] : cases) {
    EXPECT_EQ(humanize_machine_label(word), expected) << word;
    EXPECT_EQ(humanize_delivery_method(word), expected) << word;
  }
}

TEST(ValueTexts, PushRowSkipsAbsentAndBlankValuesAndKeepsTheRest) {
  std::vector<FieldRow> rows;
  push_row(rows, "Signer mode", std::nullopt);
  push_row(rows, "Requested session", " \t ");
  push_row(rows, "Idempotency key", " key-1 ");
  EXPECT_EQ(rows, (std::vector<FieldRow>{{"Idempotency key", " key-1 "}}));
}

TEST(ValueTexts, PushPresentKeepsBlankValuesAndShowsTheRest) {
  const std::optional<std::string> absent;
  const std::optional<std::string> blank = " ";
  std::vector<PairRow> viewed;
  push_present(viewed, "auth mode", absent);
  push_present(viewed, "signer mode", blank);
  ASSERT_EQ(viewed.size(), 1u);
  EXPECT_EQ(viewed[0].label, "signer mode");
  EXPECT_EQ(viewed[0].value.data(), blank->data());  // the view's own text, not a copy

  std::vector<FieldRow> shown;
  push_present(shown, "bridge ready", std::optional<bool>{false}, yes_no);
  push_present(shown, "bridge enabled", std::optional<bool>{}, yes_no);
  EXPECT_EQ(shown, (std::vector<FieldRow>{{"bridge ready", "no"}}));
}

}  // namespace
}  // namespace fenwold::output
