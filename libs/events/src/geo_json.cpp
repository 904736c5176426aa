/*
 * Converts a geographic position, a pair of doubles, to and from a JSON array. Reading checks the
 * array length as well as each number, so a shape error is reported with the position of the
 * array.
 */
#include "fenwold/platform/result/try.hpp"
#include "fenwold_events/geo_json.hpp"

#include <cstddef>

namespace fenwold_events::resource_area {

namespace json = fenwold::platform::json;

namespace {

constexpr std::string_view position_expecting = "an array of length 2";

}  // namespace

json::Value PositionCodec::write(const FenwoldGeoJsonPosition& position) {
  return json::Value(
      json::Array{json::Value(position[0]), json::Value(position[1])});
}

std::expected<FenwoldGeoJsonPosition, json::DecodeError> PositionCodec::read(
    const json::Value& value, json::ReadPath path) {
  const json::Array* items = value.if_array();
  if (items == nullptr) {
    return std::unexpected(json::invalid_type(value, position_expecting));
  }
  FenwoldGeoJsonPosition position{};
  for (std::size_t index = 0; index < position.size(); ++index) {
    // Too few numbers end here: for [1], index 0 decodes and index 1 reports invalid length 1.
    if (index == items->size()) {
      return std::unexpected(
          json::invalid_length(index, position_expecting, value.position()));
    }
    auto coordinate = json::decode<double>((*items)[index], path);
    FENWOLD_TRY(coordinate);
    position[index] = *coordinate;
  }
  // Extra elements are looked for after both coordinates decode, so [1,"2",3] reports the string,
  // not the length.
  if (items->size() > position.size()) {
    return std::unexpected(
        json::extra_elements(*items, position.size(), value.position(), path));
  }
  return position;
}

}  // namespace fenwold_events::resource_area
