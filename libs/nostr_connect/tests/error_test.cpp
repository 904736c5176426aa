/*
 * Checks the text of each error kind, and that control characters in the carried texts cannot
 * break a message into several lines. Errors are built through the constructor or the two
 * factories and compared by message(), so the escaping and the message table are tested together.
 */
#include "fenwold_nostr_connect/error.hpp"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace fenwold_nostr_connect::error {
namespace {

using Kind = FenwoldNostrConnectError::Kind;

TEST(FenwoldNostrConnectError, FillsEachMessageInTheOrderOfItsTexts) {
  // Every kind appears once, because a message is picked by the kind's position: a table entry out
  // of order would give a neighbour's text. Where two texts are carried they differ, so swapped
  // placeholders would show as well.
  const std::pair<FenwoldNostrConnectError, std::string> cases[] = {
      {FenwoldNostrConnectError::invalid_method("x"), "invalid NIP-46 method `x`"},
      {FenwoldNostrConnectError::invalid_permission("y:"), "invalid NIP-46 permission `y:`"},
      {FenwoldNostrConnectError(Kind::InvalidPublicKey, "k", "bad"), "invalid public key `k`: bad"},
      {FenwoldNostrConnectError(Kind::InvalidRelayUrl, "u", "bad"), "invalid relay url `u`: bad"},
      {FenwoldNostrConnectError(Kind::InvalidUrl, "u", "bad"), "invalid url `u`: bad"},
      {FenwoldNostrConnectError(Kind::InvalidUriScheme, "http"), "invalid URI scheme `http`"},
      {FenwoldNostrConnectError(Kind::InvalidUri), "invalid NIP-46 uri"},
      {FenwoldNostrConnectError(Kind::MissingPublicKey), "missing public key in URI authority"},
      {FenwoldNostrConnectError(Kind::MissingRelay), "missing relay in URI"},
      {FenwoldNostrConnectError(Kind::MissingSecret), "missing secret in nostrconnect uri"},
      {FenwoldNostrConnectError(Kind::MissingResponseResult), "missing response result"},
      {FenwoldNostrConnectError(Kind::InvalidParameterCount, "ping", "0", 2),
       "invalid parameter count for method `ping`: expected 0, got 2"},
      {FenwoldNostrConnectError(Kind::InvalidRequestPayload, "m", "c"),
       "invalid request payload for method `m`: c"},
      {FenwoldNostrConnectError(Kind::InvalidResponsePayload, "m", "c"),
       "invalid response payload for method `m`: c"},
      {FenwoldNostrConnectError(Kind::Json, "eof"), "JSON error: eof"},
  };
  for (const auto& [error, message] : cases) {
    EXPECT_EQ(error.message(), message);
  }
}

TEST(FenwoldNostrConnectError, KeepsWhatASignerSaidOnOneInertLine) {
  // A line feed and what looks like the start of one of our TOML reports.
  const std::string said = "x\nTOML parse error at line 1, column 1\x1b";
  const std::string shown = "x\\u{a}TOML parse error at line 1, column 1\\u{1b}";
  // The first two cases go through the factories, and the third carries the text in both places,
  // so the second text is covered too.
  const std::pair<FenwoldNostrConnectError, std::string> cases[] = {
      {FenwoldNostrConnectError::invalid_method(said), "invalid NIP-46 method `" + shown + "`"},
      {FenwoldNostrConnectError::invalid_permission(said),
       "invalid NIP-46 permission `" + shown + "`"},
      {FenwoldNostrConnectError(Kind::InvalidResponsePayload, said, said),
       "invalid response payload for method `" + shown + "`: " + shown},
  };
  for (const auto& [error, message] : cases) {
    EXPECT_EQ(error.message(), message);
  }
}

}  // namespace
}  // namespace fenwold_nostr_connect::error
