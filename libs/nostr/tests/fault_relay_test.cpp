// Against the scripted relay: slow, refusing, vanishing and disorderly
// relays, and what the pool makes of each.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/nostr/event_json.hpp"
#include "fenwold_nostr/client.hpp"
#include "fenwold_nostr/events.hpp"
#include "fenwold_test_relay/test_relay.hpp"
#include "run_task.hpp"

namespace fenwold_nostr {
namespace {

namespace nostr = fenwold::platform::nostr;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using client::FenwoldNostrClient;
using fenwold::test_support::TestRelay;
using testing::run_task;

// Passed to the clients by reference; at namespace scope it outlives each of them.
const fenwold::platform::clock::SystemClock system_clock;

const nostr::Keys author(*nostr::SecretKey::parse(
    "0000000000000000000000000000000000000000000000000000000000000003"));

// Kind 1 matches the filter that fetch() uses. The signing result is dereferenced, so a failure to
// sign is not handled here.
nostr::Event event_at(nostr::Timestamp created_at, std::string content) {
  return *events::fenwold_nostr_build_event(1, std::move(content), {}).sign(author, created_at);
}

// A JSON array of the events, ready to be put into a relay script; no events give "[]".
std::string events_json(const std::vector<nostr::Event>& events) {
  std::vector<std::string> texts;
  for (const nostr::Event& event : events) {
    texts.push_back(fenwold::platform::json::write_compact(nostr::event_to_json(event)));
  }
  return fmt::format("[{}]", fmt::join(texts, ","));
}

// Reduces events to their contents, in order, so that a failed comparison prints readable names.
std::vector<std::string> contents_of(const std::vector<nostr::Event>& events) {
  std::vector<std::string> contents;
  for (const nostr::Event& event : events) {
    contents.push_back(event.content);
  }
  return contents;
}

// Gives each test its own relay, client and io_context. start() must come first, since the other
// helpers dereference the optionals it fills.
class FaultRelayTest : public ::testing::Test {
 protected:
  // Starts the fault relay with `script` and a client connected to it.
  void start(const std::string& script) {
    // Fatal assertions need a function returning void, so start() reports through them and returns
    // nothing.
    auto started = TestRelay::start_fault(script);
    ASSERT_TRUE(started.has_value()) << started.error();
    relay_.emplace(std::move(*started));
    client_.emplace(io_.get_executor(), author, system_clock);
    // The relay is added before connect(), so that connect() finds it in the pool.
    ASSERT_TRUE(client_->pool().add_relay(relay_->url()).has_value());
    client_->pool().connect();
  }

  // Ten seconds is a ceiling, not an expected duration: a test that waits for the timeout itself
  // passes a shorter one.
  std::expected<std::vector<nostr::Event>, error::FenwoldNostrError> fetch(
      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    nostr::Filter notes;
    notes.kinds = {1};
    return run_task(io_, client_->fetch_events(notes, timeout));
  }

  nostr::SendOutput send() {
    auto sent = run_task(io_, client_->send_event_builder(
                                  events::fenwold_nostr_build_event(1, "sent", {})));
    // EXPECT_ rather than ASSERT_, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(sent.has_value()) << sent.error().message();
    return *sent;
  }

  // The pool's messages write the URL with a closing slash, which the relay's own url() lacks.
  std::string relay_url() const { return relay_->url() + "/"; }

  // Whether the relay reports a received message starting with `prefix`,
  // letting the client's queued writes go out meanwhile.
  bool relay_received(std::string_view prefix) {
    // By the limits given, 200 rounds of 50 ms running and 50 ms waiting make about 20 seconds at
    // most.
    for (int attempt = 0; attempt < 200; ++attempt) {
      // Once an io_context has run out of work, run_for returns at once until restart() is called.
      io_.restart();
      io_.run_for(std::chrono::milliseconds(50));
      if (relay_->wait_for_line(prefix, std::chrono::milliseconds(50))) {
        return true;
      }
    }
    return false;
  }

  // Members are destroyed in reverse order: the client goes first, then the relay, and the
  // io_context last, since the client was given its executor.
  boost::asio::io_context io_;
  std::optional<TestRelay> relay_;
  std::optional<FenwoldNostrClient> client_;
};

TEST_F(FaultRelayTest, ATimeoutEndsAFetchWithWhatArrived) {
  // The doubled braces are fmt escapes for single ones; only the {} after "events" is filled in.
  // With a null EOSE delay, the fetch is expected to last until its own limit of 1500 ms.
  start(fmt::format(R"({{"events":{},"eose_delay_ms":null}})",
                    events_json({event_at(10, "early")})));
  const auto fetched = fetch(std::chrono::milliseconds(1500));
  // Running out of time is not an error: what has arrived by then is the result.
  ASSERT_TRUE(fetched.has_value()) << fetched.error().message();
  EXPECT_THAT(contents_of(*fetched), ElementsAre("early"));
}

TEST_F(FaultRelayTest, EventsComeOnceNewestFirstWithTiesByAscendingId) {
  const nostr::Event old_event = event_at(10, "old");
  const nostr::Event newest = event_at(30, "newest");
  nostr::Event tie_a = event_at(20, "tie a");
  nostr::Event tie_b = event_at(20, "tie b");
  // An id is a hash over the event, so which of the two is smaller is not plain from the source.
  // The swap makes tie_a the one with the smaller id.
  if (tie_b.id < tie_a.id) {
    std::swap(tie_a, tie_b);
  }
  // Six events go in and four may come out. tie_b is sent before tie_a and the oldest event first,
  // so keeping the order of arrival would fail the test.
  start(fmt::format(R"({{"events":{},"eose_delay_ms":200}})",
                    events_json({old_event, tie_b, newest, tie_a, newest, old_event})));
  const auto fetched = fetch();
  ASSERT_TRUE(fetched.has_value()) << fetched.error().message();
  EXPECT_THAT(contents_of(*fetched),
              ElementsAre("newest", tie_a.content, tie_b.content, "old"));
  // A one-shot request is closed once it has its answer.
  EXPECT_TRUE(relay_received(R"(received ["CLOSE")"));
}

TEST_F(FaultRelayTest, ADroppedConnectionIsReported) {
  // Unlike a timeout, a lost connection must not pass for a short but complete answer, so the
  // fetch has to fail.
  start(fmt::format(R"({{"events":{},"drop_after":1,"drop_on_event":true}})",
                    events_json({event_at(10, "first"), event_at(11, "never sent")})));
  const auto fetched = fetch();
  ASSERT_FALSE(fetched.has_value());
  EXPECT_EQ(fetched.error().kind(), error::FenwoldNostrError::Kind::ClientError);
  // Only the start is compared, because the rest is the system's own wording of the read error.
  EXPECT_THAT(fetched.error().message(),
              StartsWith("Client error: every relay failed: " + relay_url() +
                         ": connection lost: read failed: "));

  // The pool reconnects; a send on a connection that drops is reported too.
  run_task(io_, [&]() -> boost::asio::awaitable<bool> {
    // Waits for the pool's new connection, so that the send below meets a live connection that
    // then drops.
    co_await client_->pool().wait_for_connection(std::chrono::seconds(10));
    co_return true;
  }());
  // The send as a whole succeeds; the loss shows up as the relay's entry in `failed`.
  const nostr::SendOutput sent = send();
  EXPECT_THAT(sent.accepted, ::testing::IsEmpty());
  ASSERT_EQ(sent.failed.size(), 1u);
  EXPECT_EQ(sent.failed.front().relay.text(), relay_url());
  EXPECT_THAT(sent.failed.front().reason, StartsWith("connection lost: "));
}

TEST_F(FaultRelayTest, RefusalsAreOutcomesNotFailures) {
  // One script serves both halves: "ok" is the answer to the send, "closed" the answer to the
  // subscription.
  start(R"({"closed":"auth-required: sign in","ok":{"accepted":false,"message":"blocked: no"}})");
  const nostr::SendOutput sent = send();
  ASSERT_EQ(sent.failed.size(), 1u);
  EXPECT_EQ(sent.failed.front().reason, "blocked: no");

  // The same kind of refusal ends differently for a fetch: with its only relay refusing, there is
  // nothing to return, so the call itself fails.
  const auto fetched = fetch();
  ASSERT_FALSE(fetched.has_value());
  EXPECT_EQ(fetched.error().message(),
            "Client error: every relay failed: " + relay_url() +
                ": subscription closed by the relay: auth-required: sign in");
}

// A line feed and what looks like the start of one of our TOML reports
// stay inside the one line of the reason they join.
TEST_F(FaultRelayTest, ARelaysWordsStayOnOneInertLine) {
  // In a raw string \n is two characters, a JSON escape, so the line feed only comes into being
  // when the JSON is read. The two adjacent literals form one script.
  start(R"({"closed":"no\nx: TOML parse error at line 1, column 1",)"
        R"("ok":{"accepted":false,"message":"no\nx: TOML parse error at line 1, column 1"}})");
  const std::string shown = R"(no\u{a}x: TOML parse error at line 1, column 1)";
  const nostr::SendOutput sent = send();
  ASSERT_EQ(sent.failed.size(), 1u);
  EXPECT_EQ(sent.failed.front().reason, shown);

  const auto fetched = fetch();
  ASSERT_FALSE(fetched.has_value());
  EXPECT_EQ(fetched.error().message(), "Client error: every relay failed: " + relay_url() +
                                           ": subscription closed by the relay: " + shown);
}

TEST_F(FaultRelayTest, ARelayThatNeverAnswersASendTimesOut) {
  // A null "ok" stands for a relay that gives the send no answer.
  start(R"({"ok":null})");
  // Goes to the pool directly, because the client's send_event_builder takes no timeout. The
  // closure is a temporary that lasts until run_task returns, so it outlives the coroutine using
  // its captures.
  const auto sent = run_task(io_, [&]() -> boost::asio::awaitable<
                                        std::expected<nostr::SendOutput, nostr::ClientError>> {
    const nostr::Event event = event_at(50, "unanswered");
    co_return co_await client_->pool().send_event(event, std::chrono::milliseconds(1500));
  }());
  // Silence is reported for the relay concerned, not as a failure of the whole send.
  ASSERT_TRUE(sent.has_value());
  ASSERT_EQ(sent->failed.size(), 1u);
  EXPECT_EQ(sent->failed.front().reason, "no answer in time");
}

TEST_F(FaultRelayTest, ForgedEventsAreDroppedBeforeTheyAreCounted) {
  nostr::Event forged = event_at(40, "forged");
  // Changed after signing, so the id and signature still belong to the content "forged" and no
  // longer match.
  forged.content = "altered";
  start(fmt::format(R"({{"events":{}}})", events_json({forged, event_at(41, "genuine")})));
  const auto fetched = fetch();
  ASSERT_TRUE(fetched.has_value()) << fetched.error().message();
  // The forged event is left out silently, and the fetch still succeeds with the other one.
  EXPECT_THAT(contents_of(*fetched), ElementsAre("genuine"));
}

TEST(WssRelay, APeerWithoutTlsFailsTheHandshake) {
  // The fault relay is reached without TLS elsewhere in these tests, so a wss URL for its port
  // connects and then fails in the handshake.
  auto relay = TestRelay::start_fault("{}");
  ASSERT_TRUE(relay.has_value()) << relay.error();
  boost::asio::io_context io;
  FenwoldNostrClient nostr_client(io.get_executor(), author, system_clock);
  const std::string url = fmt::format("wss://127.0.0.1:{}/", relay->port());
  ASSERT_TRUE(nostr_client.pool().add_relay(url).has_value());
  nostr_client.pool().connect();
  // An empty filter will do, since the connection fails before an answer could matter.
  nostr::Filter any;
  const auto fetched = run_task(io, nostr_client.fetch_events(any, std::chrono::seconds(10)));
  ASSERT_FALSE(fetched.has_value());
  EXPECT_THAT(fetched.error().message(),
              StartsWith("Client error: every relay failed: " + url + ": TLS handshake failed: "));
}

// Run in a fresh process that cannot load libssl: prints why the fetch
// failed and exits 0 when it did. The child's own copy of `folder` goes
// with it.
[[noreturn]] void fetch_from_a_wss_relay_without_libssl(
    const fenwold::platform::fs::testing::TempFolder& folder) {
  boost::asio::io_context io;
  FenwoldNostrClient nostr_client(io.get_executor(), author, system_clock);
  // Exit code 1 makes the parent's check fail, so a refused URL cannot pass for the expected
  // failure.
  if (!nostr_client.pool().add_relay("wss://127.0.0.1:1").has_value()) {
    fenwold::platform::fs::testing::exit_removing(folder, 1);
  }
  nostr_client.pool().connect();
  const auto fetched =
      run_task(io, nostr_client.fetch_events(nostr::Filter{}, std::chrono::seconds(10)));
  // Written to stderr because that is the stream a death test matches its pattern against.
  std::fputs(fetched ? "fetched\n" : (fetched.error().message() + "\n").c_str(), stderr);
  // The codes are turned round on purpose: a failed fetch is the expected outcome and exits with
  // 0. Exiting does not run the destructors of local objects, so the folder is handed over for
  // removal.
  fenwold::platform::fs::testing::exit_removing(folder, fetched ? 1 : 0);
}

TEST(WssRelayDeathTest, WithoutLibsslTheFailureNamesTheLibrary) {
  // This style runs the test program anew for the child, so its loader reads the changed
  // environment. A merely forked child would keep the loader state of the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fenwold::platform::fs::testing::TempFolder folder;
  // Opening the stream is enough to create the file; nothing is written to it.
  std::ofstream(folder.path() / "libssl.so.3").flush();
  // Read by the dynamic loader of the child the death test starts afresh:
  // the empty file is found before the system's library.
  ::setenv("LD_LIBRARY_PATH", folder.path().c_str(), 1);
  // The backslashes are doubled for C++, leaving \. for the pattern, a literal dot. "file too
  // short" is the loader's complaint about the empty file, which proves that this file was the one
  // found.
  EXPECT_EXIT(fetch_from_a_wss_relay_without_libssl(folder), ::testing::ExitedWithCode(0),
              "^Client error: every relay failed: wss://127\\.0\\.0\\.1:1/: could not set up TLS: "
              "could not load libssl\\.so\\.3: .*file too short");
  ::unsetenv("LD_LIBRARY_PATH");
}

TEST(UnreachableRelay, FailsTheFetchWithTheConnectionError) {
  boost::asio::io_context io;
  FenwoldNostrClient nostr_client(io.get_executor(), author, system_clock);
  // Port 1 on the loopback address: nothing listens there.
  ASSERT_TRUE(nostr_client.pool().add_relay("ws://127.0.0.1:1").has_value());
  // Connecting does not report the failure itself; it only comes out through the fetch below.
  nostr_client.pool().connect();
  nostr::Filter any;
  const auto fetched =
      run_task(io, nostr_client.fetch_events(any, std::chrono::seconds(10)));
  ASSERT_FALSE(fetched.has_value());
  // The URL was added without a closing slash but is reported with one. What follows the last
  // colon depends on the system and is left open.
  EXPECT_THAT(
      fetched.error().message(),
      StartsWith("Client error: every relay failed: ws://127.0.0.1:1/: could not connect: "));
}

}  // namespace
}  // namespace fenwold_nostr
