/*
 * Turns the trade listing state into the text of its file and back. Writing walks the state
 * directly through PrettyText, with each key spelled out by hand, while reading goes through the
 * generic JSON decoder. The two sides share no list of fields, so a field added to the state
 * reaches the file only once it is also written here. TextSetCodec does the same conversion for a
 * single set by way of a JSON value.
 */
#include "fenwold/platform/result/try.hpp"
#include "ulvo/features/trade_listing/state/state_json.hpp"

#include <charconv>
#include <optional>

#include <fenwold/platform/json/json.hpp>
#include <fenwold/platform/json/writer.hpp>

namespace ulvo::features::trade_listing::state {

namespace json = fenwold::platform::json;

namespace {

// The generic writer's pretty layout, written as the state is walked: the
// state file is rewritten after every batch of events, and building a
// value tree of the whole state first would copy every text in it.
class PrettyText {
 public:
  // Starts a container; its entries follow, then close() with the other
  // bracket.
  void open(char bracket) {
    out_ += bracket;
    ++depth_;
    // One flag serves every depth, because close() clears it again: a finished container is itself
    // an entry of the one around it. Opening '{', key "a", then '[' and ']' at once gives "a": []
    // on its own line, and the outer '}' still gets a new line.
    empty_ = true;
  }
  void close(char bracket) {
    // Lowered before the line break, so the closing bracket lines up with the line that opened its
    // container.
    --depth_;
    // A container without entries closes on the same line, as [] or {}.
    if (!empty_) {
      new_line();
    }
    out_ += bracket;
    empty_ = false;
  }
  // Starts the next element of an array.
  void element() {
    if (!empty_) {
      out_ += ',';
    }
    new_line();
    empty_ = false;
  }
  // Starts the next member of an object.
  void key(std::string_view name) {
    // A member is separated and indented just like an array element; its value must be written
    // next, on the same line.
    element();
    json::append_string(out_, name);
    out_ += ": ";
  }

  void string(std::string_view text) { json::append_string(out_, text); }
  void number(std::uint32_t value) {
    // Ten digits hold the largest 32-bit value, 4294967295, so the conversion cannot run out of
    // room. No terminator is written, hence the append by range.
    char digits[10];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
    out_.append(digits, written.ptr);
  }
  void optional_string(const std::optional<std::string>& text) {
    text ? string(*text) : null();
  }
  void optional_number(std::optional<std::uint32_t> value) { value ? number(*value) : null(); }

  // Callable only on an rvalue, since it moves the text out and leaves the writer with nothing to
  // continue from.
  std::string take() && { return std::move(out_); }

 private:
  void null() { out_ += "null"; }
  void new_line() {
    out_ += '\n';
    out_.append(2 * depth_, ' ');
  }

  std::string out_{};
  std::size_t depth_ = 0;
  bool empty_ = true;  // The open container has no entry yet
};

void write_set(PrettyText& text, const TextSet& set) {
  text.open('[');
  for (const std::string& member : set) {
    text.element();
    text.string(member);
  }
  text.close(']');
}

// An object of `map`'s entries, each value written by `write_item`.
template <class T, class WriteItem>
void write_map(PrettyText& text, const TextMap<T>& map, WriteItem write_item) {
  text.open('{');
  for (const auto& [name, item] : map) {
    text.key(name);
    write_item(text, item);
  }
  text.close('}');
}

void write_event_id_record(PrettyText& text, const ValidatedListingState& validated) {
  text.open('{');
  text.key("event_id");
  text.string(validated.event_id);
  text.close('}');
}

void write_listing_event(PrettyText& text, const ListingEventState& listing) {
  text.open('{');
  text.key("event_id");
  text.string(listing.event_id);
  text.key("kind");
  text.number(listing.kind);
  text.close('}');
}

void write_order(PrettyText& text, const TradeOrderState& order) {
  text.open('{');
  text.key("order_id");
  text.string(order.order_id);
  text.key("listing_addr");
  text.string(order.listing_addr);
  text.key("buyer_pubkey");
  text.string(order.buyer_pubkey);
  text.key("seller_pubkey");
  text.string(order.seller_pubkey);
  text.key("status");
  // The status's numeric value is the index into the name table, so the enum and the table must
  // keep the same order.
  text.string(fenwold_events::trade::order_status_names[static_cast<std::size_t>(order.status)]);
  text.key("listing_snapshot_event_id");
  // An absent id is written as null rather than left out, so an order has the same keys whatever
  // it has been through.
  text.optional_string(order.listing_snapshot_event_id);
  text.key("root_event_id");
  text.optional_string(order.root_event_id);
  text.key("last_event_id");
  text.optional_string(order.last_event_id);
  text.key("seen_event_ids");
  write_set(text, order.seen_event_ids);
  text.close('}');
}

void write_state(PrettyText& text, const TradeListingState& state) {
  text.open('{');
  text.key("validated_listings");
  write_set(text, state.validated_listings);
  text.key("validated_listing_events");
  write_map(text, state.validated_listing_events, write_event_id_record);
  text.key("listing_events");
  write_map(text, state.listing_events, write_listing_event);
  text.key("seen_non_order_event_ids");
  write_set(text, state.seen_non_order_event_ids);
  text.key("orders");
  write_map(text, state.orders, write_order);
  text.key("last_event_created_at");
  text.optional_number(state.last_event_created_at);
  text.close('}');
}

}  // namespace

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
  // Decoded as a list first, so an element that is not text fails the read with its path. Repeated
  // members then collapse into one, and the texts are moved into the set rather than copied.
  auto items = json::decode<std::vector<std::string>>(value, path);
  FENWOLD_TRY(items);
  return TextSet(std::make_move_iterator(items->begin()), std::make_move_iterator(items->end()));
}

std::string encode_state_file(std::uint32_t version, const TradeListingState& state) {
  PrettyText text;
  text.open('{');
  text.key("version");
  text.number(version);
  text.key("state");
  // The state sits one level below the version, so its own keys are indented by four spaces.
  write_state(text, state);
  text.close('}');
  return std::move(text).take();
}

std::expected<PersistedTradeListingState, json::ReadError> decode_state_file(
    std::string_view text) {
  return json::from_json<PersistedTradeListingState>(text);
}

}  // namespace ulvo::features::trade_listing::state
