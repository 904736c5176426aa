#pragma once

#include <concepts>
#include <string_view>

#include "commands/account/account_forms.hpp"
#include "commands/config/config_forms.hpp"
#include "commands/farm/farm_forms.hpp"
#include "commands/job/job_forms.hpp"
#include "commands/listing/listing_forms.hpp"
#include "commands/listing/listing_get_forms.hpp"
#include "commands/local/local_forms.hpp"
#include "commands/market/find_forms.hpp"
#include "commands/order/order_forms.hpp"
#include "commands/relay/relay_forms.hpp"
#include "commands/rpc/rpc_forms.hpp"
#include "commands/runtime/runtime_forms.hpp"
#include "commands/sell/sell_forms.hpp"
#include "commands/signer/signer_forms.hpp"
#include "commands/sync/sync_forms.hpp"
#include "commands/workflow/workflow_forms.hpp"
#include "output/alternative_form.hpp"
#include "output/command_output.hpp"

// Every alternative's form, for the renderers that visit a result.
namespace fenwold::output {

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
std::string_view human_command_name(const CommandOutput& output);

}  // namespace fenwold::output
