/*
 * Checks how a profile becomes the kind, content and tags of a wire event. The helpers build a
 * profile holding just a name and reduce an encode result to one string, and the tests set the
 * further fields they need. The cases cover the order of the JSON members, the rewriting of URLs,
 * the profile type tag, and the errors for bad URLs and for text that is not UTF-8.
 */
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "fenwold_events_codec/profile.hpp"

namespace fenwold_events_codec::profile {
namespace {

using error::ProfileEncodeError;
using fenwold_events::profile::FenwoldProfile;
using fenwold_events::profile::FenwoldProfileType;

FenwoldProfile named(std::string name) {
  FenwoldProfile profile;
  profile.name = std::move(name);
  return profile;
}

// Gives the content on success and "error: " plus the message on failure, so a failed encode shows
// as a readable mismatch instead of a read from a result without a value.
std::string content_of(const FenwoldProfile& profile) {
  auto parts = to_wire_parts_with_profile_type(profile, std::nullopt);
  return parts ? parts->content : "error: " + parts.error().message();
}

TEST(ProfileEncode, NameOnlyProfileGivesOneMemberAndNoTags) {
  const auto parts =
      to_wire_parts_with_profile_type(named("Ann"), std::nullopt);
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->kind, 0u);
  EXPECT_EQ(parts->content, R"({"name":"Ann"})");
  EXPECT_TRUE(parts->tags.empty());
  // An empty name is still written, not treated as absent.
  EXPECT_EQ(content_of(named("")), R"({"name":""})");
}

TEST(ProfileEncode, EveryFieldInMetadataOrderWithoutBot) {
  FenwoldProfile profile{"Fen Farm",
                         "",
                         "fen@fen.example",
                         "Eggs & \"greens\"",
                         "https://Fen.Example",
                         "https://fen.example/p.png",
                         "https://fen.example/b.png",
                         "lnurl1xyz",
                         "fen@ln.example",
                         "yes"};
  EXPECT_EQ(
      content_of(profile),
      R"({"name":"Fen Farm","display_name":"","about":"Eggs & \"greens\"",)"
      R"("website":"https://fen.example/","picture":"https://fen.example/p.png",)"
      R"("banner":"https://fen.example/b.png","nip05":"fen@fen.example",)"
      R"("lud06":"lnurl1xyz","lud16":"fen@ln.example"})");
  // The last value, "yes", has no member in the text above, so clearing it must leave the content
  // unchanged.
  FenwoldProfile without_bot = profile;
  without_bot.bot.reset();
  EXPECT_EQ(content_of(without_bot), content_of(profile));
}

TEST(ProfileEncode, TwoMembersWhenOnlyAboutIsSet) {
  FenwoldProfile profile = named("Ann");
  // The bytes C3 A9 are one UTF-8 character and must pass through raw, while the newline and tab
  // must come out as two-character escapes.
  profile.about = "caf\xC3\xA9\n\ttab";
  EXPECT_EQ(content_of(profile),
            "{\"name\":\"Ann\",\"about\":\"caf\xC3\xA9\\n\\ttab\"}");
}

TEST(ProfileEncode, UrlsAreReplacedByTheirSerialisation) {
  struct Case {
    std::string_view given;
    std::string_view written;
  };
  // Hosts are lower-cased and an empty path becomes /. Outer spaces and the default port 443 go,
  // but 8080 stays. Tabs and newlines inside are removed, so a, newline, b gives ab. The mailto
  // address keeps its capitals.
  const Case cases[] = {
      {"https://Fen.EXAMPLE", "https://fen.example/"},
      {"  https://fen.example:443/shop  ", "https://fen.example/shop"},
      {"HTTP://fen.example:8080", "http://fen.example:8080/"},
      {"https://fen.ex\tample/a\nb", "https://fen.example/ab"},
      {"mailto:Ann@Fen.Example", "mailto:Ann@Fen.Example"},
      {"nostr:npub1example", "nostr:npub1example"},
  };
  for (const Case& c : cases) {
    FenwoldProfile profile = named("Ann");
    profile.picture = std::string(c.given);
    const auto metadata = to_metadata(profile);
    ASSERT_TRUE(metadata.has_value()) << c.given;
    EXPECT_EQ(metadata->picture, c.written) << c.given;
  }
}

TEST(ProfileEncode, FirstInvalidUrlInFieldOrderIsReported) {
  struct Case {
    std::optional<std::string> website;
    std::optional<std::string> picture;
    std::optional<std::string> banner;
    ProfileEncodeError error;
    std::string message;
  };
  // The second row has two bad URLs and reports just the website. An empty string counts as given
  // and is invalid, unlike nullopt. The last message has two spaces after the colon, because the
  // URL is reported untrimmed.
  const Case cases[] = {
      {"not a url", std::nullopt, std::nullopt,
       ProfileEncodeError::InvalidUrl{"website", "not a url"},
       "invalid URL for website: not a url"},
      {"fen.example", "also bad", std::nullopt,
       ProfileEncodeError::InvalidUrl{"website", "fen.example"},
       "invalid URL for website: fen.example"},
      {"", std::nullopt, std::nullopt,
       ProfileEncodeError::InvalidUrl{"website", ""},
       "invalid URL for website: "},
      {std::nullopt, "/images/me.png", std::nullopt,
       ProfileEncodeError::InvalidUrl{"picture", "/images/me.png"},
       "invalid URL for picture: /images/me.png"},
      {"https://fen.example", "https://fen.example/p.png", " https:// ",
       ProfileEncodeError::InvalidUrl{"banner", " https:// "},
       "invalid URL for banner:  https:// "},
  };
  for (const Case& c : cases) {
    FenwoldProfile profile = named("Ann");
    profile.website = c.website;
    profile.picture = c.picture;
    profile.banner = c.banner;
    const auto parts =
        to_wire_parts_with_profile_type(profile, FenwoldProfileType::Farm);
    ASSERT_FALSE(parts.has_value()) << c.message;
    EXPECT_EQ(parts.error(), c.error);
    EXPECT_EQ(parts.error().message(), c.message);
  }
}

TEST(ProfileEncode, AbsentUrlsAreLeftOut) {
  FenwoldProfile profile = named("Ann");
  profile.banner = "https://fen.example/b.png";
  EXPECT_EQ(content_of(profile),
            R"({"name":"Ann","banner":"https://fen.example/b.png"})");
}

TEST(ProfileEncode, ProfileTypeBecomesOneTopicTag) {
  struct Case {
    FenwoldProfileType type;
    std::string_view value;
  };
  const Case cases[] = {
      {FenwoldProfileType::Individual, "fenwold:type:individual"},
      {FenwoldProfileType::Farm, "fenwold:type:farm"},
      {FenwoldProfileType::Coop, "fenwold:type:coop"},
      {FenwoldProfileType::Any, "fenwold:type:any"},
      {FenwoldProfileType::Fenwoldd, "fenwold:type:fenwoldd"}};
  for (const Case& c : cases) {
    // One tag of two strings, such as "t" and "fenwold:type:farm", expected both from
    // profile_type_tags alone and from the full encode.
    const wire::TagList expected{{"t", std::string(c.value)}};
    EXPECT_EQ(profile_type_tags(c.type), expected);
    const auto parts = to_wire_parts_with_profile_type(named("Ann"), c.type);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->kind, 0u);
    EXPECT_EQ(parts->tags, expected);
  }
}

TEST(ProfileEncode, TextThatIsNotUtf8CannotBecomeContent) {
  FenwoldProfile profile = named("Ann");
  // C3 opens a two-byte UTF-8 sequence that nothing completes, so the text cannot be serialised.
  profile.about = "\xC3";
  const auto parts = to_wire_parts_with_profile_type(profile, std::nullopt);
  ASSERT_FALSE(parts.has_value());
  EXPECT_EQ(parts.error(), ProfileEncodeError(ProfileEncodeError::Json{}));
  EXPECT_EQ(parts.error().message(), "failed to serialize metadata JSON");
}

TEST(ProfileEncode, DebugTextNamesTheVariantAndItsValues) {
  EXPECT_EQ(ProfileEncodeError(ProfileEncodeError::Json{}).debug_text(),
            "Json");
  EXPECT_EQ(
      ProfileEncodeError(ProfileEncodeError::InvalidUrl{"website", "a \"b\""})
          .debug_text(),
      R"(InvalidUrl("website", "a \"b\""))");
}

}  // namespace
}  // namespace fenwold_events_codec::profile
