/*
 * Turns the text of one relay message into a typed RelayMessage, or into the reason it cannot be
 * read. parse_relay_message() parses the JSON, takes the type from the first element and hands the
 * array to the matching parser in readers. Each parser checks that the elements it needs are there
 * and of the right type, and ignores extra ones.
 */
#include "fenwold/platform/nostr/relay_message.hpp"

#include <array>

#include <fmt/format.h>

#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/nostr/event_json.hpp"
#include "fenwold/platform/text/control_escape.hpp"

namespace fenwold::platform::nostr {
namespace {

namespace text = platform::text;

using Parsed = std::expected<RelayMessage, std::string>;

// The string at `index`, or none.
const std::string* string_at(const json::Array& parts, std::size_t index) {
  return index < parts.size() ? parts[index].if_string() : nullptr;
}

// What a relay says in words ends up in messages and views: it is made one
// inert line here, before any of them holds it.
std::string inert(std::string_view said) {
  return text::escape_control_characters(said, text::LineFeeds::Escape);
}

Parsed parse_event(const json::Array& parts) {
  const std::string* subscription = string_at(parts, 1);
  // The size is checked here because parts[2] is read below without string_at() and its bounds
  // check.
  if (subscription == nullptr || parts.size() < 3) {
    return std::unexpected("EVENT needs a subscription id and an event");
  }
  auto event = event_from_json(parts[2]);
  if (!event) {
    return std::unexpected(event.error().message());
  }
  return EventMessage{*subscription, std::move(*event)};
}

Parsed parse_eose(const json::Array& parts) {
  const std::string* subscription = string_at(parts, 1);
  if (subscription == nullptr) {
    return std::unexpected("EOSE needs a subscription id");
  }
  return EoseMessage{*subscription};
}

Parsed parse_ok(const json::Array& parts) {
  const std::string* id_text = string_at(parts, 1);
  // if_bool() gives a pointer, so a missing or non-boolean element is null while a refusal is a
  // pointer to false; the two must not be confused.
  const bool* accepted = parts.size() > 2 ? parts[2].if_bool() : nullptr;
  const std::string* message = string_at(parts, 3);
  if (id_text == nullptr || accepted == nullptr || message == nullptr) {
    return std::unexpected("OK needs an event id, a boolean and a message");
  }
  auto id = EventId::parse(*id_text);
  // The length check admits only ids written with two characters per byte, whatever other
  // spellings parse() may take.
  if (!id || id_text->size() != 2 * EventId::size) {
    return std::unexpected("OK names no event id");
  }
  return OkMessage{*id, *accepted, inert(*message)};
}

Parsed parse_closed(const json::Array& parts) {
  const std::string* subscription = string_at(parts, 1);
  if (subscription == nullptr) {
    return std::unexpected("CLOSED needs a subscription id");
  }
  // The message is optional here, unlike in OK and NOTICE: ["CLOSED","a"] gives subscription a
  // with an empty message.
  const std::string* message = string_at(parts, 2);
  return ClosedMessage{*subscription, message ? inert(*message) : std::string()};
}

Parsed parse_notice(const json::Array& parts) {
  const std::string* message = string_at(parts, 1);
  if (message == nullptr) {
    return std::unexpected("NOTICE needs a message");
  }
  return NoticeMessage{inert(*message)};
}

struct MessageReader {
  std::string_view type;
  Parsed (*parse)(const json::Array&);
};

// A new message type needs a row here and a parser of this signature; types are compared exactly,
// case included.
constexpr std::array<MessageReader, 5> readers{{
    {"EVENT", parse_event},
    {"EOSE", parse_eose},
    {"OK", parse_ok},
    {"CLOSED", parse_closed},
    {"NOTICE", parse_notice},
}};

}  // namespace

std::expected<RelayMessage, std::string> parse_relay_message(std::string_view text) {
  const auto value = json::parse(text);
  if (!value) {
    return std::unexpected(value.error().message());
  }
  const json::Array* parts = value->if_array();
  // Null covers both a value that is not an array and an array that is empty or starts with
  // something other than a string.
  const std::string* type = parts ? string_at(*parts, 0) : nullptr;
  if (type == nullptr) {
    return std::unexpected("not an array that starts with a message type");
  }
  for (const MessageReader& reader : readers) {
    if (reader.type == *type) {
      return reader.parse(*parts);
    }
  }
  // The type is the relay's own text and ends up in reports, so it is escaped like its messages.
  return std::unexpected(fmt::format("unsupported message type `{}`", inert(*type)));
}

}  // namespace fenwold::platform::nostr
