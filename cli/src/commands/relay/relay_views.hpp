#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "services/relay/relay_readiness.hpp"
#include "fenwold/platform/json/record.hpp"

namespace fenwold::commands::relay {

// One configured relay; also one NDJSON line of `relay list`.
struct RelayEntryView {
  std::string url{};  // as configured
  bool read = false;
  bool write = false;
};

// The relays this invocation would use and where that setting came from.
struct RelayListView {
  services::relay::RelayReadiness state{};
  std::string source{};          // e.g. "cli flags · local first"
  std::string publish_policy{};  // always "any"
  std::uint64_t count = 0;
  std::optional<std::string> reason{};  // only without relays
  std::vector<RelayEntryView> relays{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::relay

namespace fenwold::platform::json {

template <>
struct RecordSchema<commands::relay::RelayEntryView> {
  static constexpr std::string_view name = "RelayEntryView";
  static constexpr FieldList fields{
      field("url", &commands::relay::RelayEntryView::url),
      field("read", &commands::relay::RelayEntryView::read),
      field("write", &commands::relay::RelayEntryView::write),
  };
};

template <>
struct RecordSchema<commands::relay::RelayListView> {
  static constexpr std::string_view name = "RelayListView";
  static constexpr FieldList fields{
      field("state", &commands::relay::RelayListView::state),
      field("source", &commands::relay::RelayListView::source),
      field("publish_policy", &commands::relay::RelayListView::publish_policy),
      field("count", &commands::relay::RelayListView::count),
      field("reason", &commands::relay::RelayListView::reason).omit_if_absent(),
      field("relays", &commands::relay::RelayListView::relays),
      field("actions", &commands::relay::RelayListView::actions),
  };
};

}  // namespace fenwold::platform::json
