#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"

namespace fenwold::domain {

// Whether any relay is configured; a command that needs relays is
// unconfigured without them.
enum class RelayReadiness { configured, unconfigured };
inline constexpr platform::json::EnumWords<RelayReadiness, 2> relay_readiness_words{{
    {RelayReadiness::configured, "configured"},
    {RelayReadiness::unconfigured, "unconfigured"},
}};

inline CommandOutcome outcome_of(RelayReadiness state) {
  switch (state) {
    case RelayReadiness::configured:
      return CommandOutcome::Success;
    case RelayReadiness::unconfigured:
      return CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

// One configured relay; also one NDJSON line of `relay list`.
struct RelayEntryView {
  std::string url{};  // as configured
  bool read = false;
  bool write = false;
};

// The relays this invocation would use and where that setting came from.
struct RelayListView {
  RelayReadiness state{};
  std::string source{};          // e.g. "cli flags · local first"
  std::string publish_policy{};  // always "any"
  std::uint64_t count = 0;
  std::optional<std::string> reason{};  // only without relays
  std::vector<RelayEntryView> relays{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::domain

namespace fenwold::platform::json {

template <>
struct Codec<domain::RelayReadiness>
    : WordEnumCodec<domain::RelayReadiness, domain::relay_readiness_words> {};

template <>
struct RecordSchema<domain::RelayEntryView> {
  static constexpr std::string_view name = "RelayEntryView";
  static constexpr FieldList fields{
      field("url", &domain::RelayEntryView::url),
      field("read", &domain::RelayEntryView::read),
      field("write", &domain::RelayEntryView::write),
  };
};

template <>
struct RecordSchema<domain::RelayListView> {
  static constexpr std::string_view name = "RelayListView";
  static constexpr FieldList fields{
      field("state", &domain::RelayListView::state),
      field("source", &domain::RelayListView::source),
      field("publish_policy", &domain::RelayListView::publish_policy),
      field("count", &domain::RelayListView::count),
      field("reason", &domain::RelayListView::reason).omit_if_absent(),
      field("relays", &domain::RelayListView::relays),
      field("actions", &domain::RelayListView::actions),
  };
};

}  // namespace fenwold::platform::json
