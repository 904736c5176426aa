#pragma once

#include <expected>
#include <string_view>

#include "commands/family_row.hpp"
#include "commands/order/order_command.hpp"
#include "commands/order/order_forms.hpp"
#include "commands/order/order_results.hpp"
#include "output/runtime_error.hpp"

namespace fenwold::config {
struct OutputConfig;
}  // namespace fenwold::config

// The `order` family's row of the command spine.
namespace fenwold::commands::order {

struct OrderFamily {
  static constexpr std::string_view word = "order";
  using Args = OrderArgs;
  using Results = OrderResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<OrderArgs> rows;
  static output::FamilyResult<Results> run(const OrderArgs& args, const RunContext& context);
  // `order submit --watch` follows the job on the terminal: human output
  // only.
  static std::expected<void, output::RuntimeError> check_output(
      const OrderArgs& args, const fenwold::config::OutputConfig& output);
};

}  // namespace fenwold::commands::order
