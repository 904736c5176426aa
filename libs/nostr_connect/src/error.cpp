#include "fenwold_nostr_connect/error.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>

namespace fenwold_nostr_connect::error {
namespace {

// One message per kind, in the order of Kind; the placeholders take the
// first text, the second text and the count as the kind carries them.
constexpr std::array<std::string_view, 15> messages{
    "invalid NIP-46 method `{0}`",
    "invalid NIP-46 permission `{0}`",
    "invalid public key `{0}`: {1}",
    "invalid relay url `{0}`: {1}",
    "invalid url `{0}`: {1}",
    "invalid URI scheme `{0}`",
    "invalid NIP-46 uri",
    "missing public key in URI authority",
    "missing relay in URI",
    "missing secret in nostrconnect uri",
    "missing response result",
    "invalid parameter count for method `{0}`: expected {1}, got {2}",
    "invalid request payload for method `{0}`: {1}",
    "invalid response payload for method `{0}`: {1}",
    "JSON error: {0}",
};

}  // namespace

std::string FenwoldNostrConnectError::message() const {
  return fmt::format(fmt::runtime(messages[static_cast<std::size_t>(kind_)]), first_,
                     second_, count_);
}

}  // namespace fenwold_nostr_connect::error
