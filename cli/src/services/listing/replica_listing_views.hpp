#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "fenwold/platform/json/record.hpp"
#include "output/layout_records.hpp"

// What a listing read from the replica shows alike as a search result and
// as a lookup: where it came from, and its offer's quantity and price.
namespace fenwold::services::listing {

struct FindResultProvenanceView {
  std::string origin{};     // "local_replica.trade_product"
  std::string freshness{};  // the replica's freshness display
  std::uint64_t relay_count = 0;
};

}  // namespace fenwold::services::listing

namespace fenwold::platform::json {

// A price amount that is not finite is written as null.
template <>
struct RecordSchema<output::FindPriceView> {
  using View = output::FindPriceView;
  static constexpr std::string_view name = "FindPriceView";
  static constexpr FieldList fields{
      field("amount", &View::amount), field("currency", &View::currency),
      field("per_amount", &View::per_amount), field("per_unit", &View::per_unit)};
};

template <>
struct RecordSchema<output::FindQuantityView> {
  using View = output::FindQuantityView;
  static constexpr std::string_view name = "FindQuantityView";
  static constexpr FieldList fields{
      field("total_amount", &View::total_amount), field("total_unit", &View::total_unit),
      field("label", &View::label).omit_if_absent(),
      field("available_amount", &View::available_amount).omit_if_absent()};
};

template <>
struct RecordSchema<services::listing::FindResultProvenanceView> {
  using View = services::listing::FindResultProvenanceView;
  static constexpr std::string_view name = "FindResultProvenanceView";
  static constexpr FieldList fields{field("origin", &View::origin),
                                    field("freshness", &View::freshness),
                                    field("relay_count", &View::relay_count)};
};

}  // namespace fenwold::platform::json
