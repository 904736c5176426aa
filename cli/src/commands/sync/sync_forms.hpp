/*
 * Maps each `sync` output alternative to its command name, its text renderer and its detail rows,
 * all resolved at compile time through template specialisation. Watch also exposes its frames as a
 * list of items.
 */
#pragma once

#include <string_view>
#include <vector>

#include "commands/sync/sync_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `sync status`, `sync pull`, `sync push` and `sync watch` are
// rendered.
namespace fenwold::output {

// A specialisation must be declared before anything would instantiate the template for that type,
// so code that renders these results needs these declarations in view.
template <>
struct AlternativeForm<commands::sync::SyncStatus> {
  static constexpr std::string_view command_name = "sync status";
  static Rendered render(OutputBuffer& buffer, const commands::sync::SyncStatusView& view);
  static std::vector<FieldRow> details(const commands::sync::SyncStatusView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sync::SyncPull> {
  static constexpr std::string_view command_name = "sync pull";
  static Rendered render(OutputBuffer& buffer, const commands::sync::SyncActionView& view);
  static std::vector<FieldRow> details(const commands::sync::SyncActionView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sync::SyncPush> {
  // Push has its own name even though it borrows the body from pull.
  static constexpr std::string_view command_name = "sync push";
  static Rendered render(OutputBuffer& buffer, const commands::sync::SyncActionView& view) {
    return AlternativeForm<commands::sync::SyncPull>::render(buffer, view);
  }
  static std::vector<FieldRow> details(const commands::sync::SyncActionView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sync::SyncWatch> {
  static constexpr std::string_view command_name = "sync watch";
  static Rendered render(OutputBuffer& buffer, const commands::sync::SyncWatchView& view);
  static std::vector<FieldRow> details(const commands::sync::SyncWatchView&) { return {}; }
  // The reference points into the view passed in, so calling this on a temporary view would leave
  // it dangling.
  static const std::vector<commands::sync::SyncWatchFrameView>& items(
      const commands::sync::SyncWatchView& view) {
    return view.frames;
  }
};

}  // namespace fenwold::output
