/*
 * Checks the reading of single permissions, methods, comma-separated lists and their JSON form,
 * from the innermost parser outwards. Successful results are mostly compared through
 * permission_text, so the tests also show what a parsed permission is written back as. Failures
 * are compared by message, which tells whether the permission or its method part was refused and
 * which text is quoted.
 */
#include "fenwold_nostr_connect/permission.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/json/json.hpp"
#include "fenwold_nostr_connect/json.hpp"

namespace fenwold_nostr_connect::permission {
namespace {

using Kind = FenwoldNostrConnectMethod::Kind;

// One text and what it must parse to; text_form is the permission written back, which differs from
// input where outer white space was trimmed.
struct PermissionCase {
  std::string input;
  Kind kind;
  std::string method_text;
  std::optional<std::string> parameter;
  std::string text_form;
};

TEST(ParsePermission, ReadsMethodAndParameter) {
  const PermissionCase cases[] = {
      {"sign_event", Kind::SignEvent, "sign_event", std::nullopt, "sign_event"},
      {"sign_event:30402", Kind::SignEvent, "sign_event", "30402", "sign_event:30402"},
      {" \t sign_event:30402\n", Kind::SignEvent, "sign_event", "30402", "sign_event:30402"},
      {"sign_event:a:b", Kind::SignEvent, "sign_event", "a:b", "sign_event:a:b"},
      {"sign_event :1", Kind::Custom, "sign_event ", "1", "sign_event :1"},
      {"sign_event: 1", Kind::SignEvent, "sign_event", " 1", "sign_event: 1"},
      {"Sign_Event", Kind::Custom, "Sign_Event", std::nullopt, "Sign_Event"},
      {"\u00a0ping\u2003", Kind::Ping, "ping", std::nullopt, "ping"},
      {"connect", Kind::Connect, "connect", std::nullopt, "connect"},
      {"get_public_key", Kind::GetPublicKey, "get_public_key", std::nullopt, "get_public_key"},
      {"get_session_capability", Kind::GetSessionCapability, "get_session_capability",
       std::nullopt, "get_session_capability"},
      {"nip04_encrypt", Kind::Nip04Encrypt, "nip04_encrypt", std::nullopt, "nip04_encrypt"},
      {"nip04_decrypt", Kind::Nip04Decrypt, "nip04_decrypt", std::nullopt, "nip04_decrypt"},
      {"nip44_encrypt", Kind::Nip44Encrypt, "nip44_encrypt", std::nullopt, "nip44_encrypt"},
      {"nip44_decrypt", Kind::Nip44Decrypt, "nip44_decrypt", std::nullopt, "nip44_decrypt"},
      {"switch_relays", Kind::SwitchRelays, "switch_relays", std::nullopt, "switch_relays"},
      {"x-custom", Kind::Custom, "x-custom", std::nullopt, "x-custom"},
  };
  for (const PermissionCase& expected : cases) {
    SCOPED_TRACE(expected.input);
    const auto permission = parse_permission(expected.input);
    ASSERT_TRUE(permission.has_value()) << permission.error().message();
    EXPECT_EQ(permission->method.kind(), expected.kind);
    EXPECT_EQ(permission->method.text(), expected.method_text);
    EXPECT_EQ(permission->parameter, expected.parameter);
    EXPECT_EQ(permission_text(*permission), expected.text_form);
  }
}

TEST(ParsePermission, RefusesBlankTextsAndEmptyParts) {
  // "sign_event: " is trimmed to "sign_event:" and refused for its empty parameter, but the
  // message quotes the input with its space. "  :30402" does have a parameter, so it fails on its
  // method part, and the message quotes only that empty part.
  const std::pair<std::string, std::string> cases[] = {
      {"", "invalid NIP-46 permission ``"},
      {" \t", "invalid NIP-46 permission ` \t`"},
      {"sign_event:", "invalid NIP-46 permission `sign_event:`"},
      {"sign_event: ", "invalid NIP-46 permission `sign_event: `"},
      {":", "invalid NIP-46 permission `:`"},
      {":30402", "invalid NIP-46 method ``"},
      {"  :30402", "invalid NIP-46 method ``"},
      {"sign_event :", "invalid NIP-46 permission `sign_event :`"},
  };
  for (const auto& [input, message] : cases) {
    const auto permission = parse_permission(input);
    ASSERT_FALSE(permission.has_value()) << input;
    EXPECT_EQ(permission.error().message(), message) << input;
  }
}

TEST(ParseMethod, KeepsCustomTextsWholeAndRefusesBlankOnes) {
  // Unlike parse_permission, this parser does not trim, so the padded text is a custom method and
  // not Ping.
  const auto custom = FenwoldNostrConnectMethod::parse(" ping ");
  ASSERT_TRUE(custom.has_value());
  EXPECT_EQ(custom->kind(), Kind::Custom);
  EXPECT_EQ(custom->text(), " ping ");
  const auto blank = FenwoldNostrConnectMethod::parse(" ");
  ASSERT_FALSE(blank.has_value());
  EXPECT_EQ(blank.error().message(), "invalid NIP-46 method ` `");
}

std::vector<std::string> texts_of(const FenwoldNostrConnectPermissions& permissions) {
  std::vector<std::string> texts;
  for (const auto& permission : permissions) {
    texts.push_back(permission_text(permission));
  }
  return texts;
}

TEST(ParsePermissions, SplitsAtEveryCommaInOrder) {
  // Pieces lose their outer white space one by one, so " connect" after the comma is still the
  // known method. The repeated ping stays twice.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {" \n ", {}},
      {"ping, connect", {"ping", "connect"}},
      {"ping,ping", {"ping", "ping"}},
      {" sign_event:1 ,sign_event:a:b", {"sign_event:1", "sign_event:a:b"}},
  };
  for (const auto& [input, texts] : cases) {
    const auto permissions = parse_permissions(input);
    ASSERT_TRUE(permissions.has_value()) << permissions.error().message();
    EXPECT_EQ(texts_of(*permissions), texts) << input;
  }
}

TEST(ParsePermissions, FailsWithTheFirstBadPiece) {
  // Two commas in a row, or one at the end, make an empty piece, which is refused and not skipped.
  // In the last case both pieces are bad, and the message is that of the first.
  const std::pair<std::string, std::string> cases[] = {
      {"ping,,connect", "invalid NIP-46 permission ``"},
      {"ping,connect,", "invalid NIP-46 permission ``"},
      {"ping, ,connect", "invalid NIP-46 permission ` `"},
      {"ping,sign_event:", "invalid NIP-46 permission `sign_event:`"},
      {":1,sign_event:", "invalid NIP-46 method ``"},
  };
  for (const auto& [input, message] : cases) {
    const auto permissions = parse_permissions(input);
    ASSERT_FALSE(permissions.has_value()) << input;
    EXPECT_EQ(permissions.error().message(), message) << input;
  }
}

TEST(ReadPermissionsJson, TakesOnlyAStringAndPlacesListErrorsAtTheValue) {
  namespace json = fenwold::platform::json;
  // The raw strings passed in are whole JSON documents, so their inner quotes are what makes the
  // value a JSON string.
  const auto read = [](std::string_view text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value.has_value());
    return read_permissions_json(*value);
  };
  const auto empty = read(R"("")");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());

  const auto listed = read(R"("sign_event:30402,ping")");
  ASSERT_TRUE(listed.has_value());
  EXPECT_EQ(texts_of(*listed), (std::vector<std::string>{"sign_event:30402", "ping"}));

  // An array is refused by its type, even though the string in it would parse as a permission.
  const auto array = read(R"(["ping"])");
  ASSERT_FALSE(array.has_value());
  EXPECT_EQ(array.error().message(), "invalid type: sequence, expected a string");

  // The value is a proper JSON string here, so the message is the permission parser's own, about
  // the second piece.
  const auto bad = read(R"("ping,sign_event:")");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message(), "invalid NIP-46 permission `sign_event:`");
}

}  // namespace
}  // namespace fenwold_nostr_connect::permission
