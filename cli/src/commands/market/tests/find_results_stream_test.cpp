// A search's results are written into the output's text as the rows are
// read. These tests hold that text against the whole-view road it replaces:
// every result kept as a record, the view's JSON value written at once, the
// human text rendered whole, then cleaned and escaped.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/market/find_forms.hpp"
#include "commands/market/find_results_writer.hpp"
#include "commands/market/market_family.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/text/control_escape.hpp"
#include "output/json_output.hpp"
#include "output/output_writer.hpp"
#include "output/render_output.hpp"
#include "output/text_blocks.hpp"

namespace fenwold::output {
namespace {

namespace json = platform::json;
using error::RuntimeError;
using cli::OutputFormat;
using commands::market::FindResultView;
using commands::market::FindView;
using output::OutputConfig;
using output::Verbosity;

// Texts a seller or a relay could put into a listing, each aimed at one
// rule of the cleaning, the escaping or the JSON writer.
const std::vector<std::string> hostile_texts = {
    "Duck eggs",
    "red \x1b[31mALERT\x1b[0m",
    "left \u202e reversed \u2066 isolate \u2069",
    "next line \u0085 inside",
    "del \x7f and c1 \xc2\x9b",
    "source: lifted title",
    "  provenance: lifted at verbose",
    "workflow source: also lifted",
    "actions",
    "reason: loses its prefix",
    "  reason: stays",
    "\xe2\x94\x80",  // one rule character, kept
    "",
    "   ",
    "trailing blanks \t ",
    "carriage\rreturn",
    "three\n\n\nlines",
    "ends with lines\n\n",
    "quote \" backslash \\ slash /",
    "tab\tinside",
    "caf\xc3\xa9 \xf0\x9f\xa5\x9a",
    "null \x01 byte-ish \x1f",
};

// A title of nothing but 52 rule characters, 156 bytes in UTF-8. It stands against the single rule
// character in `hostile_texts`, so both a lone one and a full line of them pass through the
// cleaner.
std::string rule_of_52() {
  std::string line;
  for (int at = 0; at < 52; ++at) {
    line += "\xe2\x94\x80";
  }
  return line;
}

// Takes an index of any size by wrapping it round the 22 texts: 23 gives the same text as 1. The
// reference stays valid because the list is static.
const std::string& text_at(std::size_t n) { return hostile_texts[n % hostile_texts.size()]; }

// Leaves out each index divisible by three, judged before the index wraps. So the first text is
// absent at index 0 but present at 22, and a text is not tied to being there or missing.
std::optional<std::string> maybe_text(std::size_t n) {
  if (n % 3 == 0) {
    return std::nullopt;
  }
  return text_at(n);
}

// A few hundred results whose fields step through the hostile texts at
// different strides, so each text meets each field and each neighbour.
std::vector<FindResultView> varied_results(bool rewritten) {
  // Whole, fractional, negative zero, very large and very small prices, since these are where two
  // ways of writing a number would most easily differ. Result n takes entry n % 8.
  const double amounts[] = {4.5, 0.1, 12.0, -0.0, 1e21, 1.5e-7, 123456.789, 1e300};
  std::vector<FindResultView> results;
  for (std::size_t n = 0; n < 300; ++n) {
    // Several fields run on cycles of their own. The key holds a terminal sequence at 0, 7, 14 and
    // so on; the title is the long rule at 7, 57, 107 and so on; total_amount climbs from -150 to
    // 149, so it is negative, zero and positive; available_amount is missing at each fourth
    // result. The exact texts expected in the last test depend on these formulas, so changing a
    // stride or an offset means working that test out again.
    FindResultView result{
        .id = "id-" + std::to_string(n),
        .product_key = n % 7 == 0 ? "key\x1b]0;title\x07-" + std::to_string(n)
                                  : "key-" + std::to_string(n),
        .title = n % 50 == 7 ? rule_of_52() : text_at(n),
        .category = text_at(n * 3 + 1),
        .summary = maybe_text(n * 5 + 2),
        .location_primary = maybe_text(n * 7 + 3),
        .available = {.total_amount = static_cast<std::int64_t>(n) - 150,
                      .total_unit = text_at(n * 11 + 4),
                      .label = maybe_text(n * 13 + 5),
                      .available_amount = n % 4 == 0 ? std::nullopt
                                                     : std::optional<std::int64_t>(n)},
        .price = {.amount = amounts[n % std::size(amounts)],
                  .currency = n % 9 == 0 ? text_at(n) : "USD",
                  .per_amount = static_cast<std::uint32_t>(n % 3),
                  .per_unit = text_at(n * 17 + 6)},
        .provenance = {"local_replica.trade_product", "synced 2m ago", 2},
    };
    // The second term ends in an escape character, so the annotation's own strings need escaping
    // in JSON as well as the listing's fields.
    if (rewritten) {
      result.pemb = commands::market::FindResultPembView{
          commands::market::FindPembState::query_rewrite_applied,
          "fresh eggs",
          {"fresh", "eggs\x1b"}};
    }
    results.push_back(std::move(result));
  }
  return results;
}

// Builds all of the view but its results, of which only the number is used here. `written` fills
// that part from the writer, and `whole_view_json` puts the records in its place, so both roads
// start from the same view.
FindView ready_view(const std::vector<FindResultView>& results, bool rewritten) {
  FindView view{
      .state = commands::market::FindState::ready,
      .source = "local replica \xc2\xb7 local first",
      .query = "eggs \x1b[2J\nsource: typed",
      .count = results.size(),
      .relay_count = 2,
      .replica_db = "/home/a/replica.sqlite",
      .freshness = {services::replica::FreshnessState::synced, "synced 2m ago", 120, 1700000000},
      .actions = {"fenwold market view key-0", "fenwold order create --listing key-0"}};
  if (rewritten) {
    view.pemb =
        commands::market::FindPembView{commands::market::FindPembState::query_rewrite_applied,
                                       "pemb query_rewrite \xc2\xb7 local first",
                                       "fresh eggs",
                                       {"fresh", "eggs"}};
  }
  return view;
}

// Everything a search in `config` writes for `results`: the lines that
// went out while the results were read, then the rendering of the view.
std::string written(const std::vector<FindResultView>& results, bool rewritten,
                    const OutputConfig& config) {
  // One writer takes both the lines sent out during `add` and the final rendering, so the text
  // returned is in the order a reader of the stream would see it.
  TextWriter out;
  FindView view = ready_view(results, rewritten);
  commands::market::FindResultsWriter writer(config, out);
  for (const FindResultView& result : results) {
    EXPECT_TRUE(writer.add(result));
  }
  // The streamed view keeps no records, only the count, the first result and the finished texts,
  // so these have to be set before rendering. `take` comes after the last `add`, or later results
  // would be missing. `front` needs at least one result, so this helper cannot be called with an
  // empty list.
  view.results.count = results.size();
  view.results.first = results.front();
  view.results.texts = writer.take();
  const commands::market::MarketOutput output{commands::market::MarketSearch{std::move(view)}};
  EXPECT_TRUE(render_output_to(out, output, "market search", config));
  return out.text();
}

// The whole view's JSON value, its results written as records.
json::Value whole_view_json(const std::vector<FindResultView>& results, bool rewritten) {
  json::Value value = view_json(ready_view(results, rewritten));
  json::Array items;
  for (const FindResultView& result : results) {
    items.push_back(view_json(result));
  }
  // Overwrites the member where it stands, so the order of the keys stays that of the view's own
  // JSON and the texts can be compared byte for byte.
  for (json::Member& member : *value.if_object()) {
    if (member.key == "results") {
      member.value = json::Value(std::move(items));
    }
  }
  return value;
}

// The human text rendered whole, cleaned, then escaped, as one text.
std::string whole_human_text(const std::vector<FindResultView>& results, bool rewritten,
                             output::Verbosity verbosity) {
  const FindView view = ready_view(results, rewritten);
  // The renderer gives the text around the results in two parts: the heading goes to `before`, the
  // next steps to `after`. The results are put between them by hand below.
  OutputBuffer before;
  OutputBuffer after;
  EXPECT_TRUE(commands::market::render_market_search(before, after, view));
  OutputBuffer whole;
  EXPECT_TRUE(whole.append(before.text()));
  for (std::size_t at = 0; at < results.size(); ++at) {
    // The blank line goes between results only, so neither the first nor the last gets an extra
    // one from here.
    if (at > 0) {
      EXPECT_TRUE(whole.append("\n"));
    }
    EXPECT_TRUE(commands::market::render_search_result(whole, results[at]));
  }
  EXPECT_TRUE(whole.append(after.text()));
  // Cleaning runs once over the joined text, heading and next steps included, so a line is judged
  // among its real neighbours. The streaming writer has to reach the same answer from one result
  // at a time.
  CleanedText cleaned = post_process(whole.text());
  std::string text = cleaned.body;
  // Lines the cleaner lifted out of the body are shown again only from Verbose up; at Normal they
  // are gone from the text.
  if (verbosity == output::Verbosity::Verbose || verbosity == output::Verbosity::Trace) {
    std::vector<FieldRow> rows = commands::market::search_details(view);
    for (FieldRow& row : cleaned.lifted) {
      // `rows` grows inside this loop, so the check covers lifted rows already added too. A label
      // from the view's own details shuts out any lifted row of that name, and of two lifted rows
      // with one label the first is kept.
      if (std::ranges::none_of(rows, [&](const FieldRow& own) { return own.label == row.label; })) {
        rows.push_back(std::move(row));
      }
    }
    text += "\nDetails\n" + render_field_rows_string(rows);
  }
  if (verbosity == output::Verbosity::Trace) {
    text += "\nTrace\n  Command  market search\n";
    const std::string pretty =
        json::write_pretty(whole_view_json(results, rewritten), json::Escapes::Shown);
    std::size_t start = 0;
    // Indents each JSON line by two spaces. On the last line `find` gives npos, which `min` cuts
    // to the size, and `start` then passes the end. For "{\n}", of size 3, `end` is 1 and then 3,
    // `start` is 2 and then 4, and the text becomes "  {\n  }\n".
    while (start < pretty.size()) {
      const std::size_t end = std::min(pretty.find('\n', start), pretty.size());
      text += "  " + pretty.substr(start, end - start) + "\n";
      start = end + 1;
    }
  }
  // Escaping comes last, since the cleaner has to see the raw characters. Line feeds are kept
  // because by now they are the layout of the text.
  return platform::text::escape_control_characters(text, platform::text::LineFeeds::Keep);
}

// JSON is one pretty document closed by a line feed, while NDJSON is one compact object a result
// with nothing of the view itself, so the query, the actions and the count must not show up there.
TEST(FindResultsStream, JsonAndNdjsonMatchTheWholeViewsText) {
  for (const bool rewritten : {false, true}) {
    const std::vector<FindResultView> results = varied_results(rewritten);
    const OutputConfig as_json{.format = cli::OutputFormat::Json};
    EXPECT_EQ(written(results, rewritten, as_json),
              json::write_pretty(whole_view_json(results, rewritten), json::Escapes::Shown) + "\n");

    const OutputConfig as_lines{.format = cli::OutputFormat::Ndjson};
    std::string lines;
    for (const FindResultView& result : results) {
      lines += json::write_compact(view_json(result), json::Escapes::Shown) + "\n";
    }
    EXPECT_EQ(written(results, rewritten, as_lines), lines);
  }
}

// Each verbosity adds to the one before: Verbose the Details block, Trace also the command and the
// view's JSON. Quiet prints keys alone and has its own test below.
TEST(FindResultsStream, HumanTextMatchesTheWholeTextCleanedAndEscaped) {
  for (const bool rewritten : {false, true}) {
    const std::vector<FindResultView> results = varied_results(rewritten);
    for (const output::Verbosity verbosity :
         {output::Verbosity::Normal, output::Verbosity::Verbose, output::Verbosity::Trace}) {
      const OutputConfig config{.format = cli::OutputFormat::Human, .verbosity = verbosity};
      EXPECT_EQ(written(results, rewritten, config),
                whole_human_text(results, rewritten, verbosity))
          << "verbosity " << static_cast<int>(verbosity) << " rewritten " << rewritten;
    }
  }
}

// Plain ASCII lines skip the general road of the cleaner; each case holds a
// result whose text is plain but for one thing cleaning would change.
TEST(FindResultsStream, PlainAndNearlyPlainResultsMatchTheWholeText) {
  // The baseline has no control characters, no outer blanks and no line the cleaner would lift, so
  // what a case shows comes from its one change.
  const FindResultView plain{
      .id = "id-0",
      .product_key = "key-0",
      .title = "Free range eggs lot 7",
      .category = "produce",
      .summary = "from the farm",
      .location_primary = "Field 3",
      .available = {.total_amount = 12, .total_unit = "each", .label = "dozen",
                    .available_amount = 5},
      .price = {.amount = 4.5, .currency = "USD", .per_amount = 1, .per_unit = "each"},
      .provenance = {"local_replica.trade_product", "never synced", 0}};
  const struct {
    const char* name;
    void (*change)(FindResultView&);
  } cases[] = {
      {"plain", [](FindResultView&) {}},
      {"no place, offer from the amount",
       [](FindResultView& r) {
         // With the label gone, Offer falls back to the total amount and its unit, here "12 each"
         // in place of "dozen".
         r.location_primary.reset();
         r.available.label.reset();
       }},
      {"title that names the next steps", [](FindResultView& r) { r.title = "actions"; }},
      {"title with the reason prefix", [](FindResultView& r) { r.title = "reason: fresh"; }},
      {"title lifted as a source", [](FindResultView& r) { r.title = "  source: barn"; }},
      {"title lifted as provenance", [](FindResultView& r) { r.title = "provenance: x"; }},
      {"title with trailing blanks", [](FindResultView& r) { r.title = "Eggs   "; }},
      {"blank title", [](FindResultView& r) { r.title = "   "; }},
      {"empty title", [](FindResultView& r) { r.title = ""; }},
      {"indented title", [](FindResultView& r) { r.title = "   Eggs ~"; }},
      {"empty unit ends the stock line", [](FindResultView& r) {
         // The label has to go as well, since Stock prefers it to the unit: with "dozen" still
         // there the empty unit would never be printed.
         r.available.label.reset();
         r.available.total_unit = "";
       }},
      {"blank place", [](FindResultView& r) { r.location_primary = "  "; }},
      {"tab in the key", [](FindResultView& r) { r.product_key = "key\t0"; }},
      {"unit ending in a blank", [](FindResultView& r) { r.price.per_unit = "each "; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The changed result sits between two plain ones, so the writer has to leave the short road
    // for plain lines and come back to it within one run.
    std::vector<FindResultView> results(3, plain);
    c.change(results[1]);
    for (const output::Verbosity verbosity :
         {output::Verbosity::Normal, output::Verbosity::Verbose}) {
      const OutputConfig config{.format = cli::OutputFormat::Human, .verbosity = verbosity};
      EXPECT_EQ(written(results, false, config), whole_human_text(results, false, verbosity));
    }
  }
}

// NDJSON lines leave as each block of them fills, whole lines only, so the
// lines held never grow with the result; the rest goes out with the
// rendering.
TEST(FindResultsStream, NdjsonLinesGoOutAsTheirBlocksFill) {
  const OutputConfig as_lines{.format = cli::OutputFormat::Ndjson};
  const std::vector<FindResultView> results = varied_results(false);
  TextWriter out;
  commands::market::FindResultsWriter writer(as_lines, out);
  std::string all;
  // Goes through the 300 results ten times, enough text to fill many blocks.
  for (std::size_t n = 0; n < 3000; ++n) {
    const FindResultView& result = results[n % results.size()];
    ASSERT_TRUE(writer.add(result));
    all += json::write_compact(view_json(result), json::Escapes::Shown) + "\n";
    ASSERT_TRUE(out.text().empty() || out.text().ends_with('\n'));
    // What was made but has not gone out stays under one block after each `add`. The sizes are
    // unsigned, so a writer that sent more than was made would wrap to a huge number and fail here
    // too.
    ASSERT_LT(all.size() - out.text().size(), TextBlocks::block_size);
  }
  // Shows that blocks really left during the reading. Without it, a writer that held on to a short
  // text would pass the checks in the loop.
  EXPECT_GT(out.text().size(), 10 * TextBlocks::block_size);
  // Copied before `take`, so it holds only what went out during the reading. Together with the
  // lines still held it must give the whole text, with nothing lost or doubled where one block
  // ends and the next begins.
  const std::string gone = out.text();
  EXPECT_EQ(gone + writer.take().lines.joined(), all);
}

// A stream that cannot be written ends the search with the error that
// rendering the lines would give.
TEST(FindResultsStream, AFailedStreamedWriteIsTheSearchsError) {
  const OutputConfig as_lines{.format = cli::OutputFormat::Ndjson};
  const std::vector<FindResultView> results = varied_results(false);
  // A descriptor opened for reading only refuses each write with EBADF, which gives a sure failure
  // without filling a disk or closing a pipe.
  const int read_only = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(read_only, 0);
  DescriptorWriter refused(read_only);
  commands::market::FindResultsWriter writer(as_lines, refused);
  std::expected<void, RuntimeError> added;
  // The first calls succeed, as their lines are only held; the error appears once a block fills
  // and is written. The loop stops at that first failure, and 3000 results are far more than one
  // block needs.
  for (std::size_t n = 0; added && n < 3000; ++n) {
    added = writer.add(results[n % results.size()]);
  }
  ::close(read_only);
  ASSERT_FALSE(added.has_value());
  EXPECT_EQ(added.error().kind(), RuntimeError::Kind::Json);
  // The expected message is built through the same wrapping from the system's own text for EBADF,
  // so the test does not depend on how the platform words it.
  EXPECT_EQ(added.error().message(),
            RuntimeError::wrap(RuntimeError::Kind::Json,
                               std::error_code(EBADF, std::generic_category()).message())
                .message());
}

// Quiet output is one key a line, with no heading and no next steps. The keys of results 0, 7, 14
// and so on carry control characters, so a bare list must be escaped as the full text is.
TEST(FindResultsStream, QuietOutputListsTheEscapedKeys) {
  const std::vector<FindResultView> results = varied_results(false);
  const OutputConfig quiet{.format = cli::OutputFormat::Human,
                           .verbosity = output::Verbosity::Quiet};
  std::string keys;
  for (const FindResultView& result : results) {
    keys += result.product_key + "\n";
  }
  EXPECT_EQ(written(results, false, quiet),
            platform::text::escape_control_characters(keys, platform::text::LineFeeds::Keep));
}

// A few results written out in full, so the texts above are not only equal
// to each other but right.
TEST(FindResultsStream, HostileTextIsEscapedForTheTerminalAndKeptInJson) {
  std::vector<FindResultView> results = varied_results(false);
  // Cut to two so the expected text can be read by eye; the heading's count follows, as it is
  // taken from the list's size.
  results.resize(2);
  results[1].title = "red \x1b[31mALERT\u202e";
  // The first result has no Place, as index 3 is divisible by three, and no available amount, so
  // its Stock is the total, -150, with the label. The second has no label, as index 18 is
  // divisible by three, so Offer and Stock use the unit at index 15: -149 from the total, 1 from
  // the available amount.
  const OutputConfig human{.format = cli::OutputFormat::Human};
  // The query's line feed stays inside the heading: its "source: " part is
  // no line of its own to be taken for a Details row.
  EXPECT_EQ(written(results, false, human),
            "2 listings for eggs \\u{1b}[2J\\u{a}source: typed\n"
            "\n"
            "Duck eggs\n"
            "  Key    key\\u{1b}]0;title\\u{7}-0\n"
            "  Offer  source: lifted title\n"
            "  Price  4.5 Duck eggs/0   provenance: lifted at verbose\n"
            "  Stock  -150 source: lifted title\n"
            "\n"
            "red \\u{1b}[31mALERT\\u{202e}\n"
            "  Key    key-1\n"
            "  Place    reason: stays\n"
            "  Offer  -149 carriage\\u{d}return\n"
            "  Price  0.1 USD/1 red \\u{1b}[31mALERT\\u{1b}[0m\n"
            "  Stock  1 carriage\\u{d}return\n"
            "\n"
            "Next\n"
            "  fenwold market view key-0\n"
            "  fenwold order create --listing key-0\n");
  const OutputConfig as_lines{.format = cli::OutputFormat::Ndjson};
  const std::string lines = written(results, false, as_lines);
  // Skips the first line and compares the second in full. The cleaner's rules do not touch JSON:
  // "workflow source: " stays in the summary and the leading blanks stay in the place. The missing
  // label leaves out its key altogether, with no null written.
  EXPECT_EQ(lines.substr(lines.find('\n') + 1),
            R"({"id":"id-1","product_key":"key-1","title":"red \u001b[31mALERT\u202e",)"
            R"("category":"del \u007f and c1 \u009b",)"
            R"("summary":"workflow source: also lifted","location_primary":"  reason: stays",)"
            R"("available":{"total_amount":-149,"total_unit":"carriage\rreturn","available_amount":1},)"
            R"("price":{"amount":0.1,"currency":"USD","per_amount":1,)"
            R"("per_unit":"red \u001b[31mALERT\u001b[0m"},"provenance":{"origin":)"
            R"("local_replica.trade_product","freshness":"synced 2m ago","relay_count":2}})"
            "\n");
}

}  // namespace
}  // namespace fenwold::output
