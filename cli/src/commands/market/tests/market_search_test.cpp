// `market search` and `find` from the words a buyer types to the results
// and next steps, through the real search over a migrated replica: how the
// words become terms, how a stored product row becomes a result, and what
// the market suggests after it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "commands/market/find_results_writer.hpp"
#include "commands/market/find_work.hpp"
#include "commands/market/market_family.hpp"
#include "fake_environment.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold_replica_db/testing/replica_fixture.hpp"
#include "output/output_writer.hpp"

namespace fenwold::commands::market {
namespace {

namespace json = platform::json;
using cli::OutputFormat;
using fenwold::output::OutputConfig;
using fenwold::config::RuntimeConfig;
using fenwold::output::Verbosity;
using output::CommandOutcome;
using Words = std::vector<std::string>;

TEST(MarketSearchTerms, EachWordIsTrimmedAndLowerCasedAndKeptWhole) {
  struct Case {
    Words words;
    Words terms;
  };
  const Case cases[] = {
      {{}, {}},
      {{"Eggs"}, {"eggs"}},
      {{"  Eggs\t", "\nFREE\r\n"}, {"eggs", "free"}},
      {{"Free", "  Range  "}, {"free", "range"}},
      // A word holding blanks is one term, its inner blanks as typed.
      {{" Free  Range "}, {"free  range"}},
      // Blank words add nothing; order and repeats stay.
      {{" ", "\t\n", ""}, {}},
      {{"honey", "", "Eggs", "eggs"}, {"honey", "eggs", "eggs"}},
      // Unicode white space, not only ASCII blanks.
      {{"\u00a0\u3000K\u00c4SE\u2003\u0085", "\u2028"}, {"k\u00e4se"}},
      // Full case mapping: a dotted capital I becomes two code points, a
      // capital sigma that ends a word its final form.
      {{"\u00c9CLAIR"}, {"\u00e9clair"}},
      {{"\u0130stanbul"}, {"i\u0307stanbul"}},
      {{"\u039f\u0394\u039f\u03a3"}, {"\u03bf\u03b4\u03bf\u03c2"}},
      {{"\xf0\x9f\xa5\x9a \xe5\x8d\xb5"}, {"\xf0\x9f\xa5\x9a \xe5\x8d\xb5"}},
      // Quotes and SQL are text like any other: nothing is escaped or cut.
      {{"'; DROP TABLE trade_product; --"}, {"'; drop table trade_product; --"}},
      {{"\"Fresh\"", "O'Brien's", "back\\slash", "50%_"},
       {"\"fresh\"", "o'brien's", "back\\slash", "50%_"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalized_terms(c.words), c.terms)
        << (c.words.empty() ? std::string("(no words)") : c.words.front());
  }
}

// One product row as another writer of the replica stores it.
struct StoredProduct {
  std::string tag;  // ends the row's id; the row's key is "key-" and the tag
  std::string title;
  std::string summary = "s";
  std::optional<std::string> label{};
  std::optional<std::int64_t> stock{};
  double price = 4.5;
  std::optional<std::string> place{};  // the label of its one linked location
};

class MarketSearchTest : public fenwold_replica_db::testing::ReplicaFixture {
 protected:
  // The clock of every search; the replica's newest event is two minutes
  // older once `record_event` ran.
  static constexpr std::int64_t now = 1'800'000'000;

  MarketSearchTest() {
    config_.local.replica_db_path = path();
    config_.relay.urls = {"wss://a.example", "wss://b.example"};
    environment_.set_clock.set(platform::clock::TimePoint(std::chrono::seconds(now)));
  }

  void add(const StoredProduct& product) {
    const auto text_or_null = [](const std::optional<std::string>& text) {
      return text ? json::Value(*text) : json::Value();
    };
    run("INSERT INTO trade_product (id, created_at, updated_at, key, category, title, summary, "
        "process, lot, profile, year, qty_amt, qty_unit, qty_label, qty_avail, price_amt, "
        "price_currency, price_qty_amt, price_qty_unit, notes) VALUES (?, ?, ?, ?, 'poultry', ?, "
        "?, 'p', 'l', 'pr', 2026, 12, 'each', ?, ?, ?, 'USD', 1, 'dozen', NULL)",
        json::write_compact(json::Value(json::Array{
            json::Value(id(product.tag)), json::Value(stamp), json::Value(stamp),
            json::Value("key-" + product.tag), json::Value(product.title),
            json::Value(product.summary), text_or_null(product.label),
            product.stock ? json::Value(*product.stock) : json::Value(),
            json::Value(product.price)})));
    if (product.place) {
      const std::string location = id("loc-" + product.tag);
      run("INSERT INTO gcs_location (id, created_at, updated_at, d_tag, lat, lng, geohash, point, "
          "polygon, label) VALUES (?, ?, ?, 'd', 1.0, 2.0, 'g', '', '', ?)",
          json::write_compact(json::Value(json::Array{json::Value(location), json::Value(stamp),
                                                      json::Value(stamp),
                                                      json::Value(*product.place)})));
      run("INSERT INTO trade_product_location VALUES (?, ?)",
          json::write_compact(
              json::Value(json::Array{json::Value(id(product.tag)), json::Value(location)})));
    }
  }

  void record_event() {
    run("INSERT INTO nostr_event_state VALUES ('" + id("e") + "', '" + std::string(stamp) +
        "', '" + std::string(stamp) + "', 'k', 0, '" + key("1") + "', '', '" + key("2") + "', " +
        std::to_string(now - 120) + ", 'h')");
  }

  std::expected<FindView, error::RuntimeError> search_replica(const Words& words,
                                                               OutputConfig output = {}) {
    config_.output = output;
    FindResultsWriter results(config_.output, streamed_);
    auto view = search(config_, environment_.clock(), cli::FindArgs{words}, results);
    if (view) {
      set_search_next_steps(*view);
    }
    return view;
  }

  // The product keys a search finds, one a line, as quiet output lists them.
  std::string found_keys(const Words& words) {
    auto view = search_replica(words, {.verbosity = Verbosity::Quiet});
    EXPECT_TRUE(view.has_value()) << view.error().message();
    return view ? view->results.texts.keys.joined() : "";
  }

  RuntimeConfig config_{};
  fenwold::config::testing::FakeEnvironment environment_{};
  output::TextWriter streamed_{};  // NDJSON lines that went out during a search
};

TEST_F(MarketSearchTest, TypedTextIsOnlyEverMatchedNeverPartOfTheStatement) {
  add({.tag = "1", .title = "Grandma's \"best\" jam"});
  add({.tag = "2", .title = "back\\slash honey"});
  add({.tag = "3", .title = "Duck eggs"});
  add({.tag = "4", .title = "caf\u00e9 au lait"});
  struct Case {
    Words words;
    std::string keys;
  };
  const Case cases[] = {
      {{"'; DROP TABLE trade_product; --"}, ""},
      {{"' OR '1'='1"}, ""},
      {{"x') OR 1=1 --"}, ""},
      {{"\"BEST\""}, "key-1\n"},
      {{"grandma's", "JAM"}, "key-1\n"},
      {{"BACK\\SLASH"}, "key-2\n"},
      {{"  DUCK ", "Eggs"}, "key-3\n"},
      {{"duck eggs"}, "key-3\n"},
      {{"eggs duck"}, ""},
      // A typed non-ASCII capital is folded to meet its stored lower-case
      // form, which the column's ASCII-only fold leaves as it is.
      {{"CAF\u00c9"}, "key-4\n"},
      // Every product is still there after all of the above.
      {{"key-"}, "key-2\nkey-4\nkey-3\nkey-1\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(found_keys(c.words), c.keys) << c.words.front();
  }
}

TEST_F(MarketSearchTest, AResultIsItsRowAsStoredWithBlankOptionalsLeftOut) {
  record_event();
  add({.tag = "1",
       .title = "  Duck eggs ",
       .summary = "  Blue shells \n",
       .label = " half dozen ",
       .stock = 5,
       .price = 1234.5678,
       .place = " Barn "});
  add({.tag = "2", .title = "Hen eggs", .summary = " \t", .label = "   ", .stock = 0,
       .price = 3, .place = "  "});
  add({.tag = "3", .title = "apple eggs", .summary = ""});
  auto view = search_replica({"EGGS"}, {.format = OutputFormat::Ndjson});
  ASSERT_TRUE(view.has_value()) << view.error().message();
  const std::string provenance =
      R"("provenance":{"origin":"local_replica.trade_product","freshness":"synced 2m ago",)"
      R"("relay_count":2}})";
  // Rows come as the replica orders them: by lower-cased title, the blanks
  // before a title included.
  EXPECT_EQ(
      view->results.texts.lines.joined(),
      R"({"id":")" + id("1") +
          R"(","product_key":"key-1","title":"  Duck eggs ","category":"poultry",)"
          R"("summary":"Blue shells","location_primary":"Barn",)"
          R"("available":{"total_amount":12,"total_unit":"each","label":"half dozen",)"
          R"("available_amount":5},)"
          R"("price":{"amount":1234.5678,"currency":"USD","per_amount":1,"per_unit":"dozen"},)" +
          provenance + "\n" + R"({"id":")" + id("3") +
          R"(","product_key":"key-3","title":"apple eggs","category":"poultry",)"
          R"("available":{"total_amount":12,"total_unit":"each"},)"
          R"("price":{"amount":4.5,"currency":"USD","per_amount":1,"per_unit":"dozen"},)" +
          provenance + "\n" + R"({"id":")" + id("2") +
          R"(","product_key":"key-2","title":"Hen eggs","category":"poultry",)"
          R"("available":{"total_amount":12,"total_unit":"each","available_amount":0},)"
          R"("price":{"amount":3.0,"currency":"USD","per_amount":1,"per_unit":"dozen"},)" +
          provenance + "\n");
  EXPECT_EQ(view->count, 3u);
  ASSERT_TRUE(view->results.first.has_value());
  EXPECT_EQ(view->results.first->product_key, "key-1");
}

TEST_F(MarketSearchTest, TheViewTellsWhatWasSearchedAndWhatToDoWhenNothingMatched) {
  add({.tag = "1", .title = "Duck eggs"});
  struct Case {
    Words words;
    bool synced;
    std::string query;
    std::vector<std::string> actions;
  };
  const Case cases[] = {
      {{"Free", "  Range  "}, false, "Free   Range  ", {"fenwold sync status"}},
      {{"Free", "  Range  "}, true, "Free   Range  ", {}},
      {{" ", "\t"}, false, "  \t", {"fenwold sync status"}},
      {{}, true, "", {}},
  };
  for (const Case& c : cases) {
    if (c.synced) record_event();
    auto view = search_replica(c.words);
    ASSERT_TRUE(view.has_value()) << view.error().message();
    EXPECT_EQ(view->state, FindState::empty) << c.query;
    EXPECT_EQ(view->query, c.query);
    EXPECT_EQ(view->count, 0u);
    EXPECT_EQ(view->reason, "no local market results matched `" + c.query + "`");
    EXPECT_EQ(view->actions, c.actions) << c.query;
    EXPECT_EQ(view->freshness.display, c.synced ? "synced 2m ago" : "never synced");
    EXPECT_EQ(view->relay_count, 2u);
    EXPECT_EQ(view->source, "local replica \u00b7 local first");
    EXPECT_FALSE(view->pemb.has_value());
    run("DELETE FROM nostr_event_state");
  }
}

TEST_F(MarketSearchTest, AFileThatIsNoReplicaIsAnErrorNotAnUnreadyView) {
  config_.local.replica_db_path = path().parent_path() / "notes.sqlite";
  std::ofstream(config_.local.replica_db_path) << "not a database, just text\n";
  auto view = search_replica({"eggs"});
  ASSERT_FALSE(view.has_value());
  EXPECT_EQ(view.error().kind(), error::RuntimeError::Kind::ReplicaSql);
  const MarketResult searched =
      run_search(config_, environment_, cli::FindArgs{{"eggs"}});
  ASSERT_FALSE(searched.has_value());
  EXPECT_EQ(searched.error().kind(), error::RuntimeError::Kind::ReplicaSql);
}

// What `find` or `market search` answered: its search view, when it chose
// one, and its outcome.
struct Searched {
  std::optional<FindView> view;
  CommandOutcome outcome;
};

using SearchHandler = std::expected<Searched, error::RuntimeError> (*)(
    const RuntimeConfig&, const fenwold::config::Environment&, const cli::FindArgs&);

template <auto handler>
std::expected<Searched, error::RuntimeError> searched(
    const RuntimeConfig& config, const fenwold::config::Environment& environment,
    const cli::FindArgs& args) {
  auto output = handler(config, environment, args);
  FENWOLD_TRY(output);
  auto view = std::visit(
      []<class Alternative>(const Alternative& chosen) -> std::optional<FindView> {
        if constexpr (std::is_same_v<typename Alternative::view_type, FindView>) {
          return chosen.view;
        } else {
          return std::nullopt;
        }
      },
      output->result);
  return Searched{std::move(view), output->outcome};
}

// The next steps each command puts on its search, and its outcome.
TEST_F(MarketSearchTest, NextStepsNameTheFirstResultOrASearchThatWorks) {
  struct Case {
    std::string_view name;
    SearchHandler handler;
    bool replica;
    bool synced;
    Words words;
    std::vector<std::string> actions;
    CommandOutcome outcome;
  };
  const Case cases[] = {
      // The first result in title order, not the first row stored.
      {"market search ready",
       &searched<run_search>,
       true,
       false,
       {"eggs"},
       {"fenwold market view key-2", "fenwold order create --listing key-2"},
       CommandOutcome::Success},
      {"market search empty",
       &searched<run_search>,
       true,
       false,
       {"turnips"},
       {"fenwold market update", "fenwold market search eggs"},
       CommandOutcome::Success},
      {"market search empty synced",
       &searched<run_search>,
       true,
       true,
       {"turnips"},
       {"fenwold market update", "fenwold market search eggs"},
       CommandOutcome::Success},
      {"market search unconfigured",
       &searched<run_search>,
       false,
       false,
       {"eggs"},
       {"fenwold local init"},
       CommandOutcome::Unconfigured},
      {"find ready", &searched<find>, true, false, {"eggs"}, {}, CommandOutcome::Success},
      {"find empty",
       &searched<find>,
       true,
       false,
       {"turnips"},
       {"fenwold sync status"},
       CommandOutcome::Success},
      {"find unconfigured",
       &searched<find>,
       false,
       false,
       {"eggs"},
       {"fenwold local init"},
       CommandOutcome::Unconfigured},
  };
  add({.tag = "1", .title = "Zucchini eggs"});
  add({.tag = "2", .title = "apple eggs"});
  for (const Case& c : cases) {
    config_.local.replica_db_path = c.replica ? path() : path().parent_path() / "missing.sqlite";
    if (c.synced) record_event();
    const auto output = c.handler(config_, environment_, cli::FindArgs{c.words});
    ASSERT_TRUE(output.has_value()) << c.name << ": " << output.error().message();
    const FindView* view = output->view ? &*output->view : nullptr;
    ASSERT_NE(view, nullptr) << c.name;
    EXPECT_EQ(view->actions, c.actions) << c.name;
    EXPECT_EQ(output->outcome, c.outcome) << c.name;
    run("DELETE FROM nostr_event_state");
  }
}

// Refreshing needs the replica first, then a relay to refresh from.
TEST_F(MarketSearchTest, MarketUpdateWithRelaysButNoReplicaAsksOnlyForTheReplica) {
  config_.local.replica_db_path = path().parent_path() / "missing.sqlite";
  const MarketResult output = update(config_, environment_);
  ASSERT_TRUE(output.has_value()) << output.error().message();
  EXPECT_EQ(std::get<MarketUpdate>(output->result).view.actions,
            std::vector<std::string>{"fenwold local init"});
  EXPECT_EQ(output->outcome, CommandOutcome::Unconfigured);
}

}  // namespace
}  // namespace fenwold::commands::market
