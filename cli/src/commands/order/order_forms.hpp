/*
 * Supplies, for each kind of `order` result, the command name it goes by and the functions that
 * lay out its view. The functions are static, so the form is picked at compile time from the
 * alternative and keeps no state between calls. Views that hold a list also expose it through
 * items, while a plain submit adds a one-line quiet form.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/order/order_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How the `order` commands are rendered. The draft commands add no Details rows of
// their own beyond the lifted source lines.

namespace fenwold::output {

template <>
struct AlternativeForm<commands::order::OrderCreate> {
  // Points at a string literal, so the name may be kept without copying it. It uses the canonical
  // word `create`, although the view type is named after `new`.
  static constexpr std::string_view command_name = "order create";
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderNewView& view);
  static std::vector<FieldRow> details(const commands::order::OrderNewView&) { return {}; }
};

template <>
struct AlternativeForm<commands::order::OrderView> {
  static constexpr std::string_view command_name = "order view";
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderGetView& view);
  static std::vector<FieldRow> details(const commands::order::OrderGetView&) { return {}; }
};

template <>
struct AlternativeForm<commands::order::OrderList> {
  static constexpr std::string_view command_name = "order list";
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderListView& view);
  static std::vector<FieldRow> details(const commands::order::OrderListView&) { return {}; }
  // Gives access to the rows without copying them; the reference is valid only as long as the view
  // passed in.
  static const std::vector<commands::order::OrderSummaryView>& items(
      const commands::order::OrderListView& view) {
    return view.orders;
  }
};

template <>
struct AlternativeForm<commands::order::OrderHistory> {
  static constexpr std::string_view command_name = "order history";
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderHistoryView& view);
  static std::vector<FieldRow> details(const commands::order::OrderHistoryView&) { return {}; }
  // The entries belong to the view, so passing a temporary view leaves the reference dangling once
  // the full expression ends.
  static const std::vector<commands::order::OrderHistoryEntryView>& items(
      const commands::order::OrderHistoryView& view) {
    return view.orders;
  }
};

template <>
struct AlternativeForm<commands::order::OrderCancel> {
  static constexpr std::string_view command_name = "order cancel";
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderCancelView& view);
  static std::vector<FieldRow> details(const commands::order::OrderCancelView&) { return {}; }
};

template <>
struct AlternativeForm<commands::order::OrderSubmit> {
  static constexpr std::string_view command_name = "order submit";
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderSubmitView& view);
  // "Source", then "Signer mode", "Requested session" and "Idempotency
  // key" when not blank.
  static std::vector<FieldRow> details(const commands::order::OrderSubmitView& view);
  // "Order submitted: {id}" once the daemon has the order.
  static std::optional<std::string> quiet_line(const commands::order::OrderSubmitView& view);
};

template <>
struct AlternativeForm<commands::order::OrderSubmitWatch> {
  // The same name as for OrderSubmit, because watching is a flag of the submit command and not a
  // subcommand: `order submit --watch` still reports `order submit`.
  static constexpr std::string_view command_name = "order submit";
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderSubmitWatchView& view);
  static std::vector<FieldRow> details(const commands::order::OrderSubmitWatchView& view);
};

template <>
struct AlternativeForm<commands::order::OrderWatch> {
  static constexpr std::string_view command_name = "order watch";
  static Rendered render(OutputBuffer& buffer, const commands::order::OrderWatchView& view);
  static std::vector<FieldRow> details(const commands::order::OrderWatchView&) { return {}; }
  // Exposes the frames in the order the view stores them, as a reference that must not outlive the
  // view.
  static const std::vector<commands::order::OrderWatchFrameView>& items(
      const commands::order::OrderWatchView& view) {
    return view.frames;
  }
};

}  // namespace fenwold::output
