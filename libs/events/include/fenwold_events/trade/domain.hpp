#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <fenwold/platform/json/unit_enum.hpp>

namespace fenwold_events::trade {

// The domain every trade envelope names; it has one value.
enum class FenwoldTradeDomain : std::uint8_t { TradeListing };

inline constexpr std::array<std::string_view, 1> trade_domain_names{
    "trade:listing"};

}  // namespace fenwold_events::trade

// The string "trade:listing"; also read as {"trade:listing": null}. Any
// other name is "unknown variant `{name}`, expected `trade:listing`".
template <>
struct fenwold::platform::json::Codec<fenwold_events::trade::FenwoldTradeDomain>
    : UnitEnumCodec<fenwold_events::trade::FenwoldTradeDomain,
                    fenwold_events::trade::trade_domain_names> {};
