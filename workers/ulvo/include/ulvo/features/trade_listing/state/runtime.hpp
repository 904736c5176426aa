#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <fenwold/platform/fs/lock.hpp>
#include <fenwold/platform/nostr/event.hpp>
#include <fenwold/platform/nostr/filter.hpp>

#include "ulvo/features/trade_listing/state/state.hpp"

namespace ulvo::features::trade_listing::state {

// Why the state could not be loaded or written.
class TradeListingRuntimeError {
 public:
  enum class Kind { InvalidStatePath, UnsupportedStateVersion, Io, Json, StateInUse };

  static TradeListingRuntimeError invalid_state_path(const std::filesystem::path& path);
  static TradeListingRuntimeError unsupported_state_version(std::uint32_t version);
  // `cause` is the operating system's text.
  static TradeListingRuntimeError io(std::string cause);
  // `cause` is the JSON reader's or writer's text.
  static TradeListingRuntimeError json(std::string cause);
  // Another worker holds the lock of `lock_path`.
  static TradeListingRuntimeError state_in_use(const std::filesystem::path& lock_path);

  Kind kind() const { return kind_; }
  // "invalid trade listing state path: {}", "unsupported trade listing
  // state version: {}", "trade listing state io error: {}", "trade listing
  // state json error: {}" or "trade listing state is in use by another
  // worker: {lock path}".
  std::string message() const;
  // The wrapped error's text, for Io and Json.
  std::optional<std::string> cause() const;

 private:
  TradeListingRuntimeError(Kind kind, std::string detail)
      : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;
};

// The live state behind its one lock. Every section that holds the lock is
// synchronous: nobody awaits while holding it.
class SharedTradeListingState {
 public:
  class Guard {
   public:
    Guard(std::mutex& mutex, TradeListingState& state) : lock_(mutex), state_(state) {}
    TradeListingState* operator->() { return &state_; }
    TradeListingState& operator*() { return state_; }

   private:
    std::unique_lock<std::mutex> lock_;
    TradeListingState& state_;
  };

  explicit SharedTradeListingState(TradeListingState state) : state_(std::move(state)) {}

  Guard lock() { return Guard(mutex_, state_); }

 private:
  std::mutex mutex_;
  TradeListingState state_;
};

// The state file's keeper. It holds the exclusive lock on the file's
// sibling "{state file}.lock" from load until the last runtime copy is
// gone, so a second worker on the same file fails at load instead of
// interleaving its writes.
class TradeListingStatePersistence {
 public:
  // Takes the lock without waiting: StateInUse when another holder has it.
  // Creates the state file's folder and the lock file, nothing else.
  static std::expected<std::shared_ptr<TradeListingStatePersistence>, TradeListingRuntimeError>
  open(std::filesystem::path state_path);

  TradeListingStatePersistence(const TradeListingStatePersistence&) = delete;
  TradeListingStatePersistence& operator=(const TradeListingStatePersistence&) = delete;

  const std::filesystem::path& state_path() const { return state_path_; }

  // The state in the file, or the empty state when there is none.
  std::expected<TradeListingState, TradeListingRuntimeError> load() const;
  // Replaces the file whole with `bytes`, an encoded state: a temporary
  // sibling is written and flushed, renamed over the file, and the folder
  // flushed, so a crash leaves the old or the new file, never a part of one.
  std::expected<void, TradeListingRuntimeError> write(std::string_view bytes) const;

 private:
  TradeListingStatePersistence(std::filesystem::path state_path,
                               fenwold::platform::fs::ExclusiveFileLock lock)
      : state_path_(std::move(state_path)), lock_(std::move(lock)) {}

  std::filesystem::path state_path_;
  fenwold::platform::fs::ExclusiveFileLock lock_;
};

// Fails with InvalidStatePath unless the path's last component is a plain
// name (not empty, not the root, not "." or "..").
std::expected<void, TradeListingRuntimeError> check_state_path(const std::filesystem::path& path);

// The time folded into the cursor for an event created at `created_at`
// when recorded at `now`: never later than `now`, so one event dated in the
// future cannot move the next subscription's lower bound past every real
// event.
std::uint32_t cursor_time(std::uint32_t created_at, fenwold::platform::nostr::Timestamp now);

// The owner of the worker state. Copies share the state and the keeper.
struct TradeListingRuntime {
  std::filesystem::path state_path;
  std::uint64_t initial_lookback_secs = 0;   // read back from now while nothing was recorded
  std::uint64_t recovery_lookback_secs = 0;  // read back from the last recorded event
  std::shared_ptr<SharedTradeListingState> state;
  std::shared_ptr<TradeListingStatePersistence> persistence;

  // Locks the file and reads it (the empty state when it does not exist).
  // Failures: InvalidStatePath, StateInUse, Io (also for a file that is not
  // UTF-8), Json (before the version is looked at), UnsupportedStateVersion.
  static std::expected<TradeListingRuntime, TradeListingRuntimeError> load(
      std::filesystem::path state_path, std::uint64_t initial_lookback_secs,
      std::uint64_t recovery_lookback_secs);

  // The kinds with a lower bound: the last recorded time less the recovery
  // look-back, or else `now` less the initial look-back; never below 0.
  fenwold::platform::nostr::Filter recovery_filter_at(
      std::span<const fenwold::platform::nostr::Kind> kinds,
      fenwold::platform::nostr::Timestamp now) const;

  // Folds the event's time (see cursor_time) into the state; the file is
  // not written.
  void record_processed_event_at(std::uint32_t created_at,
                                 fenwold::platform::nostr::Timestamp now);

  // Records the event as above and writes the whole state to the file.
  std::expected<void, TradeListingRuntimeError> mark_processed_event_at(
      std::uint32_t created_at, fenwold::platform::nostr::Timestamp now);

  // Writes the current state; the lock is not held while writing.
  std::expected<void, TradeListingRuntimeError> persist();
};

}  // namespace ulvo::features::trade_listing::state
