/*
 * Runs the built `fenwold` against a local SQLite replica in the test's home folder and checks its
 * answers, exit codes and the files it leaves. A test first calls init(), which creates the
 * replica and its tables, then adds rows over a separate SQLite connection, and then runs commands
 * whose output it compares as text or as parsed JSON. The exit codes tell outcomes apart: 3 for
 * something not set up yet, 4 for an action that is unavailable, 1 for a failure, and 0 even when
 * a search matches nothing. Later tests cover backup and export under concurrent writes, kills,
 * full disks and unusual output paths. The last group puts a fake query rewriting program between
 * the typed words and the search.
 */
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <stop_token>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "fake_programs.hpp"
#include "file_text.hpp"
#include "fenwold/platform/json/json.hpp"
#include "fenwold_sql_core/sqlite_executor.hpp"
#include "fenwold_runner.hpp"
#include "forged_lines.hpp"

namespace fenwold::e2e {
namespace {

namespace json = platform::json;

// Holds the replica's paths, helpers that fill it with rows, and helpers that read results. The
// helpers that write rows need init() to have run in the same test.
class ReplicaTest : public FenwoldTest {
 protected:
  // Must match the folder the program derives from HOME, since the tests compare this path with
  // the ones the program prints.
  std::filesystem::path root() const { return home() / ".fenwold/data/apps/cli/replica"; }
  std::filesystem::path replica() const { return root() / "replica.sqlite"; }

  // A failed ASSERT leaves only this function. The test that called it goes on, so later failures
  // in that test may merely follow from this one.
  void init() const {
    const RunResult result = run({"local", "init"});
    ASSERT_EQ(result.exit_code, 0) << result.standard_error;
  }

  // Runs SQL on the replica as another writer would.
  void write_rows(const std::string& sql) const {
    auto executor = fenwold_sql_core::SqliteExecutor::open(replica());
    ASSERT_TRUE(executor.has_value());
    auto outcome = executor->exec(sql, "[]");
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message();
  }

  // Fills the tag up with zeros on the left to 36 characters: id("1") is 35 zeros and a `1`. The
  // tag must not be longer than 36 characters, as the subtraction is unsigned.
  static std::string id(std::string_view tag) {
    return std::string(36 - tag.size(), '0') + std::string(tag);
  }
  // Carries its own SQL quotes, so it is put into a statement as it stands, unlike the ids, which
  // are quoted where they are used.
  static constexpr std::string_view stamp = "'2026-01-01T00:00:00.000Z'";

  // `title` is wrapped in SQL quotes here, while `label` and `stock` are inserted as raw SQL: pass
  // `NULL` for no value and `'half dozen'`, quotes included, for text. The summary is two blanks,
  // which the views treat as no summary, and the notes hold the word `fresh`, which some searches
  // rely on. The key is `key-` and the tag.
  void add_product(std::string_view tag, std::string_view title, std::string_view label,
                   std::string_view stock) const {
    write_rows("INSERT INTO trade_product (id, created_at, updated_at, key, category, title, "
               "summary, process, lot, profile, year, qty_amt, qty_unit, qty_label, qty_avail, "
               "price_amt, price_currency, price_qty_amt, price_qty_unit, notes) VALUES ('" +
               id(tag) + "', " + std::string(stamp) + ", " + std::string(stamp) + ", 'key-" +
               std::string(tag) + "', 'poultry', '" + std::string(title) +
               "', '  ', 'p', 'l', 'pr', 2026, 12, 'each', " + std::string(label) + ", " +
               std::string(stock) + ", 4.5, 'USD', 1, 'dozen', 'laid fresh daily')");
  }

  // An event created two minutes ago, so the replica reads "synced 2m ago"
  // for the next minute.
  void record_event_two_minutes_ago() {
    // A fresh number for each event, so a test can record several without repeating an id: the
    // first is e1, the next e2.
    const std::string tag = "e" + std::to_string(++events_recorded_);
    // The event time is stored in whole seconds since the epoch; 120 is taken off below, so an
    // event recorded at second 1000000 is dated 999880.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // No columns are named, so the values must follow the order of the table's columns and have to
    // change along with them.
    write_rows("INSERT INTO nostr_event_state VALUES ('" + id(tag) + "', " + std::string(stamp) +
               ", " + std::string(stamp) + ", '" + tag + "', 0, '" + std::string(64, 'a') +
               "', '', '" + std::string(64, 'b') + "', " + std::to_string(now.count() - 120) +
               ", 'h')");
  }

  // Reads standard output as one JSON document. If it is not JSON, the output is shown in the
  // failure and a default value is returned, so the test runs on.
  static json::Value parsed(const RunResult& result) {
    auto value = json::parse(result.standard_output);
    EXPECT_TRUE(value.has_value()) << result.standard_output;
    return value.value_or(json::Value());
  }

  // Gives an empty string both for a missing member and for one that is not a string. Comparing
  // with a non-empty text therefore fails in either case; use find() to check that a member is
  // absent.
  static std::string text_at(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    return member != nullptr && member->if_string() != nullptr ? *member->if_string() : "";
  }

  // Runs `script` in the shell, as a user's command line would, with
  // "$0" the built `fenwold`, in the working folder.
  RunResult run_in_shell(const std::string& script) const {
    // PATH is set because scripts call tools such as `rm` and `cat` by name. The word after the
    // script becomes `$0`, so scripts start the program as `"$0"`.
    const process::ProcessRequest request{
        .program = "/bin/sh",
        .arguments = {"-c", script, FENWOLD_BINARY},
        .environment = {{"HOME", home().string()}, {"PATH", "/usr/bin:/bin"}},
        .working_directory = work(),
        .deadline = run_deadline};
    auto result = process::run_process(request);
    const auto* exited =
        result ? std::get_if<process::Exited>(&result->termination) : nullptr;
    // Null stands for two things: the shell could not be run, or it ended in some way other than a
    // normal exit, which has no code to return.
    if (exited == nullptr) {
      ADD_FAILURE() << "the shell did not finish: " << script;
      return {};
    }
    return {exited->code, std::move(result->standard_output), std::move(result->standard_error)};
  }

  // Backdated, so that it looks left by a run killed long ago.
  static void plant_old(const std::filesystem::path& path) {
    // The unnamed stream is closed at the end of this statement. The time must be set after that,
    // since a later write would make the file look new again.
    std::ofstream(path) << "left";
    // Two minutes is past the one minute after which leftovers count as abandoned.
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
  }

  std::vector<std::string> names_in_root() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root())) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted to be comparable. A dot
    // sorts before letters, which puts hidden files first.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Starts at 0 in every test, because GoogleTest builds a new fixture object for each one.
  int events_recorded_ = 0;
};

// Each command has to notice the missing replica by itself and answer with exit code 3 and the
// step that creates it. The checks at the end matter as much: a command that opened the database
// in a creating mode, or made the output file first, would leave something behind.
TEST_F(ReplicaTest, BeforeInitEveryReplicaCommandIsUnconfiguredAndCreatesNothing) {
  const RunResult search = run({"market", "search", "eggs"});
  EXPECT_EQ(search.exit_code, 3);
  EXPECT_EQ(search.standard_output,
            "Not ready yet\n\nMissing\n  Local market data\n\nNext\n  fenwold local init\n");

  const RunResult status = run({"local", "status"});
  EXPECT_EQ(status.exit_code, 3);
  EXPECT_EQ(status.standard_output,
            "local · unconfigured\n\nlocal\n  replica db  missing\n  path        " +
                replica().string() + "\n  local root  " + root().string() +
                "\n\nlocal replica database is not initialized\n\nNext\n  fenwold local init\n");

  const RunResult find = run({"--json", "find", "eggs"});
  EXPECT_EQ(find.exit_code, 3);
  const json::Value view = parsed(find);
  EXPECT_EQ(text_at(view, "state"), "unconfigured");
  EXPECT_EQ(text_at(view, "replica_db"), replica().string());
  // `results` is present and empty, whereas `pemb` is left out altogether when no rewrite took
  // place. Readers of the JSON can tell the two apart.
  EXPECT_EQ(*view.find("results"), json::Value(json::Array{}));
  EXPECT_EQ(view.find("pemb"), nullptr);
  EXPECT_EQ(text_at(*view.find("freshness"), "display"), "never synced");
  EXPECT_EQ(text_at(view, "reason"), "local replica database is not initialized");

  struct Case {
    std::vector<std::string> arguments;
    std::string_view state;
  };
  // The backup and export cases name output files that must not appear in the working folder,
  // which is checked after the loop.
  const Case cases[] = {
      {{"--json", "local", "backup", "--output", "b.json"}, "unconfigured"},
      {{"--json", "local", "export", "--format", "json", "--output", "e.json"}, "unconfigured"},
      {{"--json", "--relay", "wss://r.example", "sync", "status"}, "unconfigured"},
      {{"--json", "sync", "push"}, "unconfigured"},
  };
  for (const Case& c : cases) {
    const RunResult result = run(c.arguments);
    // The third word labels the case, so every entry needs at least three arguments.
    EXPECT_EQ(result.exit_code, 3) << c.arguments[2];
    const json::Value answer = parsed(result);
    EXPECT_EQ(text_at(answer, "state"), c.state);
    EXPECT_EQ(text_at(answer, "reason"), "local replica database is not initialized");
    EXPECT_EQ(*answer.find("actions"), json::Value(json::Array{json::Value("fenwold local init")}));
  }
  EXPECT_FALSE(std::filesystem::exists(root()));
  EXPECT_TRUE(std::filesystem::is_empty(work()));
}

// The first init says `initialized`, a repeated one says `ready`, and both succeed, so a script
// may run init without checking first.
TEST_F(ReplicaTest, InitCreatesTheReplicaOnceAndThenReportsReady) {
  const RunResult first = run({"--json", "local", "init"});
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_EQ(text_at(parsed(first), "state"), "initialized");
  EXPECT_EQ(text_at(parsed(first), "replica_db_version"), "0.1.0-alpha.2");
  // Takes away one of the folders init made, to show that a second init puts back what is missing
  // even though the database is already there. remove() deletes a folder only when it is empty.
  std::filesystem::remove(root() / "backups");
  const RunResult second = run({"local", "init"});
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_TRUE(second.standard_output.starts_with(
      "local · ready\n\nlocal\n  replica db             ready\n"))
      << second.standard_output;
  EXPECT_TRUE(std::filesystem::is_directory(root() / "backups"));
  EXPECT_TRUE(std::filesystem::is_directory(root() / "exports"));

  const RunResult status = run({"local", "status"});
  EXPECT_EQ(status.exit_code, 0);
  EXPECT_NE(status.standard_output.find(
                "sync\n  expected  0\n  pending   0\n\ncounts\n  farms         0\n"),
            std::string::npos)
      << status.standard_output;

  // With a replica in place, finding nothing is a successful answer with exit code 0, unlike the 3
  // given before init.
  const RunResult empty = run({"market", "search", "eggs"});
  EXPECT_EQ(empty.exit_code, 0);
  EXPECT_EQ(empty.standard_output,
            "No listings found\n\nNext\n  fenwold market update\n  fenwold market search eggs\n");
  const RunResult empty_find = run({"--json", "find", "eggs"});
  EXPECT_EQ(text_at(parsed(empty_find), "state"), "empty");
  EXPECT_EQ(text_at(parsed(empty_find), "reason"), "no local market results matched `eggs`");
  EXPECT_EQ(*parsed(empty_find).find("actions"),
            json::Value(json::Array{json::Value("fenwold sync status")}));
}

// A replica folder on a disk too small for the replica: init fails, and
// leaves no file that later commands would take for a replica.
TEST_F(ReplicaTest, InitOnAFullDiskLeavesNoReplicaFile) {
  // The mount needs an existing folder to cover, so the replica's root is made here and not by
  // init.
  std::filesystem::create_directories(root());
  // mount() is tried only as root, because `||` stops at the first true condition. Root may be
  // refused as well, for instance in a container, and then the test is skipped too.
  if (::geteuid() != 0 || ::mount("fenwold-test", root().c_str(), "tmpfs", 0, "size=32k") != 0) {
    GTEST_SKIP() << "mounting a small disk needs root";
  }
  // Unmounts on every way out of the test, failed checks included. Declared only after the mount
  // has succeeded, so there is always something to unmount. MNT_DETACH takes the mount out of the
  // tree at once, even while something still uses it.
  const struct Unmount {
    std::filesystem::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{root()};
  const RunResult full = run({"local", "init"});
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_EQ(full.standard_error, "replica sql error: invalid query: database or disk is full\n");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(root())) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  // The two folders are made before the database and still fit, so they may stay. A partial
  // database or a temporary copy beside them would show up in this list.
  EXPECT_EQ(left, (std::vector<std::string>{"backups", "exports"}));
  // Exit code 3 shows that the replica still counts as missing, so init can be run again once
  // there is room.
  EXPECT_EQ(run({"local", "status"}).exit_code, 3);
}

// Honey carries the same notes as the other two products, with `fresh` in them, but has no `eggs`
// anywhere. Its absence from the results shows that every word has to match, not just one.
TEST_F(ReplicaTest, SearchShowsEveryMatchInEachOutputForm) {
  init();
  add_product("1", "Duck eggs", "'half dozen'", "5");
  // With no label and no stock figure, the output falls back on the quantity: 12 and `each` give
  // `12 each` both as offer and as stock. The duck eggs show `5 half dozen` instead.
  add_product("2", "Hen eggs", "NULL", "NULL");
  add_product("3", "Honey", "NULL", "NULL");
  record_event_two_minutes_ago();

  // The words are joined with a space, which makes `EGGS  Fresh ` with two blanks in the middle;
  // the heading drops the outer blank and keeps the inner ones. Case is ignored, and `fresh` is
  // found in the notes.
  const RunResult human = run({"market", "search", "EGGS", " Fresh "});
  EXPECT_EQ(human.exit_code, 0) << human.standard_error;
  EXPECT_EQ(human.standard_output,
            "2 listings for EGGS  Fresh\n"
            "\n"
            "Duck eggs\n"
            "  Key    key-1\n"
            "  Offer  half dozen\n"
            "  Price  4.5 USD/1 dozen\n"
            "  Stock  5 half dozen\n"
            "\n"
            "Hen eggs\n"
            "  Key    key-2\n"
            "  Offer  12 each\n"
            "  Price  4.5 USD/1 dozen\n"
            "  Stock  12 each\n"
            "\n"
            "Next\n"
            "  fenwold market view key-1\n"
            "  fenwold order create --listing key-1\n");

  const RunResult as_json = run({"--json", "--relay", "wss://r.example", "find", "eggs"});
  const json::Value view = parsed(as_json);
  EXPECT_EQ(text_at(view, "state"), "ready");
  EXPECT_EQ(*view.find("count"), json::Value(2));
  EXPECT_EQ(view.find("actions"), nullptr);
  // Results are in title order, so the duck eggs come first.
  const json::Value& first = view.find("results")->if_array()->front();
  EXPECT_EQ(first.find("summary"), nullptr);  // blank summaries are left out
  // The age is shown in whole minutes: an event 120 seconds old reads 2m until it is 180 seconds
  // old, which leaves the run a minute to finish.
  EXPECT_EQ(text_at(*first.find("provenance"), "freshness"), "synced 2m ago");
  EXPECT_EQ(*first.find("provenance")->find("relay_count"), json::Value(1));
  EXPECT_EQ(*first.find("price")->find("amount"), json::Value(4.5));
  EXPECT_EQ(*first.find("available")->find("available_amount"), json::Value(5));

  // One line for each match and no heading, so the line count is the number of results; a search
  // without matches prints nothing at all.
  const RunResult lines = run({"--ndjson", "market", "search", "eggs"});
  EXPECT_EQ(lines.exit_code, 0);
  EXPECT_EQ(std::count(lines.standard_output.begin(), lines.standard_output.end(), '\n'), 2);
  EXPECT_TRUE(lines.standard_output.starts_with(R"({"id":")" + id("1") + "\""));
  EXPECT_EQ(run({"--ndjson", "find", "nothing-matches"}).standard_output, "");
}

// Quiet output keeps only what a script reads from a search; verbose output
// adds where the answer came from to every search and lookup.
TEST_F(ReplicaTest, QuietAndVerboseFormsOfSearchesAndLookups) {
  // Taken before init(), while the replica is missing: the notice that something must be set up is
  // the same with `--quiet`, so a script's user still sees it.
  const std::string unready = run({"find", "eggs"}).standard_output;
  EXPECT_EQ(run({"--quiet", "find", "eggs"}).standard_output, unready);
  init();
  add_product("1", "Duck eggs", "'half dozen'", "5");
  add_product("2", "Hen eggs", "NULL", "NULL");
  record_event_two_minutes_ago();

  // Quiet prints one key on each line. `duck eggs` needs both words and so finds only the first
  // product. A search without matches still prints its message, not an empty output.
  const struct {
    std::vector<std::string> arguments;
    std::string output;
  } quiet[] = {
      {{"--quiet", "market", "search", "eggs"}, "key-1\nkey-2\n"},
      {{"--quiet", "find", "duck", "eggs"}, "key-1\n"},
      {{"--quiet", "find", "turnips"}, "No listings found\n"},
      {{"--quiet", "market", "search", "turnips"}, "No listings found\n"},
  };
  for (const auto& entry : quiet) {
    const RunResult result = run(entry.arguments);
    EXPECT_EQ(result.exit_code, 0) << entry.arguments.back();
    EXPECT_EQ(result.standard_output, entry.output) << entry.arguments.back();
  }

  // The relay count of 2 comes from the two `--relay` options added to each command in the loop
  // below.
  const std::string details =
      "\nDetails\n  Source       local replica · local first\n"
      "  Freshness    synced 2m ago\n  Relay count  2\n";
  // Includes a search without matches and a lookup of an unknown listing, since the details are
  // added to those answers as well, and they too exit with 0.
  const std::vector<std::string> commands[] = {
      {"find", "eggs"},           {"market", "search", "turnips"},
      {"listing", "get", "key-1"}, {"market", "view", "key-2"},
      {"market", "view", "turnips"},
  };
  for (const std::vector<std::string>& command : commands) {
    // Each pair of runs gets its own minute, however slowly the runs before went.
    record_event_two_minutes_ago();
    std::vector<std::string> arguments = {"--relay", "wss://a.example", "--relay",
                                          "wss://b.example"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    // The plain run goes first, and then `--verbose` is put before the same arguments. Comparing
    // with plain output plus the details shows that verbose only appends and alters nothing above.
    const std::string normal = run(arguments).standard_output;
    arguments.insert(arguments.begin(), "--verbose");
    const RunResult verbose = run(arguments);
    EXPECT_EQ(verbose.exit_code, 0) << command.back();
    EXPECT_EQ(verbose.standard_output, normal + details) << command.back();
  }
}

// Replica rows are a stranger's text. A title, summary or key holding line
// feeds and characters that hide or reorder text stays inside its line in
// every view, JSON keeps the value with those characters escaped, and a key
// that a shell would read as more than a word is quoted in the next steps.
TEST_F(ReplicaTest, HostileReplicaTextStaysInItsLineAndAHostileKeyIsQuoted) {
  init();
  add_product("1", "Duck eggs", "NULL", "NULL");
  add_product("2", "Hen eggs", "NULL", "NULL");
  // To a shell, the semicolon would end the command and `#` would begin a comment, so pasting this
  // key unquoted would run a second command.
  write_rows("UPDATE trade_product SET key = 'eggs; touch /tmp/pwned #' WHERE id = '" + id("1") +
             "'");
  // char(10) is a line feed, char(8238) is U+202E, which reverses the direction of the text after
  // it, and char(8203) is U+200B, a space of no width. In each value the word `forged` directly
  // follows a line feed, so a feed that got through unescaped would put that word at the start of
  // a line.
  write_rows("UPDATE trade_product SET title = 'Hen eggs' || char(10) || 'forged title' || "
             "char(8238) || 'x', summary = 'Brown' || char(10, 10) || 'forged summary' || "
             "char(8203), key = 'key-2' || char(10) || 'forged key' WHERE id = '" + id("2") +
             "'");
  const std::string quoted = "'eggs; touch /tmp/pwned #'";

  const RunResult search = run({"market", "search", "eggs"});
  EXPECT_EQ(search.exit_code, 0) << search.standard_error;
  EXPECT_NE(search.standard_output.find("\nHen eggs\\u{a}forged title\\u{202e}x\n"),
            std::string::npos)
      << search.standard_output;
  EXPECT_TRUE(search.standard_output.ends_with("Next\n  fenwold market view " + quoted +
                                               "\n  fenwold order create --listing " + quoted +
                                               "\n"))
      << search.standard_output;
  // Quiet output is data and not a command to paste, so the first key is printed without shell
  // quotes. Line feeds are still escaped, which keeps one key to a line.
  const RunResult quiet = run({"--quiet", "market", "search", "eggs"});
  EXPECT_EQ(quiet.standard_output, "eggs; touch /tmp/pwned #\nkey-2\\u{a}forged key\n");

  const RunResult as_json = run({"--json", "market", "search", "eggs"});
  EXPECT_NE(as_json.standard_output.find(R"("title": "Hen eggs\nforged title\u202ex")"),
            std::string::npos)
      << as_json.standard_output;
  const json::Value view = parsed(as_json);
  // The bytes e2 80 ae are U+202E in UTF-8: JSON only escapes the characters, and parsing gives
  // back the title exactly as stored.
  EXPECT_EQ(text_at(view.find("results")->if_array()->back(), "title"),
            "Hen eggs\nforged title\xe2\x80\xae" "x");
  EXPECT_EQ(*view.find("actions"),
            json::Value(json::Array{json::Value("fenwold market view " + quoted),
                                    json::Value("fenwold order create --listing " + quoted)}));

  const RunResult found = run({"find", "eggs"});
  const RunResult viewed = run({"market", "view", id("2")});
  const RunResult got = run({"listing", "get", id("2")});
  for (const RunResult* result : {&search, &quiet, &found, &viewed, &got}) {
    EXPECT_EQ(result->exit_code, 0) << result->standard_error;
    // Applied to text output only. The JSON run is left out of this list and is checked above by
    // its own escapes.
    expect_no_forged_line(result->standard_output, {"forged"});
  }
  for (const RunResult* result : {&viewed, &got}) {
    const std::string& shown = result->standard_output;
    EXPECT_TRUE(shown.starts_with("Hen eggs\\u{a}forged title\\u{202e}x\n\n")) << shown;
    EXPECT_NE(shown.find("About\n  Brown\\u{a}\\u{a}forged summary\\u{200b}\n"), std::string::npos)
        << shown;
  }
}

// `market view` and `listing get` look up the same listing but differ in their next steps and
// suggested actions. A single listing is found either by its id or by its key.
TEST_F(ReplicaTest, ListingLookupShowsOneListingInEachOutputForm) {
  const RunResult before = run({"market", "view", "key-1"});
  EXPECT_EQ(before.exit_code, 3);
  EXPECT_EQ(before.standard_output,
            "Not ready yet\n\nlocal replica database is not initialized\n\nNext\n"
            "  fenwold local init\n  fenwold market update\n");
  const json::Value unconfigured = parsed(run({"--json", "listing", "get", "key-1"}));
  EXPECT_EQ(text_at(unconfigured, "state"), "unconfigured");
  EXPECT_EQ(text_at(*unconfigured.find("provenance"), "freshness"), "never synced");
  EXPECT_EQ(*unconfigured.find("actions"),
            json::Value(json::Array{json::Value("fenwold local init")}));
  // A lookup before init must not create the database as a side effect of opening it.
  EXPECT_FALSE(std::filesystem::exists(replica()));

  init();
  add_product("1", "Duck eggs", "'half dozen'", "5");
  add_product("2", "Hen eggs", "NULL", "NULL");
  // add_product() stores a blank summary, which would leave out the About section, so the first
  // listing gets a real one. The second keeps its blank one.
  write_rows("UPDATE trade_product SET summary = 'Blue shells' WHERE id = '" + id("1") + "'");
  // The id of one listing is the key of another: title order decides.
  write_rows("UPDATE trade_product SET key = '" + id("1") + "' WHERE id = '" + id("2") + "'");

  // This value now matches two rows, as the id of the duck eggs and as the key of the hen eggs.
  // `Duck eggs` comes first by title, so that listing is shown.
  const RunResult shown = run({"market", "view", id("1")});
  EXPECT_EQ(shown.exit_code, 0) << shown.standard_error;
  EXPECT_EQ(shown.standard_output,
            "Duck eggs\n\nListing\n  Key       key-1\n  Category  poultry\n"
            "  Offer     half dozen\n  Stock     5 half dozen\n  Price     4.5 USD/1 dozen\n\n"
            "About\n  Blue shells\n\nNext\n  fenwold order create --listing key-1\n");
  // The answer here has no next steps, while `market view` suggests an order for the same listing.
  const RunResult got = run({"listing", "get", "key-1"});
  EXPECT_EQ(got.exit_code, 0);
  EXPECT_EQ(got.standard_output.find("Next"), std::string::npos);

  const json::Value ready = parsed(run({"--json", "listing", "get", id("2")}));
  EXPECT_EQ(text_at(ready, "state"), "ready");
  EXPECT_EQ(text_at(ready, "product_key"), id("1"));
  // Members without a value are left out and not written as null: the blank summary gives no
  // description, and a listing that was found has neither a reason nor actions.
  EXPECT_EQ(ready.find("description"), nullptr);
  EXPECT_EQ(ready.find("location_primary"), nullptr);
  EXPECT_EQ(ready.find("reason"), nullptr);
  EXPECT_EQ(ready.find("actions"), nullptr);
  EXPECT_EQ(*ready.find("available")->find("total_amount"), json::Value(12));
  EXPECT_EQ(*ready.find("price")->find("per_unit"), json::Value("dozen"));

  // An unknown listing is an answer and not a failure, so the exit code is 0, and the looked-up
  // word is repeated in the message.
  const RunResult missing = run({"market", "view", "turnips"});
  EXPECT_EQ(missing.exit_code, 0);
  EXPECT_EQ(missing.standard_output,
            "Not found\n\nlisting `turnips` is not available in the local replica\n\nNext\n"
            "  fenwold market search tomatoes\n  fenwold market update\n");
  const json::Value missing_json = parsed(run({"--json", "listing", "get", "turnips"}));
  EXPECT_EQ(*missing_json.find("actions"),
            json::Value(json::Array{json::Value("fenwold sync pull"),
                                    json::Value("fenwold find turnips")}));
  // This command has no NDJSON form: the option is rejected with exit code 2 and nothing on
  // standard output, whether or not the listing exists.
  const RunResult ndjson = run({"--ndjson", "listing", "get", "turnips"});
  EXPECT_EQ(ndjson.exit_code, 2);
  EXPECT_EQ(ndjson.standard_output, "");
}

// The suggested actions shrink as the needs are met. With neither replica nor relays both steps
// are listed, after init only the relay step remains, and with both in place the code changes from
// 3 to 4, because the update itself is unavailable.
TEST_F(ReplicaTest, MarketUpdateNamesWhatRefreshingNeeds) {
  const std::string hint = "fenwold relay list --relay wss://relay.example.com";
  const json::Value bare = parsed(run({"--json", "market", "update"}));
  EXPECT_EQ(*bare.find("actions"),
            json::Value(json::Array{json::Value("fenwold local init"), json::Value(hint)}));
  EXPECT_EQ(run({"market", "update"}).exit_code, 3);
  init();
  const json::Value without_relays = parsed(run({"--json", "market", "update"}));
  EXPECT_EQ(*without_relays.find("actions"), json::Value(json::Array{json::Value(hint)}));
  const RunResult with_relay = run({"--json", "--relay", "wss://r.example", "market", "update"});
  EXPECT_EQ(with_relay.exit_code, 4);
  EXPECT_EQ(*parsed(with_relay).find("actions"),
            json::Value(json::Array{json::Value("fenwold rpc status"),
                                    json::Value("fenwold runtime status fenwoldd"),
                                    json::Value("fenwold sync status")}));
}

TEST_F(ReplicaTest, SyncCommandsReportTheReplicaAgainstTheRelays) {
  init();
  const RunResult without_relays = run({"sync", "status"});
  EXPECT_EQ(without_relays.exit_code, 3);
  EXPECT_NE(
      without_relays.standard_output.find("no relays are configured for this operator session"),
      std::string::npos);
  // A single farm and nothing attached to it, so that the queue count below can be traced to one
  // row.
  write_rows("INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name) VALUES ('" +
             id("f") + "', " + std::string(stamp) + ", " + std::string(stamp) +
             ", 'farmAAAAAAAAAAAAAAAAAA', '" + std::string(64, 'c') + "', 'Fen')");
  const RunResult ready = run({"--json", "--relay", "wss://r.example", "sync", "status"});
  EXPECT_EQ(ready.exit_code, 0);
  const json::Value view = parsed(ready);
  EXPECT_EQ(text_at(view, "state"), "ready");
  // This one farm accounts for five expected events. None has been recorded as an event state in
  // the replica, so all five are pending as well.
  EXPECT_EQ(*view.find("queue")->find("expected_count"), json::Value(5));
  EXPECT_EQ(*view.find("queue")->find("pending_count"), json::Value(5));
  EXPECT_EQ(*view.find("actions"),
            json::Value(json::Array{json::Value("fenwold sync pull"),
                                    json::Value("fenwold sync push")}));

  const RunResult pull = run({"--relay", "wss://r.example", "sync", "pull"});
  // Code 4 and not 3: the replica and a relay are both there, so no setup by the user would make
  // the pull work.
  EXPECT_EQ(pull.exit_code, 4);
  EXPECT_TRUE(pull.standard_output.starts_with("activity · sync pull unavailable\n"));
  EXPECT_NE(pull.standard_output.find(
                "relay ingest is not wired into `fenwold sync pull` yet\n\nNext\n"
                "  fenwold sync status\n  fenwold sync pull\n  fenwold sync push\n"),
            std::string::npos)
      << pull.standard_output;

  // Run without a relay on purpose. The replica exists by now, so the only thing reported missing
  // is the relay configuration.
  const RunResult update = run({"market", "update"});
  EXPECT_EQ(update.exit_code, 3);
  EXPECT_EQ(update.standard_output,
            "Not ready yet\n\nMissing\n  Relay configuration\n\nNext\n"
            "  fenwold relay list --relay wss://relay.example.com\n");

  // An interval of 0 takes the wait out between frames. Three frames must give exactly three
  // lines, and their numbering must reach 3.
  const RunResult watch = run({"--ndjson", "--relay", "wss://r.example", "sync", "watch",
                               "--frames", "3", "--interval-ms", "0"});
  EXPECT_EQ(watch.exit_code, 0);
  EXPECT_EQ(std::count(watch.standard_output.begin(), watch.standard_output.end(), '\n'), 3);
  EXPECT_NE(watch.standard_output.find(R"({"sequence":3,)"), std::string::npos);
  // Zero frames is refused as a bad argument and is not taken as a request for no output or for
  // endless output.
  expect_refusal({"sync", "watch", "--frames", "0"},
                 "`sync watch --frames` must be greater than 0");
}

// Rows no farm reaches are never read, so broken ones leave every command
// that counts the sync queue working; a farm whose id is blank is refused.
TEST_F(ReplicaTest, SyncCountsReadOnlyTheRowsTheFarmsReach) {
  init();
  const std::string times = std::string(stamp) + ", " + std::string(stamp);
  write_rows("INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name) VALUES ('" +
             id("f") + "', " + times + ", 'farmAAAAAAAAAAAAAAAAAA', '" + std::string(64, 'c') +
             "', 'Fen')");
  write_rows("PRAGMA foreign_keys = OFF;"
             "INSERT INTO plot (id, created_at, updated_at, d_tag, farm_id, name) VALUES ('" +
             id("p") + "', " + times + ", 'plotAAAAAAAAAAAAAAAAAA', '" + id("gone") +
             "', x'6869');"
             "INSERT INTO gcs_location (id, created_at, updated_at, d_tag, lat, lng, geohash, "
             "point, polygon, elevation) VALUES ('" + id("l") + "', " + times +
             ", 'd', 45, 7.5, 'u0', '', '', -3);"
             "INSERT INTO nostr_profile (id, created_at, updated_at, public_key, profile_type, "
             "name) VALUES ('" + id("n") + "', " + times + ", '" + std::string(64, 'd') +
             "', 'farm', x'00')");
  const std::vector<std::string> counting[] = {
      {"local", "status"},
      {"--relay", "wss://r.example", "sync", "status"},
      {"local", "export", "--format", "json", "--output", "e.json"},
  };
  for (const auto& args : counting) {
    const RunResult result = run(args);
    EXPECT_EQ(result.exit_code, 0) << args.front() << ": " << result.standard_error;
  }
  const RunResult status = run({"--json", "--relay", "wss://r.example", "sync", "status"});
  // Still the five that one farm gives by itself: the plot, the location and the profile add
  // nothing to the count.
  EXPECT_EQ(*parsed(status).find("queue")->find("expected_count"), json::Value(5));

  // An id of 36 blanks has the length of a real one but names nothing. The farm is not skipped
  // quietly; the command fails and names what a selector needs.
  write_rows("INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name) VALUES ('" +
             std::string(36, ' ') + "', " + times + ", 'farmBAAAAAAAAAAAAAAAAA', '" +
             std::string(64, 'c') + "', 'Blank')");
  const RunResult refused = run({"local", "status"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.standard_error.find("replica sync error: replica_sync.selector: farm "
                                        "selector requires id or (d_tag + pubkey)"),
            std::string::npos)
      << refused.standard_error;
}

TEST_F(ReplicaTest, BackupAndExportWriteWholeFiles) {
  init();
  // The `saved` folder does not exist yet, so this also shows that the command makes the parent
  // folder of its output.
  const RunResult backup = run({"--json", "local", "backup", "--output", "saved/backup.json"});
  ASSERT_EQ(backup.exit_code, 0) << backup.standard_error;
  const std::filesystem::path backup_file = work() / "saved/backup.json";
  const std::string document = read_text(backup_file);
  // The reported size must be the number of bytes in the file, which read_text gives back whole.
  EXPECT_EQ(*parsed(backup).find("size_bytes"), json::Value(document.size()));
  auto backup_value = json::parse(document);
  ASSERT_TRUE(backup_value.has_value());
  // Both numbers follow from the replica's schema and the rows init writes. A new table, index or
  // migration is likely to change them, and the line count of 21 below may change with them.
  EXPECT_EQ(backup_value->find("schema")->if_array()->size(), 23u);
  EXPECT_EQ(backup_value->find("data")->if_array()->front().find("rows")->if_array()->size(), 20u);

  const RunResult ndjson = run({"local", "export", "--format", "ndjson", "--output", "e.ndjson"});
  EXPECT_EQ(ndjson.exit_code, 0);
  const std::string lines = read_text(work() / "e.ndjson");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 21);
  EXPECT_TRUE(lines.ends_with("\n"));
  EXPECT_NE(ndjson.standard_output.find("  records         21\n"), std::string::npos);

  const RunResult pretty =
      run({"--json", "local", "export", "--format", "json", "--output", "e.json"});
  // The JSON form is one document and counts as one record, where the NDJSON form counts its
  // lines.
  EXPECT_EQ(*parsed(pretty).find("records"), json::Value(1));
  const std::string manifest = read_text(work() / "e.json");
  // The JSON export ends at its closing brace without a line feed, unlike the NDJSON export, whose
  // last line is ended.
  EXPECT_TRUE(manifest.ends_with("}"));
  EXPECT_TRUE(manifest.starts_with("{\n  \"backup_format_version\": \"1.0.0\",\n"));
  // Nothing but the finished files is left beside them.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(work())) ++entries;
  // The three entries are the `saved` folder, e.ndjson and e.json. A temporary file that was not
  // renamed or removed would make a fourth.
  EXPECT_EQ(entries, 3u);
}

// Another connection adds a location and a product in each of its
// transactions; an export that counted the tables at different moments
// would show their counts apart.
TEST_F(ReplicaTest, AnExportTakenWhileAnotherConnectionWritesCountsOneState) {
  init();
  // Atomic because the writer thread counts while the test reads. It is declared before the
  // thread, so it is destroyed after the thread has been joined and is never written once gone.
  std::atomic<int> committed = 0;
  // Asked to stop and joined however the test ends.
  const std::jthread writer([&committed, path = replica()](const std::stop_token& stop) {
    auto other = *fenwold_sql_core::SqliteExecutor::open(path);
    for (int n = 0; !stop.stop_requested(); ++n) {
      const std::string tag = id("w" + std::to_string(n));
      const std::string times = std::string(stamp) + ", " + std::string(stamp);
      // BEGIN IMMEDIATE takes the write lock at the start, so a busy database refuses the whole
      // batch and not its second half. Both inserts are committed together, so every committed
      // state has as many locations as products.
      const std::string sql =
          "BEGIN IMMEDIATE;"
          "INSERT INTO gcs_location (id, created_at, updated_at, d_tag, lat, lng, geohash, "
          "point, polygon) VALUES ('" + tag + "', " + times + ", 'd', 45, 7.5, 'u0', '', '');"
          "INSERT INTO trade_product (id, created_at, updated_at, key, category, title, "
          "summary, process, lot, profile, year, qty_amt, qty_unit, qty_label, qty_avail, "
          "price_amt, price_currency, price_qty_amt, price_qty_unit, notes) VALUES ('" + tag +
          "', " + times + ", 'key-" + tag + "', 'poultry', 'Eggs', '', 'p', 'l', 'pr', 2026, "
          "12, 'each', 'dozen', 5, 4.5, 'USD', 1, 'dozen', '');"
          "COMMIT;";
      if (other.exec(sql, "[]")) {
        ++committed;
      } else {
        (void)other.rollback();
      }
      // Leaves gaps between the transactions, so that the export gets its turn at the database.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // Finds the end of the table's entry, `,"table":"farm"}`, and goes back to the nearest colon
  // before it. From `:7,"table":"farm"}` it cuts out `7`. It relies on the count being the member
  // right before `table`.
  const auto count_of = [](const std::string& lines, std::string_view table) {
    const std::string tail = ",\"table\":\"" + std::string(table) + "\"}";
    const std::size_t end = lines.find(tail);
    if (end == std::string::npos) {
      return std::string("none");
    }
    const std::size_t start = lines.rfind(':', end) + 1;
    return lines.substr(start, end - start);
  };
  // Whether a commit falls between two counts is a matter of timing, so one export proves little
  // and the check is repeated.
  for (int round = 0; round < 15; ++round) {
    const RunResult exported =
        run({"local", "export", "--format", "ndjson", "--output", "e.ndjson"});
    ASSERT_EQ(exported.exit_code, 0) << exported.standard_error;
    const std::string lines = read_text(work() / "e.ndjson");
    EXPECT_EQ(count_of(lines, "gcs_location"), count_of(lines, "trade_product"))
        << "round " << round;
  }
  // Without a single commit both tables would hold 0 rows in every round, and the comparison above
  // would pass without having tested anything.
  EXPECT_GT(committed, 0) << "the writer never got a turn";
}

// A replica whose rows hold the values a writer must get exactly right:
// escapes, non-ASCII text, the integer limits, floats in plain and
// exponent form, infinity, NULL and BLOB, a table whose name needs quoting
// and columns that are not in byte order. Its backup and both exports are
// compared with the bytes this program has always written for it.
TEST_F(ReplicaTest, BackupAndExportOfAFixtureReplicaAreTheExpectedBytes) {
  init();
  // applied_at is set to a constant, because a time that depends on the run could not match stored
  // bytes. The table's real name is `odd "name"`, each quote doubled in SQL. 9e999 is beyond the
  // range of a double and becomes infinity; x'' is an empty BLOB, to be kept apart from the empty
  // string and from NULL.
  write_rows("UPDATE __migrations SET applied_at = '2026-01-01 00:00:00';"
             "CREATE TABLE \"odd \"\"name\"\"\" (z TEXT, a INTEGER, m REAL, b BLOB, n);"
             "INSERT INTO \"odd \"\"name\"\"\" VALUES "
             "('quote \" backslash \\ slash / tab \t line \n bell ' || char(7) || ' del ' || "
             "char(127), -9223372036854775808, 0.1, x'00ff', NULL),"
             "('Çà 🍅 ß', 9223372036854775807, -0.0, NULL, 1e21),"
             "('', 0, 1e-7, x'', 9e999),"
             "(NULL, -1, 123456789012345680000.0, NULL, 1e16),"
             "('x', 42, 4.5, NULL, 1e15);");
  // The title holds backslashes as well as quotes, so the writer has to escape both, one after the
  // other. The two products also give stock as a number and as 0, and a label as text and as NULL.
  add_product("1", "Œufs frais \\\"bio\\\"", "'dozen'", "5");
  add_product("2", "Carrots", "NULL", "0");
  struct Case {
    std::vector<std::string> command;
    std::string output;
    std::string expected;
  };
  // Each command is compared with its own stored file. Those files contain the replica's whole
  // schema, so a change to the schema means they must be renewed too.
  const Case cases[] = {
      {{"local", "backup", "--output", "b.json"}, "b.json", "fixture_backup.json"},
      {{"local", "export", "--format", "json", "--output", "e.json"}, "e.json",
       "fixture_export.json"},
      {{"local", "export", "--format", "ndjson", "--output", "e.ndjson"}, "e.ndjson",
       "fixture_export.ndjson"},
  };
  for (const Case& c : cases) {
    const RunResult result = run(c.command);
    ASSERT_EQ(result.exit_code, 0) << c.output << ": " << result.standard_error;
    const std::string expected =
        read_text(std::filesystem::path(FENWOLD_E2E_EXPECTED_DIR) / c.expected);
    // Stops on an empty expected file, so that a wrong folder or a missing fixture is not mistaken
    // for a difference in the output.
    ASSERT_FALSE(expected.empty()) << c.expected;
    EXPECT_EQ(read_text(work() / c.output), expected) << c.output;
  }
}

// A backup is written as the rows are read; a run killed at any moment
// of it, or one whose output cannot take the bytes, leaves the earlier
// file whole and nothing beside it.
TEST_F(ReplicaTest, AKilledOrFailingBackupLeavesTheEarlierFileWhole) {
  init();
  // The recursive query counts from 1 to 30000 and makes one product for each number. `%036d` pads
  // the number with zeros to 36 digits, the same shape id() gives.
  write_rows("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
             "INSERT INTO trade_product (id, created_at, updated_at, key, category, title, "
             "summary, process, lot, profile, year, qty_amt, qty_unit, qty_label, qty_avail, "
             "price_amt, price_currency, price_qty_amt, price_qty_unit, notes) SELECT "
             "printf('%036d', i), " + std::string(stamp) + ", " + std::string(stamp) +
             ", 'key-' || i, 'c', 'Title ' || i, 's', 'p', 'l', 'pr', 2026, 12, 'each', NULL, "
             "5, 4.5, 'USD', 1, 'each', NULL FROM n");
  const std::filesystem::path backup = work() / "b.json";
  // Times one complete backup, so that the kills below can be spread over its length on fast and
  // slow machines alike.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(run({"local", "backup", "--output", "b.json"}).exit_code, 0);
  const auto duration = std::chrono::steady_clock::now() - started;
  const std::string earlier = read_text(backup);
  // The file must be large enough for a kill to land in the middle of the writing.
  ASSERT_GT(earlier.size(), 1'000'000u);
  // One product fewer makes a new backup differ from the earlier one, so a finished replacement
  // can be told from an untouched file. A trial run records what that new content is.
  write_rows("DELETE FROM trade_product WHERE key = 'key-1'");
  ASSERT_EQ(run({"local", "backup", "--output", "later.json"}).exit_code, 0);
  const std::string later = read_text(work() / "later.json");
  // Removed again, because the loop expects b.json to be the only entry in the folder.
  std::filesystem::remove(work() / "later.json");
  // The deadlines are eighths of the measured time: if a backup took 800 ms, they are 100, 200 and
  // so on up to 800 ms. A late one may let the run finish, which is why the later content is
  // accepted as well as the earlier.
  for (int step = 1; step <= 8; ++step) {
    const process::ProcessRequest request{
        .program = FENWOLD_BINARY,
        .arguments = {"local", "backup", "--output", "b.json"},
        .environment = {{"HOME", home().string()}},
        .working_directory = work(),
        .deadline = std::chrono::duration_cast<std::chrono::milliseconds>(duration * step / 8)};
    ASSERT_TRUE(process::run_process(request).has_value());
    const std::string now = read_text(backup);
    // Compared inside EXPECT_TRUE, so that a failure prints the step and the size and not two
    // files of over a million bytes.
    EXPECT_TRUE(now == earlier || now == later) << "step " << step << ": " << now.size();
    // The default-constructed iterator is the end of the listing, so the distance is the number of
    // entries. A killed run cannot clean up after itself, yet no partial file may be visible here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work()), {}), 1) << step;
  }
  // Every write to /dev/full fails with ENOSPC, which gives the full-disk error without needing a
  // full disk.
  const RunResult full = run({"local", "backup", "--output", "/dev/full"});
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_EQ(full.standard_error, "failed to write output: No space left on device\n");
}

// What the output path names stays what it is: standard output and a FIFO
// are written into, a file is replaced keeping its mode, a folder is an
// error.
TEST_F(ReplicaTest, AnOutputIsWrittenIntoWhatThePathNames) {
  init();
  // The document has to come first on standard output, with the command's own report not ahead of
  // it.
  const RunResult to_stdout = run({"local", "backup", "--output", "/dev/stdout"});
  EXPECT_EQ(to_stdout.exit_code, 0) << to_stdout.standard_error;
  EXPECT_TRUE(to_stdout.standard_output.starts_with(R"({"format_version":"1.0.0",)"))
      << to_stdout.standard_output.substr(0, 80);
  const RunResult lines =
      run({"local", "export", "--format", "ndjson", "--output", "/dev/stdout"});
  EXPECT_EQ(lines.exit_code, 0) << lines.standard_error;
  EXPECT_TRUE(lines.standard_output.starts_with(R"({"backup_format_version":"1.0.0",)"));

  const std::filesystem::path fifo = work() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO waits until the other end is opened too, so the reader needs its own thread; in
  // this one it would block before the command was started.
  std::thread reader([&] {
    std::ifstream stream(fifo);
    received.assign(std::istreambuf_iterator<char>(stream), {});
  });
  const RunResult piped = run({"--json", "local", "backup", "--output", "pipe"});
  // Lets the reader go should the run never have opened the FIFO.
  ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
  reader.join();
  // `received` is read only after join(), when the reader thread can no longer be writing to it.
  EXPECT_EQ(piped.exit_code, 0) << piped.standard_error;
  EXPECT_TRUE(received.starts_with(R"({"format_version":"1.0.0",)"));
  // Checks the closing brackets, since a reader that stopped early or a writer that gave up would
  // leave only the start.
  EXPECT_TRUE(received.ends_with("]}]}")) << received.substr(received.size() - 20);
  EXPECT_EQ(*parsed(piped).find("size_bytes"), json::Value(received.size()));
  // The pipe must still be a pipe. A command that wrote a temporary file and renamed it over the
  // path would have put a regular file in its place.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  const std::filesystem::path kept = work() / "b.json";
  std::ofstream(kept) << "old";
  // 0600 is narrower than what a new file usually gets, so finding it again afterwards shows that
  // the old file's mode was carried over to its replacement.
  std::filesystem::permissions(kept, std::filesystem::perms(0600));
  EXPECT_EQ(run({"local", "backup", "--output", "b.json"}).exit_code, 0);
  EXPECT_EQ(std::filesystem::status(kept).permissions(), std::filesystem::perms(0600));
  // The replica has not changed since the backup into the FIFO, so the file must have the same
  // length. That also shows that nothing of `old` is left.
  EXPECT_EQ(std::filesystem::file_size(kept), received.size());

  std::filesystem::create_directory(work() / "saved");
  const RunResult folder = run({"local", "export", "--format", "json", "--output", "saved"});
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_EQ(folder.standard_error, "failed to write output: Is a directory\n");
  EXPECT_TRUE(std::filesystem::is_empty(work() / "saved"));
}

// An output path that names one of the command's open streams is written
// into that stream: a log it appends to keeps what it held, and neither
// the file behind the stream nor one named after it is replaced or made,
// even when that file was deleted.
TEST_F(ReplicaTest, AnOutputNamedByAnOpenStreamIsWrittenIntoThatStream) {
  init();
  struct Case {
    std::string command;  // after "$0"
    std::string redirect;
  };
  // The redirects are part of the script, so the shell opens the log and the program only inherits
  // the stream.
  const std::string ndjson = "local export --format ndjson --output ";
  // Covers three names for standard output, then standard error. `>>` opens the log in append
  // mode, and writing into the inherited stream is what keeps the earlier text in front.
  const Case cases[] = {
      {ndjson + "/dev/stdout", ">> app.log"},
      {ndjson + "/dev/fd/1", ">> app.log"},
      {ndjson + "/proc/self/fd/1", ">> app.log"},
      {ndjson + "/dev/stderr", "2>> app.log"},
      {"local backup --output /dev/stdout", ">> app.log"},
      {"local backup --output /dev/fd/1", ">> app.log"},
      {"local backup --output /dev/stderr", "2>> app.log"},
  };
  for (const Case& c : cases) {
    // Opening the file this way empties it, so each case starts from the same 8 bytes, `earlier`
    // and a line feed.
    std::ofstream(work() / "app.log") << "earlier\n";
    const RunResult result = run_in_shell("\"$0\" --json " + c.command + " " + c.redirect);
    ASSERT_EQ(result.exit_code, 0) << c.command << ": " << result.standard_error;
    const std::string text = read_text(work() / "app.log");
    const bool backup = c.command.starts_with("local backup");
    // The two commands begin their documents differently, `format_version` for a backup and
    // `backup_format_version` for an export. Only the start is compared, because in the standard
    // output cases the command's report lands in the same log.
    const std::string written_start =
        backup ? R"({"format_version":"1.0.0",)" : R"({"backup_format_version":"1.0.0",)";
    EXPECT_TRUE(text.starts_with("earlier\n" + written_start)) << c.command << "\n"
                                                                << text.substr(0, 80);
    // The one entry is app.log itself; a temporary file or a file made from the stream's name
    // would be a second.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work()), {}), 1) << c.command;
    // Only here are the two apart: the document goes to standard error and so into the log, while
    // the JSON report stays on the captured standard output.
    if (backup && c.redirect.starts_with("2")) {
      // The view reports what the stream was given, not the log's length.
      EXPECT_EQ(*parsed(result).find("size_bytes"), json::Value(text.size() - 8));
    }
  }

  // Standard output a deleted file: the backup goes into it, and no file
  // named after it appears.
  const RunResult deleted = run_in_shell(
      "exec 4<>del.txt; rm del.txt; \"$0\" local backup --output /dev/stdout >&4 && "
      "cat /dev/fd/4");
  EXPECT_EQ(deleted.exit_code, 0) << deleted.standard_error;
  EXPECT_TRUE(deleted.standard_output.starts_with(R"({"format_version":"1.0.0",)"))
      << deleted.standard_output.substr(0, 80);
  // app.log from the last case above is still there and is the one entry expected.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work()), {}), 1);
}

// As root, a link that another user planted in a sticky folder anyone may
// write to is refused as the kernel refuses it, and what it leads to is
// left as it was.
TEST_F(ReplicaTest, AnotherUsersLinkInAStickySharedFolderIsNotFollowed) {
  // Only root may hand a link over to another user, and the refusal has to hold for root in
  // particular, whom ordinary file permissions do not stop.
  if (::geteuid() != 0) {
    GTEST_SKIP() << "giving a link to another user needs root";
  }
  init();
  const std::filesystem::path shared = work() / "s";
  std::filesystem::create_directory(shared);
  // The leading 1 is the sticky bit and 777 lets anyone write, as in /tmp. The mode is set
  // separately because the umask would cut it down when the folder is created.
  std::filesystem::permissions(shared, std::filesystem::perms(01777));
  const std::filesystem::path victim = work() / "victim";
  std::ofstream(victim) << "kept";
  std::filesystem::create_symlink(victim, shared / "b.json");
  // lchown changes the owner of the link and not of the file it leads to. The number need not
  // belong to an existing user.
  ASSERT_EQ(::lchown((shared / "b.json").c_str(), 1234, 1234), 0);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"local", "backup", "--output", "s/b.json"},
        std::vector<std::string>{"local", "export", "--format", "json", "--output", "s/b.json"}}) {
    const RunResult refused = run(command);
    EXPECT_EQ(refused.exit_code, 1) << command[1];
    EXPECT_EQ(refused.standard_error, "failed to write output: Permission denied\n");
    EXPECT_EQ(read_text(victim), "kept");
    // Only the link is in the folder, so the refusal left no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1);
  }
  // The caller's own link there is followed.
  ASSERT_EQ(::lchown((shared / "b.json").c_str(), 0, 0), 0);
  // The same path now works, which shows that the refusal came from the link's owner and not from
  // the folder or from links in general. The link stays, and its target grows past the 4 bytes of
  // `kept`.
  EXPECT_EQ(run({"local", "backup", "--output", "s/b.json"}).exit_code, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(shared / "b.json"));
  EXPECT_GT(std::filesystem::file_size(victim), 4u);
}

// A killed first init leaves its unfinished copy of the replica and the
// copy's journal; the next init or status clears them away once they are a
// minute old, though the replica that exists by then is never written
// beside again.
TEST_F(ReplicaTest, InitAndStatusClearAwayWhatAKilledInitLeft) {
  init();
  // A hidden copy of the replica and the rollback journal that SQLite names after it by adding
  // `-journal`. Both have to go.
  const std::vector<std::string> left = {".replica.sqlite.tmpAbC123",
                                         ".replica.sqlite.tmpAbC123-journal"};
  // Written just now, so it may belong to an init that is still running; it has to survive both
  // commands. It is made only once and must not reach the age of a minute during the test.
  const std::string recent = ".replica.sqlite.tmpXyZ789";
  std::ofstream(root() / recent) << "being built";
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"local", "init"}, std::vector<std::string>{"local", "status"}}) {
    // Planted anew for each command, because the one before has already removed them.
    for (const std::string& name : left) {
      plant_old(root() / name);
    }
    const RunResult result = run(command);
    EXPECT_EQ(result.exit_code, 0) << command[1] << ": " << result.standard_error;
    EXPECT_EQ(names_in_root(), (std::vector<std::string>{recent, "backups", "exports",
                                                          "replica.sqlite"}))
        << command[1];
  }
}

TEST_F(ReplicaTest, NoSpellingOfTheReplicaPathIsOverwritten) {
  init();
  const auto size_before = std::filesystem::file_size(replica());
  // The link lies in the working folder, so the last two spellings reach the replica by a relative
  // path and through a link.
  std::filesystem::create_symlink(replica(), work() / "link.sqlite");
  std::filesystem::create_directory(root() / "x");
  // Comparing path texts would miss nearly all of these: a doubled slash, a detour through `x/..`,
  // a `.` in the middle, trailing slashes and dots after the file name, and a link. The folder `x`
  // is really created, so the detour can be resolved.
  const std::string spellings[] = {
      replica().string(),
      (root() / "").string() + "/replica.sqlite",
      (root() / "x" / ".." / "replica.sqlite").string(),
      (root() / "." / "replica.sqlite").string(),
      replica().string() + "/",
      replica().string() + "/.",
      replica().string() + "//./",
      "link.sqlite",
      "link.sqlite/",
  };
  for (const std::string& output : spellings) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"local", "backup", "--output", output},
          std::vector<std::string>{"local", "export", "--format", "json", "--output", output}}) {
      // The message repeats the path as it was typed and not in its resolved form.
      expect_refusal(command,
                     "output path " + output + " would overwrite the local replica database");
    }
  }
  // The size and a working status together show that no refused command had already emptied or
  // replaced the database.
  EXPECT_EQ(std::filesystem::file_size(replica()), size_before);
  EXPECT_EQ(run({"local", "status"}).exit_code, 0);
}


// A search through the search service `rewrites`, which records the request
// it read and answers with `reply`.
class RewriteTest : public ReplicaTest {
 protected:
  // Kept in the home folder, away from the outputs in the working folder. If the file does not
  // exist, the service was never asked.
  std::filesystem::path request_file() const { return home() / "pemb-request"; }

  // Reads the first line only, and gives an empty string when nothing was recorded.
  std::string recorded_request() const {
    std::ifstream file(request_file());
    std::string line;
    std::getline(file, line);
    return line;
  }

  // Puts the options that switch the service on before the command, and hands the fake program its
  // reply and the place for its record through the environment. Without these options no service
  // is used, which gives the tests their point of comparison.
  RunResult search_with(const std::string& program, const std::string& reply,
                        std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(),
                     {"--pemb-enabled", "--pemb-executable",
                      fenwold::testing::fake_pemb(program).string()});
    return run(std::move(arguments), {{"FENWOLD_FAKE_PEMB_REPLY", reply},
                                      {"FENWOLD_FAKE_PEMB_REQUEST", request_file().string()},
                                      {"PATH", "/usr/bin:/bin"}});
  }

  // A well-formed reply with this rewritten text and these terms.
  static std::string rewrite_reply(const std::string& rewritten_text, const std::string& terms) {
    // Both arguments go into the JSON as they are: `rewritten_text` must already be escaped for a
    // JSON string, and `terms` must be a JSON array. The version and request id differ from those
    // in the request, and replies built here are applied all the same, so neither is compared.
    return R"({"version":7,"request_id":"someone-else","ok":true,"output":{)"
           R"("original_text":"x","normalized_text":"x","rewritten_text":")" +
           rewritten_text + R"(","query_terms":)" + terms +
           R"(,"normalization_signals":[],"ranking_hints":[],"extracted_filters":)"
           R"({"local_intent":true,"fulfillment":"any","time_window":"any"}}})";
  }

  // The titles are chosen so that the result count tells which words were searched: `egg` is in
  // both, while `eggs` is only in the first. The typed query finds 2, the rewritten one finds 1.
  void add_fixture_products() const {
    init();
    add_product("1", "Fresh eggs", "NULL", "NULL");
    add_product("2", "Stale egg crate", "NULL", "NULL");
  }
};

TEST_F(RewriteTest, ANewRewriteIsSearchedAndShownBesideTheTypedQuery) {
  add_fixture_products();
  // The rewritten text is blank, so the heading is made from the terms. They are trimmed and put
  // in lower case, and the empty one is dropped: ` Fresh `, `EGGS` and the empty term become
  // `fresh eggs`.
  const RunResult human = search_with("rewrites", rewrite_reply("  ", R"([" Fresh ","EGGS",""])"),
                                      {"market", "search", "egg"});
  EXPECT_EQ(human.exit_code, 0) << human.standard_error;
  EXPECT_EQ(human.standard_output,
            "1 listing for fresh eggs\n"
            "\n"
            "Fresh eggs\n"
            "  Key    key-1\n"
            "  Offer  12 each\n"
            "  Price  4.5 USD/1 dozen\n"
            "  Stock  12 each\n"
            "\n"
            "Also searched for\n"
            "  egg\n"
            "\n"
            "Next\n"
            "  fenwold market view key-1\n"
            "  fenwold order create --listing key-1\n");
  // The whole request is compared, ids included, since they are constants and do not change from
  // run to run.
  EXPECT_EQ(
      recorded_request(),
      R"({"version":1,"request_id":"cli-find-query-rewrite","trace_id":"cli-find-query-rewrite",)"
      R"("capability":"query_rewrite","context":{"consumer":"fenwold-cli",)"
      R"("execution_mode_preference":"deterministic"},"input":{"query":"egg"}})");

  // The search goes by the terms and not by the rewritten text: `farm` is in neither product, yet
  // a result is found. The text is trimmed for display, while the typed query keeps its leading
  // blank in the view and in the request.
  const RunResult as_json = search_with(
      "rewrites", rewrite_reply(" farm eggs ", R"(["fresh","eggs"])"), {"--json", "find", " Egg"});
  const json::Value view = parsed(as_json);
  EXPECT_EQ(text_at(view, "source"), "local replica · local first");
  EXPECT_EQ(text_at(view, "query"), " Egg");
  const json::Value terms(json::Array{json::Value("fresh"), json::Value("eggs")});
  const json::Value* pemb = view.find("pemb");
  ASSERT_NE(pemb, nullptr);
  EXPECT_EQ(text_at(*pemb, "state"), "query_rewrite_applied");
  EXPECT_EQ(text_at(*pemb, "source"), "pemb query_rewrite · local first");
  EXPECT_EQ(text_at(*pemb, "rewritten_query"), "farm eggs");
  EXPECT_EQ(*pemb->find("query_terms"), terms);
  const json::Value& result = view.find("results")->if_array()->front();
  // Each result repeats how it was found, so it can be used apart from the rest of the view.
  EXPECT_EQ(*result.find("pemb"),
            json::Value(json::Object{{"state", json::Value("query_rewrite_applied"), {}},
                                     {"rewritten_query", json::Value("farm eggs"), {}},
                                     {"query_terms", terms, {}}}));
  EXPECT_TRUE(recorded_request().ends_with(R"("input":{"query":" Egg"}})")) << recorded_request();
}

// The service's rewrite of the query is a stranger's text: it stays inside
// the heading's line.
TEST_F(RewriteTest, ARewrittenQueryStaysInsideTheHeading) {
  add_fixture_products();
  const RunResult human =
      search_with("rewrites", rewrite_reply(R"(fresh\n\nNext\n  forged \u2066heading)",
                                            R"(["fresh","eggs"])"),
                  {"market", "search", "egg"});
  EXPECT_EQ(human.exit_code, 0) << human.standard_error;
  EXPECT_TRUE(human.standard_output.starts_with(
      "1 listing for fresh\\u{a}\\u{a}Next\\u{a}  forged \\u{2066}heading\n\nFresh eggs\n"))
      << human.standard_output;
  expect_no_forged_line(human.standard_output, {"forged"});
}

TEST_F(RewriteTest, AnyFailureOrNothingNewSearchesTheTypedWords) {
  add_fixture_products();
  const std::vector<std::string> command = {"--json", "market", "search", "Egg"};
  // The same search without the service is the yardstick: two results and no `pemb` member. Every
  // case below must print exactly these bytes.
  const RunResult disabled = run(command);
  ASSERT_EQ(disabled.exit_code, 0);
  ASSERT_EQ(parsed(disabled).find("pemb"), nullptr);
  ASSERT_EQ(*parsed(disabled).find("count"), json::Value(2));
  // Three kinds of outcome are covered: replies that bring nothing new, replies that are refused
  // as a whole because a part is wrong or missing, and programs that give no usable reply. The
  // first case trims ` egg ` to the typed word, which differs from `Egg` only in case.
  const std::pair<std::string, std::string> services[] = {
      {"rewrites", rewrite_reply("EGG", R"([" egg "])")},  // the typed terms again
      {"rewrites", rewrite_reply("eggs", R"([" ",""])")},  // only blank terms
      {"rewrites", R"({"version":1,"request_id":"x","ok":false,"error":{"code":"busy"}})"},
      {"rewrites", R"({"version":1,"request_id":"x","ok":true})"},  // no output
      {"rewrites", rewrite_reply("\xff", R"(["fresh"])")},  // not UTF-8
      {"rewrites", rewrite_reply("eggs", R"(["eggs"])") + " {}"},  // a second value
      {"rewrites", R"({"version":1,"request_id":"x","ok":true,"output":{"original_text":"e",)"
                   R"("normalized_text":"e","rewritten_text":"e","query_terms":["fresh"],)"
                   R"("normalization_signals":[],"ranking_hints":[]}})"},  // no filters
      {"fails", ""},
      {"killed", ""},
      {"bad-json", ""},
      {"no-such-pemb", ""},
  };
  for (const auto& [program, reply] : services) {
    const RunResult searched = search_with(program, reply, command);
    EXPECT_EQ(searched.exit_code, 0) << program << " " << reply;
    EXPECT_EQ(searched.standard_output, disabled.standard_output) << program << " " << reply;
    // Falling back is silent. The user gets the ordinary result with exit code 0 and no warning.
    EXPECT_EQ(searched.standard_error, "") << program << " " << reply;
  }
}

TEST_F(RewriteTest, AServiceThatNeverAnswersIsGivenUpAfterFourSeconds) {
  add_fixture_products();
  // The clock starts after the fixture is set up, so init and the inserts do not count towards the
  // measured time.
  const auto started = std::chrono::steady_clock::now();
  const RunResult searched = search_with("slow", "", {"--json", "find", "egg"});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(searched.exit_code, 0);
  EXPECT_EQ(parsed(searched).find("pemb"), nullptr);
  EXPECT_EQ(*parsed(searched).find("count"), json::Value(2));
  // Only the lower bound is checked. The search after the wait takes time of its own, and an upper
  // limit would fail on a busy machine.
  EXPECT_GE(took, std::chrono::seconds(4));
}

TEST_F(RewriteTest, ABlankQueryOrAMissingReplicaNeverStartsTheService) {
  const std::string reply = rewrite_reply("eggs", R"(["eggs"])");
  // Run before the replica exists, so the command must stop with exit code 3 before it asks the
  // service anything.
  const RunResult unconfigured = search_with("rewrites", reply, {"--json", "find", "egg"});
  EXPECT_EQ(unconfigured.exit_code, 3);
  add_fixture_products();
  // The two words are joined with a space, which gives two blanks and a tab, and the reason below
  // shows them unchanged. A query of blanks matches nothing but is not an error.
  const RunResult blank = search_with("rewrites", reply, {"--json", "find", " ", "\t"});
  EXPECT_EQ(blank.exit_code, 0);
  EXPECT_EQ(text_at(parsed(blank), "state"), "empty");
  EXPECT_EQ(text_at(parsed(blank), "reason"), "no local market results matched `  \t`");
  // Checked once for both runs: the fake program records each request it reads, so a missing file
  // means that neither run reached it.
  EXPECT_FALSE(std::filesystem::exists(request_file()));
}

}  // namespace
}  // namespace fenwold::e2e
