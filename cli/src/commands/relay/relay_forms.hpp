/*
 * Declares how the generic output code obtains the human text, detail rows and individual items of
 * a `relay list` result.
 */
#pragma once

#include <string_view>
#include <vector>

#include "commands/relay/relay_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `relay list` is rendered.

namespace fenwold::output {

template <>
struct AlternativeForm<commands::relay::RelayList> {
  static constexpr std::string_view command_name = "relay ls";
  static Rendered render(OutputBuffer& buffer, const commands::relay::RelayListView& view);
  static std::vector<FieldRow> details(const commands::relay::RelayListView& view);
  // Returns a reference into `view`, not a copy, so it is valid only while that view lives and
  // stays unmodified.
  static const std::vector<commands::relay::RelayEntryView>& items(
      const commands::relay::RelayListView& view) {
    return view.relays;
  }
};

}  // namespace fenwold::output
