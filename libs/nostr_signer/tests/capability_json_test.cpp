/*
 * Decodes local and remote signer capabilities from JSON text and checks both the values read and
 * the start of the error messages. Two builders assemble a full record around the part a test
 * varies, and the tables of cases pass these texts to json::from_json. Failure cases that need a
 * record with fields left out or repeated write it by hand.
 */
#include "fenwold_nostr_signer/json.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/json/json.hpp"

namespace fenwold_nostr_signer::capability {
namespace {

namespace json = fenwold::platform::json;

const std::string identity_json =
    R"({"id":"aa","public_key_hex":"aa","public_key_npub":"npub1aa"})";

// The argument is pasted in as raw JSON, so a string must bring its own quotes: `"PublicOnly"`
// with them is a name, while a bare `true` gives a boolean.
std::string local_json(const std::string& availability) {
  return R"({"account_id":"aa","public_identity":)" + identity_json +
         R"(,"availability":)" + availability + "}";
}

// Both arguments are raw JSON. The fixed parts carry checks of their own: the spaces around the
// connection id must survive, and the unknown `extra` key holds a nested object and array that
// must be skipped whole to reach `permissions`.
std::string session_json(const std::string& permissions, const std::string& relays) {
  return R"({"connection_id":" Conn 1 ","signer_identity":)" + identity_json +
         R"(,"user_identity":)" + identity_json + R"(,"relays":)" + relays +
         R"(,"extra":{"nested":[1,2]},"permissions":)" + permissions + "}";
}

TEST(LocalSignerCapabilityJson, ReadsTheRecordAndBothAvailabilityForms) {
  const std::pair<std::string, FenwoldNostrLocalSignerAvailability> cases[] = {
      {R"("SecretBacked")", FenwoldNostrLocalSignerAvailability::SecretBacked},
      {R"("PublicOnly")", FenwoldNostrLocalSignerAvailability::PublicOnly},
      {R"({"PublicOnly":null})", FenwoldNostrLocalSignerAvailability::PublicOnly},
  };
  for (const auto& [availability, expected] : cases) {
    const auto local = json::from_json<FenwoldNostrLocalSignerCapability>(local_json(availability));
    // The message is evaluated only when the assertion fails, so error() is not called on a
    // successful result. A failure also leaves the test, which keeps the dereferences below valid.
    ASSERT_TRUE(local.has_value()) << local.error().message();
    EXPECT_EQ(local->account_id.as_str(), "aa");
    EXPECT_EQ(local->public_identity.public_key_npub, "npub1aa");
    EXPECT_EQ(local->availability, expected);
  }
}

TEST(LocalSignerCapabilityJson, RefusesWhatTheRecordDoesNotHold) {
  // Some texts break more than one rule and so pin which error wins. With only `availability`
  // given, the first missing field in schema order is named, `account_id`; a repeated `account_id`
  // is reported ahead of the fields that are missing.
  const std::pair<std::string, std::string> cases[] = {
      {local_json(R"("public_only")"),
       "unknown variant `public_only`, expected `PublicOnly` or `SecretBacked`"},
      {R"({"account_id":"aa","public_identity":)" + identity_json + "}",
       "missing field `availability`"},
      {R"({"availability":"PublicOnly"})", "missing field `account_id`"},
      {R"({"account_id":"aa","account_id":"bb"})", "duplicate field `account_id`"},
      {local_json("true"), "invalid type: boolean `true`, expected variant identifier"},
  };
  for (const auto& [text, message] : cases) {
    const auto local = json::from_json<FenwoldNostrLocalSignerCapability>(text);
    ASSERT_FALSE(local.has_value()) << text;
    // Only the beginning is compared, so the expected texts can leave out whatever follows, such
    // as the position.
    EXPECT_EQ(local.error().message().substr(0, message.size()), message) << text;
  }
}

TEST(LocalSignerCapabilityJson, NullIsAnAbsentOptionalRecord) {
  const auto absent = json::from_json<std::optional<FenwoldNostrLocalSignerCapability>>("null");
  // The outer value says that decoding succeeded, the inner one that no record was there.
  ASSERT_TRUE(absent.has_value());
  EXPECT_FALSE(absent->has_value());
}

TEST(RemoteSessionCapabilityJson, ReadsSessionsInOrderSkippingUnknownKeys) {
  const std::string text = "[" + session_json(R"("sign_event:30402, ping")",
                                              R"(["ws://127.0.0.1:7000"])") +
                           "," + session_json(R"("")", "[]") + "]";
  const auto sessions =
      json::from_json<std::vector<FenwoldNostrRemoteSessionSignerCapability>>(text);
  ASSERT_TRUE(sessions.has_value()) << sessions.error().message();
  ASSERT_EQ(sessions->size(), 2u);
  const auto& first = (*sessions)[0];
  EXPECT_EQ(first.connection_id.as_str(), " Conn 1 ");
  ASSERT_EQ(first.relays.size(), 1u);
  // The URL is compared in its parsed form, which gains a trailing slash over the text given.
  EXPECT_EQ(first.relays[0].text(), "ws://127.0.0.1:7000/");
  // The list is one string split at commas: `sign_event:30402, ping` gives two entries, and the
  // part after the colon becomes the first one's parameter.
  ASSERT_EQ(first.permissions.size(), 2u);
  EXPECT_EQ(first.permissions[0].parameter, "30402");
  EXPECT_TRUE((*sessions)[1].permissions.empty());
}

TEST(RemoteSessionCapabilityJson, FailsTheWholeReadOnABadValue) {
  // One bad element is enough to fail the record: `ping` is valid, yet the `sign_event:` after it,
  // with nothing behind the colon, refuses the whole list.
  const std::pair<std::string, std::string> cases[] = {
      {session_json(R"(["sign_event"])", "[]"), "invalid type: sequence, expected a string"},
      {session_json(R"("ping,sign_event:")", "[]"), "invalid NIP-46 permission `sign_event:`"},
      {session_json(R"("ping")", R"(["http://example.com"])"), "invalid relay URL: "},
      {R"({"connection_id":"c","signer_identity":)" + identity_json + "}",
       "missing field `user_identity`"},
  };
  for (const auto& [text, message] : cases) {
    const auto session = json::from_json<FenwoldNostrRemoteSessionSignerCapability>(text);
    ASSERT_FALSE(session.has_value()) << text;
    EXPECT_EQ(session.error().message().substr(0, message.size()), message) << text;
    EXPECT_NE(session.error().message().find(" at line 1 column "), std::string::npos);
  }
}

}  // namespace
}  // namespace fenwold_nostr_signer::capability
