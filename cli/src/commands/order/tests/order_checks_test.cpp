/*
 * Pins down how an order draft is judged and described: its issues, its state word, the view of
 * its recorded job, the suggested actions, and whether the workflow's state replaces the job's.
 * The draft tests begin with ready_document, which has no issues, and change only what a case is
 * about, so a reported issue comes from that change. The job tests add a daemon started for each
 * test, so that they can also check whether a request was sent.
 */
#include "commands/order/order_checks.hpp"

#include <gtest/gtest.h>

#include "commands/order/order_view.hpp"
#include "fenwold_test_daemon/test_daemon.hpp"

namespace fenwold::commands::order {
namespace {

const std::string seller(64, 'a');
// Built from `seller` so that the address and the draft's seller_pubkey agree; the mismatch cases
// break just one side.
const std::string address = "30402:" + seller + ":AAAAAAAAAAAAAAAAAAAAAA";

// The buyer key is left empty because the account id alone satisfies the buyer check. A new
// required field must be filled in here, or the "ready" cases fail.
OrderDraftDocument ready_document() {
  OrderDraftDocument document;
  document.buyer_account_id = std::string(64, 'b');
  document.order = {.order_id = "ord_AAAAAAAAAAAAAAAAAAAAAA",
                    .listing_addr = address,
                    .buyer_pubkey = "",
                    .seller_pubkey = seller,
                    .items = {{"dozen", 1}}};
  return document;
}

using Issues = std::vector<std::pair<std::string, std::string>>;

// Reduces each issue to its field and message in the order reported, so the comparison also fails
// when the checks run in another order.
Issues issues_of(const OrderDraftDocument& document) {
  Issues found;
  for (const OrderIssueView& issue : collect_issues(document)) {
    found.emplace_back(issue.field, issue.message);
  }
  return found;
}

TEST(OrderChecks, ReportEachFailingCheckInOrder) {
  struct Case {
    std::string name;
    void (*change)(OrderDraftDocument&);
    Issues expected;
  };
  // Each change is a lambda without captures, since it is stored as a plain function pointer. The
  // bad order id differs from the good one only in its last character, so a test of prefix and
  // length alone would not catch it.
  const std::vector<Case> cases{
      {"ready", [](OrderDraftDocument&) {}, {}},
      {"version and kind",
       [](OrderDraftDocument& d) {
         d.version = 2;
         d.kind = "order_draft_v2";
       },
       {{"version", "version must be 1"}, {"kind", "kind must be `order_draft_v1`"}}},
      {"order id ending badly",
       [](OrderDraftDocument& d) { d.order.order_id = "ord_AAAAAAAAAAAAAAAAAAAAAB"; },
       {{"order.order_id", "order_id must look like `ord_<base64url>`"}}},
      {"no listing", [](OrderDraftDocument& d) { d.order.listing_addr = "  "; },
       {{"order.listing_addr", "listing_addr is required before order submit"}}},
      {"listing that does not parse", [](OrderDraftDocument& d) { d.order.listing_addr = "x"; },
       {{"order.listing_addr", "listing_addr is invalid: invalid listing address format"}}},
      {"listing padded with blanks",
       [](OrderDraftDocument& d) { d.order.listing_addr = " " + address + " "; }, {}},
      {"other kind and other seller",
       [](OrderDraftDocument& d) {
         // The address still parses with this kind, so the seller comparison runs as well and both
         // issues appear. The address "x" above does not parse and yields only its own issue, even
         // though a seller is set.
         d.order.listing_addr = "30403:" + seller + ":AAAAAAAAAAAAAAAAAAAAAA";
         d.order.seller_pubkey = "c";
       },
       {{"order.listing_addr", "listing_addr must reference a public NIP-99 listing"},
        {"order.seller_pubkey", "seller_pubkey must match listing_addr seller when both are set"}}},
      {"seller with a trailing blank", [](OrderDraftDocument& d) { d.order.seller_pubkey += " "; },
       {{"order.seller_pubkey", "seller_pubkey must match listing_addr seller when both are set"}}},
      {"no items", [](OrderDraftDocument& d) { d.order.items.clear(); },
       {{"order.items", "at least one order item is required before order submit"}}},
      {"two bad items",
       [](OrderDraftDocument& d) { d.order.items = {{" ", 0}, {"", 0}}; },
       {{"order.items[0].bin_id", "bin_id must not be empty"},
        {"order.items[0].bin_count", "bin_count must be greater than zero"},
        {"order.items[1].bin_id", "bin_id must not be empty"},
        {"order.items[1].bin_count", "bin_count must be greater than zero"}}},
      {"no buyer", [](OrderDraftDocument& d) { d.buyer_account_id.reset(); },
       {{"buyer_account_id", "buyer account or buyer_pubkey is required before order submit"}}},
      {"blank account but a buyer key",
       [](OrderDraftDocument& d) {
         // The buyer key alone is enough here, so a blank account raises no issue.
         d.buyer_account_id = " ";
         d.order.buyer_pubkey = "k";
       },
       {}},
  };
  for (const Case& test : cases) {
    // A fresh document for each case keeps one case's change out of the next.
    OrderDraftDocument document = ready_document();
    test.change(document);
    EXPECT_EQ(issues_of(document), test.expected) << test.name;
  }
}

// A recorded job outranks the issues in the state word, but not in ready_for_submit: a submitted
// draft with no items reads "submitted" and is still not ready. A job id made of blanks counts as
// no job.
TEST(OrderInspection, StateWordsFollowIssuesAndTheRecordedJob) {
  struct Case {
    std::string name;
    void (*change)(OrderDraftDocument&);
    std::string state;
    bool ready;
  };
  const std::vector<Case> cases{
      {"ready", [](OrderDraftDocument&) {}, "ready", true},
      {"draft", [](OrderDraftDocument& d) { d.order.items.clear(); }, "draft", false},
      {"blank job id",
       [](OrderDraftDocument& d) { d.submission = OrderDraftSubmission{.job_id = "  "}; }, "ready",
       true},
      {"submitted with issues",
       [](OrderDraftDocument& d) {
         d.order.items.clear();
         d.submission = OrderDraftSubmission{.job_id = "job-1"};
       },
       "submitted", false},
  };
  const fenwold::config::RuntimeConfig config;
  for (const Case& test : cases) {
    OrderDraftDocument document = ready_document();
    test.change(document);
    const OrderDraftInspection inspection = inspect_document(config, document, true);
    EXPECT_EQ(platform::json::word_of(inspection.state), test.state) << test.name;
    EXPECT_EQ(inspection.ready_for_submit, test.ready) << test.name;
  }
}

TEST(OrderInspection, TakesTheSellerFromTheAddressOnlyWhenItParsesUntrimmed) {
  const fenwold::config::RuntimeConfig config;
  OrderDraftDocument document = ready_document();
  document.order.seller_pubkey = "";
  EXPECT_EQ(inspect_document(config, document, false).seller_pubkey, seller);
  // One leading blank is enough to lose the seller here, although collect_issues accepts a padded
  // address. The address itself is still shown as written, blank included.
  document.order.listing_addr = " " + address;
  EXPECT_EQ(inspect_document(config, document, false).seller_pubkey, std::nullopt);
  EXPECT_EQ(inspect_document(config, document, false).listing_addr, " " + address);
}

// Gives each test its own daemon and a draft with a recorded job. No bearer token is set, so tests
// that want the daemon asked must add one.
class SubmissionJobView : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = test_support::TestDaemon::start({});
    // A fatal failure in SetUp keeps the test body from running, so daemon_ is never used unset.
    ASSERT_TRUE(started) << started.error();
    daemon_ = std::move(*started);
    config_.rpc.url = daemon_->url();
    // The blanks around the id are deliberate: the view is expected to show "job-1".
    document_.submission = OrderDraftSubmission{.job_id = " job-1 ",
                                                .signer_mode = "nip46",
                                                .command = "order.submit",
                                                .event_id = "e1"};
  }

  fenwold::config::RuntimeConfig config_;
  OrderDraftDocument document_ = ready_document();
  std::unique_ptr<test_support::TestDaemon> daemon_;
};

// With neither a token nor a recorded state, the state word falls back to "recorded"; the other
// fields come from the draft.
TEST_F(SubmissionJobView, WithoutATokenShowsTheRecordAndAsksNobody) {
  auto job = submission_job_view(config_, document_, true);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->job_id, "job-1");
  EXPECT_EQ(output::word_of(job->state), "recorded");
  EXPECT_EQ(job->command, std::optional<std::string>("order.submit"));
  EXPECT_EQ(job->event_id, std::optional<std::string>("e1"));
  EXPECT_TRUE(daemon_->received().empty());
}

TEST_F(SubmissionJobView, WithTheLookupOffNeverAsksTheDaemon) {
  // The token is set so that the false argument is the only thing left to explain why no request
  // arrives.
  config_.rpc.bearer_token = fenwold::config::BearerToken("test-bridge-token");
  document_.submission->state = "published";
  EXPECT_EQ(output::word_of(submission_job_view(config_, document_, false)->state), "published");
  EXPECT_TRUE(daemon_->received().empty());
}

// The daemon is started without any jobs, so it answers but does not know the id. The recorded
// signer mode and event id are kept, as the draft is then the only source for them.
TEST_F(SubmissionJobView, AJobTheDaemonForgotIsMissingWithTheRecordedFields) {
  config_.rpc.bearer_token = fenwold::config::BearerToken("test-bridge-token");
  auto job = submission_job_view(config_, document_, true);
  ASSERT_TRUE(job);
  EXPECT_EQ(output::word_of(job->state), "missing");
  EXPECT_EQ(job->reason, std::optional<std::string>("recorded job id was not found in fenwoldd"));
  EXPECT_EQ(job->signer_mode, std::optional<std::string>("nip46"));
  EXPECT_EQ(job->event_id, std::optional<std::string>("e1"));
}

TEST_F(SubmissionJobView, AnUnreachableDaemonIsUnavailableWithItsError) {
  config_.rpc.bearer_token = fenwold::config::BearerToken("test-bridge-token");
  // Replaces the running daemon's address with a loopback port where no listener is expected, so
  // the connection itself fails.
  config_.rpc.url = "http://127.0.0.1:1/";
  auto job = submission_job_view(config_, document_, true);
  ASSERT_TRUE(job);
  EXPECT_EQ(output::word_of(job->state), "unavailable");
  EXPECT_TRUE(job->reason->starts_with("failed to reach daemon rpc at")) << *job->reason;
  // Unlike a missing job, an unreachable daemon leaves the recorded event id out of the view.
  EXPECT_EQ(job->event_id, std::nullopt);
}

TEST(OrderActions, SuggestTheEditLineThenWhatIsMissing) {
  LoadedOrderDraft draft{.document = ready_document(), .path = "/d/o.toml"};
  EXPECT_EQ(actions_for_document(draft, draft.path, {}),
            std::vector<std::string>{"edit /d/o.toml and fill the remaining draft fields"});
  draft.document.buyer_account_id.reset();
  // Two bad items raise four issues and the missing buyer a fifth, yet only three lines are
  // expected: the item issues share a single "order get" suggestion.
  draft.document.order.items = {{"", 0}, {"", 0}};
  const auto issues = collect_issues(draft.document);
  EXPECT_EQ(actions_for_document(draft, draft.path, issues),
            (std::vector<std::string>{"edit /d/o.toml and fill the remaining draft fields",
                                      "fenwold account new",
                                      "fenwold order get ord_AAAAAAAAAAAAAAAAAAAAAA"}));
}

// The workflow's state wins only when its word matches a known name exactly. "Declined" differs in
// case and "unconfigured" describes the lookup and not the order, so both leave the job's
// "submitted" standing, as does having no workflow view.
TEST(OrderPreferredState, OnlyTheTenStatusNamesWin) {
  const auto with = [](std::string state) {
    return std::optional<OrderWorkflowView>(
        OrderWorkflowView{.state = OrderWorkflowStatus::of_word(state)});
  };
  const auto preferred = [](const std::optional<OrderWorkflowView>& workflow) {
    return std::string(
        output::word_of(preferred_order_state(OrderJobStatus::of_word("submitted"), workflow)));
  };
  EXPECT_EQ(preferred(with("declined")), "declined");
  EXPECT_EQ(preferred(with("Declined")), "submitted");
  EXPECT_EQ(preferred(with("unconfigured")), "submitted");
  EXPECT_EQ(preferred(std::nullopt), "submitted");
}

}  // namespace
}  // namespace fenwold::commands::order
