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
namespace fenwold::render {

template <>
struct AlternativeForm<domain::OrderCreate> {
  static constexpr std::string_view command_name = "order create";
  static Rendered render(OutputBuffer& buffer, const domain::OrderNewView& view);
  static std::vector<FieldRow> details(const domain::OrderNewView&) { return {}; }
};

template <>
struct AlternativeForm<domain::OrderView> {
  static constexpr std::string_view command_name = "order view";
  static Rendered render(OutputBuffer& buffer, const domain::OrderGetView& view);
  static std::vector<FieldRow> details(const domain::OrderGetView&) { return {}; }
};

template <>
struct AlternativeForm<domain::OrderList> {
  static constexpr std::string_view command_name = "order list";
  static Rendered render(OutputBuffer& buffer, const domain::OrderListView& view);
  static std::vector<FieldRow> details(const domain::OrderListView&) { return {}; }
  static const std::vector<domain::OrderSummaryView>& items(const domain::OrderListView& view) {
    return view.orders;
  }
};

template <>
struct AlternativeForm<domain::OrderHistory> {
  static constexpr std::string_view command_name = "order history";
  static Rendered render(OutputBuffer& buffer, const domain::OrderHistoryView& view);
  static std::vector<FieldRow> details(const domain::OrderHistoryView&) { return {}; }
  static const std::vector<domain::OrderHistoryEntryView>& items(
      const domain::OrderHistoryView& view) {
    return view.orders;
  }
};

template <>
struct AlternativeForm<domain::OrderCancel> {
  static constexpr std::string_view command_name = "order cancel";
  static Rendered render(OutputBuffer& buffer, const domain::OrderCancelView& view);
  static std::vector<FieldRow> details(const domain::OrderCancelView&) { return {}; }
};

template <>
struct AlternativeForm<domain::OrderSubmit> {
  static constexpr std::string_view command_name = "order submit";
  static Rendered render(OutputBuffer& buffer, const domain::OrderSubmitView& view);
  // "Source", then "Signer mode", "Requested session" and "Idempotency
  // key" when not blank.
  static std::vector<FieldRow> details(const domain::OrderSubmitView& view);
  // "Order submitted: {id}" once the daemon has the order.
  static std::optional<std::string> quiet_line(const domain::OrderSubmitView& view);
};

template <>
struct AlternativeForm<domain::OrderSubmitWatch> {
  static constexpr std::string_view command_name = "order submit";
  static Rendered render(OutputBuffer& buffer, const domain::OrderSubmitWatchView& view);
  static std::vector<FieldRow> details(const domain::OrderSubmitWatchView& view);
};

template <>
struct AlternativeForm<domain::OrderWatch> {
  static constexpr std::string_view command_name = "order watch";
  static Rendered render(OutputBuffer& buffer, const domain::OrderWatchView& view);
  static std::vector<FieldRow> details(const domain::OrderWatchView&) { return {}; }
  static const std::vector<domain::OrderWatchFrameView>& items(
      const domain::OrderWatchView& view) {
    return view.frames;
  }
};

}  // namespace fenwold::render
