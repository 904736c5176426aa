/*
 * Renders hand-built order views through human_output and checks the text, whole for the short
 * forms and piece by piece for the longer ones. Each test fills a domain view and names the
 * command output alternative that carries it; `human` wraps the two and renders them. The small
 * builders supply the parts that tests share: a job, a workflow, a submit view and a watch frame.
 * Column padding is part of the expected text, so a renamed or added row label can shift the
 * values of its whole section.
 */
#include <string>

#include <gtest/gtest.h>

#include "output/command_output.hpp"
#include "output/human_output.hpp"

namespace fenwold::render {
namespace {

// Sources that the views carry. None of the texts compared whole below contains them, so a form
// that began to print its source would fail there.
constexpr std::string_view local_first = "local order drafts · local first";
constexpr std::string_view lifecycle = "local order drafts · durable job lifecycle";
constexpr std::string_view bridge = "daemon bridge · durable write plane";
constexpr std::string_view workflow_label =
    "local order drafts · substrate-authoritative workflow state";

// `Alternative` cannot be deduced from its nested view_type, so each call names it, as in
// human<domain::OrderList>(list). The outcome is Success even for views that tell of an
// unavailable command, so the text varies with the view and the verbosity alone. If rendering
// fails, value() throws and the test fails with it.
template <class Alternative>
std::string human(typename Alternative::view_type view,
                  runtime::Verbosity verbosity = runtime::Verbosity::Normal) {
  const domain::CommandOutput output{Alternative{std::move(view)},
                                     domain::CommandOutcome::Success};
  return human_output(output, verbosity).value();
}

// Leaves the optional fields unset; the tests that need an event id build their own job view.
domain::OrderJobView bare_job() { return {.job_id = "job-1", .state = "published"}; }

domain::OrderWorkflowView accepted_workflow() {
  return {.state = "accepted",
          .source = std::string(workflow_label),
          .order_id = "ord_1",
          .root_event_id = "e1"};
}

TEST(OrderDraftForms, AViewTheWorkerSettledHasNoStateWordAndShowsTheWorkflowAfterTheJob) {
  // The state comes from a workflow word instead of an OrderDraftState, which is the case where
  // the title is the bare `order · ord_1`. The readiness field is left at its default and is
  // expected as `no`.
  const domain::OrderGetView view{.state = domain::OrderGetStatus::of_word("accepted"),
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
  const std::string text = human<domain::OrderView>(view);
  // The longest label, `ready for submit`, has 16 characters and two spaces follow it, so `order
  // id` with its 8 is padded by 10.
  EXPECT_TRUE(text.starts_with("order · ord_1\n\norder\n  order id          ord_1\n"
                               "  file              /d/ord_1.toml\n  ready for submit  no\n"
                               "  listing addr      30402:ab:L\n"))
      << text;
  // A job view without its optional fields has exactly two rows.
  const auto job = text.find("job\n  job id  job-1\n  state   published\n\nworkflow\n");
  // The searched text runs on into the `workflow` heading, so a match also proves that this
  // section follows the job directly.
  EXPECT_NE(job, std::string::npos) << text;
  EXPECT_NE(text.find("workflow\n  state          accepted\n  order id       ord_1\n"
                      "  root event id  e1\n"),
            std::string::npos)
      << text;
  // The item table comes before the job. If its header were absent, find would give npos, the
  // largest value, and this comparison would fail as well.
  EXPECT_LT(text.find("bin  qty\n"), job) << text;
  // The actions keep their order, and nothing is printed after them.
  EXPECT_TRUE(text.ends_with("Next\n  fenwold job get job-1\n  fenwold order history\n")) << text;
}

TEST(OrderDraftForms, AMissingDraftShowsItsReasonAndFileOnly) {
  const domain::OrderGetView view{.state = domain::OrderDraftState::missing,
                                  .source = std::string(local_first),
                                  .lookup = "ord_x",
                                  .file = "/d/ord_x.toml",
                                  .reason = "order draft `ord_x` was not found",
                                  .actions = {"fenwold order list", "fenwold order create"}};
  // The view sets no order_id; the title shows the lookup, followed by the state word. The file is
  // a single line here, not a row of an `order` section.
  EXPECT_EQ(human<domain::OrderView>(view),
            "order · ord_x missing\n\norder draft `ord_x` was not found\n\nfile: /d/ord_x.toml\n\n"
            "Next\n  fenwold order list\n  fenwold order create\n");
}

TEST(OrderDraftForms, ListAndHistoryShowTheJobStateAndTheJobIdInTheirJobColumns) {
  domain::OrderListView list{
      .state = domain::OrderListState::ready, .source = std::string(local_first), .count = 1};
  // Both the lookup and the address of the listing are set, so that the row checked below shows
  // which of them wins.
  list.orders.push_back({.id = "ord_1",
                         .state = domain::OrderDraftState::submitted,
                         .file = "/d/ord_1.toml",
                         .listing_lookup = "eggs",
                         .listing_addr = "30402:ab:L",
                         .item_count = 1,
                         .updated_at_unix = 0,
                         .job = bare_job()});
  const std::string listed = human<domain::OrderList>(list);
  EXPECT_TRUE(listed.starts_with("orders · 1 local draft\n\n")) << listed;
  // The listing column holds `eggs`, the lookup, and not the address. The searched text stops
  // after the job column, so whatever follows it in the row is left open.
  EXPECT_NE(listed.find("ord_1  eggs     submitted  no     published  "), std::string::npos)
      << listed;

  domain::OrderHistoryView history{.state = domain::OrderListState::degraded,
                                   .source = std::string(lifecycle),
                                   .count = 1,
                                   .reason = "1 invalid order draft file skipped while building "
                                             "history"};
  // The entry's own state differs from its job's `published`, so the row shows which one the state
  // column takes. With no listing lookup set, the address appears in full.
  history.orders.push_back({.id = "ord_1",
                            .state = "declined",
                            .listing_addr = "30402:ab:L",
                            .updated_at_unix = 0,
                            .job = bare_job()});
  const std::string entries = human<domain::OrderHistory>(history);
  EXPECT_TRUE(entries.starts_with("order history · 1 submitted order\n\n")) << entries;
  EXPECT_NE(entries.find("ord_1  30402:ab:L  declined  job-1  "), std::string::npos) << entries;
  // A degraded history still lists its entries, and the reason becomes a note below them. In the
  // empty history further down the reason is a plain paragraph without the `note:` prefix.
  EXPECT_NE(entries.find("\n\nnote: 1 invalid order draft file skipped while building history\n"),
            std::string::npos)
      << entries;

  // The count is left at its default; the title then says `no submitted orders` instead of giving
  // a number.
  const domain::OrderHistoryView empty{.state = domain::OrderListState::empty,
                                       .source = std::string(lifecycle),
                                       .reason = "no submitted order drafts recorded yet",
                                       .actions = {"fenwold order create"}};
  EXPECT_EQ(human<domain::OrderHistory>(empty),
            "order history · no submitted orders\n\nno submitted order drafts recorded yet\n\n"
            "Next\n  fenwold order create\n");
}

TEST(OrderDraftForms, CancellingASubmittedOrderIsUnavailableWithItsJob) {
  const domain::OrderCancelView view{
      .state = domain::OrderCancelState::unconfigured,
      .source = std::string(lifecycle),
      .lookup = "ord_1",
      .order_id = "ord_1",
      .reason = "durable order cancel needs trade-chain root and previous event refs that the "
                "current local order read plane does not persist yet",
      .job = bare_job(),
      .actions = {"fenwold order history", "fenwold job get job-1"}};
  // The unconfigured state reads as `cancel unavailable` in the title. The order and job sections
  // come before the reason, and the lookup keeps its own row even when it equals the order id.
  EXPECT_EQ(human<domain::OrderCancel>(view),
            "order · ord_1 cancel unavailable\n\norder\n  lookup    ord_1\n  order id  ord_1\n\n"
            "job\n  job id  job-1\n  state   published\n\n"
            "durable order cancel needs trade-chain root and previous event refs that the "
            "current local order read plane does not persist yet\n\n"
            "Next\n  fenwold order history\n  fenwold job get job-1\n");
}

TEST(OrderDraftForms, ANewDraftWithoutItemsSaysSoAndListsItsIssues) {
  const domain::OrderNewView view{
      .state = domain::OrderNewState::draft_created,
      .source = std::string(local_first),
      .order_id = "ord_1",
      .file = "/d/ord_1.toml",
      .issues = {{"order.items", "at least one order item is required before order submit"}},
      .actions = {"fenwold order view ord_1"}};
  // The title leaves the order id out, since the `draft` section gives it. An empty item list
  // becomes one sentence in place of a table, and an issue is a row of its field and its message.
  EXPECT_EQ(human<domain::OrderCreate>(view),
            "order · draft created\n\ndraft\n  order id          ord_1\n"
            "  file              /d/ord_1.toml\n  ready for submit  no\n\n"
            "items: no line items yet\n\n"
            "issues\n  order.items  at least one order item is required before order submit\n\n"
            "Next\n  fenwold order view ord_1\n");
}

// The lookup has a space on each side, while the expected texts show `Listing  eggs` with just the
// two spaces of the column gap, so the form has to trim it. The address and the file are set too,
// but the Order sections checked below have no rows for them.
domain::OrderSubmitView submit_view(std::string state) {
  return {.state = domain::OrderSubmitStatus::of_word(state),
          .source = std::string(bridge),
          .order_id = "ord_1",
          .file = "/d/ord_1.toml",
          .listing_lookup = " eggs ",
          .listing_addr = "30402:ab:L",
          .buyer_pubkey = "b0"};
}

TEST(OrderSubmitForms, ADryRunShowsTheOrderWithoutStateOrNextSteps) {
  domain::OrderSubmitView view = submit_view("dry_run");
  view.dry_run = true;
  // The reason and the action are filled in on purpose: the expected text has neither, which
  // proves that a dry run drops them.
  view.reason = "dry run requested; daemon order submission skipped";
  view.actions = {"fenwold order submit ord_1"};
  const std::string expected =
      "Dry run only\n\nOrder would be submitted.\n\nOrder\n  ID       ord_1\n  Listing  eggs\n"
      "  Buyer    b0\n\nNothing was written.\n";
  EXPECT_EQ(human<domain::OrderSubmit>(view), expected);
  // Quiet output keeps the full text here, unlike an accepted request, which shrinks to one line.
  EXPECT_EQ(human<domain::OrderSubmit>(view, runtime::Verbosity::Quiet), expected);
}

TEST(OrderSubmitForms, ADraftWithIssuesListsThemThenItsNextSteps) {
  domain::OrderSubmitView view = submit_view("unconfigured");
  view.source = std::string(lifecycle);
  view.reason = "order draft is not ready for durable submit";
  view.issues = {{"order.items", "at least one order item is required before order submit"}};
  view.actions = {"fenwold order view ord_1"};
  // The view still has its order id, listing and buyer, but no Order section is expected: the
  // issues take its place.
  EXPECT_EQ(human<domain::OrderSubmit>(view),
            "Not ready yet\n\norder draft is not ready for durable submit\n\nNeeds attention\n"
            "  order.items  at least one order item is required before order submit\n\n"
            "Next\n  fenwold order view ord_1\n");
}

TEST(OrderSubmitForms, AnAcceptedRequestShowsItsJobAndIsOneLineWhenQuiet) {
  // The state word picks the title, `Order already in progress`, and is also shown as the last row
  // of the Order section with its first letter in upper case.
  domain::OrderSubmitView view = submit_view("deduplicated");
  view.deduplicated = true;
  // Unlike bare_job, this one has an event id, which adds the third row, `Event`.
  view.job = domain::OrderJobView{.job_id = "job-1", .state = "published", .event_id = "e1"};
  view.actions = {"fenwold order watch ord_1", "fenwold job get job-1", "fenwold order history"};
  EXPECT_EQ(
      human<domain::OrderSubmit>(view),
      "Order already in progress\n\nOrder\n  ID       ord_1\n  Listing  eggs\n  Buyer    b0\n"
      "  State    Deduplicated\n\nJob\n  Job    job-1\n  State  Published\n  Event  e1\n\n"
      "Next\n  fenwold order watch ord_1\n  fenwold job get job-1\n  fenwold order history\n");
  // The quiet line says `submitted` for a deduplicated request too, and it drops the job and the
  // next steps.
  EXPECT_EQ(human<domain::OrderSubmit>(view, runtime::Verbosity::Quiet),
            "Order submitted: ord_1\n");
}

// The time of 100 seconds after the epoch is shown as 00:01:40, that is 1 minute and 40 seconds.
// The sequence number appears in none of the expected frames.
domain::OrderWatchFrameView frame(std::uint64_t sequence, std::string state, bool terminal) {
  return {.sequence = sequence,
          .observed_at_unix = 100,
          .state = std::move(state),
          .terminal = terminal,
          .signer_mode = "nip46",
          .summary = "1/1 relays acknowledged"};
}

TEST(OrderWatchForms, AWatchOfAnUnsubmittedDraftIsNotReadyYet) {
  const domain::OrderWatchView view{
      .state = domain::OrderWatchState::not_submitted,
      .source = std::string(lifecycle),
      .order_id = "ord_1",
      .interval_ms = 1000,
      .reason = "order draft does not have a recorded submission job yet",
      .actions = {"fenwold order submit ord_1"}};
  // With no frames to show, the `Watching order` heading is left out as well, and the reason
  // stands in its place.
  EXPECT_EQ(human<domain::OrderWatch>(view),
            "Not ready yet\n\norder draft does not have a recorded submission job yet\n\n"
            "Next\n  fenwold order submit ord_1\n");
}

TEST(OrderWatchForms, FramesShowTheirRowsAndOnlyTheLastIsTerminal) {
  // The watch's own state, `declined`, differs from the states of its frames and is absent from
  // the expected text, so only the frames' words may appear.
  const domain::OrderWatchView view{.state = domain::OrderWatchStatus::of_word("declined"),
                                    .source = std::string(workflow_label),
                                    .order_id = "ord_1",
                                    .job_id = "job-1",
                                    .interval_ms = 1000,
                                    .frames = {frame(1, "queued", false),
                                               frame(2, "published", true)},
                                    .actions = {"fenwold order history"}};
  // Each frame is padded on its own. In the first the longest label is `Summary`, so values start
  // 9 characters after the label does; the `Terminal` row of the last frame makes that 10.
  EXPECT_EQ(
      human<domain::OrderWatch>(view),
      "Watching order ord_1\n\n00:01:40\n  State    Queued\n  Summary  1/1 relays acknowledged\n"
      "  Signer   Nip46\n\n00:01:40\n  State     Published\n"
      "  Summary   1/1 relays acknowledged\n  Signer    Nip46\n  Terminal  yes\n\n"
      "Next\n  fenwold order history\n");
}

TEST(OrderWatchForms, SubmitAndWatchShowTheSubmitStateSecondAndTheWatchsNextSteps) {
  domain::OrderSubmitView submit = submit_view("published");
  submit.job = domain::OrderJobView{.job_id = "job-1", .state = "published"};
  // Set so that the last check of this test has something to miss: the combined form must not
  // print the submit's own next step.
  submit.actions = {"fenwold order watch ord_1"};
  const domain::OrderSubmitWatchView view{
      .submit = submit,
      .watch = {.state = domain::OrderWatchStatus::of_word("declined"),
                .source = std::string(workflow_label),
                .order_id = "ord_1",
                .job_id = "job-1",
                .interval_ms = 1000,
                .frames = {frame(1, "published", true)},
                .actions = {"fenwold order history"}}};
  const std::string text = human<domain::OrderSubmitWatch>(view);
  // State stands right after ID here, while a submit without a watch puts it last.
  EXPECT_TRUE(text.starts_with("Order submitted\n\nOrder\n  ID       ord_1\n  State    Published\n"
                               "  Listing  eggs\n  Buyer    b0\n"))
      << text;
  EXPECT_NE(text.find("Watching order ord_1\n\n00:01:40\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("  Terminal  yes\n\nNext\n  fenwold order history\n")) << text;
  // The reader is already watching the order, so the suggestion to start a watch must not appear
  // anywhere in the text, not just be absent from the end.
  EXPECT_EQ(text.find("fenwold order watch"), std::string::npos) << text;
}

}  // namespace
}  // namespace fenwold::render
