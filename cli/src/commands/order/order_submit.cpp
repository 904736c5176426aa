/*
 * Sends a draft order to the daemon and turns its outcomes into an OrderSubmitView, apart from
 * lock and save failures, which are returned as errors. submit loads the draft, locks it, reads it
 * again, then looks in turn for a recorded submission, for issues and for a dry run. After that it
 * resolves the buyer's write authority and signer session, sends the request and saves the answer
 * into the draft. Outcomes settled before the authority step carry job_lifecycle_source, later
 * ones bridge_source.
 */
#include "commands/order/order_submit.hpp"

#include <fmt/format.h>

#include "commands/change_lock.hpp"
#include "services/daemon/daemon_failure.hpp"
#include "commands/order/order_checks.hpp"
#include "commands/order/order_view.hpp"
#include "fenwold/platform/clock/clock.hpp"
#include "fenwold/platform/result/try.hpp"
#include "services/daemon/publish_bridge.hpp"
#include "services/daemon/signer_session.hpp"
#include "output/suggested_command.hpp"

namespace fenwold::commands::order {
namespace {

constexpr std::uint32_t order_request_kind = 3422;
constexpr std::string_view submit_command = "order.submit";

// Any mode other than Sirl reads as "local", so a new mode needs a branch of its own here.
std::string signer_mode_text(fenwold::config::SignerMode mode) {
  return mode == fenwold::config::SignerMode::Sirl ? "sirl" : "local";
}

// Relies on `get` being kept as an alias of `order view` in the command tree.
std::string get_hint(const OrderDraftDocument& document) {
  return output::suggested_command("fenwold order get", {document.order.order_id});
}

// The view of a loaded draft before its outcome is known.
OrderSubmitView draft_view(const LoadedOrderDraft& draft, const OrderSubmitArgs& args,
                           std::string_view source) {
  // The state is left for the caller to set. idempotency_key holds only the key the user gave, so
  // a refused submit does not show the derived one; accepted_view replaces it with the key in the
  // daemon's answer.
  const OrderDraftDocument& document = draft.document;
  return {.source = std::string(source),
          .order_id = document.order.order_id,
          .file = shown_path(draft.path),
          .listing_lookup = document.listing_lookup,
          .listing_addr = non_empty_string(document.order.listing_addr),
          .buyer_account_id = document.buyer_account_id,
          .buyer_pubkey = non_empty_string(document.order.buyer_pubkey),
          .seller_pubkey = non_empty_string(document.order.seller_pubkey),
          .idempotency_key = args.idempotency_key,
          .requested_signer_session_id = args.signer_session_id};
}

// There is no document to read from, so the user's key stands in for the order id, and the
// listing, buyer and seller fields keep their defaults.
OrderSubmitView not_loaded_view(const std::filesystem::path& path, const OrderSubmitArgs& args) {
  return {.source = std::string(job_lifecycle_source),
          .order_id = args.key,
          .file = shown_path(path),
          .idempotency_key = args.idempotency_key,
          .requested_signer_session_id = args.signer_session_id};
}

// The given key, else one of the order's own: a submit that is run again
// after its write-back was lost is then the daemon's known request, not a
// second order.
std::string sent_idempotency_key(const OrderSubmitArgs& args, const OrderDraftDocument& document) {
  // With no key given, order ord_demo is sent as "order.submit:ord_demo". The fallback depends on
  // the order id alone; adding anything that varies between runs would make a repeated request
  // look new.
  return args.idempotency_key.value_or(fmt::format("order.submit:{}", document.order.order_id));
}

// A lost write-back leaves the draft unsubmitted although the daemon has
// the order: the error says so, so that the buyer does not order twice.
error::RuntimeError unrecorded_error(const error::RuntimeError& error,
                                      const OrderDraftDocument& document,
                                      const services::daemon::BridgeOrderRequestResult& answer) {
  return error.with_note(fmt::format("; order {} was sent as daemon job {}, but its draft does "
                                     "not record it",
                                     document.order.order_id, answer.job_id));
}

OrderDraftSubmission submission_of(const services::daemon::BridgeOrderRequestResult& answer,
                                   platform::clock::TimePoint now) {
  // The state keeps the daemon's word as it came, "failed" included. The time passed in is read
  // after the answer has arrived, so it dates the answer and not the sending.
  return {.job_id = answer.job_id,
          .state = answer.job_status,
          .signer_mode = answer.signer_mode,
          .signer_session_id = answer.signer_session_id,
          .command = std::string(submit_command),
          .event_id = answer.event_id,
          .event_addr = answer.event_addr,
          .submitted_at_unix = platform::clock::unix_seconds(now)};
}

// Nothing was sent: the failure's state and next steps, then the draft's.
OrderSubmitView refused_view(const LoadedOrderDraft& draft, const OrderSubmitArgs& args,
                             services::daemon::DaemonFailure failure, std::string reason) {
  OrderSubmitView view = draft_view(draft, args, services::daemon::bridge_source);
  view.state = services::daemon::as_view_state<OrderSubmitState>(failure.state);
  view.reason = std::move(reason);
  view.actions = std::move(failure.actions);
  view.actions.push_back(get_hint(draft.document));
  return view;
}

OrderSubmitView accepted_view(const LoadedOrderDraft& draft, const OrderSubmitArgs& args,
                              const services::daemon::BridgeOrderRequestResult& answer) {
  OrderSubmitView view = draft_view(draft, args, services::daemon::bridge_source);
  // The key, signer mode and session shown are now those of the daemon's answer. The session the
  // user asked for is kept apart in requested_signer_session_id, so the two can be compared.
  view.deduplicated = answer.deduplicated;
  view.idempotency_key = answer.idempotency_key;
  view.signer_mode = answer.signer_mode;
  view.signer_session_id = answer.signer_session_id;
  view.job = OrderJobView{.job_id = answer.job_id,
                          .state = OrderJobStatus::of_word(answer.job_status),
                          .command = std::string(submit_command),
                          .signer_mode = answer.signer_mode,
                          .signer_session_id = answer.signer_session_id,
                          .requested_signer_session_id = args.signer_session_id,
                          .event_id = answer.event_id,
                          .event_addr = answer.event_addr};
  const std::string& order_id = draft.document.order.order_id;
  // Tested before deduplicated, so a repeated request whose job has failed shows as unavailable
  // and not as already in progress. The deduplicated flag set above keeps its value in that view.
  if (answer.job_status == "failed") {
    view.state = OrderSubmitState::unavailable;
    view.reason = "daemon order request failed before relay delivery completed";
    view.actions = {output::suggested_command("fenwold job get", {answer.job_id}),
                    "fenwold rpc status",
                    "fenwold order history"};
    return view;
  }
  // A request the daemon already knew shows as deduplicated whatever its job's status, and for a
  // new one the daemon's word becomes the state. With job_status "accepted", a new request takes
  // its state from that word and a repeated one is deduplicated, while view.job is built from
  // "accepted" in both.
  view.state = answer.deduplicated ? OrderSubmitStatus(OrderSubmitState::deduplicated)
                                   : OrderSubmitStatus::of_word(answer.job_status);
  view.actions = {output::suggested_command("fenwold order watch", {order_id}),
                  output::suggested_command("fenwold job get", {answer.job_id}),
                  "fenwold order history"};
  return view;
}

}  // namespace

fenwold_events::trade::FenwoldTradeOrder trade_order_from_document(
    const OrderDraftDocument& document) {
  fenwold_events::trade::FenwoldTradeOrder order{.order_id = document.order.order_id,
                                                 .listing_addr = document.order.listing_addr,
                                                 .buyer_pubkey = document.order.buyer_pubkey,
                                                 .seller_pubkey = document.order.seller_pubkey,
                                                 .items = {},
                                                 .discounts = std::nullopt};
  // Items keep the draft's order and are not merged: two entries with the same bin_id stay two
  // items.
  for (const OrderDraftItem& item : document.order.items) {
    order.items.push_back({.bin_id = item.bin_id, .bin_count = item.bin_count});
  }
  return order;
}

// The error's kind picks the state and next steps, and its message becomes the reason unchanged.
// submit uses this both when no signer session could be resolved and when the order request
// failed.
OrderSubmitView order_submit_error_view(const LoadedOrderDraft& draft, const OrderSubmitArgs& args,
                                        const services::daemon::DaemonRpcError& error) {
  return refused_view(draft, args, services::daemon::classify_daemon_failure(error.kind()),
                      error.message());
}

OrderSubmitView order_binding_error_view(fenwold::config::SignerMode signer_mode,
                                         const LoadedOrderDraft& draft, const OrderSubmitArgs& args,
                                         const services::signer::ActorWriteAuthorityError& error) {
  OrderSubmitView view =
      refused_view(draft, args, services::daemon::failure_of(error), error.message());
  // There is no daemon answer to name the signer mode, so the configured one is shown.
  view.signer_mode = signer_mode_text(signer_mode);
  return view;
}

std::expected<OrderSubmitView, error::RuntimeError> submit(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    const OrderSubmitArgs& args) {
  const std::filesystem::path path = draft_lookup_path(config.paths.app_data_root, args.key);
  // draft_exists also says yes when the check itself fails, so only a path known to be absent is
  // reported as missing; a doubtful one goes on to load_draft.
  if (!draft_exists(path)) {
    OrderSubmitView view = not_loaded_view(path, args);
    view.state = OrderSubmitState::missing;
    view.reason = fmt::format("order draft `{}` was not found", args.key);
    view.actions = {"fenwold order ls", "fenwold order new"};
    return view;
  }
  auto loaded = load_draft(path);
  // Held from the read to the write-back, so that a second submit of this
  // draft waits and then finds the submission recorded. Only a draft that
  // loads gets a lock file, and it is read again once the lock is held; a
  // dry run writes nothing and takes no lock.
  std::optional<platform::fs::ExclusiveFileLock> lock;
  if (loaded && !config.output.dry_run) {
    FENWOLD_TRY_ASSIGN(lock, lock_for_change(path));
    loaded = load_draft(path);
  }
  // Catches a failure of the first read and of the one under the lock, since both leave their
  // result in loaded.
  if (!loaded) {
    OrderSubmitView view = not_loaded_view(path, args);
    view.state = OrderSubmitState::error;
    view.reason = std::move(loaded).error();
    return view;
  }
  // These references point into loaded, so they can be taken only after the second load, and
  // loaded must not be reassigned or moved from below this point.
  const OrderDraftDocument& document = loaded->document;
  const std::string& order_id = document.order.order_id;

  // Comes before the issue check and the dry run: a draft with a recorded job answers
  // already_submitted even if it now has issues or a dry run was asked for, and no second request
  // goes out.
  if (auto recorded = submission_job_view(config, document, true)) {
    OrderSubmitView view = draft_view(*loaded, args, job_lifecycle_source);
    view.state = OrderSubmitState::already_submitted;
    view.reason = "order draft already has a recorded submission job";
    view.signer_mode = recorded->signer_mode;
    view.signer_session_id = recorded->signer_session_id;
    view.actions = {output::suggested_command("fenwold order watch", {order_id}),
                    "fenwold order history",
                    output::suggested_command("fenwold job get", {recorded->job_id})};
    // Moved last, because the actions above still read recorded->job_id.
    view.job = std::move(*recorded);
    return view;
  }
  if (auto issues = collect_issues(document); !issues.empty()) {
    OrderSubmitView view = draft_view(*loaded, args, job_lifecycle_source);
    view.state = OrderSubmitState::unconfigured;
    view.reason = "order draft is not ready for durable submit";
    // The actions are worked out from issues, so this must come before the vector is moved into
    // the view.
    view.actions = actions_for_document(*loaded, path, issues);
    view.actions.push_back(get_hint(document));
    view.issues = std::move(issues);
    return view;
  }
  // Placed after the issue check, so dry_run is reported only for a draft that is ready. It
  // returns before authority and session are resolved, so a good dry run does not tell whether the
  // signer will accept the buyer.
  if (config.output.dry_run) {
    OrderSubmitView view = draft_view(*loaded, args, job_lifecycle_source);
    view.state = OrderSubmitState::dry_run;
    view.reason = "dry run requested; daemon order submission skipped";
    view.dry_run = true;
    view.job = OrderJobView{.job_id = "not_submitted",
                            .state = OrderJobState::not_submitted,
                            .command = std::string(submit_command),
                            .signer_mode = signer_mode_text(config.signer),
                            .requested_signer_session_id = args.signer_session_id};
    view.actions = {output::suggested_command("fenwold order submit", {order_id})};
    return view;
  }

  const std::string& buyer = document.order.buyer_pubkey;
  // Resolved once for the draft's buyer and handed to both the session lookup and the order
  // request, so that both act under the same authority.
  auto authority = services::signer::resolve_actor_write_authority(config, "buyer", buyer);
  if (!authority) {
    return order_binding_error_view(config.signer, *loaded, args, authority.error());
  }
  // The request carries the session resolved here, not the raw argument, which lives on in the
  // view only as the requested session.
  auto session = services::daemon::resolve_signer_session_id(
      config, "buyer", buyer, order_request_kind, args.signer_session_id, *authority);
  if (!session) {
    return order_submit_error_view(*loaded, args, session.error());
  }
  auto answer = services::daemon::bridge_order_request(config, trade_order_from_document(document),
                                                       sent_idempotency_key(args, document),
                                                       *session, *authority);
  // The draft is not written on this path, so running the same submit again finds no recorded job
  // and sends the same idempotency key.
  if (!answer) {
    return order_submit_error_view(*loaded, args, answer.error());
  }

  // A copy is changed so that document, still read by the error note and the accepted view, stays
  // as it was loaded.
  OrderDraftDocument recorded = document;
  recorded.submission = submission_of(*answer, clock.now());
  // The save does not look at job_status, so a failed job is recorded too. If the save fails, the
  // error has to carry the job id, because the draft holds no trace of it.
  if (auto saved = save_draft(path, recorded); !saved) {
    return std::unexpected(unrecorded_error(saved.error(), document, *answer));
  }
  return accepted_view(*loaded, args, *answer);
}

}  // namespace fenwold::commands::order
