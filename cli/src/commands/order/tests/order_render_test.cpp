/*
 * Hands ready-made order views to the human-readable renderer and checks the text that comes out.
 * The views are plain structs filled by hand, so no draft file, daemon or worker is involved.
 * Whole-text comparisons also prove what is left out, while partial searches pin just the rows a
 * test is about. Small builders supply the common fields and the tests override or add the rest.
 */
#include <string>

#include <gtest/gtest.h>

#include "commands/order/order_family.hpp"
#include "output/family_output.hpp"
#include "output/human_output.hpp"

namespace fenwold::output {
namespace {

// Source labels for the views. The whole-text tests below show that human output prints none of
// them, so a label turning up there is a failure.
constexpr std::string_view local_first = "local order drafts · local first";
constexpr std::string_view lifecycle = "local order drafts · durable job lifecycle";
constexpr std::string_view bridge = "daemon bridge · durable write plane";
constexpr std::string_view workflow_label =
    "local order drafts · substrate-authoritative workflow state";

// The caller has to name the alternative, since it cannot be deduced from a nested view_type. The
// outcome is fixed to Success, so headings such as cancel unavailable have to come from the view's
// own state.
template <class Alternative>
std::string human(typename Alternative::view_type view,
                  output::Verbosity verbosity = output::Verbosity::Normal) {
  const FamilyOutput<AlternativeList<Alternative>> output{Alternative{std::move(view)},
                                                         CommandOutcome::Success};
  // None of these renders the trace, which alone shows a command name.
  return human_output(output, verbosity, {}).value();
}

const commands::order::OrderJobStatus published =
    commands::order::OrderJobStatus::of_word("published");

commands::order::OrderJobView bare_job() { return {.job_id = "job-1", .state = published}; }

commands::order::OrderWorkflowView accepted_workflow() {
  return {.state = commands::order::OrderWorkflowStatus::of_word("accepted"),
          .source = std::string(workflow_label),
          .order_id = "ord_1",
          .root_event_id = "e1"};
}

// The heading carries a state word for a draft state such as missing, but not for accepted, which
// came from the worker; that word appears in the workflow block instead.
TEST(OrderDraftForms, AViewTheWorkerSettledHasNoStateWordAndShowsTheWorkflowAfterTheJob) {
  const commands::order::OrderGetView view{
      .state = commands::order::OrderGetStatus::of_word("accepted"),
      .source = std::string(local_first),
      .lookup = "ord_1",
      .order_id = "ord_1",
      .file = "/d/ord_1.toml",
      .listing_addr = "30402:ab:L",
      .items = {{"A", 2}},
      .updated_at_unix = 0,
      .job = bare_job(),
      .workflow = accepted_workflow(),
      .actions = {"fenwold job get job-1", "fenwold order history"}};
  const std::string text = human<commands::order::OrderView>(view);
  // Values start two columns after the longest label of their block: ready for submit has 16
  // characters, so order id is padded to 18.
  EXPECT_TRUE(text.starts_with("order · ord_1\n\norder\n  order id          ord_1\n"
                               "  file              /d/ord_1.toml\n  ready for submit  no\n"
                               "  listing addr      30402:ab:L\n"))
      << text;
  // A job view without its optional fields has exactly two rows.
  const auto job = text.find("job\n  job id  job-1\n  state   published\n\nworkflow\n");
  // The searched text runs on to the workflow heading, so finding it proves both that the job
  // block has no third row and that the workflow follows directly.
  EXPECT_NE(job, std::string::npos) << text;
  EXPECT_NE(text.find("workflow\n  state          accepted\n  order id       ord_1\n"
                      "  root event id  e1\n"),
            std::string::npos)
      << text;
  EXPECT_LT(text.find("bin  qty\n"), job) << text;
  EXPECT_TRUE(text.ends_with("Next\n  fenwold job get job-1\n  fenwold order history\n")) << text;
}

TEST(OrderDraftForms, AMissingDraftShowsItsReasonAndFileOnly) {
  const commands::order::OrderGetView view{
      .state = commands::order::OrderDraftState::missing,
      .source = std::string(local_first),
      .lookup = "ord_x",
      .file = "/d/ord_x.toml",
      .reason = "order draft `ord_x` was not found",
      .actions = {"fenwold order list", "fenwold order create"}};
  // The reason stands alone under the heading and the file is a loose line. No order, item or job
  // block may appear, which comparing the whole text confirms.
  EXPECT_EQ(human<commands::order::OrderView>(view),
            "order · ord_x missing\n\norder draft `ord_x` was not found\n\nfile: /d/ord_x.toml\n\n"
            "Next\n  fenwold order list\n  fenwold order create\n");
}

TEST(OrderDraftForms, ListAndHistoryShowTheJobStateAndTheJobIdInTheirJobColumns) {
  commands::order::OrderListView list{.state = commands::order::OrderListState::ready,
                                      .source = std::string(local_first),
                                      .count = 1};
  // The draft's state and its job's state differ, so swapping the submitted and published columns
  // would fail the search below. The listing cell takes the lookup eggs although an address is
  // set.
  list.orders.push_back({.id = "ord_1",
                         .state = commands::order::OrderDraftState::submitted,
                         .file = "/d/ord_1.toml",
                         .listing_lookup = "eggs",
                         .listing_addr = "30402:ab:L",
                         .item_count = 1,
                         .updated_at_unix = 0,
                         .job = bare_job()});
  const std::string listed = human<commands::order::OrderList>(list);
  EXPECT_TRUE(listed.starts_with("orders · 1 local draft\n\n")) << listed;
  EXPECT_NE(listed.find("ord_1  eggs     submitted  no     published  "), std::string::npos)
      << listed;

  commands::order::OrderHistoryView history{.state = commands::order::OrderListState::degraded,
                                            .source = std::string(lifecycle),
                                            .count = 1,
                                            .reason =
                                                "1 invalid order draft file skipped while building "
                                                "history"};
  // This entry has a state of its own, declined, which the row shows instead of the job's
  // published; from the job the row takes its id.
  history.orders.push_back({.id = "ord_1",
                            .state = commands::order::OrderJobStatus::of_word("declined"),
                            .listing_addr = "30402:ab:L",
                            .updated_at_unix = 0,
                            .job = bare_job()});
  const std::string entries = human<commands::order::OrderHistory>(history);
  EXPECT_TRUE(entries.starts_with("order history · 1 submitted order\n\n")) << entries;
  EXPECT_NE(entries.find("ord_1  30402:ab:L  declined  job-1  "), std::string::npos) << entries;
  // With rows present the reason is a trailing note; in the empty history below, the same field is
  // a plain paragraph under the heading.
  EXPECT_NE(entries.find("\n\nnote: 1 invalid order draft file skipped while building history\n"),
            std::string::npos)
      << entries;

  const commands::order::OrderHistoryView empty{.state = commands::order::OrderListState::empty,
                                                .source = std::string(lifecycle),
                                                .reason = "no submitted order drafts recorded yet",
                                                .actions = {"fenwold order create"}};
  EXPECT_EQ(human<commands::order::OrderHistory>(empty),
            "order history · no submitted orders\n\nno submitted order drafts recorded yet\n\n"
            "Next\n  fenwold order create\n");
}

// The state unconfigured reads as cancel unavailable in the heading. Unlike the missing draft,
// whose reason follows the heading directly, the reason here comes after the order and job blocks.
TEST(OrderDraftForms, CancellingASubmittedOrderIsUnavailableWithItsJob) {
  const commands::order::OrderCancelView view{
      .state = commands::order::OrderCancelState::unconfigured,
      .source = std::string(lifecycle),
      .lookup = "ord_1",
      .order_id = "ord_1",
      .reason =
          "durable order cancel needs trade-chain root and previous event refs that the "
          "current local order read plane does not persist yet",
      .job = bare_job(),
      .actions = {"fenwold order history", "fenwold job get job-1"}};
  EXPECT_EQ(human<commands::order::OrderCancel>(view),
            "order · ord_1 cancel unavailable\n\norder\n  lookup    ord_1\n  order id  ord_1\n\n"
            "job\n  job id  job-1\n  state   published\n\n"
            "durable order cancel needs trade-chain root and previous event refs that the "
            "current local order read plane does not persist yet\n\n"
            "Next\n  fenwold order history\n  fenwold job get job-1\n");
}

// An empty item list gives a sentence in place of the table. The issue is printed as field, then
// message. The id appears in the draft block and not in the heading, unlike in the view and cancel
// forms.
TEST(OrderDraftForms, ANewDraftWithoutItemsSaysSoAndListsItsIssues) {
  const commands::order::OrderNewView view{
      .state = commands::order::OrderNewState::draft_created,
      .source = std::string(local_first),
      .order_id = "ord_1",
      .file = "/d/ord_1.toml",
      .issues = {{"order.items", "at least one order item is required before order submit"}},
      .actions = {"fenwold order view ord_1"}};
  EXPECT_EQ(human<commands::order::OrderCreate>(view),
            "order · draft created\n\ndraft\n  order id          ord_1\n"
            "  file              /d/ord_1.toml\n  ready for submit  no\n\n"
            "items: no line items yet\n\n"
            "issues\n  order.items  at least one order item is required before order submit\n\n"
            "Next\n  fenwold order view ord_1\n");
}

// The lookup has a blank on both sides; the texts expected below show plain eggs, so the renderer
// must trim it. Reason, issues, job and actions are left for the tests to add.
commands::order::OrderSubmitView submit_view(std::string state) {
  return {.state = commands::order::OrderSubmitStatus::of_word(state),
          .source = std::string(bridge),
          .order_id = "ord_1",
          .file = "/d/ord_1.toml",
          .listing_lookup = " eggs ",
          .listing_addr = "30402:ab:L",
          .buyer_pubkey = "b0"};
}

TEST(OrderSubmitForms, ADryRunShowsTheOrderWithoutStateOrNextSteps) {
  commands::order::OrderSubmitView view = submit_view("dry_run");
  view.dry_run = true;
  // A reason and an action are set, yet neither may be printed for a dry run, nor the State row
  // that an accepted submit shows.
  view.reason = "dry run requested; daemon order submission skipped";
  view.actions = {"fenwold order submit ord_1"};
  const std::string expected =
      "Dry run only\n\nOrder would be submitted.\n\nOrder\n  ID       ord_1\n  Listing  eggs\n"
      "  Buyer    b0\n\nNothing was written.\n";
  EXPECT_EQ(human<commands::order::OrderSubmit>(view), expected);
  EXPECT_EQ(human<commands::order::OrderSubmit>(view, output::Verbosity::Quiet), expected);
}

// Issues replace the order block altogether: reason, issue list and next steps are the whole
// output, with no ID or Listing row.
TEST(OrderSubmitForms, ADraftWithIssuesListsThemThenItsNextSteps) {
  commands::order::OrderSubmitView view = submit_view("unconfigured");
  view.source = std::string(lifecycle);
  view.reason = "order draft is not ready for durable submit";
  view.issues = {{"order.items", "at least one order item is required before order submit"}};
  view.actions = {"fenwold order view ord_1"};
  EXPECT_EQ(human<commands::order::OrderSubmit>(view),
            "Not ready yet\n\norder draft is not ready for durable submit\n\nNeeds attention\n"
            "  order.items  at least one order item is required before order submit\n\n"
            "Next\n  fenwold order view ord_1\n");
}

TEST(OrderSubmitForms, AnAcceptedRequestShowsItsJobAndIsOneLineWhenQuiet) {
  commands::order::OrderSubmitView view = submit_view("deduplicated");
  view.deduplicated = true;
  // The event id is optional on a job; setting it adds the Event row, the third after Job and
  // State.
  view.job =
      commands::order::OrderJobView{.job_id = "job-1", .state = published, .event_id = "e1"};
  view.actions = {"fenwold order watch ord_1", "fenwold job get job-1", "fenwold order history"};
  EXPECT_EQ(
      human<commands::order::OrderSubmit>(view),
      "Order already in progress\n\nOrder\n  ID       ord_1\n  Listing  eggs\n  Buyer    b0\n"
      "  State    Deduplicated\n\nJob\n  Job    job-1\n  State  Published\n  Event  e1\n\n"
      "Next\n  fenwold order watch ord_1\n  fenwold job get job-1\n  fenwold order history\n");
  // Quiet keeps the order id alone: job, actions and the deduplicated state all disappear, and the
  // line simply says submitted.
  EXPECT_EQ(human<commands::order::OrderSubmit>(view, output::Verbosity::Quiet),
            "Order submitted: ord_1\n");
}

// Frames share the time 100 seconds after the epoch, shown as 00:01:40, that is 1 minute and 40
// seconds past midnight. The sequence number is not part of the printed text.
commands::order::OrderWatchFrameView frame(std::uint64_t sequence, std::string state,
                                           bool terminal) {
  return {.sequence = sequence,
          .observed_at_unix = 100,
          .state = std::move(state),
          .terminal = terminal,
          .signer = "nip46",
          .summary = "1/1 relays acknowledged"};
}

TEST(OrderWatchForms, AWatchOfAnUnsubmittedDraftIsNotReadyYet) {
  // With no job there is nothing to watch, so neither the Watching heading nor a frame is printed.
  // The reason and the next step stand in for them.
  const commands::order::OrderWatchView view{
      .state = commands::order::OrderWatchState::not_submitted,
      .source = std::string(lifecycle),
      .order_id = "ord_1",
      .interval_ms = 1000,
      .reason = "order draft does not have a recorded submission job yet",
      .actions = {"fenwold order submit ord_1"}};
  EXPECT_EQ(human<commands::order::OrderWatch>(view),
            "Not ready yet\n\norder draft does not have a recorded submission job yet\n\n"
            "Next\n  fenwold order submit ord_1\n");
}

TEST(OrderWatchForms, FramesShowTheirRowsAndOnlyTheLastIsTerminal) {
  // The watch's own state, declined, is absent from the text; the reader sees the states of the
  // frames. The interval is not shown either.
  const commands::order::OrderWatchView view{
      .state = commands::order::OrderWatchStatus::of_word("declined"),
      .source = std::string(workflow_label),
      .order_id = "ord_1",
      .job_id = "job-1",
      .interval_ms = 1000,
      .frames = {frame(1, "queued", false), frame(2, "published", true)},
      .actions = {"fenwold order history"}};
  // Labels are padded per frame. In the first the longest is Summary, 7 characters, so values
  // start 9 after the label does; in the second the extra Terminal row, 8 characters, makes that
  // 10.
  EXPECT_EQ(
      human<commands::order::OrderWatch>(view),
      "Watching order ord_1\n\n00:01:40\n  State    Queued\n  Summary  1/1 relays acknowledged\n"
      "  Signer   Nip46\n\n00:01:40\n  State     Published\n"
      "  Summary   1/1 relays acknowledged\n  Signer    Nip46\n  Terminal  yes\n\n"
      "Next\n  fenwold order history\n");
}

TEST(OrderWatchForms, SubmitAndWatchShowTheSubmitStateSecondAndTheWatchsNextSteps) {
  commands::order::OrderSubmitView submit = submit_view("published");
  submit.job = commands::order::OrderJobView{.job_id = "job-1", .state = published};
  // The step suggested here is what the combined command already does, so it must not reach the
  // output; the final check looks for it anywhere in the text.
  submit.actions = {"fenwold order watch ord_1"};
  const commands::order::OrderSubmitWatchView view{
      .submit = submit,
      .watch = {.state = commands::order::OrderWatchStatus::of_word("declined"),
                .source = std::string(workflow_label),
                .order_id = "ord_1",
                .job_id = "job-1",
                .interval_ms = 1000,
                .frames = {frame(1, "published", true)},
                .actions = {"fenwold order history"}}};
  const std::string text = human<commands::order::OrderSubmitWatch>(view);
  // State moves up to the second row here; the submit form on its own prints it last, after Buyer.
  EXPECT_TRUE(text.starts_with("Order submitted\n\nOrder\n  ID       ord_1\n  State    Published\n"
                               "  Listing  eggs\n  Buyer    b0\n"))
      << text;
  EXPECT_NE(text.find("Watching order ord_1\n\n00:01:40\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("  Terminal  yes\n\nNext\n  fenwold order history\n")) << text;
  EXPECT_EQ(text.find("fenwold order watch"), std::string::npos) << text;
}

}  // namespace
}  // namespace fenwold::output
