/*
 * Converts signed events to JSON and back. Writing emits the seven members directly. Reading goes
 * through a table that pairs each key with a reader and a presence test: members fill a set of
 * optional fields one by one, then the table is walked again to find what is missing, and only
 * then is an Event put together. Shape and ranges are checked here, but not whether the id or
 * signature fits the content; verify_event does that.
 */
#include "fenwold/platform/nostr/event_json.hpp"

#include <array>
#include <limits>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "fenwold/platform/secret/hex.hpp"

namespace fenwold::platform::nostr {
namespace {

json::Value tags_to_json(const std::vector<Tag>& tags) {
  json::Array values;
  values.reserve(tags.size());
  for (const Tag& tag : tags) {
    json::Array parts;
    parts.reserve(tag.size());
    for (const std::string& part : tag) {
      parts.emplace_back(part);
    }
    values.emplace_back(std::move(parts));
  }
  return json::Value(std::move(values));
}

// The fields as read, before any is known to be there.
struct EventFields {
  // Each field stays empty until its reader succeeds, so has_value can reveal both a repeated
  // member and a missing one.
  std::optional<EventId> id;
  std::optional<PublicKey> pubkey;
  std::optional<Timestamp> created_at;
  std::optional<Kind> kind;
  std::optional<std::vector<Tag>> tags;
  std::optional<std::string> content;
  std::optional<Signature> sig;
};

using FieldResult = std::expected<void, std::string>;

// Decodes a JSON string into exactly N bytes, which take 2N digits: 32 bytes for an id, 64 for a
// signature. A value that is not a string gives nullopt just as bad digits do, so the callers
// report both with one message.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> hex_bytes(const json::Value& value) {
  const std::string* text = value.if_string();
  std::array<std::uint8_t, N> bytes{};
  if (text == nullptr || !secret::decode_hex(*text, bytes)) {
    return std::nullopt;
  }
  return bytes;
}

FieldResult read_id(const json::Value& value, EventFields& fields) {
  const auto bytes = hex_bytes<EventId::size>(value);
  if (!bytes) {
    return std::unexpected("`id` is not 64 hexadecimal digits");
  }
  fields.id.emplace(*bytes);
  return {};
}

FieldResult read_pubkey(const json::Value& value, EventFields& fields) {
  const auto bytes = hex_bytes<PublicKey::size>(value);
  if (!bytes) {
    return std::unexpected("`pubkey` is not 64 hexadecimal digits");
  }
  // The array already has PublicKey::size bytes, and the result is dereferenced on the ground that
  // from_slice accepts that length.
  fields.pubkey.emplace(*PublicKey::from_slice(*bytes));
  return {};
}

FieldResult read_created_at(const json::Value& value, EventFields& fields) {
  const auto seconds = value.as_u64();
  if (!seconds) {
    return std::unexpected("`created_at` is not an unsigned integer");
  }
  fields.created_at = *seconds;
  return {};
}

FieldResult read_kind(const json::Value& value, EventFields& fields) {
  const auto kind = value.as_u64();
  // The range is tested on the 64-bit value before the cast, because narrowing 65536 to 16 bits
  // would quietly give kind 0.
  if (!kind || *kind > std::numeric_limits<Kind>::max()) {
    return std::unexpected("`kind` is not an integer from 0 to 65535");
  }
  fields.kind = static_cast<Kind>(*kind);
  return {};
}

// Tags are collected in a local vector and moved into the fields only once every part has proved
// to be a string. An empty array is valid and still counts as present, and so does a tag with no
// parts.
FieldResult read_tags(const json::Value& value, EventFields& fields) {
  const json::Array* tags = value.if_array();
  if (tags == nullptr) {
    return std::unexpected("`tags` is not an array");
  }
  std::vector<Tag> read;
  read.reserve(tags->size());
  for (const json::Value& tag : *tags) {
    const json::Array* parts = tag.if_array();
    if (parts == nullptr) {
      return std::unexpected("a tag is not an array");
    }
    // This reference holds only until the next emplace_back on `read`; it is used within one pass
    // of the loop.
    Tag& parts_read = read.emplace_back();
    parts_read.reserve(parts->size());
    for (const json::Value& part : *parts) {
      const std::string* text = part.if_string();
      if (text == nullptr) {
        return std::unexpected("a tag holds a value that is not a string");
      }
      parts_read.push_back(*text);
    }
  }
  fields.tags = std::move(read);
  return {};
}

FieldResult read_content(const json::Value& value, EventFields& fields) {
  const std::string* text = value.if_string();
  if (text == nullptr) {
    return std::unexpected("`content` is not a string");
  }
  fields.content = *text;
  return {};
}

FieldResult read_sig(const json::Value& value, EventFields& fields) {
  const auto bytes = hex_bytes<Signature::size>(value);
  if (!bytes) {
    return std::unexpected("`sig` is not 128 hexadecimal digits");
  }
  fields.sig.emplace(*bytes);
  return {};
}

// One row per event member. The presence test is a plain function pointer because the fields have
// different types and cannot share a pointer to member.
struct FieldReader {
  std::string_view key;
  FieldResult (*read)(const json::Value&, EventFields&);
  bool (*present)(const EventFields&);
};

// The order of rows decides which missing field is reported first. A new required field needs a
// row here as well as a place in EventFields, or the final dereferences would read an empty
// optional.
constexpr std::array<FieldReader, 7> field_readers{{
    {"id", read_id, [](const EventFields& f) { return f.id.has_value(); }},
    {"pubkey", read_pubkey,
     [](const EventFields& f) { return f.pubkey.has_value(); }},
    {"created_at", read_created_at,
     [](const EventFields& f) { return f.created_at.has_value(); }},
    {"kind", read_kind, [](const EventFields& f) { return f.kind.has_value(); }},
    {"tags", read_tags, [](const EventFields& f) { return f.tags.has_value(); }},
    {"content", read_content,
     [](const EventFields& f) { return f.content.has_value(); }},
    {"sig", read_sig, [](const EventFields& f) { return f.sig.has_value(); }},
}};

}  // namespace

// The members follow the order of the reader table, and the binary values are written as
// hexadecimal text, the form the readers expect back.
json::Value event_to_json(const Event& event) {
  json::Object members;
  members.reserve(7);
  members.push_back({"id", json::Value(event.id.to_hex()), {}});
  members.push_back({"pubkey", json::Value(event.pubkey.to_hex()), {}});
  members.push_back({"created_at", json::Value(event.created_at), {}});
  members.push_back({"kind", json::Value(event.kind), {}});
  members.push_back({"tags", tags_to_json(event.tags), {}});
  members.push_back({"content", json::Value(event.content), {}});
  members.push_back({"sig", json::Value(event.sig.to_hex()), {}});
  return json::Value(std::move(members));
}

// Stops at the first problem and reports it as a malformed event. Members whose key matches no row
// are passed over without an error.
std::expected<Event, EventError> event_from_json(const json::Value& value) {
  const json::Object* members = value.if_object();
  if (members == nullptr) {
    return std::unexpected(EventError::malformed("not a JSON object"));
  }
  EventFields fields;
  for (const json::Member& member : *members) {
    for (const FieldReader& reader : field_readers) {
      if (member.key != reader.key) {
        continue;
      }
      // Tested before reading, so a second `id` is refused rather than replacing the first,
      // whichever of the two is well formed.
      if (reader.present(fields)) {
        return std::unexpected(EventError::malformed(
            fmt::format("duplicate field `{}`", reader.key)));
      }
      if (auto read = reader.read(member.value, fields); !read) {
        return std::unexpected(EventError::malformed(std::move(read).error()));
      }
    }
  }
  // Runs after all members are read, since they may come in any order. An empty object fails here
  // with "missing field `id`".
  for (const FieldReader& reader : field_readers) {
    if (!reader.present(fields)) {
      return std::unexpected(EventError::malformed(
          fmt::format("missing field `{}`", reader.key)));
    }
  }
  // The second pass has shown every optional to be filled, so the dereferences below need no
  // checks.
  return Event{
      .id = *fields.id,
      .pubkey = *fields.pubkey,
      .created_at = *fields.created_at,
      .kind = *fields.kind,
      .tags = std::move(*fields.tags),
      .content = std::move(*fields.content),
      .sig = *fields.sig,
  };
}

}  // namespace fenwold::platform::nostr
