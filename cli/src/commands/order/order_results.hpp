#pragma once

#include "output/alternative.hpp"
#include "commands/order/order_views.hpp"

namespace fenwold::domain {

using OrderCancel = Alternative<struct OrderCancelTag, OrderCancelView>;
using OrderView = Alternative<struct OrderViewTag, OrderGetView>;
using OrderHistory = Alternative<struct OrderHistoryTag, OrderHistoryView>;
using OrderList = Alternative<struct OrderListTag, OrderListView>;
using OrderCreate = Alternative<struct OrderCreateTag, OrderNewView>;
using OrderSubmit = Alternative<struct OrderSubmitTag, OrderSubmitView>;
using OrderSubmitWatch = Alternative<struct OrderSubmitWatchTag, OrderSubmitWatchView>;
using OrderWatch = Alternative<struct OrderWatchTag, OrderWatchView>;

using OrderResults = AlternativeList<OrderCancel, OrderView, OrderHistory, OrderList, OrderCreate,
                                     OrderSubmit, OrderSubmitWatch, OrderWatch>;

}  // namespace fenwold::domain
