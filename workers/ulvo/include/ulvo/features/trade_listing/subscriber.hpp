#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <fenwold/platform/clock/clock.hpp>
#include <fenwold/platform/nostr/event.hpp>
#include <fenwold/platform/nostr/notification.hpp>
#include <fenwold_nostr/client.hpp>
#include <fenwold_runtime/backoff.hpp>

#include "ulvo/error.hpp"
#include "ulvo/features/trade_listing/handlers/dvm/expected_requests.hpp"
#include "ulvo/features/trade_listing/state/runtime.hpp"
#include "ulvo/watch.hpp"

// One subscription run of the worker over listing and trade kinds.
namespace ulvo::features::trade_listing::subscriber {

inline constexpr std::array<std::uint32_t, 17> subscribed_kinds{
    30402, 30403, 5321, 6321, 3422, 3423, 3424, 3425, 3426,
    3427,  3428,  3429, 3430, 3431, 3432, 3433, 3434};

// How long stored events are held for the relays' end-of-stored-events
// before they are handled anyway (a relay that never answers must not
// keep the others' events waiting).
inline constexpr std::chrono::seconds stored_events_hold_limit{10};

// At most this many stored events, of about this many bytes together, are
// held; past either, they are handled as at the time limit. No more than
// the notification stream remembers, so a copy of a held event never takes
// a place in the stream's queue.
inline constexpr std::size_t held_events_limit = 4096;
static_assert(held_events_limit <= fenwold::platform::nostr::remembered_event_ids);
inline constexpr std::size_t held_bytes_limit = 16 * 1024 * 1024;

// How long a trade message waits for the message its chain names when
// that one was not handled yet, and how many may wait at once.
inline constexpr std::chrono::seconds chain_wait_limit{5};
inline constexpr std::size_t chain_waiting_limit = 64;

// How long a relay that closed the subscription waits before it is sent
// again: 500 ms, doubling up to 30 s while it keeps closing it before its
// end of stored events.
inline constexpr fenwold_runtime::backoff::BackoffConfig resubscribe_backoff{500, 30000, 0, 2};

// Live events reach the state file at most this long after being handled,
// and the file is written at most once per this interval for them.
inline constexpr std::chrono::milliseconds live_write_interval{250};

// Subscribes from the runtime's recovery point and handles every event
// until `stop` changes (success) or the notification stream closes or an
// event cannot be recorded (the error). The stored events of the run are
// held until every relay has sent its end of stored events (see
// StoredEvents for the other ends of the hold) and handled in chain order
// (in_chain_order), so a reply never comes before its request; later
// events are handled as they arrive. A trade message whose chain names a
// message not yet handled (a live one, or one the hold ended before)
// waits for it (see ChainWaits) and is handled right after it, or, when it
// never comes, alone; waits still open at the run's end are neither
// handled nor recorded, and each is logged as set aside, as are stored
// events a stop came before. When the stream has lost
// notifications because the run fell behind, the run logs how many and
// subscribes again from the recovery point it started from. A relay that
// closes the subscription is logged with its reason and sent the
// subscription again, from the recovery point of the state at that time,
// after a back-off (resubscribe_backoff). Handled events are
// recorded in the state and written to the state file in batches (see
// state::PersistSchedule): once after the stored events, at most every
// live_write_interval for live ones, and whenever the run ends. However the
// run ends, its subscription is closed on every relay. The recovery point
// and the cursor are dated by `clock`. Order requests are checked against
// `expected` (handle_order_request).
boost::asio::awaitable<std::expected<void, UlvoError>> subscriber(
    fenwold_nostr::client::FenwoldNostrClient client, state::TradeListingRuntime runtime,
    const fenwold::platform::clock::Clock& clock,
    const handlers::dvm::ExpectedOrderRequests& expected, watch::WatchReceiver stop);

// An event's created_at as recorded: seconds, at most 4294967295.
std::uint32_t clamped_created_at(fenwold::platform::nostr::Timestamp created_at);

}  // namespace ulvo::features::trade_listing::subscriber
