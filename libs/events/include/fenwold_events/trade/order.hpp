#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include <fenwold/platform/json/adjacently_tagged.hpp>
#include <fenwold/platform/json/record.hpp>
#include <fenwold/platform/json/tagged_enum.hpp>
#include <fenwold/platform/json/unit_enum.hpp>
#include <fenwold_core/discount.hpp>

// The order family of trade payloads. Plain values: nothing checks the form
// of their texts or the size of their counts.
namespace fenwold_events::trade {

// One line of an order: how many of one listing bin.
struct FenwoldTradeOrderItem {
  std::string bin_id;
  std::uint32_t bin_count = 0;

  friend bool operator==(const FenwoldTradeOrderItem&,
                         const FenwoldTradeOrderItem&) = default;
};

// What a buyer orders (payload of "order_request").
struct FenwoldTradeOrder {
  std::string order_id;
  std::string listing_addr;
  std::string buyer_pubkey;
  std::string seller_pubkey;
  std::vector<FenwoldTradeOrderItem> items;
  // Absent and empty differ, and each reads back as written.
  std::optional<std::vector<fenwold_core::discount::FenwoldCoreDiscountValue>>
      discounts;

  friend bool operator==(const FenwoldTradeOrder&,
                         const FenwoldTradeOrder&) = default;
};

// The seller's answer to an order (payload of "order_response").
struct FenwoldTradeOrderResponse {
  bool accepted = false;
  std::optional<std::string> reason;

  friend bool operator==(const FenwoldTradeOrderResponse&,
                         const FenwoldTradeOrderResponse&) = default;
};

// The item at `item_index` gets `bin_count`.
struct FenwoldTradeOrderChangeBinCount {
  std::uint32_t item_index = 0;
  std::uint32_t bin_count = 0;

  friend bool operator==(const FenwoldTradeOrderChangeBinCount&,
                         const FenwoldTradeOrderChangeBinCount&) = default;
};

struct FenwoldTradeOrderChangeItemAdd {
  FenwoldTradeOrderItem item;

  friend bool operator==(const FenwoldTradeOrderChangeItemAdd&,
                         const FenwoldTradeOrderChangeItemAdd&) = default;
};

struct FenwoldTradeOrderChangeItemRemove {
  std::uint32_t item_index = 0;

  friend bool operator==(const FenwoldTradeOrderChangeItemRemove&,
                         const FenwoldTradeOrderChangeItemRemove&) = default;
};

// One proposed edit of an order's items. Nothing here applies it.
struct FenwoldTradeOrderChange
    : std::variant<FenwoldTradeOrderChangeBinCount,
                   FenwoldTradeOrderChangeItemAdd,
                   FenwoldTradeOrderChangeItemRemove> {
  using BinCount = FenwoldTradeOrderChangeBinCount;
  using ItemAdd = FenwoldTradeOrderChangeItemAdd;
  using ItemRemove = FenwoldTradeOrderChangeItemRemove;
  using variant::variant;

  friend bool operator==(const FenwoldTradeOrderChange&,
                         const FenwoldTradeOrderChange&) = default;
};

inline constexpr fenwold::platform::json::TaggedEnum<3> order_change_kinds{
    "FenwoldTradeOrderChange",
    {{fenwold::platform::json::data_variant("bin_count"),
      fenwold::platform::json::data_variant("item_add"),
      fenwold::platform::json::data_variant("item_remove")}}};

// A proposed change of an order (payload of "order_revision").
struct FenwoldTradeOrderRevision {
  std::string revision_id;
  std::vector<FenwoldTradeOrderChange> changes;

  friend bool operator==(const FenwoldTradeOrderRevision&,
                         const FenwoldTradeOrderRevision&) = default;
};

// Where an order stands in the trade workflow. Which status follows which
// is the workflow's business.
enum class FenwoldTradeOrderStatus : std::uint8_t {
  Draft,
  Validated,
  Requested,
  Questioned,
  Revised,
  Accepted,
  Declined,
  Cancelled,
  Fulfilled,
  Completed,
};

inline constexpr std::array<std::string_view, 10> order_status_names{
    "draft",    "validated", "requested", "questioned", "revised",
    "accepted", "declined",  "cancelled", "fulfilled",  "completed"};

// The enumerator names, shown in diagnostic text.
inline constexpr std::array<std::string_view, 10> order_status_identifiers{
    "Draft",    "Validated", "Requested", "Questioned", "Revised",
    "Accepted", "Declined",  "Cancelled", "Fulfilled",  "Completed"};

constexpr std::string_view identifier(FenwoldTradeOrderStatus status) {
  return order_status_identifiers[static_cast<std::size_t>(status)];
}

}  // namespace fenwold_events::trade

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeOrderItem> {
  using Item = fenwold_events::trade::FenwoldTradeOrderItem;
  static constexpr std::string_view name = "FenwoldTradeOrderItem";
  static constexpr FieldList fields{field("bin_id", &Item::bin_id),
                                    field("bin_count", &Item::bin_count)};
};

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeOrder> {
  using Order = fenwold_events::trade::FenwoldTradeOrder;
  static constexpr std::string_view name = "FenwoldTradeOrder";
  static constexpr FieldList fields{
      field("order_id", &Order::order_id),
      field("listing_addr", &Order::listing_addr),
      field("buyer_pubkey", &Order::buyer_pubkey),
      field("seller_pubkey", &Order::seller_pubkey),
      field("items", &Order::items),
      field("discounts", &Order::discounts)};
};

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeOrderResponse> {
  using Response = fenwold_events::trade::FenwoldTradeOrderResponse;
  static constexpr std::string_view name = "FenwoldTradeOrderResponse";
  static constexpr FieldList fields{field("accepted", &Response::accepted),
                                    field("reason", &Response::reason)};
};

// The data of each change: an object only, else "invalid type: {found},
// expected struct variant FenwoldTradeOrderChange::BinCount" (::ItemAdd,
// ::ItemRemove).
template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeOrderChangeBinCount> {
  using Data = fenwold_events::trade::FenwoldTradeOrderChangeBinCount;
  static constexpr std::string_view name = "FenwoldTradeOrderChange::BinCount";
  static constexpr std::string_view expecting =
      "struct variant FenwoldTradeOrderChange::BinCount";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("item_index", &Data::item_index),
                                    field("bin_count", &Data::bin_count)};
};

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeOrderChangeItemAdd> {
  using Data = fenwold_events::trade::FenwoldTradeOrderChangeItemAdd;
  static constexpr std::string_view name = "FenwoldTradeOrderChange::ItemAdd";
  static constexpr std::string_view expecting =
      "struct variant FenwoldTradeOrderChange::ItemAdd";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("item", &Data::item)};
};

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeOrderChangeItemRemove> {
  using Data = fenwold_events::trade::FenwoldTradeOrderChangeItemRemove;
  static constexpr std::string_view name = "FenwoldTradeOrderChange::ItemRemove";
  static constexpr std::string_view expecting =
      "struct variant FenwoldTradeOrderChange::ItemRemove";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("item_index", &Data::item_index)};
};

// {"kind": "bin_count" | "item_add" | "item_remove", "amount": {..}}.
template <>
struct Codec<fenwold_events::trade::FenwoldTradeOrderChange>
    : AdjacentlyTaggedCodec<fenwold_events::trade::FenwoldTradeOrderChange,
                            fenwold_events::trade::order_change_kinds> {};

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeOrderRevision> {
  using Revision = fenwold_events::trade::FenwoldTradeOrderRevision;
  static constexpr std::string_view name = "FenwoldTradeOrderRevision";
  static constexpr FieldList fields{
      field("revision_id", &Revision::revision_id),
      field("changes", &Revision::changes)};
};

// The status name as a string; also read as {"draft": null}.
template <>
struct Codec<fenwold_events::trade::FenwoldTradeOrderStatus>
    : UnitEnumCodec<fenwold_events::trade::FenwoldTradeOrderStatus,
                    fenwold_events::trade::order_status_names> {};

}  // namespace fenwold::platform::json

namespace fenwold_events::trade {

// The status named exactly `name`, else "unknown variant `{name}`,
// expected one of ..." listing the ten names.
std::expected<FenwoldTradeOrderStatus, fenwold::platform::json::DecodeError>
trade_order_status_from_name(std::string_view name);

}  // namespace fenwold_events::trade
