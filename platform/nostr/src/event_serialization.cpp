#include "fenwold/platform/nostr/event_serialization.hpp"

#include <charconv>

#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/nostr/sha256.hpp"

namespace fenwold::platform::nostr {
namespace {

void append_hex(std::string& out, std::span<const std::uint8_t> bytes) {
  constexpr std::string_view digits = "0123456789abcdef";
  for (const std::uint8_t byte : bytes) {
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
  }
}

void append_number(std::string& out, std::uint64_t number) {
  char digits[20];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
  out.append(digits, written.ptr);
}

// The bytes of the serialisation before escaping, plus its fixed frame:
// enough that appending it rarely grows the buffer.
std::size_t expected_size(std::span<const Tag> tags, std::string_view content) {
  std::size_t size = 2 * PublicKey::size + content.size() + 64;
  for (const Tag& tag : tags) {
    size += 3;
    for (const std::string& value : tag) {
      size += value.size() + 3;
    }
  }
  return size;
}

// Appends the serialisation to `out` as it is written, with no value tree
// in between: each event verified goes through here.
void append_for_id(std::string& out, const PublicKey& pubkey, Timestamp created_at, Kind kind,
                   std::span<const Tag> tags, std::string_view content) {
  out.reserve(out.size() + expected_size(tags, content));
  out += "[0,\"";
  append_hex(out, pubkey.bytes());
  out += "\",";
  append_number(out, created_at);
  out += ',';
  append_number(out, kind);
  out += ",[";
  for (std::size_t tag = 0; tag < tags.size(); ++tag) {
    out += tag == 0 ? "[" : ",[";
    for (std::size_t value = 0; value < tags[tag].size(); ++value) {
      if (value != 0) {
        out += ',';
      }
      json::append_string(out, tags[tag][value]);
    }
    out += ']';
  }
  out += "],";
  json::append_string(out, content);
  out += ']';
}

}  // namespace

std::string serialize_for_id(const PublicKey& pubkey, Timestamp created_at,
                             Kind kind, std::span<const Tag> tags,
                             std::string_view content) {
  std::string serialized;
  append_for_id(serialized, pubkey, created_at, kind, tags, content);
  return serialized;
}

EventId compute_event_id(const PublicKey& pubkey, Timestamp created_at,
                         Kind kind, std::span<const Tag> tags,
                         std::string_view content) {
  // One buffer per thread, kept between events so hashing one allocates
  // nothing once the buffer has grown to the events' size.
  thread_local std::string serialized;
  serialized.clear();
  append_for_id(serialized, pubkey, created_at, kind, tags, content);
  return EventId(sha256(serialized));
}

EventId compute_event_id(const UnsignedEvent& event) {
  return compute_event_id(event.pubkey, event.created_at, event.kind,
                          event.tags, event.content);
}

}  // namespace fenwold::platform::nostr
