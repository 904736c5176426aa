#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "commands/family.hpp"
#include "commands/relay/relay_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The `relay` family: the relays this invocation would use.
namespace fenwold::commands::relay {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct RelayCommand {
  struct List {};
  std::variant<List> value{};
};

// The group record: the chosen subcommand.
struct RelayArgs {
  RelayCommand command;
};

using RelayList = output::Alternative<struct RelayListTag, RelayListView>;

using RelayResults = output::AlternativeList<RelayList>;
using RelayOutput = output::FamilyOutput<RelayResults>;
using RelayResult = output::FamilyResult<RelayResults>;

extern const Family<RelayArgs, RelayResults> family;

}  // namespace fenwold::commands::relay

// How `relay list` is rendered.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::relay::RelayList> {
  static Rendered render(OutputBuffer& buffer, const commands::relay::RelayListView& view);
  static std::vector<FieldRow> details(const commands::relay::RelayListView& view);
  static const std::vector<commands::relay::RelayEntryView>& items(
      const commands::relay::RelayListView& view) {
    return view.relays;
  }
};

}  // namespace fenwold::output
