/*
 * Runs load_identity_profile on real files in a temporary folder. The cases cover both accepted
 * kinds of file, the fallback from public record to identity file, and the errors for malformed,
 * missing and unreadable paths.
 */
#include "fenwold_identity/storage.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold/platform/fs/write.hpp"

namespace fenwold_identity::storage {
namespace {

constexpr std::string_view secret_hex =
    "67dea2ed018072d675f5415ecfaed7d2597555e202d85b3d65ea4e58d2d92ffa";

class LoadIdentityProfile : public ::testing::Test {
 protected:
  // Uses one fixed name, so a second call within a test replaces the earlier contents.
  std::filesystem::path write(std::string_view contents) {
    const auto path = folder_ / "identity.json";
    EXPECT_TRUE(fenwold::platform::fs::write_file_atomic(path, contents));
    return path;
  }

  fenwold::platform::fs::testing::TempFolder temp_;
  // Must stay below temp_: members are initialised in declaration order, and this one reads the
  // path from it.
  const std::filesystem::path folder_ = temp_.path();
};

// The values are no keys at all, which shows that a public record is not checked, and its
// secret_key is skipped as an unknown member.
TEST_F(LoadIdentityProfile, TakesAPublicIdentityAsWritten) {
  const auto loaded = load_identity_profile(
      write("{\"id\":\"a\",\"public_key_hex\":\"b\",\"public_key_npub\":\"c\","
            "\"secret_key\":\"ignored\"}"));
  ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
  EXPECT_EQ(loaded->id.as_str(), "a");
  EXPECT_EQ(loaded->public_key_hex, "b");
  EXPECT_EQ(loaded->public_key_npub, "c");
}

TEST_F(LoadIdentityProfile, GivesThePublicHalfOfAnIdentityFile) {
  const auto loaded = load_identity_profile(write(
      "{\"secret_key\":\"" + std::string(secret_hex) + "\",\"identifier\":\"x\"}"));
  ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
  const auto identity =
      identity::FenwoldIdentity::from_secret_key_str(secret_hex).value();
  EXPECT_EQ(loaded->id, identity.id());
  ASSERT_TRUE(loaded->profile.has_value());
  EXPECT_EQ(loaded->profile->identifier, "x");

  // A bare key is not JSON, so the first attempt fails while parsing rather than on a missing
  // field.
  const auto bare = load_identity_profile(write(std::string(secret_hex) + "\n"));
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->id, identity.id());
}

TEST_F(LoadIdentityProfile, ReportsAMalformedFileAsAnIdentityFile) {
  const auto path = write("{\"id\":\"a\"}");
  const auto loaded = load_identity_profile(path);
  ASSERT_FALSE(loaded.has_value());
  // The message names secret_key, not public_key_hex, because it comes from the second attempt.
  // Column 10 is the closing brace of {"id":"a"}.
  EXPECT_EQ(loaded.error().message(),
            "invalid identity JSON: missing field `secret_key` at line 1 "
            "column 10");
}

TEST_F(LoadIdentityProfile, AMissingFileIsNotFound) {
  const auto path = folder_ / "absent.json";
  const auto loaded = load_identity_profile(path);
  ASSERT_FALSE(loaded.has_value());
  EXPECT_TRUE(loaded.error().is<error::IdentityError::NotFound>());
  EXPECT_EQ(loaded.error().message(),
            "identity file missing at " + path.string());
}

// The folder exists, so the failure becomes Read rather than NotFound; cause() gives the system's
// text without the path.
TEST_F(LoadIdentityProfile, AFolderIsAReadFailure) {
  const auto loaded = load_identity_profile(folder_);
  ASSERT_FALSE(loaded.has_value());
  EXPECT_EQ(loaded.error().message(), "failed to read identity file at " +
                                          folder_.string() + ": Is a directory");
  EXPECT_EQ(loaded.error().cause(), "Is a directory");
}

}  // namespace
}  // namespace fenwold_identity::storage
