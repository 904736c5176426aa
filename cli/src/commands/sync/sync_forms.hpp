#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "commands/market/market_results.hpp"
#include "commands/sync/sync_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `sync status`, `sync pull`, `sync push`, `sync watch` and `market
// update` are rendered.
namespace fenwold::render {

template <>
struct AlternativeForm<domain::SyncStatus> {
  static constexpr std::string_view command_name = "sync status";
  static Rendered render(OutputBuffer& buffer, const domain::SyncStatusView& view);
  static std::vector<FieldRow> details(const domain::SyncStatusView&) { return {}; }
};

template <>
struct AlternativeForm<domain::SyncPull> {
  static constexpr std::string_view command_name = "sync pull";
  static Rendered render(OutputBuffer& buffer, const domain::SyncActionView& view);
  static std::vector<FieldRow> details(const domain::SyncActionView&) { return {}; }
};

template <>
struct AlternativeForm<domain::SyncPush> {
  static constexpr std::string_view command_name = "sync push";
  static Rendered render(OutputBuffer& buffer, const domain::SyncActionView& view) {
    return AlternativeForm<domain::SyncPull>::render(buffer, view);
  }
  static std::vector<FieldRow> details(const domain::SyncActionView&) { return {}; }
};

template <>
struct AlternativeForm<domain::MarketUpdate> {
  static constexpr std::string_view command_name = "market update";
  static Rendered render(OutputBuffer& buffer, const domain::SyncActionView& view);
  static std::vector<FieldRow> details(const domain::SyncActionView&) { return {}; }
};

template <>
struct AlternativeForm<domain::SyncWatch> {
  static constexpr std::string_view command_name = "sync watch";
  static Rendered render(OutputBuffer& buffer, const domain::SyncWatchView& view);
  static std::vector<FieldRow> details(const domain::SyncWatchView&) { return {}; }
  static const std::vector<domain::SyncWatchFrameView>& items(const domain::SyncWatchView& view) {
    return view.frames;
  }
};

}  // namespace fenwold::render
