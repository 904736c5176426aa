#pragma once

#include "output/family_output.hpp"
#include "commands/order/order_views.hpp"

namespace fenwold::commands::order {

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

}  // namespace fenwold::commands::order
