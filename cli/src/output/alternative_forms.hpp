#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "output/command_output.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

namespace fenwold::render {

// How one result alternative is rendered, specialised per alternative:
//   command_name  the human command name, for messages and the trace block
//                 (or command_name_of(view), where the view decides it);
//   render        the family renderer of the human text;
//   details       the alternative's own Details rows (verbose and trace);
// and, only where the alternative has them:
//   items         the list written one NDJSON line per item;
//   quiet_line    the single line of quiet output, when the view has one;
// and, for a view whose list is written into text while the view is made
// (a list too long to hold as records):
//   streamed_list  its JSON texts (json_output.hpp), in place of items;
//   render_around_middle and cleaned_middle  the human text before and
//                 after the list and the list's cleaned text, in place of
//                 render.
template <class Alternative>
struct AlternativeForm;

}  // namespace fenwold::render

#include "commands/job/job_forms.hpp"
#include "commands/farm/farm_forms.hpp"
#include "commands/local/local_forms.hpp"
#include "commands/market/find_forms.hpp"
#include "commands/order/order_forms.hpp"
#include "commands/relay/relay_forms.hpp"
#include "commands/config/config_forms.hpp"
#include "commands/runtime/runtime_forms.hpp"
#include "commands/listing/listing_forms.hpp"
#include "commands/listing/listing_get_forms.hpp"
#include "commands/sell/sell_forms.hpp"
#include "commands/sync/sync_forms.hpp"
#include "commands/account/account_forms.hpp"
#include "commands/signer/signer_forms.hpp"
#include "commands/rpc/rpc_forms.hpp"
#include "commands/workflow/workflow_forms.hpp"

namespace fenwold::render {

template <class Alternative>
concept NamedByView = requires(const typename Alternative::view_type& view) {
  { AlternativeForm<Alternative>::command_name_of(view) } -> std::convertible_to<std::string_view>;
};

// The human command name of one alternative's result.
template <class Alternative>
std::string_view command_name_of(const Alternative& chosen) {
  if constexpr (NamedByView<Alternative>) {
    return AlternativeForm<Alternative>::command_name_of(chosen.view);
  } else {
    return AlternativeForm<Alternative>::command_name;
  }
}

// The name of the command that produced the result ("relay ls").
std::string_view human_command_name(const domain::CommandOutput& output);

}  // namespace fenwold::render
