/*
 * Maps the worker's state to and from the JSON text of its state file. The schemas at the end pair
 * each JSON name with a struct member, and encoding and decoding walk them from the root record
 * down to single orders and listing events. Hash sets and maps go through the two codecs, which
 * the schemas attach field by field; the map codec calls back into the JSON library for each
 * value, so records nest. A read stops at the first value that does not fit and returns an error
 * instead of a partial state.
 */
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <fenwold/platform/json/codec.hpp>
#include <fenwold/platform/json/read_error.hpp>
#include <fenwold/platform/json/record.hpp>

#include "fenwold/platform/result/try.hpp"
#include "ulvo/features/trade_listing/state/state.hpp"

// The state file's JSON form. Sets are arrays (a repeated string is one
// member), maps are objects (a repeated name keeps its last value); entries
// are written in hash-table order, so readers look them up by name.
namespace ulvo::features::trade_listing::state {

// TextSet is only an alias of a standard container, so a field selects this codec by naming it in
// its schema.
struct TextSetCodec {
  static fenwold::platform::json::Value write(const TextSet& set);
  static std::expected<TextSet, fenwold::platform::json::DecodeError> read(
      const fenwold::platform::json::Value& value, fenwold::platform::json::ReadPath path);
};

// T needs its own JSON form; for the state's records that is the RecordSchema specialization
// below, looked up when the codec is instantiated.
template <class T>
struct TextMapCodec {
  // Equal maps may give their members in different orders, so compare decoded states, not file
  // bytes.
  static fenwold::platform::json::Value write(const TextMap<T>& map) {
    fenwold::platform::json::Object members;
    members.reserve(map.size());
    for (const auto& [key, item] : map) {
      members.push_back({key, fenwold::platform::json::encode(item), {}});
    }
    return fenwold::platform::json::Value(std::move(members));
  }
  // Anything but a JSON object is refused, while an empty object gives an empty map.
  static std::expected<TextMap<T>, fenwold::platform::json::DecodeError> read(
      const fenwold::platform::json::Value& value, fenwold::platform::json::ReadPath path) {
    const fenwold::platform::json::Object* members = value.if_object();
    if (members == nullptr) {
      return std::unexpected(fenwold::platform::json::invalid_type(value, "a map"));
    }
    TextMap<T> map;
    // An upper bound: repeated names leave the map smaller than this.
    map.reserve(members->size());
    for (const fenwold::platform::json::Member& member : *members) {
      // The map's own path is passed on without the member's key.
      auto item = fenwold::platform::json::decode<T>(member.value, path);
      FENWOLD_TRY(item);
      // Assigning matters for a repeated name: with "a" holding 1 and then 2, the map ends with 2,
      // where emplace would keep 1.
      map.insert_or_assign(member.key, std::move(*item));
    }
    return map;
  }
};

// The file's bytes for `state` under `version`: the pretty JSON text of
// the schema below (two-space indented, no final line break), written
// from the state itself.
std::string encode_state_file(std::uint32_t version, const TradeListingState& state);

// Reads the file's text; the error's message ends " at line L column C".
// The version is not checked here.
std::expected<PersistedTradeListingState, fenwold::platform::json::ReadError>
decode_state_file(std::string_view text);

}  // namespace ulvo::features::trade_listing::state

namespace fenwold::platform::json {

// Records come before the records that contain them, because a specialization must be declared
// before anything instantiates it.
template <>
struct RecordSchema<ulvo::features::trade_listing::state::ListingEventState> {
  using Record = ulvo::features::trade_listing::state::ListingEventState;
  static constexpr std::string_view name = "ListingEventState";
  static constexpr FieldList fields{field("event_id", &Record::event_id),
                                    field("kind", &Record::kind)};
};

template <>
struct RecordSchema<ulvo::features::trade_listing::state::ValidatedListingState> {
  using Record = ulvo::features::trade_listing::state::ValidatedListingState;
  static constexpr std::string_view name = "ValidatedListingState";
  static constexpr FieldList fields{field("event_id", &Record::event_id)};
};

template <>
struct RecordSchema<ulvo::features::trade_listing::state::TradeOrderState> {
  using Record = ulvo::features::trade_listing::state::TradeOrderState;
  static constexpr std::string_view name = "TradeOrderState";
  // These strings are the names stored in existing files, so renaming one changes the file format
  // even if the struct stays as it is.
  static constexpr FieldList fields{
      field("order_id", &Record::order_id),
      field("listing_addr", &Record::listing_addr),
      field("buyer_pubkey", &Record::buyer_pubkey),
      field("seller_pubkey", &Record::seller_pubkey),
      field("status", &Record::status),
      field("listing_snapshot_event_id", &Record::listing_snapshot_event_id),
      field("root_event_id", &Record::root_event_id),
      field("last_event_id", &Record::last_event_id),
      field("seen_event_ids", &Record::seen_event_ids)
          .with<ulvo::features::trade_listing::state::TextSetCodec>()};
};

template <>
struct RecordSchema<ulvo::features::trade_listing::state::TradeListingState> {
  using Record = ulvo::features::trade_listing::state::TradeListingState;
  template <class T>
  using MapCodec = ulvo::features::trade_listing::state::TextMapCodec<T>;
  using SetCodec = ulvo::features::trade_listing::state::TextSetCodec;
  static constexpr std::string_view name = "TradeListingState";
  // The four fields marked or_default may be absent from the file and then start empty; orders
  // carries no such mark.
  static constexpr FieldList fields{
      field("validated_listings", &Record::validated_listings).with<SetCodec>().or_default(),
      field("validated_listing_events", &Record::validated_listing_events)
          .with<MapCodec<ulvo::features::trade_listing::state::ValidatedListingState>>()
          .or_default(),
      field("listing_events", &Record::listing_events)
          .with<MapCodec<ulvo::features::trade_listing::state::ListingEventState>>()
          .or_default(),
      field("seen_non_order_event_ids", &Record::seen_non_order_event_ids)
          .with<SetCodec>()
          .or_default(),
      field("orders", &Record::orders)
          .with<MapCodec<ulvo::features::trade_listing::state::TradeOrderState>>(),
      field("last_event_created_at", &Record::last_event_created_at)};
};

template <>
struct RecordSchema<ulvo::features::trade_listing::state::PersistedTradeListingState> {
  using Record = ulvo::features::trade_listing::state::PersistedTradeListingState;
  static constexpr std::string_view name = "PersistedTradeListingState";
  // Both fields are decoded in one pass, so a file of another version whose state has a different
  // shape fails as a JSON error before its version can be compared.
  static constexpr FieldList fields{field("version", &Record::version),
                                    field("state", &Record::state)};
};

}  // namespace fenwold::platform::json
