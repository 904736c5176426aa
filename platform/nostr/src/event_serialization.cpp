#include "fenwold/platform/nostr/event_serialization.hpp"

#include <sodium.h>

#include "fenwold/platform/json/writer.hpp"

namespace fenwold::platform::nostr {
namespace {

json::Value tag_to_json(const Tag& tag) {
  json::Array values;
  values.reserve(tag.size());
  for (const std::string& value : tag) {
    values.emplace_back(value);
  }
  return json::Value(std::move(values));
}

}  // namespace

std::string serialize_for_id(const PublicKey& pubkey, Timestamp created_at,
                             Kind kind, std::span<const Tag> tags,
                             std::string_view content) {
  json::Array tag_values;
  tag_values.reserve(tags.size());
  for (const Tag& tag : tags) {
    tag_values.push_back(tag_to_json(tag));
  }
  json::Array fields;
  fields.reserve(6);
  fields.emplace_back(0);
  fields.emplace_back(pubkey.to_hex());
  fields.emplace_back(created_at);
  fields.emplace_back(kind);
  fields.emplace_back(std::move(tag_values));
  fields.emplace_back(content);
  return json::write_compact(json::Value(std::move(fields)));
}

EventId compute_event_id(const PublicKey& pubkey, Timestamp created_at,
                         Kind kind, std::span<const Tag> tags,
                         std::string_view content) {
  const std::string serialized =
      serialize_for_id(pubkey, created_at, kind, tags, content);
  static_assert(EventId::size == crypto_hash_sha256_BYTES);
  std::array<std::uint8_t, EventId::size> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(serialized.data()),
                     serialized.size());
  return EventId(digest);
}

EventId compute_event_id(const UnsignedEvent& event) {
  return compute_event_id(event.pubkey, event.created_at, event.kind,
                          event.tags, event.content);
}

}  // namespace fenwold::platform::nostr
