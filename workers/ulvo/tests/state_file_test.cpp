// The state file: its reading rules and messages, what load and persist do
// on disk, the cursor, the batched writes and the lock that keeps a second
// worker off the file.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fenwold/platform/fs/read.hpp>
#include <fenwold/platform/fs/testing/temp_folder.hpp>
#include <fenwold/platform/fs/write.hpp>
#include <fenwold/platform/json/writer.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ulvo/features/trade_listing/state/persist_schedule.hpp"
#include "ulvo/features/trade_listing/state/runtime.hpp"
#include "ulvo/features/trade_listing/state/state_json.hpp"

namespace ulvo::features::trade_listing::state {
namespace {

using fenwold::platform::fs::testing::TempFolder;
using fenwold_events::trade::FenwoldTradeOrderStatus;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Kind = TradeListingRuntimeError::Kind;

// Exercises the worker's state file from load to write: what may be read, which bytes are written,
// how the event cursor moves, and how PersistSchedule groups writes. TradeListingRuntime::load
// takes a lock file beside the state and keeps it while any copy of the runtime lives, so a test
// that loads a path twice must let the first runtime go. Changes are made in the shared in-memory
// state first and then written out as a whole, which is why a failed write loses nothing. The
// helper below returns void because ASSERT macros leave their function with a bare return.
void write_text(const std::filesystem::path& path, std::string_view text) {
  ASSERT_TRUE(fenwold::platform::fs::write_file_atomic(path, text).has_value());
}

// Sorted because directory_iterator gives entries in an unspecified order. It looks at one level
// and throws if the folder does not exist.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StateFileTest, NoFileLoadsEmptyAndTheFirstRecordWritesTheWholeFile) {
  const TempFolder temp;
  const auto path = temp.path() / "trade-listing" / "state.json";
  // The parent folder does not exist yet and is created by load, which needs a place for its lock
  // file. The state file itself is not written until something is recorded.
  auto runtime = TradeListingRuntime::load(path, 60, 30);
  ASSERT_TRUE(runtime.has_value()) << runtime.error().message();
  EXPECT_EQ(*runtime->state->lock(), TradeListingState{});
  EXPECT_FALSE(std::filesystem::exists(path));

  ASSERT_TRUE(runtime->mark_processed_event_at(1700000000, 1800000000).has_value());
  // Compared byte for byte, so the order of the members, the two-space indent, the empty
  // containers and the absence of a final newline are all part of the format.
  EXPECT_EQ(*fenwold::platform::fs::read_file(path),
            "{\n"
            "  \"version\": 1,\n"
            "  \"state\": {\n"
            "    \"validated_listings\": [],\n"
            "    \"validated_listing_events\": {},\n"
            "    \"listing_events\": {},\n"
            "    \"seen_non_order_event_ids\": [],\n"
            "    \"orders\": {},\n"
            "    \"last_event_created_at\": 1700000000\n"
            "  }\n"
            "}");
  // No temporary file is left beside the state file and its lock.
  EXPECT_EQ(names_in(path.parent_path()),
            (std::vector<std::string>{"state.json", "state.json.lock"}));
}

TEST(StateFileTest, ReadingRules) {
  // Holds the required order members without a status, so that one case can supply an unknown one.
  // Both fragments end in a comma, which obliges each user to add a further member after them.
  const std::string order_keys =
      R"("order_id":"o1","listing_addr":"30402:aa:d","buyer_pubkey":"b","seller_pubkey":"s",)";
  const std::string order_fields = order_keys + R"("status":"accepted",)";
  struct Case {
    std::string name;
    std::string text;
    std::optional<Kind> error;    // none: loads
    std::string message_part;     // in the error's message
  };
  // Two neighbouring cases show the order of the checks: version 2 with a proper state is reported
  // as unsupported, but version 2 with a malformed state is a JSON error, so the whole document is
  // decoded before the version is judged. 4294967296 is one more than 32 bits can hold and fails
  // as a number, not as a version. An empty file is an error as well, unlike an absent one, which
  // loads as an empty state.
  const std::vector<Case> cases = {
      {"empty file", "", Kind::Json, "trade listing state json error: "},
      {"null", "null", Kind::Json, "trade listing state json error: "},
      {"not json", "{\"version\": 1,", Kind::Json, " at line "},
      {"version missing", R"({"state":{"orders":{}}})", Kind::Json, "missing field `version`"},
      {"state missing", R"({"version":1})", Kind::Json, "missing field `state`"},
      {"orders missing", R"({"version":1,"state":{}})", Kind::Json, "missing field `orders`"},
      {"version 2", R"({"version":2,"state":{"orders":{}}})", Kind::UnsupportedStateVersion,
       "unsupported trade listing state version: 2"},
      {"version 2 with a malformed state", R"({"version":2,"state":{}})", Kind::Json,
       "missing field `orders`"},
      {"version beyond 32 bits", R"({"version":4294967296,"state":{"orders":{}}})", Kind::Json,
       "expected u32"},
      {"duplicate member", R"({"version":1,"version":1,"state":{"orders":{}}})", Kind::Json,
       "duplicate field `version`"},
      {"unknown status", R"({"version":1,"state":{"orders":{"o1":{)" + order_keys +
                             R"("status":"shipped","seen_event_ids":[]}}}})",
       Kind::Json, "unknown variant `shipped`"},
      {"order without seen ids",
       R"({"version":1,"state":{"orders":{"o1":{)" + order_fields + R"("x":1}}}})", Kind::Json,
       "missing field `seen_event_ids`"},
      {"listing event without kind",
       R"({"version":1,"state":{"orders":{},"listing_events":{"a":{"event_id":"e"}}}})",
       Kind::Json, "missing field `kind`"},
      {"minimal", R"({"version":1,"state":{"orders":{}}})", std::nullopt, ""},
      {"unknown members everywhere",
       R"({"version":1,"extra":[1],"state":{"orders":{"o1":{)" + order_fields +
           R"("seen_event_ids":["e1","e1"],"more":{}}},"later":null}})",
       std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps the state and lock files of one case out of the next.
    const TempFolder temp;
    const auto path = temp.path() / "state.json";
    write_text(path, c.text);
    auto runtime = TradeListingRuntime::load(path, 0, 0);
    if (!c.error) {
      EXPECT_TRUE(runtime.has_value()) << runtime.error().message();
      continue;
    }
    ASSERT_FALSE(runtime.has_value());
    EXPECT_EQ(runtime.error().kind(), *c.error);
    EXPECT_THAT(runtime.error().message(), HasSubstr(c.message_part));
  }
}

TEST(StateFileTest, FileThatIsNotUtf8IsAnIoError) {
  const TempFolder temp;
  const auto path = temp.path() / "state.json";
  // The bad byte sits inside a quoted member name, where the JSON structure around it is intact.
  // The text is rejected while being read, so the error is an io error and not a json error.
  write_text(path, "{\"version\":1,\"state\":{\"orders\":{\"\xff\":1}}}");
  auto runtime = TradeListingRuntime::load(path, 0, 0);
  ASSERT_FALSE(runtime.has_value());
  EXPECT_THAT(runtime.error().message(), StartsWith("trade listing state io error: "));
}

// Absent optional members load as no value, just like an explicit null, and a repeated seen id
// collapses because the ids form a set. Writing the state back spells out the nulls and drops
// members the schema does not know, so notes added by hand do not survive a write.
TEST(StateFileTest, DefaultsLoadAndAreWrittenBackInFull) {
  const TempFolder temp;
  const auto path = temp.path() / "state.json";
  write_text(path, R"({"version":1,"extra":true,"state":{"orders":{"o1":{
      "order_id":"o1","listing_addr":"30402:aa:d","buyer_pubkey":"b","seller_pubkey":"s",
      "status":"fulfilled","last_event_id":null,"seen_event_ids":["e1","e1"],"note":1}}}})");
  {
    // The inner block matters: at its end the state guard is released first and then the runtime,
    // which frees the lock file. Without it the second load of the same path below would be
    // refused as in use.
    auto runtime = TradeListingRuntime::load(path, 0, 0);
    ASSERT_TRUE(runtime.has_value()) << runtime.error().message();
    auto state = runtime->state->lock();
    EXPECT_FALSE(state->last_event_created_at.has_value());
    const TradeOrderState& order = state->orders.at("o1");
    EXPECT_EQ(order.status, FenwoldTradeOrderStatus::Fulfilled);
    EXPECT_FALSE(order.root_event_id.has_value());
    EXPECT_EQ(order.seen_event_ids, TextSet{"e1"});
  }
  auto runtime = TradeListingRuntime::load(path, 0, 0);
  // Persisting on request writes the file even though no event has been recorded since the load.
  ASSERT_TRUE(runtime->persist().has_value());
  const std::string written = *fenwold::platform::fs::read_file(path);
  EXPECT_THAT(written, HasSubstr("\"root_event_id\": null,"));
  EXPECT_THAT(written, HasSubstr("\"listing_snapshot_event_id\": null,"));
  EXPECT_THAT(written, HasSubstr("\"last_event_created_at\": null"));
  EXPECT_THAT(written, Not(HasSubstr("extra")));
  EXPECT_THAT(written, Not(HasSubstr("note")));
}

// The values are chosen to expose lost fields: present and absent optional ids, an order with no
// seen events, a quote and a newline inside an order id, and the largest 32-bit time as the
// cursor.
TEST(StateFileTest, RoundTripKeepsEveryField) {
  TradeListingState state;
  state.mark_listing_validated("30402:aa:d1", "e-valid");
  state.upsert_listing_event("30402:aa:d1", "e-list", 30402);
  state.upsert_listing_event("30403:aa:d2", "e-other", 30403);
  state.mark_non_order_event_seen("e-request");
  state.mark_non_order_event_seen("e-list");
  state.insert_order({"o1", "30402:aa:d1", "b", "s", FenwoldTradeOrderStatus::Questioned,
                      "e-list", "e-root", "e-last", {"e-root", "e-last"}});
  state.insert_order({"o\"2\n", "30402:aa:d1", "b", "s", FenwoldTradeOrderStatus::Completed,
                      std::nullopt, "r", std::nullopt, {}});
  state.observe_event_created_at(4294967295u);

  const std::string text = encode_state_file(1, state);
  auto decoded = decode_state_file(text);
  ASSERT_TRUE(decoded.has_value()) << decoded.error().message();
  EXPECT_EQ(decoded->version, 1u);
  EXPECT_EQ(decoded->state, state);
  // The text ends with the closing brace, so no newline follows it.
  EXPECT_EQ(text.back(), '}');
}

// The encoder walks the state itself; the file must hold exactly what the
// schema's value written by the generic writer would, escapes and hash
// order included.
TEST(StateFileTest, EncoderWritesTheSchemasBytes) {
  // Collects the characters an encoder can get wrong: quotes, tabs, control characters, a
  // backslash, accented and Japanese letters, the line separator U+2028 and the delete character.
  // Empty strings, used as ids and as a whole address, must stay distinct from null.
  TradeListingState full;
  full.mark_listing_validated("30402:aa:d1", "e-valid");
  full.mark_listing_validated("30402:aa:Grüße", "e-\u00e9");
  full.upsert_listing_event("30402:aa:d1", "e-list", 30402);
  full.upsert_listing_event("30403:aa:\t\"", "", 4294967295u);
  full.mark_non_order_event_seen("e-request");
  full.mark_non_order_event_seen("日本語 \u2028 \x7f");
  full.insert_order({"o1", "30402:aa:d1", "b", "s", FenwoldTradeOrderStatus::Questioned, "e-list",
                     "e-root", "e-last", {"e-root", "e-last", ""}});
  full.insert_order({"o\"2\n\x01", "", "", "", FenwoldTradeOrderStatus::Draft, std::nullopt,
                     std::nullopt, std::nullopt, {}});
  // Zero is the lowest time the cursor can hold and is a different value from having no cursor.
  full.observe_event_created_at(0);
  TradeListingState only_orders;
  only_orders.insert_order({"o", "a", "b", "s", FenwoldTradeOrderStatus::Completed, "", "r",
                            std::nullopt, {"\\"}});
  // Version 7 is there to show that the encoder writes the number it is handed. Judging whether a
  // version is supported belongs to loading.
  const struct {
    const char* name;
    std::uint32_t version;
    TradeListingState state;
  } cases[] = {
      {"empty", 1, {}},
      {"every field, escapes and unicode", 1, full},
      {"empty containers beside an order", 7, only_orders},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Any new persisted field has to be added to the hand-written encoder as well as to the
    // schema, or the two texts part here.
    EXPECT_EQ(encode_state_file(c.version, c.state),
              fenwold::platform::json::write_pretty(
                  fenwold::platform::json::encode(PersistedTradeListingState{c.version, c.state})));
  }
}

// With a cursor the filter starts at the cursor minus the recovery window, 1000 - 300 = 700.
// Without one it starts at now minus the initial window, 5000 - 50 = 4950. Both differences stop
// at zero: 100 - 300 and 5000 - 6000 give 0 and do not wrap around in unsigned arithmetic. The
// last case has a cursor of 0, which must count as present, since treating it as absent would give
// 4950.
TEST(StateFileTest, RecoveryFilterBounds) {
  struct Case {
    std::optional<std::uint32_t> last;
    std::uint64_t initial;
    std::uint64_t recovery;
    std::uint64_t now;
    std::uint64_t since;
  };
  const std::vector<Case> cases = {
      {1000, 50, 300, 5000, 700},   // from the last recorded event
      {100, 50, 300, 5000, 0},      // never below zero
      {std::nullopt, 50, 300, 5000, 4950},
      {std::nullopt, 6000, 300, 5000, 0},
      {0, 50, 0, 5000, 0},
  };
  const std::vector<fenwold::platform::nostr::Kind> kinds{30402, 5321};
  for (const Case& c : cases) {
    const TempFolder temp;
    auto runtime = TradeListingRuntime::load(temp.path() / "state.json", c.initial, c.recovery);
    ASSERT_TRUE(runtime.has_value());
    // Set directly in the state, so that the case decides the cursor without the limit
    // mark_processed_event_at places on it.
    runtime->state->lock()->last_event_created_at = c.last;
    const auto filter = runtime->recovery_filter_at(kinds, c.now);
    // The complete filter is compared, so a limit, an author or any other condition slipping into
    // it would fail the test too.
    fenwold::platform::nostr::Filter expected;
    expected.kinds = kinds;
    expected.since = c.since;
    EXPECT_EQ(filter, expected) << "since " << c.since;
  }
}

TEST(StateFileTest, FutureEventDoesNotMoveTheCursorPastNow) {
  const TempFolder temp;
  auto runtime = TradeListingRuntime::load(temp.path() / "state.json", 0, 60);
  ASSERT_TRUE(runtime.has_value());
  // An event from the past sets the cursor to its own time, here 1000, and not to the time of
  // recording.
  ASSERT_TRUE(runtime->mark_processed_event_at(1000, 2000).has_value());
  // Dated in the year 2100, recorded at 2000: the cursor stops at 2000.
  ASSERT_TRUE(runtime->mark_processed_event_at(4102444800u, 2000).has_value());
  EXPECT_EQ(runtime->state->lock()->last_event_created_at, 2000u);
  const std::vector<fenwold::platform::nostr::Kind> kinds{30402};
  // The cursor of 2000 minus the 60 second window gives 1940. Had the far future date been stored,
  // the filter would start in the year 2100 and leave out the events sent until then.
  EXPECT_EQ(runtime->recovery_filter_at(kinds, 2100).since, 1940u);
  // Earlier times never lower it.
  ASSERT_TRUE(runtime->mark_processed_event_at(10, 3000).has_value());
  EXPECT_EQ(runtime->state->lock()->last_event_created_at, 2000u);
}

TEST(StateFileTest, SecondWorkerOnTheSameFileIsRefusedUntilTheFirstIsGone) {
  const TempFolder temp;
  const auto path = temp.path() / "state.json";
  auto loaded = TradeListingRuntime::load(path, 0, 0);
  ASSERT_TRUE(loaded.has_value());
  // A copy shares the lock: it is released only when the last copy goes.
  std::optional<TradeListingRuntime> copy = *loaded;
  // Assigning an error destroys the runtime that was loaded first, which leaves the copy as the
  // sole holder of the lock.
  loaded = std::unexpected(TradeListingRuntimeError::io("dropped"));

  // Both workers live in one process here, so the lock must conflict between two loads and not
  // just between two processes. A POSIX fcntl record lock belongs to the process and would let
  // this second load through.
  auto second = TradeListingRuntime::load(path, 0, 0);
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error().kind(), Kind::StateInUse);
  EXPECT_EQ(second.error().message(),
            "trade listing state is in use by another worker: " + path.string() + ".lock");

  copy.reset();
  // The runtime returned here is a temporary, so it lets go of the lock again at the end of the
  // statement.
  EXPECT_TRUE(TradeListingRuntime::load(path, 0, 0).has_value());
}

// The path must end in an ordinary file name. The first two have none, and the last two end in
// "..", or ".", which stand for folders. The message repeats the path as it was given.
TEST(StateFileTest, PathWithoutPlainNameIsRefused) {
  for (const std::filesystem::path path : {"/", "", "state/..", "state/."}) {
    SCOPED_TRACE(path.string());
    auto runtime = TradeListingRuntime::load(path, 0, 0);
    ASSERT_FALSE(runtime.has_value());
    EXPECT_EQ(runtime.error().message(),
              "invalid trade listing state path: " + path.string());
  }
}

TEST(StateFileTest, FailedWriteKeepsTheMemoryAndTheNextWriteCatchesUp) {
  const TempFolder temp;
  const auto folder = temp.path() / "trade-listing";
  const auto path = folder / "state.json";
  auto runtime = TradeListingRuntime::load(path, 0, 0);
  ASSERT_TRUE(runtime->mark_processed_event_at(10, 100).has_value());

  // The folder is replaced by a file: no state file can be written there.
  std::filesystem::rename(folder, temp.path() / "moved");
  // A regular file now carries the folder's name, so nothing can be created beneath it and the
  // write fails whatever the user's permissions are.
  write_text(folder, "");
  // Changes the memory without writing, so this id can reach the disk just as part of a later
  // write.
  runtime->state->lock()->mark_non_order_event_seen("e1");
  auto failed = runtime->mark_processed_event_at(20, 100);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind(), Kind::Io);
  // The cursor has moved although the write failed, because the state is updated before it is
  // written.
  EXPECT_EQ(runtime->state->lock()->last_event_created_at, 20u);

  std::filesystem::remove(folder);
  // Time 15 lies behind the cursor and does not move it, yet the call still writes. The whole
  // state goes out, so the file gains both the cursor of 20 and the id from the failed attempt,
  // and the folder is created anew.
  ASSERT_TRUE(runtime->mark_processed_event_at(15, 100).has_value());
  // The file is decoded directly, which needs no lock and does not disturb the runtime that is
  // still alive.
  auto reloaded = decode_state_file(*fenwold::platform::fs::read_file(path));
  ASSERT_TRUE(reloaded.has_value());
  EXPECT_EQ(reloaded->state.last_event_created_at, 20u);
  EXPECT_TRUE(reloaded->state.is_non_order_event_seen("e1"));
}

// The cursor in the file, none while there is no file.
std::optional<std::uint32_t> cursor_in_file(const std::filesystem::path& path) {
  auto text = fenwold::platform::fs::read_file(path);
  if (!text) {
    return std::nullopt;
  }
  auto persisted = decode_state_file(*text);
  // No value can also mean that the file could not be decoded or that its cursor is null, so the
  // tests compare against a definite number.
  return persisted ? persisted->state.last_event_created_at : std::nullopt;
}

// The time is passed into each call as a point relative to start, so the 250 ms interval is tested
// exactly and without waiting.
TEST(StateFileTest, ScheduleWritesRecordedEventsInBatches) {
  using namespace std::chrono_literals;
  const TempFolder temp;
  const auto path = temp.path() / "state.json";
  auto runtime = TradeListingRuntime::load(path, 0, 0);
  ASSERT_TRUE(runtime.has_value());
  PersistSchedule writes(*runtime, 250ms);
  const PersistSchedule::Clock::time_point start = PersistSchedule::Clock::now();

  // Nothing recorded: nothing due, and no file even at the end of a run.
  EXPECT_EQ(writes.due(), std::nullopt);
  // Even an immediate write does nothing when no event is pending, so a run that saw no events
  // leaves no state file behind.
  ASSERT_TRUE(writes.write_now(start).has_value());
  EXPECT_FALSE(std::filesystem::exists(path));

  // Recording changes the state only; the first write is due at once.
  writes.record(10, 100);
  writes.record(20, 100);
  EXPECT_EQ(runtime->state->lock()->last_event_created_at, 20u);
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(writes.write_if_due(start).has_value());
  EXPECT_EQ(cursor_in_file(path), 20u);

  // Then at most one write per interval.
  writes.record(30, 100);
  // The interval counts from the previous successful write at start, not from the moment the event
  // was recorded.
  EXPECT_EQ(writes.due(), start + 250ms);
  // One millisecond early nothing is written and the call still succeeds, as not being due is no
  // error. At exactly 250 ms the write happens, so the bound is inclusive.
  ASSERT_TRUE(writes.write_if_due(start + 249ms).has_value());
  EXPECT_EQ(cursor_in_file(path), 20u);
  ASSERT_TRUE(writes.write_if_due(start + 250ms).has_value());
  EXPECT_EQ(cursor_in_file(path), 30u);
  EXPECT_EQ(writes.due(), std::nullopt);

  // The end of a batch or of a run writes at once.
  writes.record(40, 100);
  // Only 10 ms have passed since the last write. write_now ignores the interval, so that events
  // recorded last do not stay in memory when a run ends.
  ASSERT_TRUE(writes.write_now(start + 260ms).has_value());
  EXPECT_EQ(cursor_in_file(path), 40u);
}

TEST(StateFileTest, ScheduleKeepsEventsOfAFailedWriteForTheNext) {
  using namespace std::chrono_literals;
  const TempFolder temp;
  const auto folder = temp.path() / "trade-listing";
  const auto path = folder / "state.json";
  auto runtime = TradeListingRuntime::load(path, 0, 0);
  ASSERT_TRUE(runtime.has_value());
  PersistSchedule writes(*runtime, 250ms);
  const PersistSchedule::Clock::time_point start = PersistSchedule::Clock::now();

  // The folder exists already after the load, which created it for the lock file. Moving it away
  // and putting a file in its place makes the next write fail.
  std::filesystem::rename(folder, temp.path() / "moved");
  write_text(folder, "");
  writes.record(10, 100);
  auto failed = writes.write_now(start);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind(), Kind::Io);

  std::filesystem::remove(folder);
  // The failed write must leave the event pending. If the schedule cleared it before knowing the
  // outcome, nothing would be due and the event would reach the disk only with some later one.
  ASSERT_NE(writes.due(), std::nullopt);
  // One millisecond is enough here: a failed attempt does not start the 250 ms interval, so the
  // retry can follow as soon as the folder can be written again.
  ASSERT_TRUE(writes.write_if_due(start + 1ms).has_value());
  EXPECT_EQ(cursor_in_file(path), 10u);
}

}  // namespace
}  // namespace ulvo::features::trade_listing::state
