#pragma once

#include <string_view>
#include <vector>

#include "commands/relay/relay_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `relay list` is rendered.
namespace fenwold::render {

template <>
struct AlternativeForm<domain::RelayList> {
  static constexpr std::string_view command_name = "relay ls";
  static Rendered render(OutputBuffer& buffer, const domain::RelayListView& view);
  static std::vector<FieldRow> details(const domain::RelayListView& view);
  static const std::vector<domain::RelayEntryView>& items(const domain::RelayListView& view) {
    return view.relays;
  }
};

}  // namespace fenwold::render
