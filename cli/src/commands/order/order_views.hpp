/*
 * Holds the results of the order commands as plain records and says how they are laid out as JSON.
 * A command fills in a view whose state is one of this client's own enum values or, where
 * OwnOrReportedState is used, possibly a word passed on from the daemon or the trade worker. The
 * word tables give the enum values their text, and the outcome_of overloads turn a command's own
 * state into its CommandOutcome. The Codec and RecordSchema specialisations in the second half tie
 * enums and records to the JSON layer, so a new field must be added both to its struct and to its
 * schema.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"
#include "output/own_or_reported_state.hpp"

// The view records of the order commands.
namespace fenwold::commands::order {

// One bin of an order and how many of it are wanted. The record does not check its values: an
// empty bin_id or a count of 0 can be shown as it stands, with the problem told in an
// OrderIssueView beside it.
struct OrderDraftItemView {
  std::string bin_id{};
  std::uint32_t bin_count = 0;
};

// One problem that keeps a draft from being submitted.
struct OrderIssueView {
  std::string field{};  // "order.listing_addr", "order.items[0].bin_id", ... or "draft"
  std::string message{};
};

// What this client knows of a draft's job when the daemon gave no status:
// not submitted (a dry run), only recorded in the draft, not found in the
// daemon, or the daemon could not be asked.
enum class OrderJobState { not_submitted, recorded, missing, unconfigured, unavailable, error };
// The 6 is the number of rows. A new enumerator needs a row here and a higher count, or it has no
// word to be written as.
inline constexpr platform::json::EnumWords<OrderJobState, 6> order_job_state_words{{
    {OrderJobState::not_submitted, "not_submitted"},
    {OrderJobState::recorded, "recorded"},
    {OrderJobState::missing, "missing"},
    {OrderJobState::unconfigured, "unconfigured"},
    {OrderJobState::unavailable, "unavailable"},
    {OrderJobState::error, "error"},
}};

// One of those, or the daemon's job status as it answered.
using OrderJobStatus = output::OwnOrReportedState<OrderJobState>;

// The daemon bridge job recorded for a submitted draft.
struct OrderJobView {
  std::string job_id{};
  // May hold a daemon word that is not in the table above, so code that reads it must not expect
  // one of the six values.
  OrderJobStatus state{};
  std::optional<std::string> command{};
  std::optional<std::string> signer_mode{};
  std::optional<std::string> signer_session_id{};
  // Kept apart from signer_session_id: either one can be present without the other, and they are
  // written under separate keys.
  std::optional<std::string> requested_signer_session_id{};
  std::optional<std::string> event_id{};
  std::optional<std::string> event_addr{};
  std::optional<std::string> reason{};
};

// Why the worker's record of an order could not be read.
enum class OrderWorkflowState { unconfigured, unavailable, error };
// The same three words also occur in OrderWatchState. The watch command turns one worker failure
// into both enums, so a failure kind added here needs a counterpart there.
inline constexpr platform::json::EnumWords<OrderWorkflowState, 3> order_workflow_state_words{{
    {OrderWorkflowState::unconfigured, "unconfigured"},
    {OrderWorkflowState::unavailable, "unavailable"},
    {OrderWorkflowState::error, "error"},
}};

// One of those, or the order status the worker stored.
using OrderWorkflowStatus = output::OwnOrReportedState<OrderWorkflowState>;

// The trade workflow worker's record of an order.
struct OrderWorkflowView {
  // Either the reason class of a failed read or the stored order status. Only the second kind can
  // be one of the order status names that preferred_order_state accepts in place of a draft's own
  // state.
  OrderWorkflowStatus state{};
  std::string source{};
  std::string order_id{};
  // Absent, not empty, when no address is known: the error record built by the watch command turns
  // an empty address in the draft into no value, and the key is then left out.
  std::optional<std::string> listing_addr{};
  std::optional<std::string> validated_listing_event_id{};
  std::optional<std::string> root_event_id{};
  std::optional<std::string> last_event_id{};
  // Filled with the message when the worker's record could not be read, so it explains the state
  // beside it.
  std::optional<std::string> reason{};
};

// There is one value because this view exists only for a draft that was made. A failure to make
// one cannot be told through this state.
enum class OrderNewState { draft_created };
inline constexpr platform::json::EnumWords<OrderNewState, 1> order_new_state_words{{
    {OrderNewState::draft_created, "draft_created"},
}};

// The switch has no default, here and in the overloads below, so a compiler that warns about
// unhandled enumerators can point at each overload that a new state must be added to.
inline output::CommandOutcome outcome_of(OrderNewState state) {
  switch (state) {
    case OrderNewState::draft_created:
      return output::CommandOutcome::Success;
  }
  // Reaching this is undefined behaviour, so the state must be a named enumerator and not a number
  // cast to the enum. The same holds for the other overloads.
  std::unreachable();
}

// What `order new` reports about the draft file. The order id and file have no omit rule in the
// schema, while listing, buyer and seller details are optional because a draft can be made before
// they are known.
struct OrderNewView {
  OrderNewState state{};
  std::string source{};
  std::string order_id{};
  std::string file{};
  std::optional<std::string> listing_lookup{};
  std::optional<std::string> listing_addr{};
  std::optional<std::string> buyer_account_id{};
  std::optional<std::string> buyer_pubkey{};
  std::optional<std::string> seller_pubkey{};
  // Starts as false, so a view that never sets it does not claim that the draft can be submitted.
  // What is still lacking goes into issues.
  bool ready_for_submit = false;
  std::vector<OrderDraftItemView> items{};
  std::vector<OrderIssueView> issues{};
  std::vector<std::string> actions{};
};

// A local draft: not ready, ready to submit, submitted; or not there, or
// not readable. A listed draft is never missing.
enum class OrderDraftState { draft, ready, submitted, missing, error };
// One table serves both the single view and the list, which is why it has a word for missing
// although a listed draft does not use it.
inline constexpr platform::json::EnumWords<OrderDraftState, 5> order_draft_state_words{{
    {OrderDraftState::draft, "draft"},
    {OrderDraftState::ready, "ready"},
    {OrderDraftState::submitted, "submitted"},
    {OrderDraftState::missing, "missing"},
    {OrderDraftState::error, "error"},
}};

// Only a draft that cannot be read fails the commands that read drafts.
inline output::CommandOutcome outcome_of(OrderDraftState state) {
  switch (state) {
    case OrderDraftState::draft:
    case OrderDraftState::ready:
    case OrderDraftState::submitted:
    // Asking for a draft that is not there is answered, not failed: the outcome is Success and the
    // state says "missing". A script has to read the state to tell it from a found draft.
    case OrderDraftState::missing:
      return output::CommandOutcome::Success;
    case OrderDraftState::error:
      return output::CommandOutcome::Error;
  }
  std::unreachable();
}

// The draft's own state, or the trade worker's order status when the worker
// knows the order.
using OrderGetStatus = output::OwnOrReportedState<OrderDraftState>;

// Covers a found draft as well as the missing and error cases. Most fields are optional for that
// reason: without a readable draft there is no order id, listing or buyer to show, and reason
// explains why.
struct OrderGetView {
  // When the worker's word is an order status name it takes the place of the draft's own word. A
  // draft that is locally submitted then shows the worker's status instead of "submitted".
  OrderGetStatus state{};
  std::string source{};
  // Required while order_id is optional, so the view can still say what was looked up when no
  // order was found for it.
  std::string lookup{};
  std::optional<std::string> order_id{};
  std::optional<std::string> file{};
  std::optional<std::string> listing_lookup{};
  std::optional<std::string> listing_addr{};
  std::optional<std::string> buyer_account_id{};
  std::optional<std::string> buyer_pubkey{};
  std::optional<std::string> seller_pubkey{};
  bool ready_for_submit = false;
  std::vector<OrderDraftItemView> items{};
  // Optional here but a plain number in OrderSummaryView, because this view may describe a draft
  // that does not exist and a summary is made for one that does.
  std::optional<std::uint64_t> updated_at_unix{};
  std::optional<OrderJobView> job{};
  // Can be present while state still holds the draft's own word, for example when the worker could
  // not be read and its record says "unavailable".
  std::optional<OrderWorkflowView> workflow{};
  std::optional<std::string> reason{};
  std::vector<OrderIssueView> issues{};
  std::vector<std::string> actions{};
};

// One draft of `order list`; also its NDJSON line.
struct OrderSummaryView {
  std::string id{};
  // A plain draft state, unlike the one in OrderGetView, and there is no workflow field. The list
  // therefore shows what the local draft says, and the worker's status has to be looked up through
  // `order view` or `order history`.
  OrderDraftState state{};
  bool ready_for_submit = false;
  std::string file{};
  std::optional<std::string> listing_lookup{};
  std::optional<std::string> listing_addr{};
  std::optional<std::string> buyer_account_id{};
  // The list gives the number of items only. The items themselves are in OrderGetView.
  std::uint64_t item_count = 0;
  std::uint64_t updated_at_unix = 0;
  std::optional<OrderJobView> job{};
  std::vector<OrderIssueView> issues{};
};

// `order list` and `order history`.
enum class OrderListState { ready, empty, degraded };
// Shared by the list and history views, so changing a word changes the output of both commands.
inline constexpr platform::json::EnumWords<OrderListState, 3> order_list_state_words{{
    {OrderListState::ready, "ready"},
    {OrderListState::empty, "empty"},
    {OrderListState::degraded, "degraded"},
}};

// Degraded: some drafts could not be read; the rest are still listed.
inline output::CommandOutcome outcome_of(OrderListState state) {
  switch (state) {
    case OrderListState::ready:
    case OrderListState::empty:
    // A partly readable set still ends in Success. The "degraded" word and the issues of the
    // drafts are what tell it from a full list.
    case OrderListState::degraded:
      return output::CommandOutcome::Success;
  }
  std::unreachable();
}

struct OrderListView {
  OrderListState state{};
  std::string source{};
  // Stored as its own number and written even when it is 0. An empty list gives a count of 0 and
  // no "orders" key, so a reader can rely on the count being there.
  std::uint64_t count = 0;
  std::vector<OrderSummaryView> orders{};
  std::vector<std::string> actions{};
};

// One submitted draft of `order history`; also its NDJSON line.
struct OrderHistoryEntryView {
  std::string id{};
  OrderJobStatus state{};  // the worker's order status when it has one
  std::optional<std::string> listing_lookup{};
  std::optional<std::string> listing_addr{};
  std::optional<std::string> buyer_account_id{};
  // Optional, while the update time is required: a history entry can be shown even if no
  // submission time is known for it.
  std::optional<std::uint64_t> submitted_at_unix{};
  std::uint64_t updated_at_unix = 0;
  std::optional<OrderJobView> job{};
  std::optional<OrderWorkflowView> workflow{};
  std::vector<OrderIssueView> issues{};
};

// Like OrderListView, with a reason added so that the view as a whole can carry an explanation,
// apart from the issues of single entries.
struct OrderHistoryView {
  OrderListState state{};
  std::string source{};
  std::uint64_t count = 0;
  std::optional<std::string> reason{};
  std::vector<OrderHistoryEntryView> orders{};
  std::vector<std::string> actions{};
};

// A plain enum without a reported counterpart: the state of a cancel is this client's own word,
// and a status from the daemon can only appear inside the job field of the view.
enum class OrderCancelState { missing, error, not_submitted, unconfigured };
inline constexpr platform::json::EnumWords<OrderCancelState, 4> order_cancel_state_words{{
    {OrderCancelState::missing, "missing"},
    {OrderCancelState::error, "error"},
    {OrderCancelState::not_submitted, "not_submitted"},
    {OrderCancelState::unconfigured, "unconfigured"},
}};

// With missing and not_submitted there is nothing to cancel, so both end in Success. An unreadable
// draft and a client that is not set up keep separate outcomes, so a caller can tell them apart
// without the text.
inline output::CommandOutcome outcome_of(OrderCancelState state) {
  switch (state) {
    case OrderCancelState::missing:
    case OrderCancelState::not_submitted:
      return output::CommandOutcome::Success;
    case OrderCancelState::error:
      return output::CommandOutcome::Error;
    case OrderCancelState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

// The order id is optional because the lookup may find no draft, while lookup itself has no omit
// rule. A recorded job can be shown even though the state does not repeat its status.
struct OrderCancelView {
  OrderCancelState state{};
  std::string source{};
  std::string lookup{};
  std::optional<std::string> order_id{};
  std::optional<std::string> reason{};
  std::optional<OrderJobView> job{};
  std::vector<std::string> actions{};
};

// How a submit ended when it reports no job status of the daemon's.
enum class OrderSubmitState { dry_run, missing, error, unavailable, unconfigured, deduplicated, already_submitted };
inline constexpr platform::json::EnumWords<OrderSubmitState, 7> order_submit_state_words{{
    {OrderSubmitState::dry_run, "dry_run"},
    {OrderSubmitState::missing, "missing"},
    {OrderSubmitState::error, "error"},
    {OrderSubmitState::unavailable, "unavailable"},
    {OrderSubmitState::unconfigured, "unconfigured"},
    {OrderSubmitState::deduplicated, "deduplicated"},
    {OrderSubmitState::already_submitted, "already_submitted"},
}};

// Repeating a submit is not a failure: deduplicated and already_submitted end in Success just as a
// dry run does. Unavailable and unconfigured stay apart from Error, so a caller can tell a service
// that cannot be reached from a client that is not set up.
inline output::CommandOutcome outcome_of(OrderSubmitState state) {
  switch (state) {
    case OrderSubmitState::dry_run:
    case OrderSubmitState::missing:
    case OrderSubmitState::deduplicated:
    case OrderSubmitState::already_submitted:
      return output::CommandOutcome::Success;
    case OrderSubmitState::error:
      return output::CommandOutcome::Error;
    case OrderSubmitState::unavailable:
      return output::CommandOutcome::Unavailable;
    case OrderSubmitState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

using OrderSubmitStatus = output::OwnOrReportedState<OrderSubmitState>;

// Order id and file are plain strings, so even a missing draft needs something put there. Signer
// details are held here as well as in job, which lets them be shown when there is no job.
struct OrderSubmitView {
  OrderSubmitStatus state{};
  std::string source{};
  std::string order_id{};
  std::string file{};
  std::optional<std::string> listing_lookup{};
  std::optional<std::string> listing_addr{};
  std::optional<std::string> buyer_account_id{};
  std::optional<std::string> buyer_pubkey{};
  std::optional<std::string> seller_pubkey{};
  // This flag and the next repeat words that state can hold. They are separate because state may
  // carry a daemon word instead, and they are written even when false, so a reader can test them
  // in every submit view.
  bool dry_run = false;
  bool deduplicated = false;
  std::optional<std::string> idempotency_key{};
  std::optional<std::string> signer_mode{};
  std::optional<std::string> signer_session_id{};
  std::optional<std::string> requested_signer_session_id{};
  std::optional<std::string> reason{};
  std::optional<OrderJobView> job{};
  // Problems of the draft, separate from reason, which is one text for the whole submit.
  std::vector<OrderIssueView> issues{};
  std::vector<std::string> actions{};
};

// One poll of the bridge job of `order watch`; also its NDJSON line.
struct OrderWatchFrameView {
  std::uint64_t sequence = 0;  // from 1
  std::uint64_t observed_at_unix = 0;
  // A plain string, not an OrderWatchStatus: a frame shows one poll's word, and only the watch
  // view decides which state the watch ended with.
  std::string state{};
  bool terminal = false;
  std::string signer{};  // written as "signer_mode"
  std::optional<std::string> signer_session_id{};
  std::string summary{};
};

// Where a watch stopped when it reports neither the job's status nor the
// trade worker's order status.
enum class OrderWatchState { watching, missing, not_submitted, unconfigured, unavailable, error };
// "watching" is the one word here for a watch that was going well: it is used when the frame limit
// is reached before the job is terminal.
inline constexpr platform::json::EnumWords<OrderWatchState, 6> order_watch_state_words{{
    {OrderWatchState::watching, "watching"},
    {OrderWatchState::missing, "missing"},
    {OrderWatchState::not_submitted, "not_submitted"},
    {OrderWatchState::unconfigured, "unconfigured"},
    {OrderWatchState::unavailable, "unavailable"},
    {OrderWatchState::error, "error"},
}};

inline output::CommandOutcome outcome_of(OrderWatchState state) {
  switch (state) {
    // Stopping at the frame limit is what the caller asked for, so an unfinished job still ends in
    // Success. A script that needs the job to be done must look at the state or at the last
    // frame's terminal flag.
    case OrderWatchState::watching:
    case OrderWatchState::missing:
    case OrderWatchState::not_submitted:
      return output::CommandOutcome::Success;
    case OrderWatchState::unconfigured:
      return output::CommandOutcome::Unconfigured;
    case OrderWatchState::unavailable:
      return output::CommandOutcome::Unavailable;
    case OrderWatchState::error:
      return output::CommandOutcome::Error;
  }
  std::unreachable();
}

using OrderWatchStatus = output::OwnOrReportedState<OrderWatchState>;

// Gathers the whole watch: the frames in poll order and one final state. That state can come from
// this client, from the daemon's job or from the trade worker, and source is changed along with it
// when the worker's answer is used.
struct OrderWatchView {
  OrderWatchStatus state{};
  std::string source{};
  std::string order_id{};
  // Absent when the watch ended before a recorded submission was found, as with a missing draft or
  // one that was not submitted.
  std::optional<std::string> job_id{};
  std::uint64_t interval_ms = 0;
  std::optional<std::string> reason{};
  std::optional<OrderWorkflowView> workflow{};
  // Stays empty when the watch ended before a first job was read, and the key is then left out.
  // Frames gathered before a later failure are kept.
  std::vector<OrderWatchFrameView> frames{};
  std::vector<std::string> actions{};
};

// Nests the two views instead of merging them, because both have their own state, source, order id
// and reason, which may differ.
struct OrderSubmitWatchView {
  OrderSubmitView submit{};
  OrderWatchView watch{};
};

}  // namespace fenwold::commands::order

namespace fenwold::platform::json {

// These specialisations sit in the JSON namespace because the templates they specialise belong to
// it. They must also be declared before anything makes the compiler instantiate the general
// template for the same enum, so they come ahead of the record schemas.
template <>
struct Codec<commands::order::OrderNewState>
    : WordEnumCodec<commands::order::OrderNewState, commands::order::order_new_state_words> {};
template <>
struct Codec<commands::order::OrderWorkflowState>
    : WordEnumCodec<commands::order::OrderWorkflowState,
                    commands::order::order_workflow_state_words> {};
// Covers this client's own job words only. The daemon's words reach the output through
// OwnOrReportedState, so they need no row in the table.
template <>
struct Codec<commands::order::OrderJobState>
    : WordEnumCodec<commands::order::OrderJobState, commands::order::order_job_state_words> {};
template <>
struct Codec<commands::order::OrderDraftState>
    : WordEnumCodec<commands::order::OrderDraftState, commands::order::order_draft_state_words> {};
template <>
struct Codec<commands::order::OrderListState>
    : WordEnumCodec<commands::order::OrderListState, commands::order::order_list_state_words> {};
template <>
struct Codec<commands::order::OrderCancelState>
    : WordEnumCodec<commands::order::OrderCancelState, commands::order::order_cancel_state_words> {
};
template <>
struct Codec<commands::order::OrderSubmitState>
    : WordEnumCodec<commands::order::OrderSubmitState, commands::order::order_submit_state_words> {
};
template <>
struct Codec<commands::order::OrderWatchState>
    : WordEnumCodec<commands::order::OrderWatchState, commands::order::order_watch_state_words> {};

// A schema pairs a key with a pointer to a member. The key is a separate string, so renaming a
// member leaves the output as it was, and a member not listed here is not written.
template <>
struct RecordSchema<commands::order::OrderDraftItemView> {
  using View = commands::order::OrderDraftItemView;
  static constexpr std::string_view name = "OrderDraftItemView";
  static constexpr FieldList fields{
      field("bin_id", &View::bin_id),
      field("bin_count", &View::bin_count),
  };
};

template <>
struct RecordSchema<commands::order::OrderIssueView> {
  using View = commands::order::OrderIssueView;
  static constexpr std::string_view name = "OrderIssueView";
  static constexpr FieldList fields{
      field("field", &View::field),
      field("message", &View::message),
  };
};

// Only the job id and state have no omit rule. An optional without a value drops its key instead
// of being written as null.
template <>
struct RecordSchema<commands::order::OrderJobView> {
  using View = commands::order::OrderJobView;
  static constexpr std::string_view name = "OrderJobView";
  static constexpr FieldList fields{
      field("job_id", &View::job_id),
      field("state", &View::state),
      field("command", &View::command).omit_if_absent(),
      field("signer_mode", &View::signer_mode).omit_if_absent(),
      field("signer_session_id", &View::signer_session_id).omit_if_absent(),
      field("requested_signer_session_id", &View::requested_signer_session_id).omit_if_absent(),
      field("event_id", &View::event_id).omit_if_absent(),
      field("event_addr", &View::event_addr).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
  };
};

template <>
struct RecordSchema<commands::order::OrderWorkflowView> {
  using View = commands::order::OrderWorkflowView;
  static constexpr std::string_view name = "OrderWorkflowView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("order_id", &View::order_id),
      field("listing_addr", &View::listing_addr).omit_if_absent(),
      field("validated_listing_event_id", &View::validated_listing_event_id).omit_if_absent(),
      field("root_event_id", &View::root_event_id).omit_if_absent(),
      field("last_event_id", &View::last_event_id).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
  };
};

// The three lists drop their keys when empty, so a reader must take a missing "issues" as no
// issues. ready_for_submit has no such rule and appears as false too.
template <>
struct RecordSchema<commands::order::OrderNewView> {
  using View = commands::order::OrderNewView;
  static constexpr std::string_view name = "OrderNewView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("order_id", &View::order_id),
      field("file", &View::file),
      field("listing_lookup", &View::listing_lookup).omit_if_absent(),
      field("listing_addr", &View::listing_addr).omit_if_absent(),
      field("buyer_account_id", &View::buyer_account_id).omit_if_absent(),
      field("buyer_pubkey", &View::buyer_pubkey).omit_if_absent(),
      field("seller_pubkey", &View::seller_pubkey).omit_if_absent(),
      field("ready_for_submit", &View::ready_for_submit),
      field("items", &View::items).or_default().omit_if_empty(),
      field("issues", &View::issues).or_default().omit_if_empty(),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

// The job and workflow records are nested under their own keys, so their "state" and "reason" do
// not collide with those of the view.
template <>
struct RecordSchema<commands::order::OrderGetView> {
  using View = commands::order::OrderGetView;
  static constexpr std::string_view name = "OrderGetView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("lookup", &View::lookup),
      field("order_id", &View::order_id).omit_if_absent(),
      field("file", &View::file).omit_if_absent(),
      field("listing_lookup", &View::listing_lookup).omit_if_absent(),
      field("listing_addr", &View::listing_addr).omit_if_absent(),
      field("buyer_account_id", &View::buyer_account_id).omit_if_absent(),
      field("buyer_pubkey", &View::buyer_pubkey).omit_if_absent(),
      field("seller_pubkey", &View::seller_pubkey).omit_if_absent(),
      field("ready_for_submit", &View::ready_for_submit),
      field("items", &View::items).or_default().omit_if_empty(),
      field("updated_at_unix", &View::updated_at_unix).omit_if_absent(),
      field("job", &View::job).omit_if_absent(),
      field("workflow", &View::workflow).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("issues", &View::issues).or_default().omit_if_empty(),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

// The keys must suit two uses, an element of the "orders" list and a line of its own, so the
// record carries its id and file itself.
template <>
struct RecordSchema<commands::order::OrderSummaryView> {
  using View = commands::order::OrderSummaryView;
  static constexpr std::string_view name = "OrderSummaryView";
  static constexpr FieldList fields{
      field("id", &View::id),
      field("state", &View::state),
      field("ready_for_submit", &View::ready_for_submit),
      field("file", &View::file),
      field("listing_lookup", &View::listing_lookup).omit_if_absent(),
      field("listing_addr", &View::listing_addr).omit_if_absent(),
      field("buyer_account_id", &View::buyer_account_id).omit_if_absent(),
      field("item_count", &View::item_count),
      field("updated_at_unix", &View::updated_at_unix),
      field("job", &View::job).omit_if_absent(),
      field("issues", &View::issues).or_default().omit_if_empty(),
  };
};

template <>
struct RecordSchema<commands::order::OrderListView> {
  using View = commands::order::OrderListView;
  static constexpr std::string_view name = "OrderListView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("count", &View::count),
      field("orders", &View::orders).or_default().omit_if_empty(),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

// An entry without a submission time lacks the "submitted_at_unix" key. It is not written as 0,
// which would read as a real time.
template <>
struct RecordSchema<commands::order::OrderHistoryEntryView> {
  using View = commands::order::OrderHistoryEntryView;
  static constexpr std::string_view name = "OrderHistoryEntryView";
  static constexpr FieldList fields{
      field("id", &View::id),
      field("state", &View::state),
      field("listing_lookup", &View::listing_lookup).omit_if_absent(),
      field("listing_addr", &View::listing_addr).omit_if_absent(),
      field("buyer_account_id", &View::buyer_account_id).omit_if_absent(),
      field("submitted_at_unix", &View::submitted_at_unix).omit_if_absent(),
      field("updated_at_unix", &View::updated_at_unix),
      field("job", &View::job).omit_if_absent(),
      field("workflow", &View::workflow).omit_if_absent(),
      field("issues", &View::issues).or_default().omit_if_empty(),
  };
};

template <>
struct RecordSchema<commands::order::OrderHistoryView> {
  using View = commands::order::OrderHistoryView;
  static constexpr std::string_view name = "OrderHistoryView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("count", &View::count),
      field("reason", &View::reason).omit_if_absent(),
      field("orders", &View::orders).or_default().omit_if_empty(),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

template <>
struct RecordSchema<commands::order::OrderCancelView> {
  using View = commands::order::OrderCancelView;
  static constexpr std::string_view name = "OrderCancelView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("lookup", &View::lookup),
      field("order_id", &View::order_id).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("job", &View::job).omit_if_absent(),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

// With no omit rule on the two flags, a plain submit shows both "dry_run" and "deduplicated" as
// false.
template <>
struct RecordSchema<commands::order::OrderSubmitView> {
  using View = commands::order::OrderSubmitView;
  static constexpr std::string_view name = "OrderSubmitView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("order_id", &View::order_id),
      field("file", &View::file),
      field("listing_lookup", &View::listing_lookup).omit_if_absent(),
      field("listing_addr", &View::listing_addr).omit_if_absent(),
      field("buyer_account_id", &View::buyer_account_id).omit_if_absent(),
      field("buyer_pubkey", &View::buyer_pubkey).omit_if_absent(),
      field("seller_pubkey", &View::seller_pubkey).omit_if_absent(),
      field("dry_run", &View::dry_run),
      field("deduplicated", &View::deduplicated),
      field("idempotency_key", &View::idempotency_key).omit_if_absent(),
      field("signer_mode", &View::signer_mode).omit_if_absent(),
      field("signer_session_id", &View::signer_session_id).omit_if_absent(),
      field("requested_signer_session_id", &View::requested_signer_session_id).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("job", &View::job).omit_if_absent(),
      field("issues", &View::issues).or_default().omit_if_empty(),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

// The member signer goes out under the key "signer_mode", the same key that the job and submit
// records use.
template <>
struct RecordSchema<commands::order::OrderWatchFrameView> {
  using View = commands::order::OrderWatchFrameView;
  static constexpr std::string_view name = "OrderWatchFrameView";
  static constexpr FieldList fields{
      field("sequence", &View::sequence),
      field("observed_at_unix", &View::observed_at_unix),
      field("state", &View::state),
      field("terminal", &View::terminal),
      field("signer_mode", &View::signer),
      field("signer_session_id", &View::signer_session_id).omit_if_absent(),
      field("summary", &View::summary),
  };
};

template <>
struct RecordSchema<commands::order::OrderWatchView> {
  using View = commands::order::OrderWatchView;
  static constexpr std::string_view name = "OrderWatchView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("order_id", &View::order_id),
      field("job_id", &View::job_id).omit_if_absent(),
      field("interval_ms", &View::interval_ms),
      field("reason", &View::reason).omit_if_absent(),
      field("workflow", &View::workflow).omit_if_absent(),
      field("frames", &View::frames).or_default().omit_if_empty(),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

// Both halves are required, so the output has a "submit" and a "watch" object, each laid out by
// its own schema.
template <>
struct RecordSchema<commands::order::OrderSubmitWatchView> {
  using View = commands::order::OrderSubmitWatchView;
  static constexpr std::string_view name = "OrderSubmitWatchView";
  static constexpr FieldList fields{
      field("submit", &View::submit),
      field("watch", &View::watch),
  };
};

}  // namespace fenwold::platform::json
