/*
 * Lays out settings, token file and marker in a temporary folder, one combination a row, and
 * checks what both fault checks say about it. The rows share the same three paths, so each row
 * first clears what the one before it left. The expected fault is compared as a prefix, and where
 * a row has a token file its text is also given to the write plane's check, which must return the
 * same fault unless the row says otherwise.
 */
#include "services/managed/daemon_files_check.hpp"

#include <optional>
#include <utility>
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/write.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold::services::managed {
namespace {

using platform::fs::testing::TempFolder;

// 48 characters long, so the row with 48 times 'a' differs from it in content and not in length.
const std::string token = "0123456789abcdef0123456789abcdef0123456789abcdef";

// `bridge` lands directly under the [config.bridge] header, so it must consist of whole lines,
// each with its line end. There is no [config.nip46] table, which leaves that part to its
// defaults.
std::string settings_with_bridge(std::string_view bridge) {
  return "[metadata]\nname = \"fenwoldd\"\n\n[config.rpc]\naddr = \"127.0.0.1:7070\"\n\n"
         "[config.bridge]\n" +
         std::string(bridge) + "delivery_policy = \"any\"\npublish_max_attempts = 2\n";
}

// A token that the token file does not hold, settings that cannot be read
// or parsed, and a config set cut short each make the files unfit; what
// the daemon itself would refuse (a bridge that is off, say) is its own.
// The write plane, which read the token itself, sees the same, but leaves
// settings that cannot be read to start.
TEST(DaemonFilesCheck, NamesWhatMakesTheFilesUnfitAndTheMend) {
  const TempFolder folder;
  const auto settings_path = folder.path() / "config.toml";
  const auto token_path = folder.path() / "bridge-bearer-token.txt";
  const auto marker = unfinished_set_marker(settings_path);
  const std::string enabled = settings_with_bridge("enabled = true\nbearer_token = \"" + token +
                                                   "\"\n");
  const std::string install_mend =
      "run `fenwold runtime install fenwoldd --instance local`";
  const std::string incomplete = incomplete_install_detail("local");
  // An unset optional means that the file is not written. The last member has a default so that
  // only the rows about unreadable settings need to give it.
  const struct {
    const char* name;
    std::optional<std::string> settings;
    std::optional<std::string> token_file;
    std::optional<std::string> marker;
    std::optional<std::string> fault;  // none: fit
    bool seen_by_the_write_plane = true;
  } cases[] = {
      {"the same token", enabled, token, {}, {}},
      {"the same token with a line end", enabled, token + "\n", {}, {}},
      {"another token", enabled, std::string(48, 'a'), {}, incomplete},
      {"no token file", enabled, {}, {}, incomplete},
      {"a bridge that is off", settings_with_bridge("enabled = false\n"), {}, {}, {}},
      {"no settings file", {}, token, {},
       "managed fenwoldd instance `local` has no settings file " + settings_path.string() +
           "; " + install_mend + " to write it anew",
       false},
      {"settings that do not parse", "[config.bridge\n", token, {},
       "managed fenwoldd instance `local` has a damaged settings file " +
           settings_path.string() + ": TOML parse error at line 1, column ",
       false},
      {"a set of a known key cut short", enabled, token, "config.rpc.addr",
       "managed fenwoldd instance `local` has an unfinished `runtime config set` of "
       "`config.rpc.addr`: its settings, bearer token file, instance record and registry may "
       "disagree; repeat `fenwold runtime config set fenwoldd config.rpc.addr … --instance "
       "local` or " +
           install_mend + " to mend it"},
      {"a set cut short whose marker names no key", enabled, token, "\x1b[2J",
       "managed fenwoldd instance `local` has an unfinished `runtime config set`: its settings, "
       "bearer token file, instance record and registry may disagree; repeat the `fenwold "
       "runtime config set fenwoldd … --instance local` that was cut short or " +
           install_mend + " to mend it"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Removing a file that is not there does nothing. Without this step the settings of the
    // previous row would still be found by the row that wants no settings file.
    for (const auto& path : {settings_path, token_path, marker}) std::filesystem::remove(path);
    for (const auto& [path, text] : {std::pair{settings_path, row.settings},
                                     std::pair{token_path, row.token_file},
                                     std::pair{marker, row.marker}}) {
      if (text) {
        ASSERT_TRUE(platform::fs::write_file_atomic(path, *text));
      }
    }
    const auto fault = daemon_files_fault("local", settings_path, token_path);
    // Without a token file the write plane would have had no token to read, so its check is not
    // run for such a row.
    const auto fault_for_token =
        row.token_file ? daemon_files_fault_for_token("local", settings_path, *row.token_file)
                       : std::nullopt;
    // This has to stop the test on a mismatch, because the lines below dereference `fault`
    // whenever the row expects one.
    ASSERT_EQ(fault.has_value(), row.fault.has_value()) << fault.value_or("fit");
    if (row.token_file) {
      // The whole text is compared here, so the two checks must agree in wording and not just in
      // whether there is a fault.
      EXPECT_EQ(fault_for_token,
                row.seen_by_the_write_plane ? fault : std::optional<std::string>());
    }
    if (!row.fault) {
      continue;
    }
    // A parse report goes on after its position; the rest is the reader's.
    EXPECT_TRUE(fault->starts_with(*row.fault)) << *fault;
    // The row with broken TOML is the one that matters here: its report has a line end after the
    // position, which must have been replaced.
    EXPECT_EQ(fault->find('\n'), std::string::npos) << *fault;
  }
}

}  // namespace
}  // namespace fenwold::services::managed
