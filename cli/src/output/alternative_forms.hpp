#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "output/command_output.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

namespace fenwold::render {

// How one result alternative is rendered, specialised per alternative:
//   command_name  the human command name, for messages and the trace block;
//   render        the family renderer of the human text;
//   details       the alternative's own Details rows (verbose and trace);
// and, only where the alternative has them:
//   items         the list written one NDJSON line per item;
//   quiet_line    the single line of quiet output, when the view has one.
template <class Alternative>
struct AlternativeForm;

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

#include "commands/job/job_forms.hpp"
#include "commands/listing/listing_forms.hpp"
#include "commands/listing/listing_get_forms.hpp"
#include "commands/local/local_forms.hpp"
#include "commands/market/find_forms.hpp"
#include "commands/order/order_forms.hpp"
#include "commands/sell/sell_forms.hpp"
#include "commands/sync/sync_forms.hpp"
#include "commands/account/account_forms.hpp"
#include "commands/signer/signer_forms.hpp"
#include "commands/rpc/rpc_forms.hpp"

namespace fenwold::render {

// The name of the command that produced the result ("relay ls").
std::string_view human_command_name(const domain::CommandOutput& output);

}  // namespace fenwold::render
