/*
 * Tests product search and lookup, the unique farm d_tag and the newest event time through
 * ReplicaSql on a migrated replica. Products go in through the fixture's add_product, and search
 * results are collected from the row callback into a vector. The expected ids also fix the order
 * of the results, by lower-cased title and then by id.
 */
#include "fenwold_replica_db/query.hpp"

#include <gtest/gtest.h>

#include "fenwold_replica_db/testing/replica_fixture.hpp"

namespace fenwold_replica_db::query {
namespace {

class ReplicaQueryTest : public testing::ReplicaFixture {
 protected:
  // Rows reach the callback one at a time. If the search fails partway, those already collected
  // are dropped and only the error is returned.
  std::expected<std::vector<ReplicaTradeProductSummaryRow>, fenwold_sql_core::SqlError> search(
      const std::vector<std::string>& terms) {
    std::vector<ReplicaTradeProductSummaryRow> rows;
    auto searched = ReplicaSql(executor()).trade_product_search(
        terms, [&](ReplicaTradeProductSummaryRow&& row) { rows.push_back(std::move(row)); });
    if (!searched) {
      return std::unexpected(std::move(searched).error());
    }
    return rows;
  }

  std::vector<std::string> search_ids(std::vector<std::string> terms) {
    auto rows = search(terms);
    EXPECT_TRUE(rows.has_value()) << rows.error().message();
    std::vector<std::string> ids;
    for (const auto& row : rows.value_or(std::vector<ReplicaTradeProductSummaryRow>{})) {
      // Strips the zero padding from the id, leaving the tag: 35 zeros and "2" become "2". A tag
      // must therefore not start with a zero.
      ids.push_back(row.id.substr(row.id.find_first_not_of('0')));
    }
    return ids;
  }
};

TEST_F(ReplicaQueryTest, SearchMatchesEveryTermInAnyOfFiveColumns) {
  add_product("1", "Eggs by the dozen", "fresh from the barn", "poultry");
  add_product("2", "Apple", "sweet", "fruit", "Fresh EGGS daily");
  add_product("3", "Free", "x", "open range");
  add_product("4", "500 grams of flour", "x", "grain");
  add_product("5", "abc", "x", "misc");
  add_product("6", "ÉCLAIR", "x", "bakery");
  add_product("7", "apple", "sweet", "fruit");
  add_product("8", "Plain", "a free range hen", "poultry");
  struct Case {
    std::vector<std::string> terms;
    std::vector<std::string> ids;
  };
  // For "eggs", product 1 matches by its title and product 2 by its notes. Product 2 comes first
  // because "apple" sorts before "eggs by the dozen". For "free" and "range", product 3 matches
  // through title and category, and product 8 finds both in its summary.
  const Case cases[] = {
      {{}, {}},
      {{"eggs"}, {"2", "1"}},              // notes count; order by lower(title)
      {{"EGGS"}, {"2", "1"}},              // LIKE itself folds ASCII letters
      {{"free", "range"}, {"3", "8"}},     // different columns may match different terms
      {{"free range"}, {"8"}},             // one term with a blank is one sequence
      {{"50%"}, {"4"}},                    // "%" inside a term is a wildcard
      {{"a_c"}, {"5"}},                    // so is "_"
      {{"éclair"}, {}},                    // the column side folds ASCII only
      {{"ÉCLAIR"}, {"6"}},                 // terms are matched as given: callers lower-case
      {{"clair"}, {"6"}},
      {{"apple"}, {"2", "7"}},             // equal lower-cased titles by id
  };
  for (const Case& c : cases) {
    EXPECT_EQ(search_ids(c.terms), c.ids) << (c.terms.empty() ? "" : c.terms.front());
  }
}

TEST_F(ReplicaQueryTest, PrimaryLocationIsTheSmallestNameOfTheLinkedLocations) {
  add_product("1", "linked twice");
  add_product("2", "named by place");
  add_product("3", "unlinked");
  // Empty arguments are stored as null and not as empty text, because COALESCE skips only nulls.
  // Location c thus falls through from its label to its gc_name.
  const auto location = [&](std::string_view tag, std::string_view label,
                            std::string_view gc_name) {
    run("INSERT INTO gcs_location (id, created_at, updated_at, d_tag, lat, lng, geohash, point, "
        "polygon, label, gc_name) VALUES (?, ?, ?, 'd', 1.0, 2.0, 'g', '', '', ?, ?)",
        "[\"" + id(tag) + "\",\"" + std::string(stamp) + "\",\"" + std::string(stamp) + "\"," +
            (label.empty() ? "null" : "\"" + std::string(label) + "\"") + "," +
            (gc_name.empty() ? "null" : "\"" + std::string(gc_name) + "\"") + "]");
  };
  location("a", "North Field", "");
  location("b", "Barn", "");
  location("c", "", "Springfield");
  // Each pair is a product id and a location id: product 1 gets a and b, product 2 gets c, and
  // product 3 stays without a link.
  run("INSERT INTO trade_product_location VALUES (?, ?), (?, ?), (?, ?)",
      "[\"" + id("1") + "\",\"" + id("a") + "\",\"" + id("1") + "\",\"" + id("b") + "\",\"" +
          id("2") + "\",\"" + id("c") + "\"]");
  // All three titles contain an "e" and sort in the order they were added, so the row indexes
  // below match products 1, 2 and 3.
  auto rows = search({"e"});
  ASSERT_TRUE(rows.has_value()) << rows.error().message();
  ASSERT_EQ(rows->size(), 3u);
  // "Barn" sorts before "North Field", and MIN keeps the smaller name. Grouping by product also
  // keeps the two links from producing two rows.
  EXPECT_EQ((*rows)[0].location_primary, "Barn");
  EXPECT_EQ((*rows)[1].location_primary, "Springfield");
  EXPECT_EQ((*rows)[2].location_primary, std::nullopt);
  EXPECT_EQ((*rows)[0].qty_amt, 12);
  EXPECT_EQ((*rows)[0].qty_avail, 5);
  EXPECT_EQ((*rows)[0].qty_label, std::nullopt);
  EXPECT_EQ((*rows)[0].price_amt, 4.5);
  EXPECT_EQ((*rows)[0].price_qty_amt, 1u);
}

TEST_F(ReplicaQueryTest, LookupMatchesIdOrKeyExactly) {
  add_product("1", "one");
  add_product("2", "two");
  // Product 2 now has product 1's id as its key, so one lookup value matches product 1 by id and
  // product 2 by key.
  run("UPDATE trade_product SET key = ? WHERE title = 'two'", "[\"" + id("1") + "\"]");
  auto rows = ReplicaSql(executor()).trade_product_lookup(id("1"));
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->size(), 2u);
  // The stored key is "key-1". SQL equality on text is case-sensitive here, unlike the LIKE used
  // by the search.
  EXPECT_TRUE(ReplicaSql(executor()).trade_product_lookup("KEY-1")->empty());
}

TEST_F(ReplicaQueryTest, AFractionalQuantityFailsTheWholeSearch) {
  add_product("1", "sound");
  // The quantity 2.5 can be stored but does not fit the record's integer member. Both titles
  // contain "o", so the search meets this row and fails, even though "sound" could be read.
  add_product("2", "broken", "s", "c", "", "2.5");
  auto rows = search({"o"});
  ASSERT_FALSE(rows.has_value());
  EXPECT_EQ(rows.error().kind(), fenwold_sql_core::SqlError::Kind::SerializationError);
}

TEST_F(ReplicaQueryTest, UniqueFarmDTagAndNewestEventTime) {
  ReplicaSql sql(executor());
  // The same call is made with no farm, one farm and two farms for the pubkey; a d_tag comes back
  // only in the middle case.
  EXPECT_EQ(*sql.farm_unique_d_tag_by_pubkey("pk"), std::nullopt);
  // With no event rows the result is an empty optional and not zero, so a caller can tell the two
  // apart.
  EXPECT_EQ(*sql.nostr_event_last_created_at(), std::nullopt);
  const std::string times = "'" + std::string(stamp) + "', '" + std::string(stamp) + "'";
  run("INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name) VALUES ('" + id("1") +
      "', " + times + ", 'dtag-one', 'pk', 'One')");
  EXPECT_EQ(*sql.farm_unique_d_tag_by_pubkey("pk"), "dtag-one");
  run("INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name) VALUES ('" + id("2") +
      "', " + times + ", 'dtag-two', 'pk', 'Two')");
  EXPECT_EQ(*sql.farm_unique_d_tag_by_pubkey("pk"), std::nullopt);
  // The largest time is inserted second, so neither the first nor the last row inserted would give
  // the expected 300.
  for (std::string_view at : {"100", "300", "200"}) {
    run("INSERT INTO nostr_event_state VALUES ('" + id(at) + "', " + times + ", 'k" +
        std::string(at) + "', 0, '" + key("1") + "', '', '" + key("2") + "', " +
        std::string(at) + ", 'h')");
  }
  EXPECT_EQ(*sql.nostr_event_last_created_at(), 300u);
}

}  // namespace
}  // namespace fenwold_replica_db::query
