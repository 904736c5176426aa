/*
 * Maps method texts to kinds and back through one table whose index is the numeric value of the
 * kind, so the table and the enum must keep the same order.
 */
#include "fenwold_nostr_connect/method.hpp"

#include <array>
#include <cstddef>

#include "fenwold/platform/text/white_space.hpp"

namespace fenwold_nostr_connect::method {
namespace {

using Kind = FenwoldNostrConnectMethod::Kind;

// The known methods' texts, in the order of Kind.
constexpr std::array<std::string_view, 10> known_texts{
    "connect",       "get_public_key", "get_session_capability", "sign_event",
    "nip04_encrypt", "nip04_decrypt",  "nip44_encrypt",          "nip44_decrypt",
    "ping",          "switch_relays",
};

}  // namespace

// Custom has the value 10, one past the table's last index, so at() throws std::out_of_range for
// it.
FenwoldNostrConnectMethod::FenwoldNostrConnectMethod(Kind kind)
    : kind_(kind), text_(known_texts.at(static_cast<std::size_t>(kind))) {}

std::expected<FenwoldNostrConnectMethod, FenwoldNostrConnectError>
FenwoldNostrConnectMethod::parse(std::string_view text) {
  for (std::size_t index = 0; index < known_texts.size(); ++index) {
    if (text == known_texts[index]) {
      // The index is the kind: "sign_event" is found at 3, which is Kind::SignEvent.
      return FenwoldNostrConnectMethod(static_cast<Kind>(index));
    }
  }
  if (fenwold::platform::text::is_blank(text)) {
    return std::unexpected(FenwoldNostrConnectError::invalid_method(text));
  }
  return FenwoldNostrConnectMethod(Kind::Custom, std::string(text));
}

}  // namespace fenwold_nostr_connect::method
