/*
 * Covers the way from a runtime config to what the worker has recorded about an order. Resolving
 * the config checks the workflow.trade binding, profile, root and relay and yields the worker's
 * file paths; the loader reads one order from state.json and decides whether the draft's own
 * request started the record; the wait builds on both. The tests play the worker by writing
 * state.json under a temporary root that the config points to. Every wait here ends before a
 * worker would be needed, so none has to be installed.
 */
#include "commands/order/order_workflow.hpp"

#include <stdlib.h>

#include <fstream>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "services/workflow/canonical_local_endpoints.hpp"
#include "services/workflow/loopback_endpoints.hpp"

namespace fenwold::commands::order {
namespace {

using platform::fs::testing::TempFolder;
using Kind = WorkflowResolutionError::Kind;

constexpr std::string_view verifier_empty_list_message = "missing canonical localhost relay url";

fenwold::config::CapabilityBindingConfig workflow_binding() {
  return {.capability_id = "workflow.trade",
          .provider_runtime_id = "ulvo",
          .binding_model = "managed_worker",
          .target_kind = fenwold::config::CapabilityTargetKind::ManagedInstance,
          .target = "workflow-default"};
}

fenwold::config::RuntimeConfig repo_local_config(const std::filesystem::path& root) {
  fenwold::config::RuntimeConfig config;
  config.paths.profile = "repo_local";
  config.paths.repo_local_root = root;
  // Spelled with localhost and a trailing slash, while the canonical form uses the numeric
  // loopback address. Tests that resolve this config therefore also depend on the two being
  // accepted as one relay.
  config.relay.urls = {"ws://localhost:8080/"};
  config.capability_bindings = {workflow_binding()};
  return config;
}

// The relay variables are unset for the test's duration.
class WorkflowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"NOSTR_RS_RELAY_PUBLIC_SCHEME", "NOSTR_RS_RELAY_PUBLIC_HOST",
                             "NOSTR_RS_RELAY_PUBLIC_PORT"}) {
      ::unsetenv(name);
    }
  }

  std::filesystem::path state_path() const {
    return temp_.path() / "data" / "workers" / "ulvo" / "trade-listing" / "state.json";
  }

  void write_state(std::string_view text) const {
    std::filesystem::create_directories(state_path().parent_path());
    std::ofstream(state_path()) << text;
  }

  TempFolder temp_;
  const platform::clock::SystemClock clock_;
};

TEST_F(WorkflowTest, PreconditionsFailInTheirOrder) {
  struct Case {
    std::string name;
    void (*change)(fenwold::config::RuntimeConfig&);
    Kind kind;
    std::string message;
  };
  const std::vector<Case> cases{
      {"provider",
       [](fenwold::config::RuntimeConfig& c) {
         c.capability_bindings[0].provider_runtime_id = "x";
       },
       Kind::Unconfigured, "workflow.trade binding must use provider `ulvo`, got `x`"},
      {"target kind",
       [](fenwold::config::RuntimeConfig& c) {
         c.capability_bindings[0].target_kind =
             fenwold::config::CapabilityTargetKind::ExplicitEndpoint;
       },
       Kind::Unconfigured,
       "workflow.trade binding must use target_kind `managed_instance`, got `explicit_endpoint`"},
      {"target",
       [](fenwold::config::RuntimeConfig& c) { c.capability_bindings[0].target = "workflow-main"; },
       Kind::Unconfigured,
       "workflow.trade binding must target `workflow-default`, got `workflow-main`"},
      {"profile before relays",
       [](fenwold::config::RuntimeConfig& c) {
         // Both the profile and the relay list are wrong here, so the message shows which check
         // comes first.
         c.paths.profile = "interactive_user";
         c.relay.urls.clear();
       },
       Kind::Unconfigured,
       "workflow.trade progression requires FENWOLD_CLI_PATHS_PROFILE=repo_local"},
      {"root", [](fenwold::config::RuntimeConfig& c) { c.paths.repo_local_root.reset(); },
       Kind::Unconfigured, "workflow.trade progression requires a repo-local cli root"},
      {"relay",
       [](fenwold::config::RuntimeConfig& c) {
         c.relay.urls = {"ws://127.0.0.1", "wss://127.0.0.1:8080"};
       },
       Kind::Unconfigured,
       "workflow.trade progression requires canonical localhost relay `ws://127.0.0.1:8080`"},
  };
  for (const Case& test : cases) {
    fenwold::config::RuntimeConfig config = repo_local_config(temp_.path());
    test.change(config);
    auto context = resolve_workflow_context(config);
    ASSERT_FALSE(context) << test.name;
    EXPECT_EQ(context.error().kind, test.kind) << test.name;
    EXPECT_EQ(context.error().message, test.message) << test.name;
  }
}

TEST_F(WorkflowTest, WithoutABindingNothingIsReadOrRun) {
  fenwold::config::RuntimeConfig config = repo_local_config(temp_.path());
  config.capability_bindings.clear();
  // If the file were read, this text would produce a parse error; success proves that a missing
  // binding stops the work earlier.
  write_state("not json");
  auto snapshot = resolve_order_workflow_snapshot(config, OrderDraftDocument{});
  // Two levels: the result succeeded, and the optional inside it is empty. No binding means no
  // workflow, which is not an error.
  ASSERT_TRUE(snapshot);
  EXPECT_FALSE(*snapshot);
  auto waited = wait_for_order_workflow_truth(config, clock_, OrderDraftDocument{});
  ASSERT_TRUE(waited);
  EXPECT_FALSE(*waited);
}

TEST_F(WorkflowTest, TheContextNamesTheWorkersOwnFiles) {
  auto context = resolve_workflow_context(repo_local_config(temp_.path()));
  ASSERT_TRUE(context && *context);
  EXPECT_EQ((*context)->relay_url, "ws://127.0.0.1:8080");
  EXPECT_EQ((*context)->state_path, state_path());
  EXPECT_EQ((*context)->identity_path,
            temp_.path() / "secrets" / "workers" / "ulvo" / "identity.secret.json");
}

TEST_F(WorkflowTest, TheCanonicalRelayComesFromAllThreeVariables) {
  ::setenv("NOSTR_RS_RELAY_PUBLIC_SCHEME", "ws", 1);
  ::setenv("NOSTR_RS_RELAY_PUBLIC_HOST", "localhost", 1);
  // Two of the three variables are not enough: the set ones are ignored as well and the default is
  // used, so the host stays numeric.
  EXPECT_EQ(services::workflow::canonical_local_relay_url(verifier_empty_list_message),
            "ws://127.0.0.1:8080");
  ::setenv("NOSTR_RS_RELAY_PUBLIC_PORT", "7777", 1);
  // With the port added all three count, and the host is kept as written, not turned into the
  // numeric address.
  EXPECT_EQ(services::workflow::canonical_local_relay_url(verifier_empty_list_message),
            "ws://localhost:7777");
  // The environment outlives the fixture, so the variables are cleared again for whatever test
  // runs next in this process.
  SetUp();
}

TEST(WorkflowRelayMatch, TreatsOnlyLocalhostAndTheLoopbackAddressAsOne) {
  struct Case {
    std::string configured;
    bool matches;
  };
  // Scheme and port must agree, while path and query are ignored. A ws address without a port
  // means port 80, not 8080. The IPv6 loopback and a second 127 address also stay on the local
  // machine but do not match, and text that is no url gives false instead of an error.
  const std::vector<Case> cases{
      {"ws://localhost:8080/", true},     {"ws://127.0.0.1:8080/path?q", true},
      {"ws://127.0.0.1", false},          {"wss://127.0.0.1:8080", false},
      {"ws://[::1]:8080", false},         {"ws://127.0.0.2:8080", false},
      {"not a url", false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(services::workflow::is_same_loopback_relay(test.configured, "ws://127.0.0.1:8080"),
              test.matches)
        << test.configured;
  }
}

TEST_F(WorkflowTest, TheStateFileIsReadAsGenericJson) {
  struct Case {
    std::string name;
    std::string text;
    std::string error;  // empty: a view or none
  };
  const std::string path = state_path().string();
  const std::vector<Case> cases{
      {"not json", "{", "parse workflow state " + path + ": "},
      {"state as array", R"({"state": []})",
       "workflow state " + path + " did not include top-level `state` object"},
      {"no orders", R"({"state": {}})",
       "workflow state " + path + " did not include `state.orders`"},
      {"entry not an object", R"({"state": {"orders": {"ord_x": 1}}})",
       "workflow state " + path + " stored `state.orders.ord_x` as a non-object"},
      {"status a number", R"({"state": {"orders": {"ord_x": {"status": 3}}}})",
       "workflow state " + path + " did not include `status` for order `ord_x`"},
  };
  for (const Case& test : cases) {
    write_state(test.text);
    // No own request is given, yet the errors are about the file: its shape is checked before the
    // question of who started the order.
    auto view = load_order_workflow_view(state_path(), "ord_x", std::nullopt);
    ASSERT_FALSE(view) << test.name;
    EXPECT_TRUE(view.error().starts_with(test.error)) << test.name << ": " << view.error();
  }

  const OwnOrderRequest own{.event_id = "r", .buyer_pubkey = "b"};
  // A file that does not exist and an order the file does not list both give an empty view, not an
  // error.
  EXPECT_FALSE(*load_order_workflow_view(temp_.path() / "none.json", "ord_x", own));
  write_state(R"({"state": {"orders": {}}})");
  EXPECT_FALSE(*load_order_workflow_view(state_path(), "ord_x", own));

  // last_event_id is a number here and is simply dropped, whereas a status that is not text was an
  // error above: a view cannot do without its status.
  write_state(R"({"version": 1, "state": {
      "orders": {"ord_x": {"status": "accepted", "listing_addr": "30402:s:d", "buyer_pubkey": "b",
                           "root_event_id": "r", "last_event_id": 5}},
      "validated_listing_events": {"30402:s:d": {"event_id": "v"}}}})");
  auto view = load_order_workflow_view(state_path(), "ord_x", own);
  ASSERT_TRUE(view && *view);
  EXPECT_EQ(output::word_of((*view)->state), "accepted");
  EXPECT_EQ((*view)->source, "local order drafts · substrate-authoritative workflow state");
  EXPECT_EQ((*view)->listing_addr, std::optional<std::string>("30402:s:d"));
  // Found in two steps: the order's listing_addr is the key into validated_listing_events, and
  // that entry's event_id is the result.
  EXPECT_EQ((*view)->validated_listing_event_id, std::optional<std::string>("v"));
  EXPECT_EQ((*view)->root_event_id, std::optional<std::string>("r"));
  EXPECT_EQ((*view)->last_event_id, std::nullopt);

  // The address is the number 1 and the map has a key "1". The id must still stay unset, which
  // proves that a number is not turned into text for the lookup.
  write_state(R"({"state": {"orders": {"ord_x": {"status": "requested", "listing_addr": 1,
                                                  "buyer_pubkey": "b", "root_event_id": "r"}},
      "validated_listing_events": {"1": {"event_id": "v"}}}})");
  view = load_order_workflow_view(state_path(), "ord_x", own);
  ASSERT_TRUE(view && *view);
  EXPECT_EQ((*view)->listing_addr, std::nullopt);
  EXPECT_EQ((*view)->validated_listing_event_id, std::nullopt);
}

// What relays and strangers sent reaches the worker's state; a view shows
// each of its texts as one inert line, the draft's own record or a claim.
TEST_F(WorkflowTest, TheStatesTextsAreShownOnOneInertLine) {
  // In a raw string the backslash sequences reach the JSON parser as written; it turns them into a
  // real newline and escape character, which the view then has to make visible.
  write_state(R"({"state": {"orders": {"ord_x": {
      "status": "odd\nx: TOML parse error at line 1, column 1",
      "listing_addr": "a\nx: TOML parse error at line 1, column 1", "buyer_pubkey": "b",
      "root_event_id": "r", "last_event_id": "l\u001b[2J"}},
      "validated_listing_events": {"a\nx: TOML parse error at line 1, column 1": {
          "event_id": "v\n"}}}})");
  // Also raw, so this is visible text and not a line break: a newline has code 0xa and is shown by
  // that number between braces.
  const std::string address = R"(a\u{a}x: TOML parse error at line 1, column 1)";
  const struct {
    std::string name;
    std::optional<OwnOrderRequest> own;
  } cases[] = {
      {"the draft's own record", OwnOrderRequest{.event_id = "r", .buyer_pubkey = "b"}},
      {"another request's record", OwnOrderRequest{.event_id = "mine", .buyer_pubkey = "b"}},
  };
  for (const auto& test : cases) {
    auto view = load_order_workflow_view(state_path(), "ord_x", test.own);
    ASSERT_TRUE(view && *view) << test.name;
    EXPECT_EQ((*view)->listing_addr, std::optional<std::string>(address)) << test.name;
  }
  auto own = load_order_workflow_view(state_path(), "ord_x", cases[0].own);
  EXPECT_EQ(output::word_of((*own)->state), R"(odd\u{a}x: TOML parse error at line 1, column 1)");
  // The map key contains the real newline, so the lookup must use the address as stored; looking
  // up the escaped form would find nothing.
  EXPECT_EQ((*own)->validated_listing_event_id, std::optional<std::string>(R"(v\u{a})"));
  EXPECT_EQ((*own)->last_event_id, std::optional<std::string>(R"(l\u{1b}[2J)"));
}

// The worker keeps the first request it took for an order id, whoever sent
// it: only a record the draft's own request started is the order's state.
TEST_F(WorkflowTest, ARecordAnotherRequestStartedIsClaimedByIt) {
  write_state(R"({"state": {"orders": {"ord_x": {"status": "cancelled", "listing_addr": "30402:s:d",
      "buyer_pubkey": "b", "root_event_id": "r", "last_event_id": "l"}}}})");
  struct Case {
    std::string name;
    std::optional<OwnOrderRequest> own;
  };
  // The record says root r and buyer b. The first two cases differ from it in one value each, so
  // both values must match; the third has nothing to compare and is treated as a stranger's record
  // too.
  const std::vector<Case> cases{
      {"another root", OwnOrderRequest{.event_id = "mine", .buyer_pubkey = "b"}},
      {"another buyer", OwnOrderRequest{.event_id = "r", .buyer_pubkey = "me"}},
      {"no request of the draft's own", std::nullopt},
  };
  for (const Case& test : cases) {
    auto view = load_order_workflow_view(state_path(), "ord_x", test.own);
    ASSERT_TRUE(view && *view) << test.name;
    EXPECT_EQ((*view)->state.own, OrderWorkflowState::error) << test.name;
    EXPECT_EQ((*view)->reason,
              std::optional<std::string>("order `ord_x` was claimed by another request"))
        << test.name;
    EXPECT_EQ((*view)->root_event_id, std::optional<std::string>("r")) << test.name;
    EXPECT_EQ((*view)->last_event_id, std::nullopt) << test.name;
  }

  // The wait ends on it at once: no identity is needed, no worker runs.
  OrderDraftDocument document;
  document.order.order_id = "ord_x";
  document.order.buyer_pubkey = "b";
  document.submission = OrderDraftSubmission{.job_id = "j", .event_id = "mine"};
  // No identity file exists in this folder, and a wait on an open order fails without one, as a
  // later test shows. Success here means the wait returned before looking for it.
  auto waited = wait_for_order_workflow_truth(repo_local_config(temp_.path()), clock_, document);
  ASSERT_TRUE(waited && *waited);
  EXPECT_EQ(output::word_of((*waited)->state), "error");
  EXPECT_EQ((*waited)->root_event_id, std::optional<std::string>("r"));
}

TEST_F(WorkflowTest, AWaitOnASettledOrderNeedsNoWorker) {
  write_state(R"({"state": {"orders": {"ord_x": {"status": "completed", "buyer_pubkey": "b",
                                                  "root_event_id": "r"}}}})");
  OrderDraftDocument document;
  document.order.order_id = "ord_x";
  document.order.buyer_pubkey = "b";
  // The event id equals the recorded root and the buyer matches, so the record is the draft's own;
  // completed is final and the wait can return it straight from the file.
  document.submission = OrderDraftSubmission{.job_id = "j", .event_id = "r"};
  auto waited = wait_for_order_workflow_truth(repo_local_config(temp_.path()), clock_, document);
  ASSERT_TRUE(waited && *waited);
  EXPECT_EQ(output::word_of((*waited)->state), "completed");
}

TEST_F(WorkflowTest, AWaitWithoutTheWorkersIdentityIsUnconfigured) {
  // requested is not a settled status, so the wait goes past the first reading and needs the
  // worker's identity.
  write_state(R"({"state": {"orders": {"ord_x": {"status": "requested", "buyer_pubkey": "b",
                                                  "root_event_id": "r"}}}})");
  OrderDraftDocument document;
  document.order.order_id = "ord_x";
  document.order.buyer_pubkey = "b";
  document.submission = OrderDraftSubmission{.job_id = "j", .event_id = "r"};
  auto waited = wait_for_order_workflow_truth(repo_local_config(temp_.path()), clock_, document);
  ASSERT_FALSE(waited);
  EXPECT_EQ(waited.error().kind, Kind::Unconfigured);
  EXPECT_TRUE(waited.error().message.starts_with(
      "workflow verification requires repo-local ulvo identity at " +
      (temp_.path() / "secrets" / "workers" / "ulvo" / "identity.secret.json").string() + ": "))
      << waited.error().message;

  // The identity is still missing, yet the kind is now Error: the state file is read first, and a
  // broken one is reported as a failure rather than as missing setup.
  write_state(R"({"state": []})");
  waited = wait_for_order_workflow_truth(repo_local_config(temp_.path()), clock_, document);
  ASSERT_FALSE(waited);
  EXPECT_EQ(waited.error().kind, Kind::Error);
}

// The result is the age of the submission plus 300 seconds, held between 300 and 86400. For
// example 1000010 minus 1000000 is 10, giving 310. Without a submission time the full day is used.
TEST(WorkflowLookback, ReachesFiveMinutesBeforeTheSubmissionAtMostADay) {
  OrderDraftDocument document;
  EXPECT_EQ(initial_lookback_secs(document, 1000), 86400u);
  document.submission = OrderDraftSubmission{.job_id = "j"};
  EXPECT_EQ(initial_lookback_secs(document, 1000), 86400u);
  document.submission->submitted_at_unix = 1'000'000;
  EXPECT_EQ(initial_lookback_secs(document, 1'000'010), 310u);
  EXPECT_EQ(initial_lookback_secs(document, 1'000'000 + 2 * 86400), 86400u);
  // The clock reads 1000 seconds before the submission. The age counts as 0 instead of wrapping
  // around as an unsigned difference would, which leaves the 300.
  EXPECT_EQ(initial_lookback_secs(document, 999'000), 300u);
}

}  // namespace
}  // namespace fenwold::commands::order
