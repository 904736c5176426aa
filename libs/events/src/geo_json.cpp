#include "fenwold_events/geo_json.hpp"

#include <cstddef>

namespace fenwold_events::resource_area {

namespace json = fenwold::platform::json;

namespace {

constexpr std::string_view position_expecting = "an array of length 2";

// The array of `read` elements of a sequence; a value that is no array is
// "invalid type: {found}, expected a sequence".
template <class Element, class ReadElement>
std::expected<std::vector<Element>, json::DecodeError> read_sequence(
    const json::Value& value, json::ReadPath path, ReadElement read_element) {
  const json::Array* items = value.if_array();
  if (items == nullptr) {
    return std::unexpected(json::invalid_type(value, "a sequence"));
  }
  std::vector<Element> elements;
  elements.reserve(items->size());
  for (const json::Value& item : *items) {
    auto element = read_element(item, path);
    if (!element) {
      return std::unexpected(std::move(element).error());
    }
    elements.push_back(std::move(*element));
  }
  return elements;
}

std::expected<std::vector<FenwoldGeoJsonPosition>, json::DecodeError> read_ring(
    const json::Value& value, json::ReadPath path) {
  return read_sequence<FenwoldGeoJsonPosition>(value, path,
                                               &PositionCodec::read);
}

json::Value write_ring(const std::vector<FenwoldGeoJsonPosition>& ring) {
  json::Array positions;
  positions.reserve(ring.size());
  for (const FenwoldGeoJsonPosition& position : ring) {
    positions.push_back(PositionCodec::write(position));
  }
  return json::Value(std::move(positions));
}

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
    if (index == items->size()) {
      return std::unexpected(
          json::invalid_length(index, position_expecting, value.position()));
    }
    auto coordinate = json::decode<double>((*items)[index], path);
    if (!coordinate) {
      return std::unexpected(std::move(coordinate).error());
    }
    position[index] = *coordinate;
  }
  if (items->size() > position.size()) {
    return std::unexpected(
        json::extra_elements(*items, position.size(), value.position(), path));
  }
  return position;
}

json::Value RingsCodec::write(const FenwoldGeoJsonRings& rings) {
  json::Array written;
  written.reserve(rings.size());
  for (const auto& ring : rings) {
    written.push_back(write_ring(ring));
  }
  return json::Value(std::move(written));
}

std::expected<FenwoldGeoJsonRings, json::DecodeError> RingsCodec::read(
    const json::Value& value, json::ReadPath path) {
  return read_sequence<std::vector<FenwoldGeoJsonPosition>>(value, path,
                                                            &read_ring);
}

}  // namespace fenwold_events::resource_area
