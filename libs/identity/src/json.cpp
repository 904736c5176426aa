/*
 * Converts identity records to and from JSON text. Reading goes from text to a value tree to a
 * record, and writing takes the same path backwards; in both directions the secret key text in the
 * tree is overwritten once it has been used. The codecs supply the field rules for secret strings
 * and optional events.
 */
#include "fenwold_identity/json.hpp"

#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/nostr/event_json.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold_identity::identity {
namespace {

namespace json = fenwold::platform::json;

constexpr std::string_view secret_key_key = "secret_key";

// The parsed tree holds the secret key text too; overwrite it once the
// record has its own copy.
void wipe_secret_members(json::Value& value) {
  json::Object* members = value.if_object();
  if (members == nullptr) {
    return;
  }
  // Runs through all members instead of stopping at the first match, so each copy under a repeated
  // key is overwritten. Only the top level is searched.
  for (json::Member& member : *members) {
    if (member.key == secret_key_key) {
      if (std::string* text = member.value.if_string()) {
        fenwold::platform::secret::wipe(*text);
      }
    }
  }
}

template <class Record>
std::expected<Record, json::ReadError> read_record(std::string_view text) {
  auto value = json::parse(text);
  FENWOLD_TRY(value);
  auto record = json::decode<Record>(*value, json::ReadPath::text);
  // Comes before the error check so that a failed decode wipes the tree too. It also matters for
  // the public record, since load_identity_profile tries that reader on files that hold a secret
  // key.
  wipe_secret_members(*value);
  if (!record) {
    return std::unexpected(json::to_read_error(record.error()));
  }
  return std::move(*record);
}

}  // namespace

json::Value SecretStringCodec::write(const SecretString& secret) {
  return json::Value(secret.view());
}

std::expected<SecretString, json::DecodeError> SecretStringCodec::read(
    const json::Value& value) {
  const std::string* text = value.if_string();
  if (text == nullptr) {
    return std::unexpected(json::invalid_type(value, "a string"));
  }
  return SecretString::copy_of(*text);
}

json::Value OptionalEventCodec::write(const std::optional<Event>& event) {
  return event ? fenwold::platform::nostr::event_to_json(*event) : json::Value();
}

std::expected<std::optional<Event>, json::DecodeError> OptionalEventCodec::read(
    const json::Value& value) {
  if (value.is_null()) {
    return std::nullopt;
  }
  auto event = fenwold::platform::nostr::event_from_json(value);
  if (!event) {
    // The event error supplies only a message; the position is that of the whole event value.
    return std::unexpected(
        json::DecodeError(event.error().message(), value.position()));
  }
  return std::optional<Event>(std::move(*event));
}

SecretString write_identity_file_json(const FenwoldIdentityFile& file) {
  json::Value value = json::encode(file);
  // Order matters here: the tree can be wiped only after the text is made from it, and the text
  // only after SecretString has its copy.
  std::string text = json::write_compact(value);
  wipe_secret_members(value);
  SecretString secret = SecretString::copy_of(text);
  fenwold::platform::secret::wipe(text);
  return secret;
}

std::expected<FenwoldIdentityFile, json::ReadError> read_identity_file_json(
    std::string_view text) {
  return read_record<FenwoldIdentityFile>(text);
}

std::expected<FenwoldIdentityPublic, json::ReadError> read_identity_public_json(
    std::string_view text) {
  return read_record<FenwoldIdentityPublic>(text);
}

}  // namespace fenwold_identity::identity
