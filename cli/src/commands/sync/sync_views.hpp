/*
 * Defines what one run of `sync watch` reports, and the JSON keys and field order it is rendered
 * with. The outer view holds its samples as a vector of frame views, so its schema relies on the
 * frame's own schema to describe each element. Struct and schema are kept in step by hand: a new
 * member stays out of the JSON until it has a field entry too.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "services/replica/sync_views.hpp"

namespace fenwold::commands::sync {

// One sample of `sync watch`; also its NDJSON line.
struct SyncWatchFrameView {
  std::uint64_t sequence = 0;  // from 1
  std::uint64_t observed_at = 0;
  services::replica::SyncState state{};
  std::uint64_t relay_count = 0;
  services::replica::SyncFreshnessView freshness{};
  services::replica::SyncQueueView queue{};
};

struct SyncWatchView {
  services::replica::SyncState state{};  // of the last sample
  std::string source{};
  std::uint64_t interval_ms = 0;
  std::vector<SyncWatchFrameView> frames{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::sync

namespace fenwold::platform::json {

template <>
struct RecordSchema<commands::sync::SyncWatchFrameView> {
  using View = commands::sync::SyncWatchFrameView;
  static constexpr std::string_view name = "SyncWatchFrameView";
  // The strings are the keys that readers of the JSON see, so renaming a member leaves the output
  // alone while editing a string changes it.
  static constexpr FieldList fields{
      field("sequence", &View::sequence), field("observed_at", &View::observed_at),
      field("state", &View::state),       field("relay_count", &View::relay_count),
      field("freshness", &View::freshness), field("queue", &View::queue)};
};

template <>
struct RecordSchema<commands::sync::SyncWatchView> {
  using View = commands::sync::SyncWatchView;
  static constexpr std::string_view name = "SyncWatchView";
  // Of these six fields just `reason` is marked to be left out when it holds no value.
  static constexpr FieldList fields{
      field("state", &View::state),   field("source", &View::source),
      field("interval_ms", &View::interval_ms), field("frames", &View::frames),
      field("reason", &View::reason).omit_if_absent(), field("actions", &View::actions)};
};

}  // namespace fenwold::platform::json
