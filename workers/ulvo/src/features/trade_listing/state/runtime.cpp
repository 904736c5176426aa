/*
 * Holds the trade listing state in memory and saves it as a JSON file. Loading checks the path,
 * takes an exclusive lock and only then reads the file, so two workers do not share one state.
 * While running, handlers change the shared state under its mutex, processed events move a time
 * cursor, and persist writes the whole state out. After a restart, the cursor decides how far back
 * the recovery filter reaches.
 */
#include "ulvo/features/trade_listing/state/runtime.hpp"

#include <fenwold/platform/fs/read.hpp>
#include <fenwold/platform/fs/write.hpp>
#include <fenwold/platform/text/utf8.hpp>
#include <fmt/format.h>

#include "fenwold/platform/result/try.hpp"
#include "ulvo/features/trade_listing/state/state_json.hpp"

namespace ulvo::features::trade_listing::state {

namespace fs = fenwold::platform::fs;
namespace nostr = fenwold::platform::nostr;

namespace {

constexpr mode_t state_directory_mode = 0777;  // less the umask

// A bare file name has no parent, so there is nothing to create.
std::expected<void, TradeListingRuntimeError> create_parent(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) {
    return {};
  }
  if (auto created = fs::create_directories(parent, state_directory_mode); !created) {
    return std::unexpected(TradeListingRuntimeError::io(created.error().message()));
  }
  return {};
}

// Unsigned subtraction would wrap to a huge number; here 200 less 300 gives 0.
std::uint64_t minus_or_zero(std::uint64_t from, std::uint64_t amount) {
  return amount > from ? 0 : from - amount;
}

}  // namespace

TradeListingRuntimeError TradeListingRuntimeError::invalid_state_path(
    const std::filesystem::path& path) {
  return {Kind::InvalidStatePath, fenwold::platform::text::to_lossy_utf8(path.native())};
}

TradeListingRuntimeError TradeListingRuntimeError::unsupported_state_version(
    std::uint32_t version) {
  return {Kind::UnsupportedStateVersion, std::to_string(version)};
}

TradeListingRuntimeError TradeListingRuntimeError::io(std::string cause) {
  return {Kind::Io, std::move(cause)};
}

TradeListingRuntimeError TradeListingRuntimeError::json(std::string cause) {
  return {Kind::Json, std::move(cause)};
}

TradeListingRuntimeError TradeListingRuntimeError::state_in_use(
    const std::filesystem::path& lock_path) {
  return {Kind::StateInUse, fenwold::platform::text::to_lossy_utf8(lock_path.native())};
}

std::string TradeListingRuntimeError::message() const {
  switch (kind_) {
    case Kind::InvalidStatePath:
      return "invalid trade listing state path: " + detail_;
    case Kind::UnsupportedStateVersion:
      return "unsupported trade listing state version: " + detail_;
    case Kind::Io:
      return "trade listing state io error: " + detail_;
    case Kind::Json:
      return "trade listing state json error: " + detail_;
    case Kind::StateInUse:
      return "trade listing state is in use by another worker: " + detail_;
  }
  return detail_;
}

// Only these two kinds carry the text of an underlying error; for the others the detail is a path
// or a version number.
std::optional<std::string> TradeListingRuntimeError::cause() const {
  if (kind_ == Kind::Io || kind_ == Kind::Json) {
    return detail_;
  }
  return std::nullopt;
}

std::expected<void, TradeListingRuntimeError> check_state_path(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  // The last component must name a file: "state/" has an empty one, and "." and ".." are
  // directories.
  if (name.empty() || name == "." || name == "..") {
    return std::unexpected(TradeListingRuntimeError::invalid_state_path(path));
  }
  return {};
}

// Limits a time from the future to the present: created_at 500 at now 400 gives 400. Otherwise one
// wrongly dated event could push the cursor ahead, and recovery would start after events not yet
// handled.
std::uint32_t cursor_time(std::uint32_t created_at, nostr::Timestamp now) {
  return created_at > now ? static_cast<std::uint32_t>(std::min<nostr::Timestamp>(now, UINT32_MAX))
                          : created_at;
}

std::expected<std::shared_ptr<TradeListingStatePersistence>, TradeListingRuntimeError>
TradeListingStatePersistence::open(std::filesystem::path state_path) {
  FENWOLD_TRY(check_state_path(state_path));
  FENWOLD_TRY(create_parent(state_path));
  const std::filesystem::path lock_path = fs::lock_path_for(state_path);
  auto lock = fs::try_lock_exclusive(lock_path);
  if (!lock) {
    return std::unexpected(TradeListingRuntimeError::io(
        fmt::format("cannot lock {}: {}", lock_path.string(), lock.error().message())));
  }
  // The outer result tells whether the lock could be tried, the inner one whether it was obtained;
  // an empty inner value means another holder has it.
  if (!*lock) {
    return std::unexpected(TradeListingRuntimeError::state_in_use(lock_path));
  }
  // The lock moves into the returned object and so stays held along with it.
  return std::shared_ptr<TradeListingStatePersistence>(
      new TradeListingStatePersistence(std::move(state_path), std::move(**lock)));
}

std::expected<TradeListingState, TradeListingRuntimeError> TradeListingStatePersistence::load()
    const {
  std::error_code status_error;
  const bool exists = std::filesystem::exists(state_path_, status_error);
  if (status_error) {
    return std::unexpected(TradeListingRuntimeError::io(status_error.message()));
  }
  // No file is the normal first start and yields an empty state. A failed lookup was reported
  // above, so it is not mistaken for a fresh start.
  if (!exists) {
    return TradeListingState{};
  }
  auto text = fs::read_file(state_path_);
  if (!text) {
    return std::unexpected(TradeListingRuntimeError::io(text.error().message()));
  }
  if (!fenwold::platform::text::is_valid_utf8(*text)) {
    return std::unexpected(TradeListingRuntimeError::io("stream did not contain valid UTF-8"));
  }
  auto persisted = decode_state_file(*text);
  if (!persisted) {
    return std::unexpected(TradeListingRuntimeError::json(persisted.error().message()));
  }
  // Compared only after decoding, so a file of another version whose shape does not decode is
  // reported as a JSON error instead.
  if (persisted->version != state_file_version) {
    return std::unexpected(TradeListingRuntimeError::unsupported_state_version(persisted->version));
  }
  return std::move(persisted->state);
}

std::expected<void, TradeListingRuntimeError> TradeListingStatePersistence::write(
    std::string_view bytes) const {
  // The directory was created in open but may have been removed since, so it is ensured again for
  // each write.
  if (auto created = create_parent(state_path_); !created) {
    return created;
  }
  if (auto written = fs::write_file_atomic(state_path_, bytes); !written) {
    return std::unexpected(TradeListingRuntimeError::io(written.error().message()));
  }
  return {};
}

std::expected<TradeListingRuntime, TradeListingRuntimeError> TradeListingRuntime::load(
    std::filesystem::path state_path, std::uint64_t initial_lookback_secs,
    std::uint64_t recovery_lookback_secs) {
  // The path is copied here because the runtime takes it over below. Opening comes first so that
  // the file is read under the lock.
  auto persistence = TradeListingStatePersistence::open(state_path);
  FENWOLD_TRY(persistence);
  auto state = (*persistence)->load();
  FENWOLD_TRY(state);
  return TradeListingRuntime{std::move(state_path), initial_lookback_secs,
                             recovery_lookback_secs,
                             std::make_shared<SharedTradeListingState>(std::move(*state)),
                             std::move(*persistence)};
}

nostr::Filter TradeListingRuntime::recovery_filter_at(std::span<const nostr::Kind> kinds,
                                                      nostr::Timestamp now) const {
  const std::optional<std::uint32_t> last = state->lock()->last_event_created_at;
  nostr::Filter filter;
  filter.kinds.assign(kinds.begin(), kinds.end());
  // With the last event at 1000 and a recovery lookback of 300, since is 700. Without a cursor,
  // the initial lookback counts back from now. The overlap can bring back events already handled.
  filter.since = last ? minus_or_zero(*last, recovery_lookback_secs)
                      : minus_or_zero(now, initial_lookback_secs);
  return filter;
}

// Changes memory only; PersistSchedule uses this to save several events with one write.
void TradeListingRuntime::record_processed_event_at(std::uint32_t created_at,
                                                    nostr::Timestamp now) {
  state->lock()->observe_event_created_at(cursor_time(created_at, now));
}

// If the write fails, the cursor in memory has still moved, and a later persist will include it.
std::expected<void, TradeListingRuntimeError> TradeListingRuntime::mark_processed_event_at(
    std::uint32_t created_at, nostr::Timestamp now) {
  record_processed_event_at(created_at, now);
  return persist();
}

std::expected<void, TradeListingRuntimeError> TradeListingRuntime::persist() {
  // Encoded under the lock, so the state is read once and not copied;
  // written once the lock is released.
  const std::string bytes = encode_state_file(state_file_version, *state->lock());
  return persistence->write(bytes);
}

}  // namespace ulvo::features::trade_listing::state
