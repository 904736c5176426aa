/*
 * Runs the fenwold command line through the life of an order, from draft to submission, watch,
 * history and cancel, against a local relay and a daemon double. The fixture starts both, binds
 * the daemon as the write plane and imports the buyer's account; a test then checks output and
 * exit codes against the draft files, the daemon's jobs and requests, and the events on the relay.
 * Runs with env() share one repo-local folder for drafts, worker state and worker identity. A
 * watch that should follow the workflow needs bind_workflow and seal_worker_identity called before
 * it.
 */
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/nostr/event_builder.hpp"
#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold_events/trade/payload.hpp"
#include "fenwold_events_codec/trade/encode.hpp"
#include "fenwold_runner.hpp"
#include "file_text.hpp"
#include "forged_lines.hpp"
#include "fenwold_test_daemon/test_daemon.hpp"
#include "fenwold_test_relay/test_relay.hpp"
#include "ulvo/identity.hpp"
#include "worker_support.hpp"

namespace fenwold::e2e {
namespace {

namespace json = platform::json;
namespace nostr = platform::nostr;
namespace trade = fenwold_events::trade;
using namespace std::chrono_literals;
using test_support::TestDaemon;
using test_support::TestRelay;

// This key has to be the same in three places: the daemon double's session, the account the
// fixture imports, and the envelope that decline_when_requested addresses to the buyer.
const std::string buyer_secret = "b7e200be023d6c97e7e8f602a621915d455948d5b475ab4191cd9ebb7bc7374a";
const std::string seller_secret =
    "0000000000000000000000000000000000000000000000000000000000000003";
// Both the signed listing event and listing_addr() use this tag; if they differed, an order would
// name a listing that is not on the relay.
const std::string listing_d_tag = "AAAAAAAAAAAAAAAAAAAAAA";
const std::string farm_d_tag = "BBBBBBBBBBBBBBBBBBBBBA";

// `secret` has to be a valid key: the parse result is dereferenced without a look. The two
// constants above are what it is called with.
nostr::Keys keys_of(const std::string& secret) {
  return nostr::Keys(*nostr::SecretKey::parse(secret));
}

// A failed search does not stop the test, so one run can report several missing parts, each with
// the full text it was sought in.
void contains(const std::string& text, const std::string& part) {
  EXPECT_NE(text.find(part), std::string::npos) << "missing:\n" << part << "\nin:\n" << text;
}

// The lines of NDJSON output, each checked to be one JSON value.
std::vector<std::string> ndjson_lines(const std::string& text) {
  std::vector<std::string> lines;
  // A final line break adds no empty line: for "{}\n" the next start is 3, the size of the text,
  // and the loop ends.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    // Without a line break `end` is npos, and substr cuts the oversized length down to what is
    // left. In "{}\n{}" the second turn starts at 3, takes the last two characters and sets
    // `start` to the size.
    lines.push_back(text.substr(start, end - start));
    EXPECT_TRUE(json::parse(lines.back()).has_value()) << lines.back();
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// A listing of the seller's farm that passes the listing rules.
nostr::Event listing_event(const nostr::Keys& seller) {
  // The seller's key fills the p tag and the farm address in the a tag, and the same keys sign the
  // event, so all three name one seller. The bin is called "A", which is what the tests pass as
  // --bin when they order from this listing.
  const std::string author = seller.public_key().to_hex();
  return *nostr::EventBuilder{30402,
                              "",
                              {{"d", listing_d_tag},
                               {"p", author},
                               {"a", "30340:" + author + ":Zm9vYmFyYmF6cXV4MTIzNA"},
                               {"title", "Eggs"},
                               {"category", "eggs"},
                               {"summary", "Fresh eggs"},
                               {"fenwold:primary_bin", "A"},
                               {"fenwold:bin", "A", "500", "g"},
                               {"fenwold:price", "A", "0.01", "USD", "1", "g"},
                               {"inventory", "10"},
                               {"status", "active"},
                               {"delivery", "pickup"},
                               {"location", "Farm gate"}}}
              .sign(seller, nostr::unix_time_now());
}

// A buyer with a local account, a seller whose listing is on the local
// relay, the daemon double signing for the buyer, and the worker's
// identity in the repo-local layout.
class OrderTest : public FenwoldTest {
 protected:
  // The order of the steps matters: the daemon is started with the relay's url, the bindings hold
  // the daemon's url, and the import is the first run that gets both. A failed assertion in SetUp
  // keeps the test body from running on a half-built fixture.
  void SetUp() override {
    auto relay = TestRelay::start_real();
    ASSERT_TRUE(relay) << relay.error();
    relay_.emplace(std::move(*relay));
    auto daemon = TestDaemon::start({.relays = {relay_->url()}});
    ASSERT_TRUE(daemon) << daemon.error();
    daemon_ = std::move(*daemon);
    // The session is kept because tests compare its public key and its id with what drafts and
    // delivered events hold.
    session_ = daemon_->add_session({.role = "buyer", .secret_key_hex = buyer_secret});

    // Only the daemon binding at first. Tests that want the worker call bind_workflow, which
    // writes the file anew with both bindings.
    write_bindings("");
    std::ofstream(work() / "buyer.json") << R"({"secret_key":")" << buyer_secret << R"("})";
    const RunResult imported = run({"account", "import", "--default", "buyer.json"}, env());
    ASSERT_EQ(imported.exit_code, 0) << imported.standard_error;
  }

  // Beside the buyer's folders rather than in them, so that the seller's account and farm do not
  // mix with the buyer's.
  std::filesystem::path seller_home() const { return work().parent_path() / "seller-home"; }

  // The seller's own HOME: a local account for the seller's key, which the
  // daemon double also signs for, and a farm with listing defaults.
  void set_up_seller() const {
    // An output stream does not create folders, so the one that farm.toml goes into has to be
    // there first.
    std::filesystem::create_directories(seller_home() / ".fenwold/config/apps/cli");
    std::ofstream(work() / "seller.json") << R"({"secret_key":")" << seller_secret << R"("})";
    const RunResult imported = as_seller({"account", "import", "--default", "seller.json"});
    ASSERT_EQ(imported.exit_code, 0) << imported.standard_error;
    // The farm's tag is written twice, as the selected farm and as the farm's own, and both come
    // from one constant so that the selection finds its farm. The account selected is the key
    // imported just above.
    std::ofstream(seller_home() / ".fenwold/config/apps/cli/farm.toml")
        << "version = 1\n\n[selection]\nscope = \"user\"\naccount = \"" << seller()
        << "\"\nfarm_d_tag = \"" << farm_d_tag << "\"\n\n[profile]\nname = \"Hill Farm\"\n\n"
        << "[farm]\nd_tag = \"" << farm_d_tag << "\"\nname = \"Hill Farm\"\n\n"
        << "[listing_defaults]\ndelivery_method = \"pickup\"\n\n"
        << "[listing_defaults.location]\nprimary = \"Valley Road\"\ncountry = \"US\"\n";
  }

  // Unlike env(), this sets another HOME and neither the repo-local paths nor the relay: the
  // seller works in a layout of their own, and the listing gets to the relay by way of the daemon.
  RunResult as_seller(std::vector<std::string> arguments) const {
    return run(std::move(arguments), {{"HOME", seller_home().string()},
                                      {"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"},
                                      {"FENWOLD_RPC_URL", daemon_->url()},
                                      {"FENWOLD_RPC_BEARER_TOKEN", "test-bridge-token"}});
  }

  // The seller adds a listing and publishes it through the daemon, which
  // delivers it to the relay; its address as the publish reported it.
  std::string publish_listing_as_seller() const {
    // The daemon needs the seller's session before the publish, since it signs with that key. The
    // publish leaves a job at the daemon, so the order that a test submits afterwards is the
    // second job and not the first.
    daemon_->add_session({.role = "seller", .secret_key_hex = seller_secret});
    set_up_seller();
    const RunResult added =
        as_seller({"sell", "add", "Eggs", "--pack", "dozen", "--price", "4.50 usd/dozen"});
    EXPECT_EQ(added.exit_code, 0) << added.standard_error;
    const RunResult published = as_seller({"--json", "sell", "publish", "listing-eggs.toml"});
    EXPECT_EQ(published.exit_code, 0) << published.standard_error;
    auto view = json::parse(published.standard_output);
    // A reply that is no JSON or has no address is recorded as a failure and gives an empty
    // string, which the caller has to check before it goes on.
    if (!view || view->find("listing_addr") == nullptr) {
      ADD_FAILURE() << published.standard_output;
      return "";
    }
    return *view->find("listing_addr")->if_string();
  }

  // The folder that env() names as the repo-local root. Drafts, worker state and the worker's
  // identity are looked for below it, so these paths fit runs with env() and not those with
  // env(false).
  std::filesystem::path repo_root() const { return home() / "repo"; }
  std::filesystem::path drafts() const { return repo_root() / "data/apps/cli/orders/drafts"; }
  std::filesystem::path worker_state() const {
    return repo_root() / "data/workers/ulvo/trade-listing/state.json";
  }
  std::string seller() const { return seller_.public_key().to_hex(); }
  // Kind, author and d tag joined by colons, the form in which Nostr addresses a replaceable
  // event. It has to match what listing_event signs.
  std::string listing_addr() const { return "30402:" + seller() + ":" + listing_d_tag; }

  // The relay is given twice, as a url in FENWOLD_RELAYS and as scheme, host and port. A test that
  // puts another relay in between has to change both.
  std::vector<process::EnvironmentVariable> env(bool repo_local = true) const {
    std::vector<process::EnvironmentVariable> variables{
        {"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"},
        {"FENWOLD_RPC_URL", daemon_->url()},
        {"FENWOLD_RPC_BEARER_TOKEN", "test-bridge-token"},
        {"FENWOLD_RELAYS", relay_->url()},
        {"NOSTR_RS_RELAY_PUBLIC_SCHEME", "ws"},
        {"NOSTR_RS_RELAY_PUBLIC_HOST", "127.0.0.1"},
        {"NOSTR_RS_RELAY_PUBLIC_PORT", std::to_string(relay_->port())}};
    // Without these two variables the program works in another layout and does not find a draft by
    // its id, which one test uses on purpose.
    if (repo_local) {
      variables.push_back({"FENWOLD_CLI_PATHS_PROFILE", "repo_local"});
      variables.push_back({"FENWOLD_CLI_PATHS_REPO_LOCAL_ROOT", repo_root().string()});
    }
    return variables;
  }

  // The daemon double as the write plane, then `more` bindings.
  void write_bindings(std::string_view more) const {
    // The file is truncated on each call, so a call replaces the earlier bindings and has to bring
    // all that should hold. `more` is appended as raw TOML and has to begin its own tables.
    const auto config = work() / "infra/local/runtime/fenwold/config.toml";
    std::filesystem::create_directories(config.parent_path());
    std::ofstream(config) << "[[capability_binding]]\ncapability = \"write_plane.trade_jsonrpc\"\n"
                             "provider = \"fenwoldd\"\ntarget_kind = \"explicit_endpoint\"\n"
                             "target = \"" << daemon_->url() << "\"\n" << more;
  }

  // Decides how far a watch goes: without this binding an order's watch ends with the daemon's
  // job, with it the watch goes on to the worker's state.
  void bind_workflow() const {
    write_bindings("\n[[capability_binding]]\ncapability = \"workflow.trade\"\n"
                   "provider = \"ulvo\"\ntarget_kind = \"managed_instance\"\n"
                   "target = \"workflow-default\"\n");
  }

  // Leaves an identity file at the path where the watch's worker expects it. Without that file a
  // bound watch ends as "unconfigured", which TheJobCommandsReadTheDaemonsJobs relies on by not
  // calling this.
  void seal_worker_identity() const {
    auto identity = ulvo::identity::load_service_identity(
        repo_root() / "secrets/workers/ulvo/identity.secret.json", true);
    ASSERT_TRUE(identity) << identity.error().message();
  }

  // Goes straight to the relay and past the daemon, so it leaves no job: in tests that use it the
  // first job is the first order. The expected 1 stands for the one relay in the list.
  void publish_listing() const {
    ASSERT_EQ(test_support::deliver_event(listing_event(seller_), {relay_->url()}), 1u);
  }

  // The id of the draft `order create` reported as JSON.
  std::string create_order(std::vector<std::string> options) const {
    // The output option comes before the subcommand, and the caller's options are put behind it.
    std::vector<std::string> arguments{"--json", "order", "create"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const RunResult created = run(arguments, env());
    EXPECT_EQ(created.exit_code, 0) << created.standard_error;
    auto value = json::parse(created.standard_output);
    // As with the listing address, a reply without an id is recorded as a failure and gives an
    // empty string. A caller that goes on would build paths from an empty id.
    if (!value || value->find("order_id") == nullptr) {
      ADD_FAILURE() << created.standard_output;
      return "";
    }
    return *value->find("order_id")->if_string();
  }

  // Once the worker records the order as requested, the seller declines
  // it on the relay, chained to the request.
  std::future<bool> decline_when_requested(const std::string& order_id,
                                           const std::string& listing) const {
    // Runs on its own thread because the watch it answers blocks the caller until the order has
    // ended. Id and address are copied, the fixture is used through `this`. A future from
    // std::async waits in its destructor, so the thread is done before the fixture is torn down,
    // even when the test leaves early.
    return std::async(std::launch::async, [this, order_id, listing] {
      const auto deadline = std::chrono::steady_clock::now() + 50s;
      while (std::chrono::steady_clock::now() < deadline) {
        auto state = json::parse(read_text(worker_state()));
        const json::Value* entry = nullptr;
        // Each level is tested before the next is looked up, since the worker may not have written
        // the order yet. Text that does not parse is treated the same way: another look 100 ms
        // later, until the 50 s are over.
        if (state && state->find("state") && state->find("state")->find("orders")) {
          entry = state->find("state")->find("orders")->find(order_id);
        }
        if (entry != nullptr && entry->find("root_event_id") != nullptr) {
          // The request is the start of the chain and also the latest message in it, so its id
          // serves as both root and previous event. Taking it from the worker's state makes sure
          // that the decline follows a request the worker has already recorded.
          const std::string request = *entry->find("root_event_id")->if_string();
          auto parts = fenwold_events_codec::trade::encode::trade_envelope_event_build(
              keys_of(buyer_secret).public_key().to_hex(),
              trade::FenwoldTradeMessageType::OrderResponse, listing, order_id,
              std::nullopt, request, request,
              trade::make_payload<trade::FenwoldTradeMessageType::OrderResponse>(
                  {false, std::string("sold out")}));
          if (!parts) return false;
          auto event = nostr::EventBuilder{static_cast<nostr::Kind>(parts->kind),
                                           std::move(parts->content), std::move(parts->tags)}
                           .sign(seller_, nostr::unix_time_now());
          // True only when the event was signed and the one relay took it. The test checks this
          // result, so a decline that was not sent is told apart from a watch that missed it.
          return event && test_support::deliver_event(*event, {relay_->url()}) == 1;
        }
        std::this_thread::sleep_for(100ms);
      }
      return false;
    });
  }

  // Members are destroyed in reverse order, so the daemon double goes before the relay it delivers
  // to.
  std::optional<TestRelay> relay_;
  std::unique_ptr<TestDaemon> daemon_;
  test_support::DaemonSession session_;
  nostr::Keys seller_ = keys_of(seller_secret);
};

// One order from listing to history, in steps that build on each other. The job counts show it:
// two jobs after the first order, the seller's listing and the order, and three once the second
// order is submitted.
TEST_F(OrderTest, ABuyerOrdersFromAListingAndTheWorkerFollowsTheOrderToItsEnd) {
  bind_workflow();
  seal_worker_identity();
  const std::string listing = publish_listing_as_seller();
  ASSERT_FALSE(listing.empty());
  EXPECT_TRUE(listing.starts_with("30402:" + seller() + ":")) << listing;

  // Created from the listing address alone: the draft still needs an item.
  const std::string order_id = create_order({"--listing-addr", " " + listing + " "});
  ASSERT_FALSE(order_id.empty());
  const auto draft = drafts() / (order_id + ".toml");
  // The address was passed with a blank on either side and has to be stored without them. The
  // buyer's key equals the daemon session's because account and session were made from the same
  // secret.
  contains(read_text(draft), "listing_addr = \"" + listing + "\"\nbuyer_pubkey = \"" +
                            session_.signer_pubkey + "\"\nseller_pubkey = \"" + seller() + "\"\n");

  const RunResult unready = run({"order", "view", order_id}, env());
  EXPECT_EQ(unready.exit_code, 0) << unready.standard_error;
  contains(unready.standard_output, "order · " + order_id + " draft\n");
  contains(unready.standard_output, "items: no line items yet\n");
  contains(unready.standard_output,
           "issues\n  order.items  at least one order item is required before order submit\n");
  contains(unready.standard_output, "  fenwold order view " + order_id + "\n");

  // Appending is enough: a new table array can follow whatever the draft holds so far. This is the
  // edit a user would make by hand to clear the issue shown above.
  std::ofstream(draft, std::ios::app) << "\n[[order.items]]\nbin_id = \"bin-1\"\nbin_count = 2\n";
  const RunResult ready = run({"--json", "order", "view", order_id}, env());
  EXPECT_EQ(ready.exit_code, 0);
  contains(ready.standard_output, "\"state\": \"ready\"");
  contains(ready.standard_output, "\"ready_for_submit\": true");
  EXPECT_EQ(ready.standard_output.find("\"issues\""), std::string::npos);

  // Submitted and watched: the daemon signs for the buyer and delivers the
  // request; the worker in the client records it and then the decline.
  // The configured rpc url leads nowhere: the order goes to the write
  // plane's endpoint, and the watch follows the job there.
  std::vector<process::EnvironmentVariable> elsewhere = env();
  for (auto& variable : elsewhere) {
    if (variable.name == "FENWOLD_RPC_URL") variable.value = "http://127.0.0.1:1/jsonrpc";
  }
  // Started before the submit, because the run below returns only when the watch has ended, and
  // the watch ends on this decline. The other way round it would wait for an answer that nobody
  // sends.
  std::future<bool> declined = decline_when_requested(order_id, listing);
  const RunResult submitted =
      run({"--trace", "order", "submit", "--watch", order_id}, elsewhere);
  // Waits for the thread and tells whether the decline reached the relay. If this fails, the
  // checks of the declined state below fail as a consequence.
  EXPECT_TRUE(declined.get());
  EXPECT_EQ(submitted.exit_code, 0) << submitted.standard_error;
  contains(submitted.standard_output, "Order submitted\n\nOrder\n  ID       " + order_id +
                                          "\n  State    Published\n  Listing  " + listing +
                                          "\n  Buyer    ");
  contains(submitted.standard_output, "Watching order " + order_id + "\n");
  contains(submitted.standard_output, "  Terminal  yes\n");
  contains(submitted.standard_output, "Next\n  fenwold order history\n");
  // With --trace the output goes on after the report for people, and the JSON parts checked below
  // stand in that last section.
  contains(submitted.standard_output, "\nTrace\n  Command  order submit --watch\n");
  // The watch ends with the order's state as the worker recorded it.
  contains(submitted.standard_output,
           "\"watch\": {\n      \"state\": \"declined\",\n"
           "      \"source\": \"local order drafts · substrate-authoritative workflow state\",\n"
           "      \"order_id\": \"" + order_id + "\"");
  contains(submitted.standard_output, "\"workflow\": {\n        \"state\": \"declined\"");

  // The daemon's jobs: the seller's listing publish, then the order.
  const std::vector<json::Value> jobs = daemon_->jobs();
  // Asserted and not just expected, because the second entry is read right after.
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(*jobs[1].find("command")->if_string(), "bridge.order.request");
  const std::string job_id = *jobs[1].find("job_id")->if_string();
  const std::string event_id = *jobs[1].find("event_id")->if_string();
  // Fetched from the relay by the id in the job, so this checks what was delivered and not what
  // the daemon says about it. The author has to be the buyer's key, which the daemon signed with.
  auto delivered = test_support::fetch_delivered_event(relay_->url(), event_id);
  ASSERT_TRUE(delivered);
  EXPECT_EQ(delivered->kind, 3422);
  EXPECT_EQ(delivered->pubkey.to_hex(), session_.signer_pubkey);
  contains(delivered->content, "\"order_id\":\"" + order_id + "\"");
  contains(delivered->content, "\"bin_id\":\"bin-1\",\"bin_count\":2");

  // Job id, event id and session id come from the daemon double, so the draft has to hold the
  // values of this very submission.
  const std::string recorded = read_text(draft);
  contains(recorded, "\n[submission]\njob_id = \"" + job_id +
                         "\"\nstate = \"published\"\nsigner_mode = \"nip46\"\n"
                         "signer_session_id = \"" +
                         session_.session_id + "\"\ncommand = \"order.submit\"\nevent_id = \"" +
                         event_id + "\"\n");
  // Recording the submission has to keep the draft's first line, which is only a comment to a TOML
  // reader and would be lost if the file were written from parsed values alone.
  EXPECT_TRUE(recorded.starts_with("# fenwold order draft v1\n"));

  // The worker's verdict now shows in the local views.
  const std::string second = create_order({"--listing-addr", listing, "--bin", "bin-1"});
  // List and cancel read the drafts alone, token or not.
  const std::size_t asked_before_list = daemon_->received().size();
  const RunResult listed = run({"--ndjson", "order", "list"}, env());
  // The daemon counts what it receives, so an unchanged number shows that the list was made
  // without asking it.
  EXPECT_EQ(daemon_->received().size(), asked_before_list);
  EXPECT_EQ(listed.exit_code, 0);
  const auto line_break = listed.standard_output.find('\n');
  ASSERT_NE(line_break, std::string::npos);
  const std::string first_line = listed.standard_output.substr(0, line_break);
  // The newer draft comes first; when both share a second, the smaller id.
  const bool newest_first = first_line.find(second) != std::string::npos;
  EXPECT_TRUE(newest_first || order_id < second) << listed.standard_output;
  contains(listed.standard_output, "\"id\":\"" + order_id + "\",\"state\":\"submitted\"");
  contains(listed.standard_output,
           "\"job\":{\"job_id\":\"" + job_id + "\",\"state\":\"published\"");

  // History: the submitted drafts only, latest submission first (equal
  // times by id), each with its job and, where the worker knows the
  // order, its workflow state.
  const RunResult second_submitted = run({"--json", "order", "submit", second}, env());
  // Submitted without --watch, so no worker has run since and this order has no entry in the
  // worker's state. That is why its history row below has a job and no workflow.
  EXPECT_EQ(second_submitted.exit_code, 0) << second_submitted.standard_output;
  const RunResult history = run({"--json", "order", "history"}, env());
  EXPECT_EQ(history.exit_code, 0);
  auto entries = json::parse(history.standard_output);
  ASSERT_TRUE(entries && entries->find("orders")) << history.standard_output;
  const json::Array& rows = *entries->find("orders")->if_array();
  ASSERT_EQ(rows.size(), 2u) << history.standard_output;
  // Used only on rows of the history; each of them has to hold the field, since the pointer is
  // used without a test.
  const auto submitted_at = [](const json::Value& row) {
    return row.find("submitted_at_unix")->as_u64().value_or(0);
  };
  const auto id_of = [](const json::Value& row) { return *row.find("id")->if_string(); };
  EXPECT_TRUE(submitted_at(rows[0]) > submitted_at(rows[1]) ||
              (submitted_at(rows[0]) == submitted_at(rows[1]) && id_of(rows[0]) < id_of(rows[1])))
      << history.standard_output;
  // Which row comes first depends on whether the two submissions fell into the same second, so the
  // rows are told apart by id.
  const json::Value& first_row = id_of(rows[0]) == order_id ? rows[0] : rows[1];
  const json::Value& second_row = id_of(rows[0]) == order_id ? rows[1] : rows[0];
  EXPECT_EQ(*first_row.find("state")->if_string(), "declined");
  EXPECT_EQ(*first_row.find("job")->find("job_id")->if_string(), job_id);
  EXPECT_EQ(*first_row.find("workflow")->find("source")->if_string(),
            "local order drafts · substrate-authoritative workflow state");
  EXPECT_EQ(*second_row.find("state")->if_string(), "published");
  EXPECT_EQ(second_row.find("workflow"), nullptr);
  const RunResult history_text = run({"order", "history"}, env());
  contains(history_text.standard_output, "order history · 2 submitted orders\n");
  const RunResult history_lines = run({"--ndjson", "order", "history"}, env());
  EXPECT_EQ(history_lines.exit_code, 0);
  const std::vector<std::string> history_items = ndjson_lines(history_lines.standard_output);
  ASSERT_EQ(history_items.size(), 2u) << history_lines.standard_output;
  // The NDJSON lines have to come in the order of the JSON rows, so the place found there is used
  // here.
  contains(history_items[id_of(rows[0]) == order_id ? 0 : 1], "\"id\":\"" + order_id + "\"");

  const RunResult viewed = run({"order", "view", order_id}, env());
  // The line break right after the id matters: before the submission the word "draft" stood there.
  contains(viewed.standard_output, "order · " + order_id + "\n");
  contains(viewed.standard_output, "workflow\n  state          declined\n");

  const std::size_t asked_before_cancel = daemon_->received().size();
  const RunResult cancelled = run({"order", "cancel", order_id}, env());
  // Cancelling a submitted order is refused from the draft alone. The exit code is 3, and the next
  // steps point to the history and the recorded job.
  EXPECT_EQ(daemon_->received().size(), asked_before_cancel);
  EXPECT_EQ(cancelled.exit_code, 3);
  contains(cancelled.standard_output, "order · " + order_id + " cancel unavailable\n");
  contains(cancelled.standard_output, "Next\n  fenwold order history\n  fenwold job get " + job_id);
  const RunResult cancelled_json = run({"--json", "order", "cancel", order_id}, env());
  EXPECT_EQ(cancelled_json.exit_code, 3);
  contains(cancelled_json.standard_output, "\"state\": \"unconfigured\"");

  const RunResult again = run({"--json", "order", "submit", order_id}, env());
  EXPECT_EQ(again.exit_code, 0);
  contains(again.standard_output, "\"state\": \"already_submitted\"");
  // Still the listing and the two orders: the repeated submit was answered from the draft's record
  // and made no new job.
  EXPECT_EQ(daemon_->jobs().size(), 3u);

  // This draft is not valid, and the history must neither fail nor count it: both orders stay
  // listed, the exit code stays 0, and only the state and the reason tell of the skipped file.
  std::ofstream(drafts() / "broken.toml") << "version = 1\n";
  const RunResult skipped = run({"--json", "order", "history"}, env());
  EXPECT_EQ(skipped.exit_code, 0);
  contains(skipped.standard_output,
           "\"state\": \"degraded\",\n"
           "  \"source\": \"local order drafts · durable job lifecycle\",\n  \"count\": 2,\n"
           "  \"reason\": \"1 invalid order draft file skipped while building history\"");
}

// How a stored receipt is dated against the fulfilment it answers: by a
// buyer's clock behind the seller's, or in the same second, where the
// two sort by id.
struct StoredReceipt {
  // Also becomes the test's name, where GoogleTest takes only letters, digits and underscores.
  std::string name;
  // The distance is subtracted from the fulfilment's time, so a larger value dates the receipt
  // earlier.
  nostr::Timestamp before_fulfilment;     // seconds
  std::optional<bool> receipt_id_first;  // for equal times
};

// GoogleTest finds this function through the type's namespace. Without it a failing case would be
// printed as the bytes of the struct.
void PrintTo(const StoredReceipt& receipt, std::ostream* out) { *out << receipt.name; }

class StoredReceiptTest : public OrderTest, public ::testing::WithParamInterface<StoredReceipt> {};

// The seller's acceptance and fulfilment and the buyer's receipt are on the
// relay before the watch starts; the worker it runs still hands out the
// receipt after the fulfilment, and the watch ends with the order completed.
TEST_P(StoredReceiptTest, TheWatchCompletesTheOrder) {
  bind_workflow();
  seal_worker_identity();
  publish_listing();
  const std::string order_id = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  const RunResult submitted = run({"order", "submit", order_id}, env());
  ASSERT_EQ(submitted.exit_code, 0) << submitted.standard_error;
  // The listing went straight to the relay, so the first job is the order's request.
  const std::string request_id = *daemon_->jobs().at(0).find("event_id")->if_string();
  const auto request = test_support::fetch_delivered_event(relay_->url(), request_id);
  ASSERT_TRUE(request);
  const StoredReceipt& receipt = GetParam();
  // For a request at second 1000 the fulfilment is dated 1002. The case with 5 puts the receipt at
  // 997, earlier even than the request, and the two cases with 0 put it at 1002 as well.
  const nostr::Timestamp fulfilled_at = request->created_at + 2;
  for (const nostr::Event& answer :
       ulvo::testing::delivery_of(*request, order_id, fulfilled_at,
                                  fulfilled_at - receipt.before_fulfilment,
                                  receipt.receipt_id_first)) {
    // Delivered one at a time and each confirmed, so the relay holds the whole chain before the
    // watch is started.
    ASSERT_EQ(test_support::deliver_event(answer, {relay_->url()}), 1u);
  }

  // No second thread is needed here: the answers are stored already, and the watch has to reach
  // the end from them alone.
  const RunResult watched = run({"--json", "order", "watch", order_id}, env());
  EXPECT_EQ(watched.exit_code, 0) << watched.standard_error;
  EXPECT_TRUE(watched.standard_output.starts_with(
      "{\n  \"state\": \"completed\",\n"
      "  \"source\": \"local order drafts · substrate-authoritative workflow state\""))
      << watched.standard_output;
  contains(watched.standard_output, "\"workflow\": {\n    \"state\": \"completed\"");
}

// The third value matters only for equal times, so the first case leaves it empty. The other two
// cover both ways in which the ids can sort within one second.
INSTANTIATE_TEST_SUITE_P(
    Receipts, StoredReceiptTest,
    ::testing::Values(StoredReceipt{"DatedFiveSecondsBefore", 5, std::nullopt},
                      StoredReceipt{"SameSecondReceiptIdFirst", 0, true},
                      StoredReceipt{"SameSecondFulfilmentIdFirst", 0, false}),
    [](const ::testing::TestParamInfo<StoredReceipt>& info) { return info.param.name; });

// Whoever reads a buyer's request on a relay can send one of their own for
// the same order id, dated earlier. The worker that a watch runs knows the
// watched order's request and takes no other for its id: neither the
// stranger's cancel nor the stranger's own chain to completion, on a
// listing it signed again, is the buyer's outcome. An order the worker saw
// a stranger open meanwhile is shown as claimed, never as its state.
TEST_F(OrderTest, AStrangersEarlierRequestDoesNotTakeOverTheOrder) {
  namespace testing_events = ulvo::testing;
  using Type = trade::FenwoldTradeMessageType;
  bind_workflow();
  seal_worker_identity();
  // Kept in a variable because the stranger's request for the second order has to name the id of
  // this event.
  const nostr::Event listing = listing_event(seller_);
  ASSERT_EQ(test_support::deliver_event(listing, {relay_->url()}), 1u);
  const std::string watched = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  const std::string claimed = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  // The order of submission is used below: the first job belongs to the watched order, the second
  // to the claimed one.
  for (const std::string& order_id : {watched, claimed}) {
    const RunResult submitted = run({"order", "submit", order_id}, env());
    ASSERT_EQ(submitted.exit_code, 0) << submitted.standard_error;
  }
  const auto request_of = [&](std::size_t job) {
    return test_support::fetch_delivered_event(
        relay_->url(), *daemon_->jobs().at(job).find("event_id")->if_string());
  };
  const std::optional<nostr::Event> watched_delivered = request_of(0);
  const std::optional<nostr::Event> claimed_delivered = request_of(1);
  // Both requests have to be found on the relay before they are dereferenced, since the stranger's
  // events are dated by them.
  ASSERT_TRUE(watched_delivered && claimed_delivered);
  const nostr::Event& watched_request = *watched_delivered;
  const nostr::Event& claimed_request = *claimed_delivered;

  const nostr::Keys stranger = *nostr::Keys::generate();
  const std::string stranger_key = stranger.public_key().to_hex();
  // Events are gathered here and delivered together further down, so they are all on the relay
  // before a watch is started.
  std::vector<nostr::Event> published;
  // A stranger's request for `order_id` a second before `real`, on the
  // listing at `address` whose event is `listing_id`, sold by `seller_key`;
  // then `follow_ups` by the stranger, each chained to the one before; the
  // stranger's request.
  const auto compete = [&](const std::string& order_id, const nostr::Event& real,
                           const std::string& address, const std::string& listing_id,
                           const std::string& seller_key,
                           std::vector<testing_events::TradeMessage> follow_ups) {
    trade::FenwoldTradeOrder order{order_id, address, stranger_key, seller_key, {{"A", 1}}, {}};
    testing_events::TradeMessage request{&stranger, seller_key,
                                         trade::make_payload<Type::OrderRequest>(order), order_id,
                                         listing_id};
    request.address = address;
    // One second earlier than the buyer's request, so a reader that took the oldest request for an
    // order id would choose this one.
    std::vector<nostr::Event> chain{testing_events::trade_event(request, real.created_at - 1)};
    for (testing_events::TradeMessage& message : follow_ups) {
      message.order_id = order_id;
      message.address = address;
      // The root stays the stranger's request for the whole chain, while the previous event moves
      // on to the one added last.
      message.root = chain.front().id.to_hex();
      message.prev = chain.back().id.to_hex();
      // The chain's length gives the distance in seconds, so times rise with the chain. For a
      // buyer's request at 1000 the stranger's request is at 999 and the follow-ups are at 1001,
      // 1002 and 1003.
      chain.push_back(testing_events::trade_event(message, real.created_at + chain.size()));
    }
    published.insert(published.end(), chain.begin(), chain.end());
    // The second caller compares this request's id with the one the program reports; the first has
    // no use for it.
    return chain.front();
  };
  // The watched order: the stranger signs the seller's listing again as its
  // own, and takes its "order" to completion as buyer and seller at once.
  const nostr::Event resigned = testing_events::listing_event(
      watched_request.created_at - 10, listing_d_tag, stranger);
  // Put in front of the chain that refers to it, so the relay gets the listing before the request
  // for it.
  published.push_back(resigned);
  compete(watched, watched_request, "30402:" + stranger_key + ":" + listing_d_tag,
          resigned.id.to_hex(), stranger_key,
          {{&stranger, stranger_key,
            trade::make_payload<Type::OrderResponse>({true, std::nullopt})},
           {&stranger, stranger_key,
            trade::make_payload<Type::FulfillmentUpdate>(
                {trade::FenwoldTradeFulfillmentStatus::Delivered})},
           {&stranger, stranger_key, trade::make_payload<Type::Receipt>({true, 1})}});
  // The other order: the stranger's request, then its cancel.
  const nostr::Event strangers_claim =
      compete(claimed, claimed_request, listing_addr(), listing.id.to_hex(), seller(),
              {{&stranger, seller(), trade::make_payload<Type::Cancel>({})}});
  // The seller declines the buyer's own request of the watched order.
  testing_events::TradeMessage decline{
      &seller_, watched_request.pubkey.to_hex(),
      trade::make_payload<Type::OrderResponse>({false, std::string("sold out")}), watched};
  // Root and previous event are both the buyer's own request, which ties the decline to that
  // request and not to the stranger's, although both carry the same order id. At five seconds it
  // is also dated after the stranger's last follow-up for this order, which is at three.
  decline.root = decline.prev = watched_request.id.to_hex();
  published.push_back(testing_events::trade_event(decline, watched_request.created_at + 5));
  for (const nostr::Event& event : published) {
    ASSERT_EQ(test_support::deliver_event(event, {relay_->url()}), 1u);
  }

  const RunResult watched_run = run({"--json", "order", "watch", watched}, env());
  EXPECT_EQ(watched_run.exit_code, 0) << watched_run.standard_error;
  // "completed" here would mean that the stranger's chain was taken for the order's.
  EXPECT_TRUE(watched_run.standard_output.starts_with(
      "{\n  \"state\": \"declined\",\n"
      "  \"source\": \"local order drafts · substrate-authoritative workflow state\""))
      << watched_run.standard_output;
  // The state alone does not say which request was followed; the root id does.
  contains(watched_run.standard_output,
           "\"root_event_id\": \"" + watched_request.id.to_hex() + "\"");

  // The stranger opened the other order while the worker watched the first.
  const RunResult claimed_run = run({"--json", "order", "watch", claimed}, env());
  // A claimed order is an error with exit code 1 and not an outcome, even though the chain
  // recorded for it ends in a cancel.
  EXPECT_EQ(claimed_run.exit_code, 1) << claimed_run.standard_error;
  const std::string reason = "order `" + claimed + "` was claimed by another request";
  EXPECT_TRUE(claimed_run.standard_output.starts_with(
      "{\n  \"state\": \"error\",\n"
      "  \"source\": \"local order drafts · substrate-authoritative workflow state\""))
      << claimed_run.standard_output;
  contains(claimed_run.standard_output, "\"reason\": \"" + reason + "\"");
  contains(claimed_run.standard_output,
           "\"root_event_id\": \"" + strangers_claim.id.to_hex() + "\"");
  // The stranger's cancel must not show in any form, so the whole output is searched and not just
  // the state.
  EXPECT_EQ(claimed_run.standard_output.find("cancelled"), std::string::npos)
      << claimed_run.standard_output;

  // View and history have to give the same reason as the watch; otherwise the order would look
  // cancelled there.
  const RunResult viewed = run({"order", "view", claimed}, env());
  contains(viewed.standard_output, "workflow\n  state          error\n");
  contains(viewed.standard_output, reason);
  const RunResult history = run({"--json", "order", "history"}, env());
  EXPECT_EQ(history.standard_output.find("cancelled"), std::string::npos)
      << history.standard_output;
  contains(history.standard_output, "\"reason\": \"" + reason + "\"");
}

// The watch's worker reads through a relay that closes every subscription
// 1.5 s after it was sent. The seller declines only after the first one
// was closed: the worker, sent it again, still sees the decline.
TEST_F(OrderTest, AWatchThroughARelayThatClosesItsSubscriptionStillSeesTheAnswer) {
  bind_workflow();
  seal_worker_identity();
  publish_listing();
  const std::string order_id = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  const RunResult submitted = run({"order", "submit", order_id}, env());
  ASSERT_EQ(submitted.exit_code, 0) << submitted.standard_error;
  auto request = test_support::fetch_delivered_event(
      relay_->url(), *daemon_->jobs().at(0).find("event_id")->if_string());
  ASSERT_TRUE(request);
  // Stands between the worker and the real relay. It is started only now, so the submission above
  // still went over the direct connection.
  auto closing = TestRelay::start_fault(
      R"({"upstream":")" + relay_->url() + R"(","close_after_ms":1500})");
  ASSERT_TRUE(closing) << closing.error();
  std::vector<process::EnvironmentVariable> through = env();
  // Both ways of naming the relay are changed. If one were left, the worker could read from the
  // relay directly and the closed subscription would not be tested.
  for (auto& variable : through) {
    if (variable.name == "FENWOLD_RELAYS") variable.value = closing->url();
    if (variable.name == "NOSTR_RS_RELAY_PUBLIC_PORT") variable.value = std::to_string(closing->port());
  }
  std::future<bool> declined = std::async(std::launch::async, [&] {
    // Waits until a subscription has been sent and then 3 s more, twice the 1.5 s after which it
    // is closed. The decline is therefore published when the first subscription is gone.
    if (!closing->wait_for_line(R"(received ["REQ",)")) return false;
    std::this_thread::sleep_for(3s);
    ulvo::testing::TradeMessage decline{
        &seller_, request->pubkey.to_hex(),
        trade::make_payload<trade::FenwoldTradeMessageType::OrderResponse>(
            {false, std::string("sold out")}),
        order_id};
    decline.root = decline.prev = request->id.to_hex();
    // Sent to the real relay and not to the closing one, so the worker can learn of it only by
    // subscribing again.
    return test_support::deliver_event(
               ulvo::testing::trade_event(decline, nostr::unix_time_now()), {relay_->url()}) == 1;
  });
  const RunResult watched = run({"--json", "order", "watch", order_id}, through);
  // The future was made after the objects its thread uses by reference, so even an early return
  // would wait for the thread before they are destroyed.
  EXPECT_TRUE(declined.get());
  EXPECT_EQ(watched.exit_code, 0) << watched.standard_output;
  EXPECT_TRUE(watched.standard_output.starts_with("{\n  \"state\": \"declined\",\n"))
      << watched.standard_output;
}

TEST_F(OrderTest, TheJobCommandsReadTheDaemonsJobs) {
  publish_listing();
  // The listing was not published through the daemon, so the job list is still empty. That is a
  // normal result with exit code 0.
  const RunResult empty = run({"--json", "job", "list"}, env());
  EXPECT_EQ(empty.exit_code, 0);
  contains(empty.standard_output,
           "\"state\": \"empty\",\n  \"source\": \"daemon bridge · durable write plane\"");
  contains(empty.standard_output, "\"count\": 0,\n  \"jobs\": []\n}");
  // NDJSON has one line for each job, so no jobs means no output at all, not even an empty list.
  EXPECT_EQ(run({"--ndjson", "job", "list"}, env()).standard_output, "");

  const std::string order_id = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  const RunResult submitted = run({"--json", "order", "submit", order_id}, env());
  ASSERT_EQ(submitted.exit_code, 0) << submitted.standard_output << submitted.standard_error;
  contains(submitted.standard_output, "\"state\": \"published\"");
  const std::string job_id = *daemon_->jobs()[0].find("job_id")->if_string();

  const RunResult listed = run({"job", "list"}, env());
  EXPECT_EQ(listed.exit_code, 0);
  contains(listed.standard_output, "activity · 1 job\n");
  // The job is shown under the name of the user's command, order.submit, while the daemon itself
  // keeps it as bridge.order.request.
  contains(listed.standard_output, job_id + "  order.submit  published");

  const RunResult got = run({"job", "get", job_id}, env());
  EXPECT_EQ(got.exit_code, 0);
  contains(got.standard_output, "activity · " + job_id + "\n\njob\n  id                       " +
                                    job_id + "\n  type                     order.submit\n");
  // An id the daemon does not know is an answer and not a failure: the state is "missing" and the
  // exit code 0.
  const RunResult unknown = run({"--json", "job", "get", "job-none"}, env());
  EXPECT_EQ(unknown.exit_code, 0);
  contains(unknown.standard_output, "\"state\": \"missing\"");
  contains(unknown.standard_output, "\"reason\": \"job `job-none` was not found in fenwoldd\"");

  // The job has ended already, so its first frame is also its last and the watch needs no limit.
  const RunResult watched = run({"--ndjson", "job", "watch", job_id}, env());
  EXPECT_EQ(watched.exit_code, 0);
  contains(watched.standard_output, "{\"sequence\":1,");
  contains(watched.standard_output,
           "\"state\":\"published\",\"terminal\":true,\"signer\":\"nip46\"");

  // The order's watch without a workflow binding ends with the job.
  const RunResult order_watch = run({"--json", "order", "watch", order_id}, env());
  EXPECT_EQ(order_watch.exit_code, 0);
  contains(order_watch.standard_output, "\"state\": \"published\"");
  EXPECT_EQ(order_watch.standard_output.find("\"workflow\""), std::string::npos);
  const RunResult order_watch_lines = run({"--ndjson", "order", "watch", order_id}, env());
  EXPECT_EQ(order_watch_lines.exit_code, 0);
  const std::vector<std::string> frames = ndjson_lines(order_watch_lines.standard_output);
  // Asserted, because the last element is read next.
  ASSERT_FALSE(frames.empty());
  contains(frames.back(), "\"state\":\"published\"");

  // A binding the setup does not meet is the verifier's "unconfigured".
  bind_workflow();
  // The id is looked up in the layout of the run, where this draft does not exist, so the binding
  // is not what is reported.
  const RunResult outside = run({"--json", "order", "watch", order_id}, env(false));
  EXPECT_EQ(outside.exit_code, 0);  // the draft lives in the repo-local layout only
  contains(outside.standard_output, "\"state\": \"missing\"");
  const auto draft_path = (drafts() / (order_id + ".toml")).string();
  // A full path finds the draft in either layout. Only so does the run get as far as the binding,
  // which then fails for want of the repo-local profile.
  const RunResult unmet = run({"--json", "order", "watch", draft_path}, env(false));
  EXPECT_EQ(unmet.exit_code, 3);
  contains(unmet.standard_output, "\"state\": \"unconfigured\"");
  contains(unmet.standard_output,
           "\"reason\": \"workflow.trade progression requires "
           "FENWOLD_CLI_PATHS_PROFILE=repo_local\"");
  // Met, but without the worker's identity the worker cannot run.
  const std::string identity_reason =
      "workflow verification requires repo-local ulvo identity at " +
      (repo_root() / "secrets/workers/ulvo/identity.secret.json").string() + ": ";
  // Profile and draft are right this time. What is missing is the identity, because this test does
  // not call seal_worker_identity.
  const RunResult no_identity = run({"--json", "order", "watch", order_id}, env());
  EXPECT_EQ(no_identity.exit_code, 3);
  contains(no_identity.standard_output, "\"state\": \"unconfigured\",\n  \"source\": \"local order "
                                        "drafts · substrate-authoritative workflow state\"");
  contains(no_identity.standard_output, "\"workflow\": {\n    \"state\": \"unconfigured\"");
  contains(no_identity.standard_output, "\"reason\": \"" + identity_reason);
  const RunResult no_identity_text = run({"order", "watch", order_id}, env());
  EXPECT_EQ(no_identity_text.exit_code, 3);
  EXPECT_TRUE(no_identity_text.standard_output.starts_with("Not ready yet\n\n" + identity_reason))
      << no_identity_text.standard_output;
  contains(no_identity_text.standard_output, "\n\nNext\n  fenwold order history\n");

  // A job that never ends stops at the frame limit.
  const std::string pending =
      R"({"jsonrpc":"2.0","id":1,"result":{"job_id":"job-slow","command":"bridge.order.request",)"
      R"("status":"pending","terminal":false,"recovered_after_restart":false,)"
      R"("requested_at_unix":100,"signer_mode":"nip46","delivery_policy":"any","relay_count":1,)"
      R"("acknowledged_relay_count":0,"required_acknowledged_relay_count":1,"attempt_count":1,)"
      R"("relay_outcome_summary":"0/1 relays acknowledged"}})";
  // Each status request now gets this same unfinished job, so only the frame limit can end the
  // watches below. An interval of 0 keeps them from waiting between frames.
  daemon_->fail("bridge.job.status", test_support::DaemonFault::raw_body(pending));
  const RunResult slow =
      run({"job", "watch", "job-slow", "--frames", "2", "--interval-ms", "0"}, env());
  EXPECT_EQ(slow.exit_code, 0);
  // Compared whole, so there are exactly two frames. The time comes from the job's
  // requested_at_unix: 100 seconds are 1 minute and 40 seconds, shown as 00:01:40.
  EXPECT_EQ(
      slow.standard_output,
      "Watching job job-slow\n\n00:01:40\n  State    Pending\n  Summary  0/1 relays acknowledged\n"
      "  Signer   Nip46\n\n00:01:40\n  State    Pending\n  Summary  0/1 relays acknowledged\n"
      "  Signer   Nip46\n");
  const RunResult slow_json =
      run({"--json", "job", "watch", "job-slow", "--frames", "2", "--interval-ms", "0"}, env());
  EXPECT_EQ(slow_json.exit_code, 0);
  contains(slow_json.standard_output, "\"state\": \"watching\"");
  contains(slow_json.standard_output, "\"sequence\": 2");
  // Two frames were asked for, so the numbering has to stop at 2.
  EXPECT_EQ(slow_json.standard_output.find("\"sequence\": 3"), std::string::npos);
  // The order's job is unfinished too, so the watch stops at its limit as "watching" and does not
  // report the missing identity as it did above.
  const RunResult slow_order = run({"--json", "order", "watch", order_id, "--frames", "1"}, env());
  EXPECT_EQ(slow_order.exit_code, 0);
  contains(slow_order.standard_output, "\"state\": \"watching\"");

  // Zero is refused as a usage error with exit code 2 and a message on standard error.
  const RunResult zero = run({"job", "watch", "job-slow", "--frames", "0"}, env());
  EXPECT_EQ(zero.exit_code, 2);
  EXPECT_EQ(zero.standard_error, "--frames must be greater than zero when provided\n");
}

TEST_F(OrderTest, WithoutATokenTheDaemonIsUnconfigured) {
  std::vector<process::EnvironmentVariable> variables = env();
  // Removed from the list and not set to an empty value, so the variable is truly absent from what
  // is passed to the run.
  std::erase_if(variables, [](const auto& v) { return v.name == "FENWOLD_RPC_BEARER_TOKEN"; });
  const RunResult listed = run({"job", "list"}, variables);
  EXPECT_EQ(listed.exit_code, 3);
  EXPECT_EQ(listed.standard_output,
            "activity · jobs unconfigured\n\nbridge bearer token is not configured\n\nrpc url: " +
                daemon_->url() +
                "\n\nNext\n  set FENWOLD_RPC_BEARER_TOKEN in .env or your shell\n"
                "  start fenwoldd with bridge ingress enabled\n");
  // The missing token is noticed before anything is sent, so the daemon has not seen a single
  // request.
  EXPECT_TRUE(daemon_->received().empty());
}

// Three failures that differ in exit code: 4 for a daemon that cannot be reached, 3 for one that
// refuses the token, 1 for a reply that cannot be read.
TEST_F(OrderTest, TheJobCommandsReportEachDaemonFailureByItsKind) {
  std::vector<process::EnvironmentVariable> gone = env();
  for (auto& variable : gone) {
    if (variable.name == "FENWOLD_RPC_URL") variable.value = "http://127.0.0.1:1/jsonrpc";
  }
  const RunResult unreachable = run({"job", "get", "job-1"}, gone);
  EXPECT_EQ(unreachable.exit_code, 4);
  // The text stops at the colon, because what follows is the connection error's own wording and
  // not compared.
  contains(unreachable.standard_output,
           "activity · job-1\n\nfailed to reach daemon rpc at http://127.0.0.1:1/jsonrpc: ");
  EXPECT_TRUE(
      unreachable.standard_output.ends_with("Next\n  start fenwoldd and verify the rpc url\n"))
      << unreachable.standard_output;

  // This error code counts as a setup problem: the daemon's message becomes the reason and the
  // next steps name the token. ADaemonErrorMessageStaysOnItsLine uses -32000, which ends with exit
  // code 1.
  daemon_->fail("bridge.job.list", test_support::DaemonFault::rpc_error(-32001, "bad token"));
  const RunResult refused = run({"--json", "job", "list"}, env());
  EXPECT_EQ(refused.exit_code, 3);
  contains(refused.standard_output, "\"state\": \"unconfigured\"");
  contains(refused.standard_output, "\"count\": 0,\n  \"reason\": \"bad token\",\n  \"jobs\": [],");
  contains(refused.standard_output, "\"set FENWOLD_RPC_BEARER_TOKEN in .env or your shell\"");

  daemon_->fail("bridge.job.status", test_support::DaemonFault::raw_body("not json"));
  const RunResult broken = run({"--json", "job", "watch", "job-1"}, env());
  EXPECT_EQ(broken.exit_code, 1);
  contains(broken.standard_output, "\"state\": \"error\"");
  contains(broken.standard_output, "\"reason\": \"parse daemon rpc response: ");
  contains(broken.standard_output, "\"frames\": []");
  // A reply that cannot be read comes without next steps, unlike the two failures above.
  EXPECT_EQ(broken.standard_output.find("\"actions\""), std::string::npos);
}

TEST_F(OrderTest, SubmitRefusalsFailuresAndDuplicates) {
  // Counts order requests only, since the daemon may receive other calls as well. It is used to
  // show that the refused and dry runs did not send one.
  const auto order_requests = [this] {
    return std::ranges::count_if(daemon_->received(),
                                 [](const test_support::ReceivedRequest& request) {
                                   return request.method == "bridge.order.request";
                                 });
  };
  // Made without options, so the draft has neither a listing nor an item. Its text is kept to show
  // later that the refusals did not write to it.
  const std::string unready = create_order({});
  const std::string unready_text = read_text(drafts() / (unready + ".toml"));
  const RunResult refused = run({"--dry-run", "order", "submit", unready}, env());
  // A dry run checks the draft as a real one does, so an incomplete draft ends with exit code 3
  // and not with "would be submitted".
  EXPECT_EQ(refused.exit_code, 3);
  EXPECT_TRUE(refused.standard_output.starts_with(
      "Not ready yet\n\norder draft is not ready for durable submit\n\nNeeds attention\n"))
      << refused.standard_output;
  contains(refused.standard_output,
           "Next\n  edit " + (drafts() / (unready + ".toml")).string() +
               " and fill the remaining draft fields\n  fenwold order view " + unready +
               "\n  fenwold order view " + unready + "\n");

  // No listing is published in this test: an address and a bin are enough to make the draft ready.
  const std::string ready = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  const auto ready_path = drafts() / (ready + ".toml");
  const std::string ready_text = read_text(ready_path);
  // With --dry-run there is no job to follow, so --watch has no effect, as the search for
  // "Watching" shows.
  const RunResult dry = run({"--dry-run", "order", "submit", ready, "--watch"}, env());
  EXPECT_EQ(dry.exit_code, 0);
  EXPECT_TRUE(dry.standard_output.starts_with("Dry run only\n\nOrder would be submitted.\n\n"))
      << dry.standard_output;
  EXPECT_EQ(dry.standard_output.find("Watching"), std::string::npos);
  const RunResult dry_json = run({"--json", "--dry-run", "order", "submit", ready}, env());
  EXPECT_EQ(dry_json.exit_code, 0);
  contains(dry_json.standard_output, "\"state\": \"dry_run\"");
  contains(dry_json.standard_output,
           "\"job\": {\n    \"job_id\": \"not_submitted\",\n    \"state\": \"not_submitted\",\n"
           "    \"command\": \"order.submit\",\n    \"signer_mode\": \"local\"\n  }");

  std::vector<process::EnvironmentVariable> no_token = env();
  std::erase_if(no_token, [](const auto& v) { return v.name == "FENWOLD_RPC_BEARER_TOKEN"; });
  const RunResult untokened = run({"--json", "order", "submit", ready}, no_token);
  // The draft is ready here, so the refusal is about the token alone. The next steps end with the
  // order's own view.
  EXPECT_EQ(untokened.exit_code, 3);
  contains(untokened.standard_output,
           "\"state\": \"unconfigured\",\n  \"source\": \"daemon bridge · durable write plane\"");
  contains(untokened.standard_output,
           "\"actions\": [\n    \"set FENWOLD_RPC_BEARER_TOKEN in .env or your shell\",\n    "
           "\"start fenwoldd with bridge ingress enabled\",\n    \"fenwold order view " +
               ready + "\"\n  ]");
  // Covers all the runs so far: no order request was sent, and both drafts are byte for byte what
  // they were.
  EXPECT_EQ(order_requests(), 0);
  EXPECT_EQ(read_text(drafts() / (unready + ".toml")), unready_text);
  EXPECT_EQ(read_text(ready_path), ready_text);

  // A request the daemon took but could not deliver is recorded all the
  // same, and the draft is not sent again.
  daemon_->fail("bridge.order.request",
                test_support::DaemonFault::raw_body(
                    R"({"jsonrpc":"2.0","id":1,"result":{"deduplicated":false,"job":{)"
                    R"("job_id":"job-failed","command":"bridge.order.request","status":"failed",)"
                    R"("terminal":true,"recovered_after_restart":false,"requested_at_unix":100,)"
                    R"("signer_mode":"nip46","event_kind":3422,"delivery_policy":"any","relay_count":1,)"
                    R"("acknowledged_relay_count":0,"required_acknowledged_relay_count":1,)"
                    R"("attempt_count":1,"relay_outcome_summary":"0/1 relays acknowledged"}}})"));
  // The job is terminal and failed, so there is nothing to watch: the run ends with exit code 4
  // and points to the job.
  const RunResult failed = run({"order", "submit", ready, "--watch"}, env());
  EXPECT_EQ(failed.exit_code, 4);
  EXPECT_EQ(failed.standard_output,
            "Unavailable right now\n\n"
            "daemon order request failed before relay delivery completed\n\n"
            "Next\n  fenwold job get job-failed\n  fenwold rpc status\n  fenwold order history\n");
  contains(read_text(ready_path), "\n[submission]\njob_id = \"job-failed\"\nstate = \"failed\"\n");
  // The daemon would take the order again from here on, so "already_submitted" can come only from
  // the record in the draft.
  daemon_->clear_faults();
  const RunResult again = run({"--json", "order", "submit", ready}, env());
  EXPECT_EQ(again.exit_code, 0);
  contains(again.standard_output, "\"state\": \"already_submitted\"");

  // A second draft sent under the same idempotency key is the daemon's
  // known request: deduplicated, and still watched.
  const std::string first = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  const std::string twin = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  // By default the key is made from the order's id, so two drafts would be two requests. The
  // option gives both the same key.
  EXPECT_EQ(run({"order", "submit", first, "--idempotency-key", "k-1"}, env()).exit_code, 0);
  const RunResult deduplicated =
      run({"order", "submit", twin, "--watch", "--idempotency-key", "k-1"}, env());
  // A deduplicated order counts as success. It is shown under the second draft's id, and its watch
  // follows the job the daemon already has.
  EXPECT_EQ(deduplicated.exit_code, 0) << deduplicated.standard_error;
  EXPECT_TRUE(deduplicated.standard_output.starts_with(
      "Order already in progress\n\nOrder\n  ID       " + twin + "\n  State    Deduplicated\n"))
      << deduplicated.standard_output;
  contains(deduplicated.standard_output, "Watching order " + twin + "\n");
  contains(deduplicated.standard_output, "  Terminal  yes\n");
}

// The folder is made read-only twice, once before the draft's lock exists and once after, so that
// the run fails on either side of the request to the daemon.
TEST_F(OrderTest, AFailedWriteAfterTheDaemonTookTheOrderKeepsTheDraftWhole) {
  publish_listing();
  const std::string order_id = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  const auto draft = drafts() / (order_id + ".toml");
  const std::string before = read_text(draft);
  // Counts every file in the folder, so a lock or a temporary file left behind would show.
  const auto entries = [this] {
    return std::distance(std::filesystem::directory_iterator(drafts()),
                         std::filesystem::directory_iterator());
  };

  // A folder where the draft's lock cannot even be made: nothing is sent.
  ::chmod(drafts().c_str(), 0555);
  // Mode 0555 lets files be read but none be made or replaced. The mode is put back before the
  // checks, so that they and the next step find the folder writable.
  const RunResult unlocked = run_bound_by_permissions({"order", "submit", order_id}, env());
  ::chmod(drafts().c_str(), 0755);
  EXPECT_EQ(unlocked.exit_code, 1);
  EXPECT_EQ(unlocked.standard_error,
            "failed to write output: lock " + draft.string() + ".lock: Permission denied\n");
  EXPECT_TRUE(daemon_->jobs().empty());
  // The draft alone; not even a lock was left.
  EXPECT_EQ(entries(), 1);

  // The lock is there from an earlier run, but the draft cannot be
  // replaced: the daemon has the order, and the error says which job.
  std::ofstream(draft.string() + ".lock").flush();
  ::chmod(drafts().c_str(), 0555);
  // Opening the lock needs no change to the folder, so the run gets as far as the daemon.
  // Replacing the draft does need one, and that fails.
  const RunResult submitted = run_bound_by_permissions({"order", "submit", order_id}, env());
  ::chmod(drafts().c_str(), 0755);
  ASSERT_EQ(daemon_->jobs().size(), 1u);
  const std::string job_id = *daemon_->jobs()[0].find("job_id")->if_string();
  EXPECT_EQ(submitted.exit_code, 1);
  // No report of success: the message on standard error names both the order and the job, which is
  // all that links them while the draft has no record.
  EXPECT_EQ(submitted.standard_output, "");
  EXPECT_EQ(submitted.standard_error, "failed to write output: Permission denied; order " +
                                          order_id + " was sent as daemon job " + job_id +
                                          ", but its draft does not record it\n");
  EXPECT_EQ(read_text(draft), before);
  // The draft and the lock made above. A third entry would be a temporary file from the failed
  // write.
  EXPECT_EQ(entries(), 2);

  // Submitted again, the request carries the same key of the order's own:
  // the daemon knows it, and the draft now records the one job.
  const RunResult again = run({"--json", "order", "submit", order_id}, env());
  EXPECT_EQ(again.exit_code, 0) << again.standard_error;
  contains(again.standard_output, "\"state\": \"deduplicated\"");
  contains(again.standard_output, "\"idempotency_key\": \"order.submit:" + order_id + "\"");
  // The count of jobs has not grown, so running the command again after such a failure does not
  // order twice.
  EXPECT_EQ(daemon_->jobs().size(), 1u);
  contains(read_text(draft), "\n[submission]\njob_id = \"" + job_id + "\"\n");
}

TEST_F(OrderTest, ConcurrentSubmitsOfOneDraftSendOneOrder) {
  publish_listing();
  const std::string order_id = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  std::vector<std::future<RunResult>> submits;
  // Four processes are started at about the same time on one draft. Which of them wins is open;
  // the sums below hold for any order.
  for (int i = 0; i < 4; ++i) {
    submits.push_back(std::async(std::launch::async, [&] {
      return run({"--json", "order", "submit", order_id}, env());
    }));
  }
  int sent = 0;
  int refused = 0;
  for (auto& submit : submits) {
    const RunResult result = submit.get();
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    // A comparison adds 1 when true and 0 when false. A "deduplicated" result would count in
    // neither sum and fail the test, since it would mean that a second request was sent.
    sent += result.standard_output.starts_with("{\n  \"state\": \"published\"");
    refused += result.standard_output.starts_with("{\n  \"state\": \"already_submitted\"");
  }
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(refused, 3);
  // Requests are counted and not jobs: the daemon folds requests with the same key into one job,
  // so a single job would not prove that only one was sent.
  EXPECT_EQ(std::ranges::count_if(daemon_->received(),
                                  [](const test_support::ReceivedRequest& request) {
                                    return request.method == "bridge.order.request";
                                  }),
            1);
}

TEST_F(OrderTest, ABlankRecordedJobIdIsNoSubmission) {
  const std::string order_id = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  // Written by hand onto a ready draft: the submission table is there, but its job id is nothing
  // but blanks.
  std::ofstream(drafts() / (order_id + ".toml"), std::ios::app)
      << "\n[submission]\njob_id = \"  \"\n";
  const RunResult cancelled = run({"--json", "order", "cancel", order_id}, env());
  // Such a draft is treated as not yet sent, so the cancel succeeds with nothing to do and
  // suggests the submit.
  EXPECT_EQ(cancelled.exit_code, 0);
  contains(cancelled.standard_output, "\"state\": \"not_submitted\"");
  contains(cancelled.standard_output,
           "\"actions\": [\n    \"fenwold order submit " + order_id + "\"\n  ]");
  const RunResult history = run({"--json", "order", "history"}, env());
  EXPECT_EQ(history.exit_code, 0);
  // The history still lists the draft because it has a submission table, but as "recorded" and
  // without a job.
  contains(history.standard_output, "\"id\": \"" + order_id + "\",\n      \"state\": \"recorded\"");
  EXPECT_EQ(history.standard_output.find("\"job\""), std::string::npos) << history.standard_output;
}

TEST_F(OrderTest, DraftCommandsReportMissingAndBrokenDrafts) {
  // No draft was created in this test, so the folder may not exist yet. That counts as an empty
  // list and not as an error.
  const RunResult list = run({"order", "list"}, env());
  EXPECT_EQ(list.exit_code, 0);
  EXPECT_EQ(list.standard_output,
            "orders · no local drafts\n\nno order drafts found\n\nNext\n  fenwold order create\n");
  const RunResult missing = run({"--json", "order", "view", "ord_none"}, env());
  EXPECT_EQ(missing.exit_code, 0);
  contains(missing.standard_output, "\"reason\": \"order draft `ord_none` was not found\"");
  contains(missing.standard_output,
           "\"actions\": [\n    \"fenwold order list\",\n    \"fenwold order create\"\n  ]");

  // Made by hand, because the stream below does not create the folder.
  std::filesystem::create_directories(drafts());
  std::ofstream(drafts() / "broken.toml") << "version = 1\nkind = \"order_draft_v1\"\nnote = 1\n";
  const RunResult broken = run({"order", "view", "broken"}, env());
  EXPECT_EQ(broken.exit_code, 1);
  contains(broken.standard_output, "order · broken error\n");
  contains(broken.standard_output,
           "parse order draft " + (drafts() / "broken.toml").string() + ": ");
  // The list goes on past the broken draft and exits with 0, while a view of that draft alone
  // exits with 1. The id is taken from the file's name.
  const RunResult degraded = run({"--json", "order", "list"}, env());
  EXPECT_EQ(degraded.exit_code, 0);
  contains(degraded.standard_output, "\"state\": \"degraded\"");
  contains(degraded.standard_output, "\"id\": \"broken\",\n      \"state\": \"error\"");
  const RunResult history = run({"order", "history"}, env());
  EXPECT_EQ(history.exit_code, 0);
  contains(history.standard_output, "order history · no submitted orders\n");

  // A draft that cannot be looked at is an error, not a missing draft.
  ::chmod(drafts().c_str(), 0);
  // With mode 0 the folder cannot be searched. Both runs are made before the mode is put back, and
  // the checks follow after.
  const RunResult hidden = run_bound_by_permissions({"--json", "order", "view", "broken"}, env());
  const RunResult hidden_cancel = run_bound_by_permissions({"order", "cancel", "broken"}, env());
  ::chmod(drafts().c_str(), 0755);
  EXPECT_EQ(hidden.exit_code, 1);
  contains(hidden.standard_output, "\"state\": \"error\"");
  contains(hidden.standard_output, "\"reason\": \"read order draft " +
                                       (drafts() / "broken.toml").string() +
                                       ": Permission denied\"");
  EXPECT_EQ(hidden_cancel.exit_code, 1);
  contains(hidden_cancel.standard_output, "order · broken cancel error\n");

  // A file name that is no UTF-8 shows with a replacement character.
  std::ofstream(drafts() / "\xff.toml") << "x";
  const RunResult odd = run({"--json", "order", "list"}, env());
  EXPECT_EQ(odd.exit_code, 0);
  // Parsing the whole output matters here: a raw 0xFF byte would make it invalid JSON. The byte
  // shows as U+FFFD, which is EF BF BD in UTF-8, and the id is given as "unknown".
  auto odd_list = json::parse(odd.standard_output);
  ASSERT_TRUE(odd_list) << odd.standard_output;
  contains(odd.standard_output, "\"id\": \"unknown\"");
  contains(odd.standard_output, "\"file\": \"" + drafts().string() + "/\xEF\xBF\xBD.toml\"");
  contains(odd.standard_output, "parse order draft " + drafts().string() + "/\xEF\xBF\xBD.toml: ");

  // Refused options write nothing.
  const auto drafts_now = [this] {
    return std::distance(std::filesystem::directory_iterator(drafts()),
                         std::filesystem::directory_iterator());
  };
  // Counted before the refused creates, so that a draft written in spite of the error would show.
  const auto before = drafts_now();
  // A bin of blanks counts as no bin, which is why the message is about the quantity standing
  // alone.
  const RunResult qty = run({"order", "create", "--bin", "  ", "--qty", "2"}, env());
  EXPECT_EQ(qty.exit_code, 2);
  EXPECT_EQ(qty.standard_error, "`--qty` requires `--bin` when creating an order draft\n");
  const RunResult zero = run({"order", "create", "--bin", "A", "--qty", "0"}, env());
  EXPECT_EQ(zero.exit_code, 2);
  EXPECT_EQ(zero.standard_error, "`--qty` must be greater than zero\n");
  EXPECT_EQ(drafts_now(), before);
  // Cancel takes no dry run: it is a usage error with exit code 2, whether the draft exists or
  // not.
  const RunResult dry = run({"--dry-run", "order", "cancel", "x"}, env());
  EXPECT_EQ(dry.exit_code, 2);
}

// A job id is the daemon's text: a suggested command holds it as one shell
// word, in the view and in its JSON, and on the next submit of the draft.
TEST_F(OrderTest, ADaemonJobIdIsQuotedInTheNextSteps) {
  publish_listing();
  const std::string order_id = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  daemon_->fail("bridge.order.request",
                test_support::DaemonFault::raw_body(
                    R"({"jsonrpc":"2.0","id":1,"result":{"deduplicated":false,"job":{)"
                    R"("job_id":"job-1; touch /tmp/pwned #","command":"bridge.order.request",)"
                    R"("status":"accepted","terminal":false,"recovered_after_restart":false,)"
                    R"("requested_at_unix":100,"signer_mode":"nip46","event_kind":3422,)"
                    R"("delivery_policy":"any","relay_count":1,"acknowledged_relay_count":0,)"
                    R"("required_acknowledged_relay_count":1,"attempt_count":1,)"
                    R"("relay_outcome_summary":"0/1 relays acknowledged"}}})"));
  // Unquoted, the semicolon would end the command and the rest would run as another. Inside single
  // quotes the whole id is one argument.
  const std::string quoted = "fenwold job get 'job-1; touch /tmp/pwned #'";
  const RunResult submitted = run({"order", "submit", order_id}, env());
  EXPECT_EQ(submitted.exit_code, 0) << submitted.standard_error;
  contains(submitted.standard_output,
           "Next\n  fenwold order watch " + order_id + "\n  " + quoted + "\n");
  // From here the id comes from the draft and not from a reply, so it must have been stored
  // unchanged and quoted again when shown.
  daemon_->clear_faults();
  const RunResult again = run({"--json", "order", "submit", order_id}, env());
  contains(again.standard_output, "\"state\": \"already_submitted\"");
  contains(again.standard_output, "\"" + quoted + "\"\n  ]");
}

// The report of a draft that is no TOML keeps its lines: its excerpt and
// carets stand under the headline, as on standard error.
TEST_F(OrderTest, ADraftsTomlErrorKeepsTheLinesOfItsReport) {
  std::filesystem::create_directories(drafts());
  std::ofstream(drafts() / "bad.toml") << "version = \"x\"\n";
  // Column 11 is the opening quote: "version" takes seven characters, then come a blank, the
  // equals sign and another blank. Three carets cover the value with its quotes.
  const std::string report = "parse order draft " + (drafts() / "bad.toml").string() +
                             ": TOML parse error at line 1, column 11\n  |\n1 | version = \"x\"\n"
                             "  |           ^^^\ninvalid type: string \"x\", expected u32\n";
  const std::vector<std::string> commands[] = {
      {"order", "submit", "bad"}, {"order", "view", "bad"}, {"order", "cancel", "bad"}};
  for (const std::vector<std::string>& command : commands) {
    const RunResult result = run(command, env());
    EXPECT_NE(result.standard_output.find(report), std::string::npos)
        << command[1] << "\n" << result.standard_output;
    // This is how a line break would look once escaped. Finding it would mean that the report had
    // been squeezed into one line.
    EXPECT_EQ(result.standard_output.find("\\u{a}"), std::string::npos) << result.standard_output;
  }
}

// A daemon's error message cannot make lines of its own in the view.
TEST_F(OrderTest, ADaemonErrorMessageStaysOnItsLine) {
  publish_listing();
  const std::string order_id = create_order({"--listing-addr", listing_addr(), "--bin", "A"});
  // The message comes from the shared header and brings line breaks of its own; the helper called
  // below checks the whole output for them.
  daemon_->fail("bridge.order.request",
                test_support::DaemonFault::rpc_error(-32000, std::string(forged_lines)));
  const RunResult result = run({"order", "submit", order_id}, env());
  EXPECT_EQ(result.exit_code, 1) << result.standard_error;
  expect_forged_lines_kept_in_one_line(result.standard_output);
}

}  // namespace
}  // namespace fenwold::e2e
