/*
 * Checks bridge_token_disagrees() against a table of settings and token file contents. Each row
 * sets up config.toml anew in one temporary folder and compares the returned bool with the
 * expected one.
 */
#include "services/daemon/bridge_token_agreement.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/write.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold::services::daemon {
namespace {

using platform::fs::testing::TempFolder;

// 48 characters long, so the other token in the table, 48 times 'a', differs in content and not in
// length.
const std::string token = "0123456789abcdef0123456789abcdef0123456789abcdef";

// `bridge` must end with a line end, or delivery_policy would run on in its last line and spoil
// the settings.
std::string settings_with_bridge(std::string_view bridge) {
  return "[metadata]\nname = \"fenwoldd\"\n\n[config.rpc]\naddr = \"127.0.0.1:7070\"\n\n"
         "[config.bridge]\n" +
         std::string(bridge) + "delivery_policy = \"any\"\npublish_max_attempts = 2\n";
}

// Only a settings file that gives the bridge a token the token file does
// not hold disagrees; what the daemon itself would refuse is its own.
TEST(BridgeTokenAgreement, OnlyATokenTheTokenFileDoesNotHoldDisagrees) {
  const TempFolder folder;
  const auto settings_path = folder.path() / "config.toml";
  const std::string enabled = settings_with_bridge("enabled = true\nbearer_token = \"" + token +
                                                   "\"\n");
  const struct {
    const char* name;
    std::string settings;  // empty: no settings file
    std::optional<std::string> token_file;
    bool disagrees;
  } cases[] = {
      {"the same token", enabled, token, false},
      {"the same token with a line end", enabled, token + "\n", false},
      {"another token", enabled, std::string(48, 'a'), true},
      {"no token file", enabled, std::nullopt, true},
      {"a bridge that is off", settings_with_bridge("enabled = false\n"), std::nullopt, false},
      {"no settings file", "", std::string(48, 'a'), false},
      {"settings that do not parse", "[config.bridge\n", std::string(48, 'a'), false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // The rows share one path, so the previous row's file has to go, or "no settings file" would
    // find it. Removing a file that does not exist is no error.
    std::filesystem::remove(settings_path);
    if (!row.settings.empty()) {
      ASSERT_TRUE(platform::fs::write_file_atomic(settings_path, row.settings));
    }
    EXPECT_EQ(bridge_token_disagrees(settings_path, row.token_file), row.disagrees);
  }
}

}  // namespace
}  // namespace fenwold::services::daemon
