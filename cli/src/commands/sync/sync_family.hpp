/*
 * Defines what passes between the parser, the handlers and the renderer of the `sync` group.
 * Parsed arguments arrive as a variant with one alternative per subcommand; results leave as one
 * of four tagged output alternatives. Specialisations of the form template, keyed on those
 * alternatives, then turn the carried view into text.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "commands/family.hpp"
#include "commands/sync/sync_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The `sync` family: the replica's freshness against the relays.
namespace fenwold::commands::sync {

struct SyncWatchArgs {
  // Zero is what an unset count holds, and the watch handler rejects it.
  std::size_t frames = 0;
  std::uint64_t interval_ms = 0;
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct SyncCommand {
  struct Status {};
  struct Pull {};
  struct Push {};
  struct Watch {
    SyncWatchArgs args;
  };
  // Value-initialising picks the first alternative, so a default command means status; reordering
  // the list would change that.
  std::variant<Status, Pull, Push, Watch> value{};
};

// The group record: the chosen subcommand.
struct SyncArgs {
  SyncCommand command;
};

using SyncPull = output::Alternative<struct SyncPullTag, services::replica::SyncActionView>;
using SyncPush = output::Alternative<struct SyncPushTag, services::replica::SyncActionView>;
using SyncStatus = output::Alternative<struct SyncStatusTag, services::replica::SyncStatusView>;
using SyncWatch = output::Alternative<struct SyncWatchTag, SyncWatchView>;

using SyncResults = output::AlternativeList<SyncPull, SyncPush, SyncStatus, SyncWatch>;
using SyncOutput = output::FamilyOutput<SyncResults>;
using SyncResult = output::FamilyResult<SyncResults>;

extern const Family<SyncArgs, SyncResults> family;

}  // namespace fenwold::commands::sync

// How `sync status`, `sync pull`, `sync push` and `sync watch` are
// rendered.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::sync::SyncStatus> {
  static Rendered render(OutputBuffer& buffer, const services::replica::SyncStatusView& view);
  // No extra detail rows: the rendered body already carries the view's fields.
  static std::vector<FieldRow> details(const services::replica::SyncStatusView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sync::SyncPull> {
  static Rendered render(OutputBuffer& buffer, const services::replica::SyncActionView& view);
  static std::vector<FieldRow> details(const services::replica::SyncActionView&) { return {}; }
};

// Pull and push carry the same view type, and only their tags make them distinct types. Without
// the tags this specialisation would redefine the one for pull.
template <>
struct AlternativeForm<commands::sync::SyncPush> {
  static Rendered render(OutputBuffer& buffer, const services::replica::SyncActionView& view) {
    // The shared layout takes the direction from the view, so the text can still differ between
    // the two.
    return AlternativeForm<commands::sync::SyncPull>::render(buffer, view);
  }
  static std::vector<FieldRow> details(const services::replica::SyncActionView&) { return {}; }
};

template <>
struct AlternativeForm<commands::sync::SyncWatch> {
  static Rendered render(OutputBuffer& buffer, const commands::sync::SyncWatchView& view);
  static std::vector<FieldRow> details(const commands::sync::SyncWatchView&) { return {}; }
  // Returns a reference into the view rather than a copy, so the view must outlive any use of the
  // list.
  static const std::vector<commands::sync::SyncWatchFrameView>& items(
      const commands::sync::SyncWatchView& view) {
    return view.frames;
  }
};

}  // namespace fenwold::output
