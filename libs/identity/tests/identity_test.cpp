/*
 * Checks an identity on its way from key text or JSON through the public and file records and back
 * to JSON. The expected texts fix member order and tell omitted members from null ones, which
 * other readers of the files can see. The remaining tests cover profile presence, refused events
 * and profiles, key formats and generated keys.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "fenwold_identity/identity.hpp"
#include "fenwold_identity/json.hpp"

namespace fenwold_identity::identity {
namespace {

namespace json = fenwold::platform::json;

constexpr std::string_view secret_hex =
    "67dea2ed018072d675f5415ecfaed7d2597555e202d85b3d65ea4e58d2d92ffa";

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Gives a new identity without a profile on each call, so a test may change its own copy.
FenwoldIdentity test_identity() {
  return *FenwoldIdentity::from_secret_key_str(secret_hex);
}

std::string public_json(const FenwoldIdentity& identity) {
  return json::write_compact(json::encode(identity.to_public()));
}

// The id, the hex and the npub are three renderings of one key; the npub is parsed back so that
// keys are compared, not spellings.
TEST(FenwoldIdentity, PublicHalfAgreesWithItself) {
  const FenwoldIdentity identity = test_identity();
  const FenwoldIdentityPublic identity_public = identity.to_public();
  EXPECT_EQ(identity_public.id.as_str(), identity.public_key_hex());
  EXPECT_EQ(identity_public.public_key_hex, identity.public_key_hex());
  EXPECT_EQ(fenwold::platform::nostr::PublicKey::parse(
                identity_public.public_key_npub)
                .value(),
            identity.public_key());
  EXPECT_EQ(identity_public.profile, std::nullopt);
  EXPECT_EQ(fmt::format("{}", identity.id()), identity.public_key_hex());
}

TEST(FenwoldIdentity, FileWithoutProfileKeysGivesNoProfile) {
  const std::string text = "{\"secret_key\":\"" + std::string(secret_hex) + "\"}";
  const auto identity = parse_identity_bytes(bytes_of(text));
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(identity->profile(), std::nullopt);
  // The member must be left out altogether; a null profile would also contain the searched word
  // and fail.
  EXPECT_EQ(public_json(*identity).find("profile"), std::string::npos);
  // The input had no public_key, yet the output has one, because writing a file record derives it
  // from the secret.
  EXPECT_EQ(write_identity_file_json(identity->to_file()).view(),
            "{\"secret_key\":\"" + std::string(secret_hex) +
                "\",\"public_key\":\"" + identity->public_key_hex() + "\"}");
}

// One field is enough for a profile, and a null metadata counts as absent rather than as a second
// field.
TEST(FenwoldIdentity, AnIdentifierAloneMakesAProfile) {
  const std::string text = "{\"secret_key\":\"" + std::string(secret_hex) +
                           "\",\"identifier\":\"farm-one\",\"metadata\":null}";
  const auto identity = parse_identity_bytes(bytes_of(text));
  ASSERT_TRUE(identity.has_value());
  ASSERT_TRUE(identity->profile().has_value());
  EXPECT_EQ(identity->profile()->identifier, "farm-one");
  EXPECT_EQ(identity->profile()->metadata, std::nullopt);
  // The first brace closes the profile and the second the record. Only the tail is compared
  // because the derived key fields come before it, and it also shows that unset profile fields are
  // omitted.
  const std::string expected_tail = ",\"profile\":{\"identifier\":\"farm-one\"}}";
  const std::string written = public_json(*identity);
  EXPECT_TRUE(written.ends_with(expected_tail)) << written;
}

TEST(FenwoldIdentity, SetProfileWithNothingRemovesTheProfile) {
  FenwoldIdentity identity = test_identity();
  identity.set_profile(FenwoldIdentityProfile{.identifier = "x"});
  ASSERT_TRUE(identity.profile().has_value());
  // A profile without fields goes through kept_profile and clears the stored one instead of
  // replacing it with an empty one.
  identity.set_profile(FenwoldIdentityProfile{});
  EXPECT_EQ(identity.profile(), std::nullopt);
}

TEST(FenwoldIdentity, FileRoundTripKeepsIdProfileAndCarriedValues) {
  // Neither the id nor the signature belongs to the content: nothing checks.
  const std::string metadata =
      "{\"id\":\"" + std::string(64, '1') + "\",\"pubkey\":\"" +
      std::string(64, '2') +
      "\",\"created_at\":1700000000,\"kind\":0,\"tags\":[[\"t\",\"x\"]],"
      "\"content\":\"{}\",\"sig\":\"" +
      std::string(128, '3') + "\"}";
  // Sets two of the ten fields that the written form below contains.
  const std::string profile = "{\"name\":\"Fen Farm\",\"about\":\"eggs\"}";
  // Unlike the identity record, which omits absent members, the inner profile writes its eight
  // unset fields as null.
  const std::string profile_written =
      "{\"name\":\"Fen Farm\",\"display_name\":null,\"nip05\":null,"
      "\"about\":\"eggs\",\"website\":null,\"picture\":null,\"banner\":null,"
      "\"lud06\":null,\"lud16\":null,\"bot\":null}";
  const std::string text = "{\"secret_key\":\"" + std::string(secret_hex) +
                           "\",\"metadata\":" + metadata +
                           ",\"profile\":" + profile + "}";
  const auto first = parse_identity_bytes(bytes_of(text));
  ASSERT_TRUE(first.has_value());
  const SecretString written = write_identity_file_json(first->to_file());
  // The metadata must come back character for character, while the profile is expected in its
  // filled-out form.
  EXPECT_EQ(written.view(), "{\"secret_key\":\"" + std::string(secret_hex) +
                                "\",\"public_key\":\"" +
                                first->public_key_hex() + "\",\"metadata\":" +
                                metadata + ",\"profile\":" + profile_written +
                                "}");
  // Reading the longer text again shows that the added nulls mean absent: both profiles compare
  // equal although their JSON differs.
  const auto second = parse_identity_bytes(written.bytes());
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->id(), first->id());
  EXPECT_EQ(second->profile(), first->profile());
}

// A lone kind is not a complete event. The refusal comes from OptionalEventCodec::read and
// surfaces as a JSON error, not as a kind of its own.
TEST(FenwoldIdentity, AnEventThatIsNotNip01IsInvalidJson) {
  const std::string text = "{\"secret_key\":\"" + std::string(secret_hex) +
                           "\",\"application_handler\":{\"kind\":31990}}";
  const auto identity = parse_identity_bytes(bytes_of(text));
  ASSERT_FALSE(identity.has_value());
  EXPECT_TRUE(identity.error().is<IdentityError::InvalidJson>());
  // Only the prefix is fixed; the rest is the event reader's own wording.
  EXPECT_TRUE(identity.error().message().starts_with(
      "invalid identity JSON: malformed event: "))
      << identity.error().message();
}

TEST(FenwoldIdentity, AProfileWithoutANameIsInvalidJson) {
  const std::string text = "{\"secret_key\":\"" + std::string(secret_hex) +
                           "\",\"profile\":{\"about\":\"x\"}}";
  const auto identity = parse_identity_bytes(bytes_of(text));
  ASSERT_FALSE(identity.has_value());
  // Column 104 is the closing brace of the inner profile, where the missing name is noticed: 80
  // characters up to the end of the key, 11 for the comma, name and colon, and 13 for
  // {"about":"x"}.
  EXPECT_EQ(identity.error().message(),
            "invalid identity JSON: missing field `name` at line 1 column 104");
}

TEST(FenwoldIdentity, SecretKeyIsWrittenInLowerCaseHexOrNsecOnRequest) {
  std::string upper(secret_hex);
  for (char& c : upper) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const auto identity = FenwoldIdentity::from_secret_key_str(upper);
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(identity->secret_key_hex().view(), secret_hex);
  // The hex is generated from the key rather than kept from the input, so upper-case text is not
  // preserved.
  EXPECT_EQ(identity->to_file().secret_key.view(), secret_hex);
  EXPECT_EQ(identity->to_file_with_secret_format(true).secret_key.view(),
            "nsec1vl029mgpspedva04g90vltkh6fvh240zqtv9k0t9af8935ke9laqsnlfe5");
}

TEST(FenwoldIdentity, GeneratedIdentitiesDiffer) {
  const FenwoldIdentity first = FenwoldIdentity::generate();
  const FenwoldIdentity second = FenwoldIdentity::generate();
  EXPECT_NE(first.id(), second.id());
  EXPECT_EQ(first.profile(), std::nullopt);
  // The temporary SecretString lives until the end of this full expression, so the view stays
  // valid during the call. Storing the view first and parsing later would leave it dangling.
  const auto again = FenwoldIdentity::from_secret_key_str(first.secret_key_hex().view());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->id(), first.id());
}

// The input is out of order, has an unknown member and a null profile; the output has the fixed
// order and neither of the other two. One-letter values pass because this reader does not check
// that they are keys.
TEST(IdentityPublicJson, ReadsTheRecordAndWritesItInOrder) {
  const std::string text =
      "{\"public_key_npub\":\"n\",\"id\":\"i\",\"extra\":1,"
      "\"public_key_hex\":\"h\",\"profile\":null}";
  const auto read = read_identity_public_json(text);
  ASSERT_TRUE(read.has_value()) << read.error().message();
  EXPECT_EQ(read->id.as_str(), "i");
  EXPECT_EQ(read->profile, std::nullopt);
  EXPECT_EQ(json::write_compact(json::encode(*read)),
            "{\"id\":\"i\",\"public_key_hex\":\"h\",\"public_key_npub\":\"n\"}");

  // An empty profile object survives here, since a public record is decoded directly and does not
  // pass through kept_profile.
  const auto empty_profile = read_identity_public_json(
      "{\"id\":\"i\",\"public_key_hex\":\"h\",\"public_key_npub\":\"n\","
      "\"profile\":{}}");
  ASSERT_TRUE(empty_profile.has_value());
  EXPECT_EQ(json::write_compact(json::encode(*empty_profile)),
            "{\"id\":\"i\",\"public_key_hex\":\"h\",\"public_key_npub\":\"n\","
            "\"profile\":{}}");
}

}  // namespace
}  // namespace fenwold_identity::identity
