// The worker against the real test relay, with separate buyer, seller and
// worker keys: whole order chains live, stored and across a killed worker
// (also one killed in the middle of its stored events), a live event that
// comes with a due state write, events that must change nothing, a forged
// envelope type in the log, listing validation answers and stop; receipts
// that come before the fulfilment they answer; and relays in front of the
// real one or instead of it that flood, forge answers or never end their
// stored events.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fenwold/platform/clock/clock.hpp>
#include <fenwold/platform/fs/testing/temp_folder.hpp>
#include <fenwold/platform/fs/write.hpp>
#include <fenwold/platform/json/writer.hpp>
#include <fenwold/platform/nostr/event_json.hpp>
#include <fenwold_events/trade/envelope_json.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fenwold_test_relay/test_relay.hpp"
#include "ulvo/features/trade_listing/state/state_json.hpp"
#include "ulvo/features/trade_listing/subscriber.hpp"
#include "ulvo/host.hpp"
#include "worker_support.hpp"

namespace ulvo {
namespace {

using namespace testing;
using fenwold::platform::fs::testing::TempFolder;
using fenwold::test_support::TestRelay;
using fenwold_nostr::client::FenwoldNostrClient;
using features::trade_listing::state::TradeListingRuntime;
using features::trade_listing::state::TradeOrderState;

constexpr std::uint64_t initial_lookback = 3600;
constexpr std::uint64_t recovery_lookback = 60;

// Every log file of `folder`, one after another; nothing while there is
// no folder.
std::string logs_in(const std::filesystem::path& folder) {
  std::string logged;
  std::error_code missing;
  for (const auto& file : std::filesystem::directory_iterator(folder, missing)) {
    logged += fenwold::platform::fs::read_file(file.path()).value_or("");
  }
  return logged;
}

std::string event_text(const nostr::Event& event) {
  return fenwold::platform::json::write_compact(nostr::event_to_json(event));
}

// `events` as the fault relay's events file: one JSON object a line.
std::filesystem::path events_file(const std::filesystem::path& path,
                                  const std::vector<nostr::Event>& events) {
  std::string lines;
  for (const nostr::Event& event : events) {
    lines += event_text(event) + "\n";
  }
  EXPECT_TRUE(fenwold::platform::fs::write_file_atomic(path, lines).has_value());
  return path;
}

// The most memory the process has held (its VmHWM), in bytes; 0 when it
// cannot be read.
std::size_t peak_memory(pid_t pid) {
  const std::string status =
      fenwold::platform::fs::read_file(fmt::format("/proc/{}/status", pid)).value_or("");
  const std::size_t at = status.find("VmHWM:");
  return at == std::string::npos ? 0 : std::stoul(status.substr(at + 6)) * 1024;
}

// An order requested 20 s before its delivery at `fulfilled_at`, accepted
// and acknowledged by a receipt at `received_at`, as delivery_of chains
// them.
std::vector<nostr::Event> delivered_order(const std::string& order_id,
                                          const std::string& listing_event_id,
                                          nostr::Timestamp fulfilled_at,
                                          nostr::Timestamp received_at,
                                          std::optional<bool> receipt_id_first = std::nullopt) {
  trade::FenwoldTradeOrder order{order_id, listing_addr(), buyer(), seller(), {{"A", 2}}, {}};
  std::vector<nostr::Event> events{
      trade_event({&buyer_keys(), seller(), trade::make_payload<Type::OrderRequest>(order),
                   order_id, listing_event_id},
                  fulfilled_at - 20)};
  std::ranges::move(delivery_of(events.front(), order_id, fulfilled_at, received_at,
                                receipt_id_first),
                    std::back_inserter(events));
  return events;
}

struct RunningWorker {
  UlvoHandle handle;
  FenwoldNostrClient client;  // keeps the worker's connection open after a stop
};

class WorkerRelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = TestRelay::start_real();
    ASSERT_TRUE(started.has_value()) << started.error();
    relay_.emplace(std::move(*started));
    publisher_.emplace(connected(buyer_keys()));
    now_ = nostr::unix_time_now();
  }

  FenwoldNostrClient connected(const nostr::Keys& keys) {
    FenwoldNostrClient client(io_.get_executor(), keys, system_clock_);
    EXPECT_TRUE(client.pool().add_relay(relay_->url()).has_value());
    client.pool().connect();
    run_task(io_, [](FenwoldNostrClient c) -> boost::asio::awaitable<bool> {
      co_await c.pool().wait_for_connection(std::chrono::seconds(5));
      co_return true;
    }(client));
    return client;
  }

  void publish(const nostr::Event& event) {
    auto sent = run_task(io_, publisher_->pool().send_event(event));
    ASSERT_TRUE(sent.has_value()) << sent.error().message();
    ASSERT_EQ(sent->accepted.size(), 1u) << (sent->failed.empty() ? "" : sent->failed[0].reason);
  }

  // Sends an event to the relay's subscribers without the relay's checks.
  void broadcast(const nostr::Event& event) {
    ASSERT_TRUE(relay_
                    ->send_line(fmt::format(R"(["broadcast",{}])",
                                            fenwold::platform::json::write_compact(
                                                nostr::event_to_json(event))))
                    .has_value());
    ASSERT_TRUE(relay_->wait_for_line("broadcast " + event.id.to_hex()).has_value());
  }

  // The farm and listing every order here refers to; the listing's id.
  std::string publish_market() {
    publish(farm_profile_event(now_ - 300));
    publish(farm_record_event(now_ - 300));
    const nostr::Event listing = listing_event(now_ - 200);
    publish(listing);
    return listing.id.to_hex();
  }

  // A whole order chain from 100 s ago, stored on the relay.
  OrderChain publish_chain(const std::string& order_id, const std::string& listing_id) {
    OrderChain chain = order_chain(order_id, listing_id, now_ - 100);
    for (const nostr::Event& event : chain.events) {
      publish(event);
    }
    return chain;
  }

  RunningWorker start_worker() { return start_worker(system_clock_); }

  RunningWorker start_worker(const fenwold::platform::clock::Clock& clock) {
    return start_worker(clock, relay_->url());
  }

  RunningWorker start_worker(const fenwold::platform::clock::Clock& clock,
                             const std::string& relay_url) {
    auto runtime = TradeListingRuntime::load(state_path_, initial_lookback, recovery_lookback);
    EXPECT_TRUE(runtime.has_value()) << runtime.error().message();
    Ulvo worker = Ulvo::with_trade_listing_runtime(io_.get_executor(), worker_keys(),
                                                   std::move(*runtime), clock);
    EXPECT_TRUE(worker.client().pool().add_relay(relay_url).has_value());
    FenwoldNostrClient client = worker.client();
    UlvoHandle handle = run_task(io_, start_subscriber(std::move(worker)));
    return {std::move(handle), std::move(client)};
  }

  // Stops the worker and says how long its end took.
  std::chrono::milliseconds stop_worker(RunningWorker& worker) {
    const auto asked = std::chrono::steady_clock::now();
    worker.handle.stop();
    run_task(io_, [](UlvoHandle handle) -> boost::asio::awaitable<bool> {
      co_await handle.stopped();
      co_return true;
    }(std::move(worker.handle)), std::chrono::seconds(5));
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 asked);
  }

  // The worker in a process of its own on `relay_url`, to be killed; with
  // `log_dir` it logs there and is stopped by stop_and_reap.
  pid_t spawn_worker_process(const std::string& relay_url,
                             const std::optional<std::filesystem::path>& log_dir = std::nullopt) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::execl(FENWOLD_ULVO_TEST_WORKER, FENWOLD_ULVO_TEST_WORKER, state_path_.c_str(),
              relay_url.c_str(), log_dir ? log_dir->c_str() : static_cast<char*>(nullptr),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    EXPECT_GE(child, 0);
    return child;
  }

  // True when the child stopped at SIGTERM and exited by itself.
  static bool stop_and_reap(pid_t child) {
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // True when the child was ended by the kill (not by itself).
  static bool kill_and_reap(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status);
  }

  int open_subscriptions() {
    EXPECT_TRUE(relay_->send_line(R"(["subscriptions"])").has_value());
    auto line = relay_->wait_for_line("subscriptions ");
    return line ? std::stoi(line->substr(14)) : -1;
  }

  // Waits (running the executor) until the relay counts `count` open
  // subscriptions.
  bool subscriptions_become(int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (open_subscriptions() != count) {
      if (std::chrono::steady_clock::now() >= deadline) {
        return false;
      }
      run_until(io_, [] { return false; }, std::chrono::milliseconds(30));
    }
    return true;
  }

  bool status_becomes(const std::string& order_id, const std::string& status) {
    return run_until(io_, [&] { return order_status_in_file(state_path_, order_id) == status; });
  }

  std::optional<TradeOrderState> order_record(const std::string& order_id) {
    auto persisted = features::trade_listing::state::decode_state_file(
        fenwold::platform::fs::read_file(state_path_).value_or(""));
    if (!persisted || !persisted->state.orders.contains(order_id)) {
      return std::nullopt;
    }
    return persisted->state.orders.at(order_id);
  }

  // The record of an order that took every message of `chain`.
  TradeOrderState chain_end(const std::string& order_id, const OrderChain& chain,
                            const std::string& listing_id) {
    TradeOrderState expected{order_id, listing_addr(), buyer(), seller(),
                             fenwold_events::trade::FenwoldTradeOrderStatus::Completed, listing_id,
                             chain.events.front().id.to_hex(), chain.events.back().id.to_hex(),
                             {}};
    for (const nostr::Event& event : chain.events) {
      expected.seen_event_ids.insert(event.id.to_hex());
    }
    return expected;
  }

  // "last_event_created_at" in the file, 0 while there is none.
  std::uint64_t last_recorded_time() {
    const auto file = state_file_json(state_path_);
    const auto* state = file.find("state");
    const auto* last = state ? state->find("last_event_created_at") : nullptr;
    return last && last->as_u64() ? *last->as_u64() : 0;
  }

  // Whether the file records the seller's listing of `d_tag`.
  bool listing_recorded(const std::string& d_tag) {
    const auto file = state_file_json(state_path_);
    const auto* state = file.find("state");
    const auto* listings = state ? state->find("listing_events") : nullptr;
    return listings && listings->find("30402:" + seller() + ":" + d_tag);
  }

  std::vector<nostr::Event> fetch(nostr::Filter filter) {
    auto events =
        run_task(io_, publisher_->fetch_events(std::move(filter), std::chrono::seconds(5)));
    EXPECT_TRUE(events.has_value());
    return events.value_or(std::vector<nostr::Event>{});
  }

  // The worker's events of `kind` about `request`, waiting for the first.
  std::vector<nostr::Event> answers_to(const nostr::Event& request, nostr::Kind kind) {
    nostr::Filter filter;
    filter.kinds = {kind};
    filter.authors = {worker_keys().public_key()};
    filter.tags['p'] = {request.pubkey.to_hex()};
    std::vector<nostr::Event> found;
    run_until(io_, [&] {
      found = fetch(filter);
      return !found.empty();
    });
    return found;
  }

  const fenwold::platform::clock::SystemClock system_clock_;
  boost::asio::io_context io_;
  std::optional<TestRelay> relay_;
  std::optional<FenwoldNostrClient> publisher_;
  TempFolder temp_;
  std::filesystem::path state_path_ = temp_.path() / "trade-listing" / "state.json";
  nostr::Timestamp now_ = 0;
};

TEST_F(WorkerRelayTest, LiveChainMovesTheStateFileThroughEachStatus) {
  const std::string listing_id = publish_market();
  RunningWorker worker = start_worker();
  const OrderChain chain = order_chain("order-1", listing_id, now_ - 100);
  for (std::size_t step = 0; step < chain.events.size(); ++step) {
    publish(chain.events[step]);
    ASSERT_TRUE(status_becomes("order-1", chain.statuses[step]))
        << "after step " << step << " the file says "
        << order_status_in_file(state_path_, "order-1");
  }
  EXPECT_EQ(order_record("order-1"), chain_end("order-1", chain, listing_id));
  // The listing event itself was recorded as seen.
  const auto file = state_file_json(state_path_);
  const auto* state = file.find("state");
  ASSERT_NE(state, nullptr);
  EXPECT_NE(state->find("listing_events")->find(listing_addr()), nullptr);
  stop_worker(worker);
}

TEST_F(WorkerRelayTest, StoredChainArrivingNewestFirstEndsInTheSameState) {
  const std::string listing_id = publish_market();
  const OrderChain chain = publish_chain("order-2", listing_id);
  RunningWorker worker = start_worker();
  ASSERT_TRUE(status_becomes("order-2", "completed"))
      << "the file says " << order_status_in_file(state_path_, "order-2");
  EXPECT_EQ(order_record("order-2"), chain_end("order-2", chain, listing_id));
  stop_worker(worker);
}

TEST_F(WorkerRelayTest, WorkerKilledMidChainAndStartedAgainReachesTheSameState) {
  const std::string listing_id = publish_market();
  const OrderChain chain = order_chain("order-3", listing_id, now_ - 100);

  const pid_t child = spawn_worker_process(relay_->url());
  for (std::size_t step = 0; step < 4; ++step) {
    publish(chain.events[step]);
  }
  const bool reached = status_becomes("order-3", "accepted");
  EXPECT_TRUE(kill_and_reap(child));
  ASSERT_TRUE(reached) << "the killed worker's file says "
                       << order_status_in_file(state_path_, "order-3");

  // The rest of the chain arrives while no worker runs.
  for (std::size_t step = 4; step < chain.events.size(); ++step) {
    publish(chain.events[step]);
  }
  RunningWorker worker = start_worker();
  ASSERT_TRUE(status_becomes("order-3", "completed"))
      << "the file says " << order_status_in_file(state_path_, "order-3");
  EXPECT_EQ(order_record("order-3"), chain_end("order-3", chain, listing_id));
  stop_worker(worker);
}

// The stored events of a run are written once, after the last of them. A
// worker killed in the middle of them leaves the file of the run before,
// whole; the next run reads them again from that file's cursor, and what
// the killed run had already seen is absorbed by the seen-id sets.
TEST_F(WorkerRelayTest, WorkerKilledInTheMiddleOfItsStoredEventsLosesOnlyThoseEvents) {
  const nostr::Event listing = listing_event(now_ - 300);
  const std::string listing_id = listing.id.to_hex();
  const OrderChain first = order_chain("order-5", listing_id, now_ - 200);
  const OrderChain second = order_chain("order-6", listing_id, now_ - 100);
  TradeMessage refused{&buyer_keys(), worker_keys().public_key().to_hex(),
                       fenwold_events::trade::make_payload<Type::ListingValidateRequest>(
                           {fenwold_events::FenwoldNostrEventPtr{listing_id, std::nullopt}})};
  refused.address = "30340:" + seller() + ":" + farm_d_tag;
  const nostr::Event request = trade_event(refused, now_ - 150);

  // A first worker writes the listing and half of the first order.
  publish(listing);
  for (std::size_t step = 0; step < 4; ++step) {
    publish(first.events[step]);
  }
  const pid_t writer = spawn_worker_process(relay_->url());
  const bool reached = status_becomes("order-5", "accepted");
  EXPECT_TRUE(kill_and_reap(writer));
  ASSERT_TRUE(reached) << "the file says " << order_status_in_file(state_path_, "order-5");
  const std::string before = fenwold::platform::fs::read_file(state_path_).value_or("");

  // A second worker gets the whole backlog as stored events, the ones the
  // file has included, and is killed while it waits for the relay to take
  // the job feedback for the request, after the rest of the first order.
  std::vector<std::string> backlog;
  const auto add = [&](const nostr::Event& event) {
    backlog.push_back(fenwold::platform::json::write_compact(nostr::event_to_json(event)));
  };
  add(request);
  add(listing);
  std::ranges::for_each(first.events, add);
  std::ranges::for_each(second.events, add);
  auto silent = TestRelay::start_fault(
      fmt::format(R"({{"events":[{}],"ok":null}})", fmt::join(backlog, ",")));
  ASSERT_TRUE(silent.has_value()) << silent.error();
  const pid_t killed = spawn_worker_process(silent->url());
  const auto feedback = silent->wait_for_line(R"(received ["EVENT")");
  EXPECT_TRUE(kill_and_reap(killed));
  ASSERT_TRUE(feedback.has_value()) << feedback.error();
  EXPECT_EQ(fenwold::platform::fs::read_file(state_path_).value_or(""), before);

  // The next run catches up from the cursor the first worker wrote.
  for (std::size_t step = 4; step < first.events.size(); ++step) {
    publish(first.events[step]);
  }
  publish(request);
  for (const nostr::Event& event : second.events) {
    publish(event);
  }
  RunningWorker worker = start_worker();
  ASSERT_TRUE(status_becomes("order-6", "completed"))
      << "the file says " << order_status_in_file(state_path_, "order-6");
  EXPECT_EQ(order_record("order-5"), chain_end("order-5", first, listing_id));
  EXPECT_EQ(order_record("order-6"), chain_end("order-6", second, listing_id));
  EXPECT_EQ(last_recorded_time(), second.events.back().created_at);
  stop_worker(worker);
}

TEST_F(WorkerRelayTest, ForgedAndFarFutureEventsChangeNothingAndLaterEventsStillArrive) {
  const std::string listing_id = publish_market();
  const OrderChain chain = order_chain("order-4", listing_id, now_ - 100);
  publish(chain.events[0]);
  RunningWorker worker = start_worker();
  ASSERT_TRUE(status_becomes("order-4", "requested"));
  const auto before = order_record("order-4");

  // A question whose signature does not match its content.
  nostr::Event forged = chain.events[1];
  forged.content += " ";
  broadcast(forged);
  // An off-chain question dated in the year 2100: rejected, and recorded.
  TradeMessage late{&buyer_keys(), seller(),
                    fenwold_events::trade::make_payload<Type::Question>({"q9"}), "order-4"};
  late.root = chain.events[0].id.to_hex();
  late.prev = "0000000000000000000000000000000000000000000000000000000000000000";
  const std::uint64_t year_2100 = 4102444800;
  broadcast(trade_event(late, year_2100));
  ASSERT_TRUE(run_until(io_, [&] { return last_recorded_time() >= now_; }))
      << "the far-future event was not recorded";
  stop_worker(worker);

  EXPECT_EQ(order_record("order-4"), before);
  EXPECT_LE(last_recorded_time(), nostr::unix_time_now());

  // The next run still reads from before now: a new message is seen.
  RunningWorker again = start_worker();
  TradeMessage question{&buyer_keys(), seller(),
                        fenwold_events::trade::make_payload<Type::Question>({"q1"}), "order-4"};
  question.root = question.prev = chain.events[0].id.to_hex();
  publish(trade_event(question, nostr::unix_time_now()));
  EXPECT_TRUE(status_becomes("order-4", "questioned"));
  stop_worker(again);
}

// A live event that reaches the worker in the same turn as its due state
// write is handled all the same. While the executor stands still, the relay
// sends the event and the write interval passes, so the wait for the next
// notification and the write timer end together; the timer's end is
// handled first.
TEST_F(WorkerRelayTest, ALiveEventArrivingAsTheStateWriteFallsDueIsHandled) {
  RunningWorker worker = start_worker();
  ASSERT_TRUE(subscriptions_become(1));
  // The first live event is written at once, the next one a write interval
  // later.
  publish(listing_event(now_, "BBBBBBBBBBBBBBBBBBBBBA"));
  ASSERT_TRUE(run_until(io_, [&] { return listing_recorded("BBBBBBBBBBBBBBBBBBBBBA"); }));
  publish(listing_event(now_, "CCCCCCCCCCCCCCCCCCCCCA"));
  run_until(io_, [] { return false; }, std::chrono::milliseconds(50));

  broadcast(listing_event(now_, "DDDDDDDDDDDDDDDDDDDDDA"));
  std::this_thread::sleep_for(features::trade_listing::subscriber::live_write_interval +
                              std::chrono::milliseconds(50));
  EXPECT_TRUE(run_until(io_, [&] { return listing_recorded("DDDDDDDDDDDDDDDDDDDDDA"); },
                        std::chrono::seconds(3)))
      << "the event that came with the write was dropped";
  EXPECT_TRUE(listing_recorded("CCCCCCCCCCCCCCCCCCCCCA"));
  stop_worker(worker);
}

// A trade event for the worker whose envelope type carries a line feed, a
// carriage return and a terminal-title sequence: the warning that quotes
// it is one escaped line of the worker's log file, so the type can neither
// forge a record of its own nor retitle a terminal showing the log.
TEST_F(WorkerRelayTest, AForgedEnvelopeTypeStaysInsideOneLogLine) {
  const std::string forged_line = "2026-12-16T00:00:00.000000Z info ulvo: FORGED LOG LINE";
  const std::string content =
      R"({"version":1,"domain":"trade:listing","type":"order_request\n)" + forged_line +
      R"(\r\u001b]0;owned\u0007","order_id":"order-7","listing_addr":")" + listing_addr() +
      R"(","payload":null})";
  publish(sign(buyer_keys(), {3422, content, {{"p", worker_keys().public_key().to_hex()}}},
               now_ - 1));
  // Stored events are handled oldest first: once the later one is in the
  // state file, the forged one was logged.
  publish(listing_event(now_));
  const auto logs = temp_.path() / "logs";
  const pid_t child = spawn_worker_process(relay_->url(), logs);
  const bool handled = run_until(io_, [&] { return listing_recorded(listing_d_tag); });
  EXPECT_TRUE(stop_and_reap(child));
  ASSERT_TRUE(handled);

  const std::string logged = logs_in(logs);
  EXPECT_EQ(logged.find_first_of("\r\x1b\a"), std::string::npos) << logged;
  std::vector<std::string> quoting;
  for (std::size_t start = 0; start < logged.size();) {
    const std::size_t end = logged.find('\n', start);
    const std::string line = logged.substr(start, end - start);
    if (line.find("FORGED LOG LINE") != std::string::npos) {
      quoting.push_back(line);
    }
    start = end == std::string::npos ? logged.size() : end + 1;
  }
  ASSERT_EQ(quoting.size(), 1u) << logged;
  // Only the record's time comes before its level, the worker's target and
  // the warning quoting the whole type.
  EXPECT_EQ(quoting[0].find(" warning ulvo: trade_listing: rejected public trade event: "
                            "invalid envelope payload: unknown variant `order_request\\u{a}" +
                            forged_line + "\\u{d}\\u{1b}]0;owned\\u{7}`, expected one of "),
            27u)
      << quoting[0];
}

// The worker's own clock, not the system's, dates its first read-back and
// caps its cursor: with that clock two hours ahead, an event of now falls
// before the subscription's lower bound, and one dated in 2100 is recorded
// at the clock's time.
TEST_F(WorkerRelayTest, TheWorkersClockSetsTheFirstReadBackAndCapsTheCursor) {
  const fenwold::platform::clock::SetClock ahead(std::chrono::sys_seconds(
      std::chrono::seconds(now_ + 7200)));
  RunningWorker worker = start_worker(ahead);
  ASSERT_TRUE(subscriptions_become(1));
  const nostr::Event of_now = listing_event(now_, "BBBBBBBBBBBBBBBBBBBBBA");
  broadcast(of_now);
  const nostr::Event of_2100 = listing_event(4102444800, "CCCCCCCCCCCCCCCCCCCCCA");
  broadcast(of_2100);
  ASSERT_TRUE(run_until(io_, [&] { return last_recorded_time() != 0; }));
  stop_worker(worker);

  EXPECT_EQ(last_recorded_time(), now_ + 7200);
  const auto file = state_file_json(state_path_);
  const auto* listings = file.find("state")->find("listing_events");
  ASSERT_NE(listings, nullptr);
  EXPECT_EQ(listings->find("30402:" + seller() + ":BBBBBBBBBBBBBBBBBBBBBA"), nullptr);
  EXPECT_NE(listings->find("30402:" + seller() + ":CCCCCCCCCCCCCCCCCCCCCA"), nullptr);
}

TEST_F(WorkerRelayTest, ListingValidationIsAnsweredAndAFailingRequestGetsJobFeedback) {
  const std::string listing_id = publish_market();
  RunningWorker worker = start_worker();

  TradeMessage ask{&seller_keys(), worker_keys().public_key().to_hex(),
                   fenwold_events::trade::make_payload<Type::ListingValidateRequest>(
                       {fenwold_events::FenwoldNostrEventPtr{listing_id, std::nullopt}})};
  const nostr::Event request = trade_event(ask, now_ - 10);
  publish(request);
  const auto results = answers_to(request, 6321);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_THAT(results[0].tags, ::testing::ElementsAre(
                                   nostr::Tag{"p", seller()}, nostr::Tag{"a", listing_addr()}));
  auto envelope = fenwold_events::trade::trade_envelope_from_json(results[0].content);
  ASSERT_TRUE(envelope.has_value());
  const auto& verdict =
      std::get<fenwold_events::trade::FenwoldTradeListingValidateResult>(envelope->payload);
  EXPECT_TRUE(verdict.valid);
  EXPECT_TRUE(verdict.errors.empty());
  ASSERT_TRUE(run_until(io_, [&] {
    const auto file = state_file_json(state_path_);
    const auto* state = file.find("state");
    const auto* marked = state ? state->find("validated_listing_events") : nullptr;
    const auto* entry = marked ? marked->find(listing_addr()) : nullptr;
    return entry && entry->find("event_id")->if_string() &&
           *entry->find("event_id")->if_string() == listing_id;
  }));

  // A request for an address of the farm kind cannot be checked.
  TradeMessage wrong = ask;
  wrong.author = &buyer_keys();
  wrong.address = "30340:" + seller() + ":" + farm_d_tag;
  const nostr::Event refused = trade_event(wrong, now_ - 5);
  publish(refused);
  const auto feedback = answers_to(refused, 7000);
  ASSERT_EQ(feedback.size(), 1u);
  EXPECT_THAT(feedback[0].tags, ::testing::Contains(nostr::Tag{"status", "error",
                                                               "invalid listing address"}));
  EXPECT_THAT(feedback[0].tags, ::testing::Contains(nostr::Tag{"e", refused.id.to_hex()}));
  stop_worker(worker);
}

TEST_F(WorkerRelayTest, ListingValidationResults) {
  using Error = fenwold_events::trade::FenwoldTradeListingValidationError;
  const auto address = [](const std::string& d_tag, const std::string& pubkey = seller()) {
    return "30402:" + pubkey + ":" + d_tag;
  };
  const std::string valid_id = publish_market();
  nostr::Event untitled = listing_event(now_ - 200, "BBBBBBBBBBBBBBBBBBBBBA");
  std::erase_if(untitled.tags, [](const nostr::Tag& tag) { return tag[0] == "title"; });
  untitled = sign(seller_keys(), {untitled.kind, untitled.content, untitled.tags}, now_ - 200);
  publish(untitled);
  const nostr::Event farmless = listing_event(now_ - 200, "EEEEEEEEEEEEEEEEEEEEEA", buyer_keys());
  publish(farmless);
  RunningWorker worker = start_worker();

  struct Case {
    std::string name;
    std::optional<std::string> pointer;
    std::string address;
    std::vector<Error> errors;
  };
  const std::string nobody_has(64, 'f');
  const std::vector<Case> cases = {
      {"valid listing named by id", valid_id, listing_addr(), {}},
      {"valid listing found by its address", std::nullopt, listing_addr(), {}},
      {"listing breaking the rules", untitled.id.to_hex(), address("BBBBBBBBBBBBBBBBBBBBBA"),
       {Error::MissingTitle{}}},
      {"listing of another address", valid_id, address("CCCCCCCCCCCCCCCCCCCCCA"),
       {Error::ListingEventNotFound{address("CCCCCCCCCCCCCCCCCCCCCA")}}},
      {"no address has that listing", std::nullopt, address("DDDDDDDDDDDDDDDDDDDDDA"),
       {Error::ListingEventNotFound{address("DDDDDDDDDDDDDDDDDDDDDA")}}},
      {"farm without profile or record", farmless.id.to_hex(),
       address("EEEEEEEEEEEEEEEEEEEEEA", buyer()),
       {Error::MissingFarmProfile{}, Error::MissingFarmRecord{}}},
      // Last: it clears the mark the first case left.
      {"an id no relay has", nobody_has, listing_addr(),
       {Error::ListingEventNotFound{listing_addr()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const nostr::Keys requester = *nostr::Keys::generate();
    std::optional<fenwold_events::FenwoldNostrEventPtr> pointer;
    if (c.pointer) {
      pointer = fenwold_events::FenwoldNostrEventPtr{*c.pointer, std::nullopt};
    }
    TradeMessage ask{&requester, worker_keys().public_key().to_hex(),
                     fenwold_events::trade::make_payload<Type::ListingValidateRequest>({pointer})};
    ask.address = c.address;
    const nostr::Event request = trade_event(ask, now_ - 10);
    publish(request);
    const auto results = answers_to(request, 6321);
    ASSERT_EQ(results.size(), 1u);
    auto envelope = fenwold_events::trade::trade_envelope_from_json(results[0].content);
    ASSERT_TRUE(envelope.has_value());
    EXPECT_EQ(envelope->listing_addr, c.address);
    const auto& verdict =
        std::get<fenwold_events::trade::FenwoldTradeListingValidateResult>(envelope->payload);
    EXPECT_EQ(verdict.valid, c.errors.empty());
    EXPECT_EQ(verdict.errors, c.errors);
  }
  ASSERT_TRUE(run_until(io_, [&] {
    const auto file = state_file_json(state_path_);
    const auto* marked = file.find("state") ? file.find("state")->find("validated_listing_events")
                                            : nullptr;
    return marked && marked->if_object() && marked->if_object()->empty();
  })) << "a failed validation leaves the address marked";
  stop_worker(worker);
}

TEST_F(WorkerRelayTest, RunEndedByAFailedRecordLeavesNoSubscriptionBehind) {
  RunningWorker worker = start_worker();
  ASSERT_TRUE(subscriptions_become(1));
  // The state folder becomes a file: recording the next event fails, the
  // run ends, and the task loop subscribes again after its back-off.
  const auto folder = state_path_.parent_path();
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(fenwold::platform::fs::write_file_atomic(folder, "").has_value());
  publish(listing_event(now_));
  for (int sample = 0; sample < 15; ++sample) {
    run_until(io_, [] { return false; }, std::chrono::milliseconds(100));
    EXPECT_LE(open_subscriptions(), 1) << "at sample " << sample;
  }
  stop_worker(worker);
  EXPECT_TRUE(subscriptions_become(0));
}

TEST_F(WorkerRelayTest, StopEndsTheHostPromptlyAndLeavesNoSubscription) {
  RunningWorker worker = start_worker();
  ASSERT_TRUE(subscriptions_become(1));
  const auto took = stop_worker(worker);
  EXPECT_LT(took, std::chrono::milliseconds(500));
  EXPECT_TRUE(subscriptions_become(0));
}

// A buyer's clock may be behind the seller's, and two messages of one
// second sort by chance: a stored receipt still follows the stored
// fulfilment it answers, and completes the order.
TEST_F(WorkerRelayTest, AStoredReceiptDatedBeforeOrWithItsFulfilmentCompletesTheOrder) {
  const std::string listing_id = publish_market();
  struct Case {
    std::string order_id;
    nostr::Timestamp received_at;  // the fulfilment is at now_ - 50
    std::optional<bool> receipt_id_first;  // for equal times
  };
  const std::vector<Case> cases = {
      {"order-behind", now_ - 55, std::nullopt},
      {"order-same-second-receipt-id-first", now_ - 50, true},
      {"order-same-second-fulfilment-id-first", now_ - 50, false},
  };
  for (const Case& c : cases) {
    for (const nostr::Event& event :
         delivered_order(c.order_id, listing_id, now_ - 50, c.received_at, c.receipt_id_first)) {
      publish(event);
    }
  }
  RunningWorker worker = start_worker();
  for (const Case& c : cases) {
    EXPECT_TRUE(status_becomes(c.order_id, "completed"))
        << c.order_id << ": the file says " << order_status_in_file(state_path_, c.order_id);
  }
  stop_worker(worker);
}

// A live receipt that comes before the fulfilment it answers (sent through
// another relay, say) waits for it and is handled right after it.
TEST_F(WorkerRelayTest, ALiveReceiptBeforeItsFulfilmentWaitsForIt) {
  const std::string listing_id = publish_market();
  const std::vector<nostr::Event> order =
      delivered_order("order-live", listing_id, now_ - 50, now_ - 50);
  RunningWorker worker = start_worker();
  publish(order[0]);
  publish(order[1]);
  ASSERT_TRUE(status_becomes("order-live", "accepted"));
  broadcast(order[3]);
  run_until(io_, [] { return false; }, std::chrono::milliseconds(300));
  publish(order[2]);
  EXPECT_TRUE(status_becomes("order-live", "completed"))
      << "the file says " << order_status_in_file(state_path_, "order-live");
  stop_worker(worker);
}

// A relay in front of the real one floods the worker's subscription with
// more notices than the worker's queue holds and sends every event 50
// times: neither takes a place in the queue, so the worker never falls
// behind and follows the order to its end.
TEST_F(WorkerRelayTest, AFloodOfNoticesAndCopiesNeitherStopsNorSlowsTheWorker) {
  const std::string listing_id = publish_market();
  const OrderChain chain = publish_chain("order-flood", listing_id);
  auto flooding = TestRelay::start_fault(fmt::format(
      R"({{"upstream":"{}","notices_on_first_req":20000,"copies_per_event":50}})", relay_->url()));
  ASSERT_TRUE(flooding.has_value()) << flooding.error();
  const auto logs = temp_.path() / "logs";
  const pid_t child = spawn_worker_process(flooding->url(), logs);
  const bool completed =
      run_until(io_, [&] { return order_status_in_file(state_path_, "order-flood") == "completed"; },
                std::chrono::seconds(60));
  EXPECT_TRUE(stop_and_reap(child));
  EXPECT_TRUE(completed) << "the file says " << order_status_in_file(state_path_, "order-flood")
                         << "\n" << logs_in(logs);
  EXPECT_EQ(order_record("order-flood"), chain_end("order-flood", chain, listing_id));
  EXPECT_EQ(logs_in(logs).find("notifications"), std::string::npos) << logs_in(logs);
}

// A relay in front of the real one answers the worker's look-ups of a
// farm with a stranger's signed profile and record, and with the farm
// owner's record of another d tag: none of them answers what was asked,
// so the farm is missing.
TEST_F(WorkerRelayTest, EventsThatDoNotMatchALookUpAreNoAnswerToIt) {
  const nostr::Event farmless = listing_event(now_ - 200, "EEEEEEEEEEEEEEEEEEEEEA", buyer_keys());
  publish(farmless);
  const nostr::Event strangers_profile =
      sign(seller_keys(), {0, R"({"name":"Hill Farm"})", {{"t", "fenwold:type:farm"}}}, now_);
  const nostr::Event strangers_record =
      sign(seller_keys(), {30340, R"({"name":"Hill Farm"})", {{"d", farm_d_tag}}}, now_);
  const nostr::Event other_record =
      sign(buyer_keys(), {30340, R"({"name":"Barn"})", {{"d", "elsewhere"}}}, now_);
  auto forging = TestRelay::start_fault(fmt::format(
      R"({{"upstream":"{}","strangers":[{{"kinds":[0],"events":[{}]}},)"
      R"({{"kinds":[30340],"events":[{},{}]}}]}})",
      relay_->url(), event_text(strangers_profile), event_text(strangers_record),
      event_text(other_record)));
  ASSERT_TRUE(forging.has_value()) << forging.error();
  RunningWorker worker = start_worker(system_clock_, forging->url());

  TradeMessage ask{&buyer_keys(), worker_keys().public_key().to_hex(),
                   fenwold_events::trade::make_payload<Type::ListingValidateRequest>(
                       {fenwold_events::FenwoldNostrEventPtr{farmless.id.to_hex(), std::nullopt}})};
  ask.address = "30402:" + buyer() + ":EEEEEEEEEEEEEEEEEEEEEA";
  const nostr::Event request = trade_event(ask, now_ - 10);
  publish(request);
  const auto results = answers_to(request, 6321);
  ASSERT_EQ(results.size(), 1u);
  auto envelope = fenwold_events::trade::trade_envelope_from_json(results[0].content);
  ASSERT_TRUE(envelope.has_value());
  using Error = fenwold_events::trade::FenwoldTradeListingValidationError;
  const auto& verdict =
      std::get<fenwold_events::trade::FenwoldTradeListingValidateResult>(envelope->payload);
  EXPECT_FALSE(verdict.valid);
  EXPECT_EQ(verdict.errors,
            (std::vector<Error>{Error::MissingFarmProfile{}, Error::MissingFarmRecord{}}));
  stop_worker(worker);
}

// A relay that never ends its stored events and sends more of them than
// the worker holds: the hold ends at its count, and while the worker waits
// for a look-up the relay leaves unanswered, the queue overflows. The
// worker says how many notifications it lost and subscribes again.
TEST_F(WorkerRelayTest, HeldEventsEndAtTheirCountAndALaggingRunSubscribesAgain) {
  TradeMessage ask{&buyer_keys(), worker_keys().public_key().to_hex(),
                   fenwold_events::trade::make_payload<Type::ListingValidateRequest>(
                       {fenwold_events::FenwoldNostrEventPtr{std::string(64, 'f'), std::nullopt}})};
  std::vector<nostr::Event> backlog{trade_event(ask, now_ - 3000)};
  for (int n = 0; n < 9000; ++n) {
    backlog.push_back(listing_event(now_ - 2000 + n / 10, fmt::format("{:022}", n)));
  }
  auto endless = TestRelay::start_fault(fmt::format(
      R"({{"events_file":"{}","eose_delay_ms":null}})",
      events_file(temp_.path() / "backlog.jsonl", backlog).string()));
  ASSERT_TRUE(endless.has_value()) << endless.error();
  const auto logs = temp_.path() / "logs";
  const pid_t child = spawn_worker_process(endless->url(), logs);
  const std::string subscription = R"(received ["REQ",)";
  auto first = endless->wait_for_line(subscription);
  std::optional<std::string> again;
  for (int request = 0; request < 4 && !again; ++request) {
    auto line = endless->wait_for_line(subscription, std::chrono::seconds(40));
    if (line && line->find(R"("kinds":[30402)") != std::string::npos) {
      again = *line;
    }
  }
  EXPECT_TRUE(stop_and_reap(child));
  ASSERT_TRUE(first.has_value()) << first.error();
  ASSERT_TRUE(again.has_value()) << "the worker did not subscribe again";
  const std::string logged = logs_in(logs);
  EXPECT_THAT(logged, ::testing::ContainsRegex(
                          "warning ulvo: trade_listing: subscriber notification receiver fell "
                          "behind and lost [0-9]+ notifications; subscribing again from the "
                          "recovery point"))
      << logged;
  EXPECT_EQ(logged.find("Error on job request subscription"), std::string::npos) << logged;
}

// Stored events near the largest a relay message may be, far more of them
// than the worker holds in bytes, with no end of stored events: the worker
// handles them without holding them all.
TEST_F(WorkerRelayTest, HeldEventsEndAtTheirBytesAndTheWorkerStaysSmall) {
  std::vector<nostr::Event> backlog;
  for (int n = 0; n < 600; ++n) {
    nostr::Event listing = listing_event(now_ - 1000 + n, fmt::format("{:022}", n));
    backlog.push_back(sign(seller_keys(), {listing.kind, std::string(200'000, 'x'), listing.tags},
                           listing.created_at));
  }
  auto endless = TestRelay::start_fault(fmt::format(
      R"({{"events_file":"{}","eose_delay_ms":null}})",
      events_file(temp_.path() / "backlog.jsonl", backlog).string()));
  ASSERT_TRUE(endless.has_value()) << endless.error();
  // What the worker holds beyond an idle worker's memory is what the relay
  // made it hold. The sanitizer's quarantine of freed memory is not the
  // worker's.
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string saved = options ? options : "";
  ::setenv("ASAN_OPTIONS", (saved + ":quarantine_size_mb=0").c_str(), 1);
  auto quiet = TestRelay::start_fault(R"({"eose_delay_ms":null})");
  ASSERT_TRUE(quiet.has_value()) << quiet.error();
  const pid_t idle = spawn_worker_process(quiet->url());
  EXPECT_TRUE(quiet->wait_for_line(R"(received ["REQ",)").has_value());
  run_until(io_, [] { return false; }, std::chrono::seconds(1));
  const std::size_t idle_peak = peak_memory(idle);
  EXPECT_TRUE(kill_and_reap(idle));
  const pid_t child = spawn_worker_process(endless->url());
  ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
  // However far the worker gets while the relay keeps sending, it holds
  // only so much.
  run_until(io_, [&] { return last_recorded_time() == backlog.back().created_at; },
            std::chrono::seconds(60));
  const std::size_t peak = peak_memory(child);
  EXPECT_TRUE(kill_and_reap(child));
  EXPECT_NE(last_recorded_time(), 0u) << "no event was handled";
  RecordProperty("idle_peak_memory_bytes", std::to_string(idle_peak));
  RecordProperty("peak_memory_bytes", std::to_string(peak));
  ASSERT_GT(idle_peak, 0u);
  EXPECT_LT(peak, idle_peak + 100u * 1024 * 1024) << "an idle worker takes " << idle_peak;
}

// A relay in front of the real one closes every subscription 1.5 s after it
// was sent, the first one before the order begins: the worker logs the
// relay's reason and sends the subscription again after its back-off, each
// time from the recovery point, and so follows the order to its end.
TEST_F(WorkerRelayTest, ARelayThatClosesTheSubscriptionIsSentItAgain) {
  const std::string listing_id = publish_market();
  auto closing = TestRelay::start_fault(fmt::format(
      R"({{"upstream":"{}","close_after_ms":1500,"close_message":"restricted: try later"}})",
      relay_->url()));
  ASSERT_TRUE(closing.has_value()) << closing.error();
  const auto logs = temp_.path() / "logs";
  const pid_t child = spawn_worker_process(closing->url(), logs);
  const auto first = closing->wait_for_line(R"(received ["REQ",)");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const OrderChain chain = order_chain("order-closed", listing_id, now_ - 100);
  for (const nostr::Event& event : chain.events) {
    publish(event);
  }
  const bool completed = run_until(
      io_, [&] { return order_status_in_file(state_path_, "order-closed") == "completed"; },
      std::chrono::seconds(30));
  EXPECT_TRUE(stop_and_reap(child));
  ASSERT_TRUE(first.has_value()) << first.error();
  const std::string logged = logs_in(logs);
  EXPECT_TRUE(completed) << "the file says " << order_status_in_file(state_path_, "order-closed")
                         << "\n" << logged;
  EXPECT_EQ(order_record("order-closed"), chain_end("order-closed", chain, listing_id));
  EXPECT_THAT(logged, ::testing::HasSubstr("warning ulvo: trade_listing: relay " + closing->url() +
                                "/ closed the subscription: restricted: try later; subscribing "
                                "again from the recovery point in 500ms\n"));
}

// A relay in front of the real one breaks the WebSocket protocol once,
// right after the worker's subscription: the worker logs the lost
// connection with its cause and its wait, connects again and subscribes
// again.
TEST_F(WorkerRelayTest, ABrokenFrameIsALostConnectionWithItsCause) {
  for (const std::string mode : {"rsv1", "not_utf8", "fragmented_ping", "huge_frame"}) {
    SCOPED_TRACE(mode);
    auto breaking = TestRelay::start_fault(fmt::format(
        R"({{"upstream":"{}","break_frame":"{}","break_connections":1}})", relay_->url(), mode));
    ASSERT_TRUE(breaking.has_value()) << breaking.error();
    const auto logs = temp_.path() / ("logs-" + mode);
    const pid_t child = spawn_worker_process(breaking->url(), logs);
    const auto first = breaking->wait_for_line(R"(received ["REQ",)");
    const auto again = breaking->wait_for_line(R"(received ["REQ",)");
    EXPECT_TRUE(stop_and_reap(child));
    ASSERT_TRUE(first.has_value()) << first.error();
    EXPECT_TRUE(again.has_value()) << "the worker did not subscribe again";
    const std::string logged = logs_in(logs);
    EXPECT_THAT(logged, ::testing::ContainsRegex("warning ulvo: relay pool: lost the connection to " +
                                                 breaking->url() +
                                                 "/: read failed: [^\n]+; trying again in 1s\n"))
        << logged;
  }
}

// What a relay sends that the worker drops, or that only a person can act
// on, is a warning, at most one a minute for each kind of thing.
TEST_F(WorkerRelayTest, DroppedMessagesAndNoticesAreWarnedOfOnceAMinute) {
  const std::size_t oversized = 300 * 1024;
  const std::string refused = fmt::format(R"(["OK","{}",false,"blocked: not today"])",
                                          std::string(64, 'a'));
  const std::vector<std::string> injected{"not json", "not json either", R"(["AUTH","challenge"])",
                                          R"(["NOTICE","slow down"])", refused};
  std::vector<std::string> quoted;
  for (const std::string& text : injected) {
    quoted.push_back(fenwold::platform::json::write_compact(fenwold::platform::json::Value(text)));
  }
  auto noisy = TestRelay::start_fault(
      fmt::format(R"({{"upstream":"{}","inject_on_first_req":[{}],"oversized_notice_bytes":{}}})",
                  relay_->url(), fmt::join(quoted, ","), oversized));
  ASSERT_TRUE(noisy.has_value()) << noisy.error();
  // The relay's end of stored events comes after what was injected: once
  // the stored listing is in the state file, the worker has read it all.
  publish(listing_event(now_));
  const auto logs = temp_.path() / "logs";
  const pid_t child = spawn_worker_process(noisy->url(), logs);
  const std::string url = noisy->url() + "/";
  const bool caught_up = run_until(io_, [&] { return listing_recorded(listing_d_tag); });
  EXPECT_TRUE(stop_and_reap(child));
  const std::string logged = logs_in(logs);
  ASSERT_TRUE(caught_up) << logged;
  const std::string last = "warning ulvo: relay pool: dropped a message of ";
  EXPECT_THAT(logged, ::testing::HasSubstr(last + std::to_string(oversized) +
                                " bytes, longer than the 262144 a message may take from " + url +
                                "\n"));
  EXPECT_THAT(logged, ::testing::HasSubstr("warning ulvo: relay pool: dropped a message it cannot read ("));
  EXPECT_THAT(logged, ::testing::HasSubstr("unsupported message type `AUTH`) from " + url + "\n"));
  EXPECT_THAT(logged, ::testing::HasSubstr("warning ulvo: relay pool: " + url +
                                " sent a notice: slow down\n"));
  EXPECT_THAT(logged, ::testing::HasSubstr("warning ulvo: relay pool: " + url + " refused event " +
                                std::string(64, 'a') + ": blocked: not today\n"));
  // The second text that is not JSON falls within the first one's minute.
  const std::string not_json = "cannot read (expected ident at line 1 column 2)";
  EXPECT_NE(logged.find(not_json), std::string::npos) << logged;
  EXPECT_EQ(logged.find(not_json, logged.find(not_json) + 1), std::string::npos) << logged;
}

// In a catch-up with one order's whole chain and a second order's request
// that follows a message no relay has, the first order settles while the
// second request still waits for its chain; stopped then, the worker logs
// the request as set aside.
TEST_F(WorkerRelayTest, AMessageStillWaitingForItsChainAtTheStopIsLogged) {
  const std::string listing_id = publish_market();
  const OrderChain chain = publish_chain("order-settled", listing_id);
  trade::FenwoldTradeOrder order{"order-waiting", listing_addr(), seller(), seller(), {{"A", 1}}, {}};
  std::ranges::transform(order.buyer_pubkey, order.buyer_pubkey.begin(),
                         [](char c) { return static_cast<char>(std::toupper(c)); });
  TradeMessage waiting{&buyer_keys(), seller(), trade::make_payload<Type::OrderRequest>(order),
                       "order-waiting", listing_id};
  waiting.root = waiting.prev = std::string(64, 'e');
  const nostr::Event request = trade_event(waiting, now_ - 90);
  publish(request);
  const auto logs = temp_.path() / "logs";
  const pid_t child = spawn_worker_process(relay_->url(), logs);
  const bool settled = status_becomes("order-settled", "completed");
  EXPECT_TRUE(stop_and_reap(child));
  ASSERT_TRUE(settled);
  const std::string logged = logs_in(logs);
  EXPECT_THAT(logged, ::testing::HasSubstr("warning ulvo: trade_listing: set aside public trade event " +
                                request.id.to_hex() + ": the message it follows, " +
                                std::string(64, 'e') +
                                ", did not come before the subscriber stopped\n"))
      << logged;
  EXPECT_EQ(order_record("order-settled"), chain_end("order-settled", chain, listing_id));
}

}  // namespace
}  // namespace ulvo
