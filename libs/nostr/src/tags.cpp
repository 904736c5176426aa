/*
 * Finds the tags that count for an event, which may be hidden in its encrypted content. The checks
 * run in a fixed order: marker tag, recipient, key match, decryption, JSON. The first failure ends
 * the call with an error kind of its own.
 */
#include "fenwold_nostr/tags.hpp"

#include <algorithm>
#include <optional>

#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/nostr/nip04.hpp"

namespace fenwold_nostr::tags {

namespace nostr = fenwold::platform::nostr;
using error::FenwoldNostrTagsResolveError;

namespace {

// The key of the first "p" tag whose value reads as a public key.
std::optional<nostr::PublicKey> recipient_of(const std::vector<nostr::Tag>& tags) {
  // A "p" tag that is too short or holds no key is passed over, not reported. The size test must
  // come first, since it guards both tag[0] and tag[1].
  for (const nostr::Tag& tag : tags) {
    if (tag.size() >= 2 && tag[0] == "p") {
      if (auto key = nostr::PublicKey::parse(tag[1])) {
        return *key;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::expected<std::vector<nostr::Tag>, FenwoldNostrTagsResolveError>
fenwold_nostr_tags_resolve(const nostr::Event& event, const nostr::Keys& keys) {
  const bool encrypted =
      std::any_of(event.tags.begin(), event.tags.end(), [](const nostr::Tag& tag) {
        return !tag.empty() && tag[0] == "encrypted";
      });
  if (!encrypted) {
    return event.tags;
  }
  const auto recipient = recipient_of(event.tags);
  if (!recipient) {
    return std::unexpected(FenwoldNostrTagsResolveError::missing_recipient_tag(event));
  }
  // Compared before decrypting, so that an event for another key is reported as a mismatch and not
  // as a decryption failure.
  if (*recipient != keys.public_key()) {
    return std::unexpected(FenwoldNostrTagsResolveError::recipient_mismatch());
  }
  const auto plaintext = nostr::nip04_decrypt(keys.secret_key(), event.pubkey, event.content);
  if (!plaintext) {
    return std::unexpected(
        FenwoldNostrTagsResolveError::decryption(plaintext.error().message()));
  }
  auto tags = fenwold::platform::json::from_json<std::vector<nostr::Tag>>(*plaintext);
  if (!tags) {
    return std::unexpected(FenwoldNostrTagsResolveError::tag_list_unreadable(tags.error()));
  }
  return std::move(*tags);
}

}  // namespace fenwold_nostr::tags
