/*
 * Declares what an `order` command line parses into, what its handlers give back, and how those
 * results are turned into text. The parsed line is an OrderArgs whose variant holds one subcommand
 * with its own arguments; the handler for that subcommand returns an OrderResult carrying one
 * tagged alternative. An alternative ties a tag to a view type, and the AlternativeForm
 * specialization for it supplies the rendering and detail rows. Submit is the one subcommand with
 * two alternatives, since a watched submit returns the submit view and the watch view together.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/shared_args.hpp"
#include "commands/family.hpp"
#include "commands/order/order_views.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The `order` family: order drafts, their submission and the jobs that
// carry them.
namespace fenwold::commands::order {

// All fields are optional so that a value left out stays distinct from one given as empty or zero:
// a `bin_count` of nullopt is not the same as 0.
struct OrderNewArgs {
  std::optional<std::string> listing{};
  std::optional<std::string> listing_addr{};
  std::optional<std::string> bin_id{};
  std::optional<std::uint32_t> bin_count{};
};

struct OrderSubmitArgs {
  std::string key{};
  // A request, not a promise: the gate refuses it unless the output is human, and the handler
  // ignores it when the submit leaves no job to follow, as after a dry run.
  bool watch = false;
  std::optional<std::string> idempotency_key{};
  std::optional<std::string> signer_session_id{};
};

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct OrderCommand {
  struct Create {
    OrderNewArgs args;
  };
  struct View {
    cli::RecordKeyArgs args;
  };
  // Holds no data, but must stay its own type so that the variant and its visitor can tell it from
  // History.
  struct List {};
  struct Submit {
    OrderSubmitArgs args;
  };
  struct Watch {
    cli::WatchArgs args;
  };
  struct Cancel {
    cli::RecordKeyArgs args;
  };
  struct History {};
  // A default-constructed value holds Create, the first alternative, so an unassigned command
  // looks like `order create` without arguments. The visitor in OrderFamily::run needs an overload
  // for every alternative and does not compile without one.
  std::variant<Create, View, List, Submit, Watch, Cancel, History> value{};
};

// The group record: the chosen subcommand.
struct OrderArgs {
  OrderCommand command;
};

using OrderCancel = output::Alternative<struct OrderCancelTag, OrderCancelView>;
using OrderView = output::Alternative<struct OrderViewTag, OrderGetView>;
using OrderHistory = output::Alternative<struct OrderHistoryTag, OrderHistoryView>;
using OrderList = output::Alternative<struct OrderListTag, OrderListView>;
using OrderCreate = output::Alternative<struct OrderCreateTag, OrderNewView>;
using OrderSubmit = output::Alternative<struct OrderSubmitTag, OrderSubmitView>;
using OrderSubmitWatch = output::Alternative<struct OrderSubmitWatchTag, OrderSubmitWatchView>;
using OrderWatch = output::Alternative<struct OrderWatchTag, OrderWatchView>;

using OrderResults =
    output::AlternativeList<OrderCancel, OrderView, OrderHistory, OrderList, OrderCreate,
                            OrderSubmit, OrderSubmitWatch, OrderWatch>;
using OrderOutput = output::FamilyOutput<OrderResults>;
using OrderResult = output::FamilyResult<OrderResults>;

// A const object at namespace scope has internal linkage unless declared extern, so the file that
// defines it must see this declaration for others to link to it.
extern const Family<OrderArgs, OrderResults> family;

}  // namespace fenwold::commands::order

// How the `order` commands are rendered. The draft commands add no Details rows of
// their own beyond the lifted source lines.
namespace fenwold::output {

// The specialization has to be declared before the first use that would instantiate the template
// for this alternative.
template <>
struct AlternativeForm<commands::order::OrderCreate> {
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderNewView& view);
  static std::vector<FieldRow> details(const commands::order::OrderNewView&) { return {}; }
};

template <>
struct AlternativeForm<commands::order::OrderView> {
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderGetView& view);
  static std::vector<FieldRow> details(const commands::order::OrderGetView&) { return {}; }
};

template <>
struct AlternativeForm<commands::order::OrderList> {
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderListView& view);
  static std::vector<FieldRow> details(const commands::order::OrderListView&) { return {}; }
  // Returns a reference into `view`, so the view must outlive any use of the rows.
  static const std::vector<commands::order::OrderSummaryView>& items(
      const commands::order::OrderListView& view) {
    return view.orders;
  }
};

template <>
struct AlternativeForm<commands::order::OrderHistory> {
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderHistoryView& view);
  static std::vector<FieldRow> details(const commands::order::OrderHistoryView&) { return {}; }
  static const std::vector<commands::order::OrderHistoryEntryView>& items(
      const commands::order::OrderHistoryView& view) {
    return view.orders;
  }
};

template <>
struct AlternativeForm<commands::order::OrderCancel> {
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderCancelView& view);
  static std::vector<FieldRow> details(const commands::order::OrderCancelView&) { return {}; }
};

template <>
struct AlternativeForm<commands::order::OrderSubmit> {
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderSubmitView& view);
  // "Source", then "Signer mode", "Requested session" and "Idempotency
  // key" when not blank.
  static std::vector<FieldRow> details(const commands::order::OrderSubmitView& view);
  // "Order submitted: {id}" once the daemon has the order.
  static std::optional<std::string> quiet_line(const commands::order::OrderSubmitView& view);
};

// Carries both halves of a watched submit. Unlike OrderSubmit it has no quiet_line, and its detail
// rows are built from the combined view.
template <>
struct AlternativeForm<commands::order::OrderSubmitWatch> {
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderSubmitWatchView& view);
  static std::vector<FieldRow> details(const commands::order::OrderSubmitWatchView& view);
};

template <>
struct AlternativeForm<commands::order::OrderWatch> {
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderWatchView& view);
  static std::vector<FieldRow> details(const commands::order::OrderWatchView&) { return {}; }
  static const std::vector<commands::order::OrderWatchFrameView>& items(
      const commands::order::OrderWatchView& view) {
    return view.frames;
  }
};

}  // namespace fenwold::output
