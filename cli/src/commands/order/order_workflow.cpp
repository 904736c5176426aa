/*
 * Reads what the trade workflow worker has recorded about one order and, for a wait, runs that
 * worker in this process until the order settles. The snapshot and the wait both resolve the
 * binding into a relay and two paths, then go through load_order_workflow_view, which checks that
 * the entry belongs to the draft's own request. The wait then loads the identity and drives
 * run_worker_until_settled on a local io_context. The polling learns of progress only by rereading
 * the state file. An empty optional means there is nothing to show, while a failure travels as the
 * unexpected value.
 */
#include "commands/order/order_workflow.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/control_escape.hpp"
#include "services/workflow/loopback_endpoints.hpp"
#include "services/workflow/repo_local_worker_paths.hpp"
#include "services/workflow/workflow_binding_checks.hpp"
#include "ulvo/host.hpp"
#include "ulvo/identity.hpp"

namespace fenwold::commands::order {
namespace {

namespace json = platform::json;
using Kind = WorkflowResolutionError::Kind;
using namespace std::chrono_literals;

constexpr std::string_view capability_id = "workflow.trade";
// Compared exactly, case included. Any other word keeps the wait polling, so a new final state of
// the worker must be added here or the wait runs to its time limit.
constexpr std::array<std::string_view, 3> terminal_states{"declined", "cancelled", "completed"};
constexpr auto poll_interval = 250ms;
constexpr auto time_limit = 60s;
// The spelling of time_limit used in messages; change the two together.
constexpr std::string_view time_limit_text = "60s";
// Serves twice: handed to the worker's runtime as its second look-back, and used as the margin
// that initial_lookback_secs adds before the submission.
constexpr std::uint64_t recovery_lookback = 300;
constexpr std::uint64_t longest_lookback = 86400;

std::unexpected<WorkflowResolutionError> failure(Kind kind, std::string message) {
  return std::unexpected(WorkflowResolutionError{kind, std::move(message)});
}

bool is_terminal(std::string_view state) {
  return std::ranges::find(terminal_states, state) != terminal_states.end();
}

// A member of another type reads as absent, so callers handle a number or null in the file the
// same way as a missing key.
std::optional<std::string> string_member(const json::Value& object, std::string_view key) {
  const json::Value* member = object.find(key);
  if (member == nullptr || member->if_string() == nullptr) {
    return std::nullopt;
  }
  return *member->if_string();
}

// The worker's state holds what relays and strangers sent (a competing
// request's listing address, say), so what of it a view shows is made one
// inert line here.
std::optional<std::string> inert(std::optional<std::string> said) {
  // Line feeds are escaped too, since a value with a line break could otherwise pass for further
  // lines of output.
  if (said) {
    said = platform::text::escape_control_characters(*said, platform::text::LineFeeds::Escape);
  }
  return said;
}

// Follows state.validated_listing_events, then the listing address, then event_id. A gap at any
// step gives none instead of an error, because the view can be shown without this id.
std::optional<std::string> validated_event_id(const json::Value& state,
                                              const std::optional<std::string>& listing_addr) {
  const json::Value* validated = state.find("validated_listing_events");
  if (!listing_addr || validated == nullptr || validated->if_object() == nullptr) {
    return std::nullopt;
  }
  const json::Value* entry = validated->find(*listing_addr);
  if (entry == nullptr || entry->if_object() == nullptr) {
    return std::nullopt;
  }
  return string_member(*entry, "event_id");
}

// The verifier's wording for an empty canonical relay list, and its
// scheme-strict match: the worker will connect to that very relay, so the
// configured relays must name it, scheme included.
constexpr services::workflow::CanonicalRelayRule relay_rule{
    .empty_list_message = "missing canonical localhost relay url",
    .matches = &services::workflow::is_same_loopback_relay,
};

// Only a relay that cannot be resolved is an error; every other failed
// check is a setup that does not allow verification.
Kind kind_of(services::workflow::WorkflowBindingCheck check) {
  return check == services::workflow::WorkflowBindingCheck::canonical_relay ? Kind::Error
                                                                            : Kind::Unconfigured;
}

using Observation = std::expected<std::optional<OrderWorkflowView>, std::string>;

// Stops the worker, waits for its task to end, and passes `result` on.
boost::asio::awaitable<WorkflowResult> stop_with(ulvo::UlvoHandle handle, WorkflowResult result) {
  // The stop is requested before the await; awaiting first would wait on a worker nobody had told
  // to end. The handle is taken by value so that it lives in this coroutine's frame across the
  // suspension.
  handle.stop();
  co_await handle.stopped();
  co_return result;
}

// A verdict the wait ends on: the order settled, or someone else's.
bool settles_the_wait(const OrderWorkflowView& view) {
  return view.state.own || is_terminal(output::word_of(view.state));
}

// Starts the worker on the calling coroutine's executor and polls the state file beside it. The
// parameters are taken by value because they must outlive each suspension; the clock is a
// reference, so the caller has to keep it alive until the coroutine ends.
boost::asio::awaitable<WorkflowResult> run_worker_until_settled(
    WorkflowContext context, fenwold_identity::identity::FenwoldIdentity identity,
    std::string order_id, std::optional<OwnOrderRequest> own, std::uint64_t initial_lookback,
    const platform::clock::Clock& clock) {
  auto executor = co_await boost::asio::this_coro::executor;
  // Nothing has been started yet at this point, so a state that cannot be loaded, or a relay that
  // cannot be added below, returns without a worker to stop.
  auto loaded = ulvo::features::trade_listing::state::TradeListingRuntime::load(
      context.state_path, initial_lookback, recovery_lookback);
  if (!loaded) {
    co_return failure(Kind::Unavailable,
                      fmt::format("load repo-local ulvo workflow state {}: {}",
                                  shown_path(context.state_path), loaded.error().message()));
  }
  ulvo::Ulvo host = ulvo::Ulvo::with_trade_listing_runtime(
      executor, ulvo::identity::service_keys(identity), std::move(*loaded), clock);
  if (auto added = host.client().pool().add_relay(context.relay_url); !added) {
    co_return failure(Kind::Unavailable,
                      fmt::format("attach localhost relay `{}` to workflow verifier: {}",
                                  context.relay_url, added.error().message()));
  }
  // Has to happen before start_subscriber, which takes the host by move. Without a recorded
  // submission there is no request to expect, and the worker starts without one.
  if (own) {
    host.expect_order_request(order_id, *own);
  }
  ulvo::UlvoHandle handle = co_await ulvo::start_subscriber(std::move(host));

  Observation first = load_order_workflow_view(context.state_path, order_id, own);
  if (!first) {
    co_return failure(Kind::Error, std::move(first).error());
  }
  std::optional<OrderWorkflowView> last = std::move(*first);
  // A steady clock keeps the limit independent of changes to the wall clock; the clock passed in
  // serves the worker and the look-back instead. The limit starts counting only once the
  // subscriber is up.
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  boost::asio::steady_timer timer(executor);
  while (true) {
    Observation observed = load_order_workflow_view(context.state_path, order_id, own);
    if (!observed) {
      co_return failure(Kind::Error, std::move(observed).error());
    }
    // An absent entry leaves `last` as it was, so the time-out message can still name the latest
    // state that was seen.
    if (*observed) {
      if (settles_the_wait(**observed)) {
        co_return co_await stop_with(std::move(handle), std::move(*observed));
      }
      last = std::move(*observed);
    }
    // Tested after the read, so a final state written during the last pause still counts. With
    // pauses of 250 ms the wait can run past 60 s by about one pause, plus the time the worker
    // takes to stop.
    if (std::chrono::steady_clock::now() >= deadline) {
      std::string message =
          last ? fmt::format("workflow state did not reach a terminal value within {}; last "
                             "observed workflow state was `{}`",
                             time_limit_text, output::word_of(last->state))
               : fmt::format("workflow state did not appear within {} at {}", time_limit_text,
                             shown_path(context.state_path));
      co_return co_await stop_with(std::move(handle),
                                   failure(Kind::Unavailable, std::move(message)));
    }
    // The pause must be an asynchronous wait: the worker shares this thread and makes progress
    // only while the coroutine is suspended.
    timer.expires_after(poll_interval);
    co_await timer.async_wait(boost::asio::use_awaitable);
  }
}

}  // namespace

std::expected<std::optional<WorkflowContext>, WorkflowResolutionError> resolve_workflow_context(
    const fenwold::config::RuntimeConfig& config) {
  // The first binding with this id is used; a later duplicate is ignored.
  const auto binding = std::ranges::find(config.capability_bindings, capability_id,
                                         &fenwold::config::CapabilityBindingConfig::capability_id);
  if (binding == config.capability_bindings.end()) {
    return std::nullopt;
  }
  auto relay_url = services::workflow::check_workflow_binding(config, *binding, relay_rule);
  if (!relay_url) {
    return failure(kind_of(relay_url.error().check), std::move(relay_url.error().message));
  }
  // Keep this after the binding check: repo_local_root is dereferenced here with no test of its
  // own.
  auto paths = services::workflow::resolve_repo_local_worker_paths(*config.paths.repo_local_root);
  if (!paths) {
    return failure(Kind::Error, std::move(paths).error());
  }
  return WorkflowContext{.relay_url = std::move(*relay_url),
                         .identity_path = std::move(paths->identity_path),
                         .state_path = std::move(paths->state_path)};
}

// None has a consequence further on: load_order_workflow_view then reports any entry under the
// order's id as claimed, since no request of the draft's could have started it.
std::optional<OwnOrderRequest> own_order_request(const OrderDraftDocument& document) {
  if (!document.submission || !document.submission->event_id) {
    return std::nullopt;
  }
  return OwnOrderRequest{.event_id = *document.submission->event_id,
                         .buyer_pubkey = document.order.buyer_pubkey};
}

std::string claimed_reason(std::string_view order_id) {
  return fmt::format("order `{}` was claimed by another request", order_id);
}

std::expected<std::optional<OrderWorkflowView>, std::string> load_order_workflow_view(
    const std::filesystem::path& state_path, std::string_view order_id,
    const std::optional<OwnOrderRequest>& own) {
  // Any failure to query the path counts as no record yet, so a worker that has not written its
  // file is no error. Once the query succeeds, a file that cannot be read or parsed is one.
  std::error_code status_error;
  (void)std::filesystem::status(state_path, status_error);
  if (status_error) {
    return std::nullopt;
  }
  const std::string path = shown_path(state_path);
  auto text = platform::fs::read_file(state_path);
  if (!text) {
    return std::unexpected(fmt::format("read workflow state {}: {}", path, text.error().message()));
  }
  auto document = json::parse(*text);
  if (!document) {
    return std::unexpected(
        fmt::format("parse workflow state {}: {}", path, document.error().message()));
  }
  // From here the file must have the expected shape. A missing `state` or `orders` object is an
  // error, while a missing order id only means that the worker has not taken the order.
  const json::Value* state = document->find("state");
  if (state == nullptr || state->if_object() == nullptr) {
    return std::unexpected(
        fmt::format("workflow state {} did not include top-level `state` object", path));
  }
  const json::Value* orders = state->find("orders");
  if (orders == nullptr || orders->if_object() == nullptr) {
    return std::unexpected(fmt::format("workflow state {} did not include `state.orders`", path));
  }
  const json::Value* entry = orders->find(order_id);
  if (entry == nullptr) {
    return std::nullopt;
  }
  if (entry->if_object() == nullptr) {
    return std::unexpected(
        fmt::format("workflow state {} stored `state.orders.{}` as a non-object", path, order_id));
  }
  // Required even for an entry that turns out to be someone else's: the check comes before the
  // ownership test, so a claimed entry without a status is an error and not a claimed view.
  std::optional<std::string> status = string_member(*entry, "status");
  if (!status) {
    return std::unexpected(fmt::format(
        "workflow state {} did not include `status` for order `{}`", path, order_id));
  }
  std::optional<std::string> listing_addr = string_member(*entry, "listing_addr");
  // Left optional on purpose. An absent root compares unequal to the expected event id, so an
  // entry that does not say who started it is treated as claimed.
  std::optional<std::string> root = string_member(*entry, "root_event_id");
  // The worker keeps the first request it took for an id; whoever read the
  // buyer's request on a relay can send one first.
  if (!own || root != own->event_id || string_member(*entry, "buyer_pubkey") != own->buyer_pubkey) {
    // The entry's status is left out, so another buyer's "completed" can't be shown as this
    // order's outcome.
    return OrderWorkflowView{.state = OrderWorkflowState::error,
                             .source = std::string(workflow_source),
                             .order_id = std::string(order_id),
                             .listing_addr = inert(std::move(listing_addr)),
                             .root_event_id = inert(std::move(root)),
                             .reason = claimed_reason(order_id)};
  }
  // Looked up before listing_addr is moved and escaped below, because the raw address is the key
  // in the worker's map.
  std::optional<std::string> validated = validated_event_id(*state, listing_addr);
  return OrderWorkflowView{.state = OrderWorkflowStatus::of_word(*inert(std::move(status))),
                           .source = std::string(workflow_source),
                           .order_id = std::string(order_id),
                           .listing_addr = inert(std::move(listing_addr)),
                           .validated_listing_event_id = inert(std::move(validated)),
                           .root_event_id = inert(std::move(root)),
                           .last_event_id = inert(string_member(*entry, "last_event_id"))};
}

// An empty result covers three cases: no binding, no state file, and no entry for the order. The
// identity is not loaded, so a snapshot works without one.
WorkflowResult resolve_order_workflow_snapshot(const fenwold::config::RuntimeConfig& config,
                                               const OrderDraftDocument& document) {
  auto context = resolve_workflow_context(config);
  FENWOLD_TRY(context);
  if (!*context) {
    return std::nullopt;
  }
  auto view = load_order_workflow_view((*context)->state_path, document.order.order_id,
                                       own_order_request(document));
  if (!view) {
    return failure(Kind::Error, std::move(view).error());
  }
  return std::move(*view);
}

// Adds the 300 s margin to the submission's age and caps the sum at 86400. Submitted at 1000 with
// now at 1100, the age is 100 and the result 400. An age of 172800 is first cut to 86100, which
// gives 86400. Without a submission time the full day is used.
std::uint64_t initial_lookback_secs(const OrderDraftDocument& document, std::uint64_t now) {
  if (!document.submission || !document.submission->submitted_at_unix) {
    return longest_lookback;
  }
  const std::uint64_t submitted = *document.submission->submitted_at_unix;
  // Guards the unsigned subtraction below: a submission time ahead of the clock would wrap to a
  // huge age and yield a whole day instead of the margin alone.
  if (now <= submitted) {
    return recovery_lookback;
  }
  // min(since + 300, 86400) without overflow.
  const std::uint64_t since = now - submitted;
  return std::min(since, longest_lookback - recovery_lookback) + recovery_lookback;
}

WorkflowResult wait_for_order_workflow_truth(const fenwold::config::RuntimeConfig& config,
                                             const platform::clock::Clock& clock,
                                             const OrderDraftDocument& document) {
  auto context = resolve_workflow_context(config);
  FENWOLD_TRY(context);
  if (!*context) {
    return std::nullopt;
  }
  const std::string& order_id = document.order.order_id;
  const std::optional<OwnOrderRequest> own = own_order_request(document);
  auto known = load_order_workflow_view((*context)->state_path, order_id, own);
  if (!known) {
    return failure(Kind::Error, std::move(known).error());
  }
  // An order already settled, or claimed by another request, is answered from the file, with no
  // need for an identity or a relay connection.
  if (*known && settles_the_wait(**known)) {
    return std::move(*known);
  }
  auto identity = ulvo::identity::load_service_identity((*context)->identity_path, false);
  if (!identity) {
    return failure(Kind::Unconfigured,
                   fmt::format("workflow verification requires repo-local ulvo identity at {}: {}",
                               shown_path((*context)->identity_path), identity.error().message()));
  }
  // The worker and the polling share one thread; tearing the context down
  // ends a worker task that was not stopped.
  const std::uint64_t now = platform::clock::unix_seconds(clock.now());
  boost::asio::io_context io;
  // The outer optional means "not finished yet". A finished wait may itself hold an empty view or
  // a failure, so neither could serve as the loop's signal.
  std::optional<WorkflowResult> result;
  boost::asio::co_spawn(
      io,
      run_worker_until_settled(std::move(**context), std::move(*identity), order_id, own,
                               initial_lookback_secs(document, now), clock),
      [&result](std::exception_ptr thrown, WorkflowResult outcome) {
        // When the coroutine throws, the outcome is only a default-constructed value, which would
        // read as an empty view; the exception has to be looked at first.
        result = thrown ? failure(Kind::Error, "workflow verifier stopped unexpectedly")
                        : std::move(outcome);
      });
  // Runs one handler at a time so the loop ends as soon as the result is set; io.run() would go on
  // until all remaining work was done. A return of 0 means the context ran out of work, which the
  // check below turns into an error.
  while (!result && io.run_one() > 0) {
  }
  if (!result) {
    return failure(Kind::Error, "workflow verifier stopped unexpectedly");
  }
  return std::move(*result);
}

}  // namespace fenwold::commands::order
