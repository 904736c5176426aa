/*
 * Checks the name handling and the rephrasing of finished listing results, the parts of the sell
 * work that need no draft on disk. The mutation cases rely on "none.toml" not existing in the
 * working directory, so that no product key is found.
 */
#include "commands/sell/sell_work.hpp"

#include <string>

#include <gtest/gtest.h>

namespace fenwold::commands::sell {
namespace {

TEST(SellProduct, KeyAndTitleComeFromTheProductName) {
  struct Case {
    std::string product;
    std::string key;
    std::string title;
  };
  // The two UTF-8 bytes of the leading umlaut count as separators and disappear. "iPhone" shows
  // that only the first letter is raised and the others keep their case.
  const Case cases[] = {
      {"Free-range Eggs (dozen)", "free-range-eggs-dozen", "Free Range Eggs Dozen"},
      {"\xC3\x84pfel", "pfel", "Pfel"},
      {"-x-", "x", "X"},
      {"iPhone case", "iphone-case", "IPhone Case"},
      {"?!", "", ""},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(product_key_of(item.product), item.key) << item.product;
    EXPECT_EQ(title_of(item.product), item.title) << item.product;
  }
}

// The operation is fixed as "archive"; the label passed to sell_mutation_from_listing decides the
// sell wording.
services::listing::ListingMutationView listing_view(std::string state,
                                                    std::vector<std::string> actions) {
  return {.state = services::listing::ListingMutationStatus::of_word(state),
          .operation = "archive",
          .source = "s",
          .file = "none.toml",
          .listing_addr = "30402:ab:L",
          .job_id = "job-1",
          .job_status = "published",
          .actions = std::move(actions)};
}

TEST(SellMutation, SuggestionsArePhrasedAsSellCommands) {
  const SellMutationView dry = sell_mutation_from_listing(
      listing_view("dry_run", {"fenwold listing archive none.toml", "fenwold account new"}),
      "none.toml", "pause");
  EXPECT_EQ(dry.actions,
            (std::vector<std::string>{"fenwold sell pause none.toml", "fenwold account create"}));
  EXPECT_EQ(dry.publish_mode, "runtime_bridge");
  EXPECT_EQ(dry.product_key, std::nullopt);

  // Without a readable draft there is no product key, so no suggestion.
  const SellMutationView published = sell_mutation_from_listing(
      listing_view("published", {"fenwold job get job-1"}), "none.toml", "publish");
  // The job suggestion is gone as well: a published listing counts as taken, which discards the
  // service's actions.
  EXPECT_TRUE(published.actions.empty());
  EXPECT_EQ(published.job_id, "job-1");

  const SellMutationView accepted = sell_mutation_from_listing(
      listing_view("accepted", {"fenwold job get job-1", "fenwold job watch job-1"}), "none.toml",
      "update");
  // An accepted job is not yet taken, so its suggestions survive and, matching no rewrite, stay as
  // they were.
  EXPECT_EQ(accepted.actions,
            (std::vector<std::string>{"fenwold job get job-1", "fenwold job watch job-1"}));
}

}  // namespace
}  // namespace fenwold::commands::sell
