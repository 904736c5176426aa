#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include <fenwold/platform/json/adjacently_tagged.hpp>
#include <fenwold/platform/json/record.hpp>
#include <fenwold/platform/json/tagged_enum.hpp>

namespace fenwold_events::trade {

// How fulfilment of an order stands, as the seller reports it.
enum class FenwoldTradeFulfillmentStatus : std::uint8_t {
  Preparing,
  Shipped,
  ReadyForPickup,
  Delivered,
  Cancelled,
};

inline constexpr fenwold::platform::json::TaggedEnum<5> fulfillment_status_kinds{
    "FenwoldTradeFulfillmentStatus",
    {{fenwold::platform::json::unit_variant("preparing", "Preparing"),
      fenwold::platform::json::unit_variant("shipped", "Shipped"),
      fenwold::platform::json::unit_variant("ready_for_pickup", "ReadyForPickup"),
      fenwold::platform::json::unit_variant("delivered", "Delivered"),
      fenwold::platform::json::unit_variant("cancelled", "Cancelled")}}};

// The seller's fulfilment report ("fulfillment_update").
struct FenwoldTradeFulfillmentUpdate {
  FenwoldTradeFulfillmentStatus status = FenwoldTradeFulfillmentStatus::Preparing;

  friend bool operator==(const FenwoldTradeFulfillmentUpdate&,
                         const FenwoldTradeFulfillmentUpdate&) = default;
};

}  // namespace fenwold_events::trade

namespace fenwold::platform::json {

// Though no status has data it travels tagged: {"kind": "shipped"}, never a
// bare string; a null "amount" is taken, any other is refused.
template <>
struct Codec<fenwold_events::trade::FenwoldTradeFulfillmentStatus>
    : AdjacentlyTaggedCodec<fenwold_events::trade::FenwoldTradeFulfillmentStatus,
                            fenwold_events::trade::fulfillment_status_kinds> {};

template <>
struct RecordSchema<fenwold_events::trade::FenwoldTradeFulfillmentUpdate> {
  using Update = fenwold_events::trade::FenwoldTradeFulfillmentUpdate;
  static constexpr std::string_view name = "FenwoldTradeFulfillmentUpdate";
  static constexpr FieldList fields{field("status", &Update::status)};
};

}  // namespace fenwold::platform::json
