/*
 * Reads an event id from hexadecimal, `note` or `nevent` text and writes it back as hexadecimal.
 * Parsing tries plain hex first and treats what remains as bech32, where the decoded prefix
 * decides how the bytes are read.
 */
#include "fenwold/platform/nostr/event_id.hpp"

#include <algorithm>
#include <optional>

#include "fenwold/platform/nostr/bech32.hpp"
#include "fenwold/platform/secret/hex.hpp"
#include "fenwold/platform/nostr/nip19.hpp"

namespace fenwold::platform::nostr {
namespace {

constexpr std::string_view note_prefix = "note";
constexpr std::string_view nevent_prefix = "nevent";
constexpr std::uint8_t nevent_id_type = 0;  // NIP-19 TLV "special"

// The id inside `nevent` data: the first TLV entry of type 0 with 32 bytes.
std::optional<EventId> id_from_nevent(std::span<const std::uint8_t> data) {
  // Each entry is a type byte, a length byte and the value. With type 1 and length 3 first, 5
  // bytes are skipped and the next entry starts at offset 5.
  while (data.size() >= 2) {
    const std::uint8_t type = data[0];
    const std::size_t length = data[1];
    // Checked before any subspan, since a length running past the end would make the slices below
    // undefined.
    if (data.size() < 2 + length) {
      return std::nullopt;
    }
    if (type == nevent_id_type && length == EventId::size) {
      return EventId(data.subspan(2).first<EventId::size>());
    }
    data = data.subspan(2 + length);
  }
  return std::nullopt;
}

}  // namespace

EventId::EventId(std::span<const std::uint8_t, size> bytes) {
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

std::expected<EventId, EventError> EventId::parse(std::string_view text) {
  std::array<std::uint8_t, size> bytes{};
  if (secret::decode_hex(text, bytes)) {
    return EventId(bytes);
  }
  // The URI scheme is dropped only after the hex attempt, so hex behind the scheme is not
  // accepted.
  if (text.starts_with(nostr_uri_scheme)) {
    text.remove_prefix(nostr_uri_scheme.size());
  }
  const auto decoded = decode_bech32(text);
  if (!decoded) {
    return std::unexpected(EventError::invalid_id(decoded.error().message()));
  }
  const auto data = decoded->data.span();
  if (decoded->prefix == note_prefix && data.size() == size) {
    return EventId(data.first<size>());
  }
  if (decoded->prefix == nevent_prefix) {
    if (const auto id = id_from_nevent(data)) {
      return *id;
    }
  }
  return std::unexpected(EventError::invalid_id());
}

std::string EventId::to_hex() const { return secret::to_hex(bytes_); }

}  // namespace fenwold::platform::nostr
