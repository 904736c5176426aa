#include "fenwold/platform/result/try.hpp"
#include "ulvo/features/trade_listing/state/state_json.hpp"

#include <fenwold/platform/json/json.hpp>
#include <fenwold/platform/json/writer.hpp>

namespace ulvo::features::trade_listing::state {

namespace json = fenwold::platform::json;

json::Value TextSetCodec::write(const TextSet& set) {
  json::Array items;
  items.reserve(set.size());
  for (const std::string& member : set) {
    items.emplace_back(member);
  }
  return json::Value(std::move(items));
}

std::expected<TextSet, json::DecodeError> TextSetCodec::read(const json::Value& value,
                                                             json::ReadPath path) {
  auto items = json::decode<std::vector<std::string>>(value, path);
  FENWOLD_TRY(items);
  return TextSet(std::make_move_iterator(items->begin()), std::make_move_iterator(items->end()));
}

std::string encode_state_file(const PersistedTradeListingState& persisted) {
  return json::write_pretty(json::encode(persisted));
}

std::expected<PersistedTradeListingState, json::ReadError> decode_state_file(
    std::string_view text) {
  return json::from_json<PersistedTradeListingState>(text);
}

}  // namespace ulvo::features::trade_listing::state
