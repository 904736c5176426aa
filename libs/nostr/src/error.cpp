/*
 * Turns failures of the nostr layer into values that carry a kind and ready-made text. The
 * factories reduce a cause to its message at once, so no cause object is kept; message() and
 * source() later combine that text with the kind's row in one table. The tag-resolving error has
 * kinds of its own, words them in a switch, and keeps the whole event when the recipient is
 * missing.
 */
#include "fenwold_nostr/error.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/nostr/event_json.hpp"

namespace fenwold_nostr::error {
namespace {

using Kind = FenwoldNostrError::Kind;

// has_source tells whether the detail is the message of an underlying cause, or merely a text or
// id that source() must not report as one.
struct ErrorRow {
  Kind kind;
  std::string_view prefix;
  bool has_source;
};

constexpr std::array<ErrorRow, 9> error_rows{{
    {Kind::ClientError, "Client error", true},
    {Kind::DatabaseError, "Database error", true},
    {Kind::ClientConfigError, "Client configuration error", false},
    {Kind::EventError, "Event error", true},
    {Kind::EventNotFound, "Event not found", false},
    {Kind::EventBuildError, "Event builder failure", true},
    {Kind::KeyError, "Key error", true},
    {Kind::FilterTagError, "Filter tag error", false},
    {Kind::ProfileEncodeError, "Profile encode error", true},
}};

// Searches by kind, so the order of the rows does not matter. A kind without a row gets the first
// one and would read as a client error, so a new kind needs a row as well.
const ErrorRow& row_of(Kind kind) {
  for (const ErrorRow& row : error_rows) {
    if (row.kind == kind) {
      return row;
    }
  }
  return error_rows.front();
}

}  // namespace

FenwoldNostrError FenwoldNostrError::client_error(
    const fenwold::platform::nostr::ClientError& cause) {
  return {Kind::ClientError, cause.message()};
}
FenwoldNostrError FenwoldNostrError::database_error(std::string cause) {
  return {Kind::DatabaseError, std::move(cause)};
}
FenwoldNostrError FenwoldNostrError::client_config_error(std::string text) {
  return {Kind::ClientConfigError, std::move(text)};
}
FenwoldNostrError FenwoldNostrError::event_error(
    const fenwold::platform::nostr::EventError& cause) {
  return {Kind::EventError, cause.message()};
}
FenwoldNostrError FenwoldNostrError::event_not_found(std::string id) {
  return {Kind::EventNotFound, std::move(id)};
}
FenwoldNostrError FenwoldNostrError::event_build_error(
    const fenwold::platform::secret::RandomUnavailable& cause) {
  return {Kind::EventBuildError, cause.message()};
}
FenwoldNostrError FenwoldNostrError::key_error(
    const fenwold::platform::nostr::KeyError& cause) {
  return {Kind::KeyError, cause.message()};
}
FenwoldNostrError FenwoldNostrError::filter_tag_error(std::string text) {
  return {Kind::FilterTagError, std::move(text)};
}
FenwoldNostrError FenwoldNostrError::profile_encode_error(std::string cause) {
  return {Kind::ProfileEncodeError, std::move(cause)};
}

// For example, event_not_found("ab") reads "Event not found: ab".
std::string FenwoldNostrError::message() const {
  return fmt::format("{}: {}", row_of(kind_).prefix, detail_);
}

// The cause's text without the prefix: "disk full" where message() gives "Database error: disk
// full".
std::optional<std::string> FenwoldNostrError::source() const {
  if (!row_of(kind_).has_source) {
    return std::nullopt;
  }
  return detail_;
}

FenwoldNostrTagsResolveError FenwoldNostrTagsResolveError::missing_recipient_tag(
    fenwold::platform::nostr::Event event) {
  return {Kind::MissingRecipientTag, {}, std::move(event)};
}
FenwoldNostrTagsResolveError FenwoldNostrTagsResolveError::recipient_mismatch() {
  return {Kind::RecipientMismatch, {}, std::nullopt};
}
FenwoldNostrTagsResolveError FenwoldNostrTagsResolveError::decryption(std::string failure) {
  return {Kind::Decryption, std::move(failure), std::nullopt};
}
FenwoldNostrTagsResolveError FenwoldNostrTagsResolveError::tag_list_unreadable(
    const fenwold::platform::json::ReadError& cause) {
  return {Kind::TagListUnreadable, cause.message(), std::nullopt};
}

std::string FenwoldNostrTagsResolveError::message() const {
  switch (kind_) {
    case Kind::MissingRecipientTag:
      // This kind comes with an event, stored by missing_recipient_tag, so event_ can be
      // dereferenced here; the other factories leave it empty.
      return fmt::format(
          "Missing public key 'p' tag in encrypted event: {}",
          fenwold::platform::json::write_compact(
              fenwold::platform::nostr::event_to_json(*event_)));
    case Kind::RecipientMismatch:
      return "Encrypted event recipient mismatch";
    case Kind::Decryption:
      return fmt::format("Decryption error: {}", detail_);
    case Kind::TagListUnreadable:
      return fmt::format("Failed to parse decrypted tag JSON: {}", detail_);
  }
  // Reached only by a value outside the four kinds above.
  return {};
}

}  // namespace fenwold_nostr::error
