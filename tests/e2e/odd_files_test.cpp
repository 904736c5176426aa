// Files that are not what they should be: special files, links that lead
// nowhere or in circles, files that may not be read, documents built to
// exhaust the reader, and a umask that would open everything to others.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_runner.hpp"
#include "file_text.hpp"

namespace fenwold::e2e {
namespace {

namespace fs = std::filesystem;

// Helpers that place odd files where the program looks for its config and its account store. Each
// of them makes the parent folders first, so a case can arrange a file in a home that was just
// wiped.
class OddFilesTest : public FenwoldTest {
 protected:
  // Passes the same vault setting with each command. The runs that go through
  // run_bound_by_permissions do not come this way and have to pass the pair themselves.
  RunResult account(std::vector<std::string> arguments) const {
    return run(std::move(arguments), {{"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"}});
  }

  fs::path config_file() const { return home() / ".fenwold/config/apps/cli/config.toml"; }
  fs::path accounts_dir() const { return home() / ".fenwold/data/shared/accounts"; }
  // The store lies directly in accounts_dir(), so replacing or closing that folder also puts the
  // store out of reach.
  fs::path store_path() const { return accounts_dir() / "store.json"; }

  // The stream is a temporary: the file is flushed and closed before the call returns and the
  // program is run. An existing file is truncated, so one path can be written again and again.
  static void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // Uses lstat, so a link reports its own mode and not its target's. The mask drops the file type:
  // 0100644 becomes 0644.
  static mode_t mode_of(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
  }
  // The assertion ends only this helper, not the calling test, and it needs a function that
  // returns void.
  static void make_fifo(const fs::path& path) {
    fs::create_directories(path.parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  }
  // The target is stored as given and not looked up. A relative one is resolved from the link's
  // own folder, so linking config.toml to "config.toml" makes a loop.
  static void link(const fs::path& target, const fs::path& path) {
    fs::create_directories(path.parent_path());
    fs::create_symlink(target, path);
  }
};

// The reader recurses on each segment of a key; a few thousand of them
// must be refused, not crash every command.
TEST_F(OddFilesTest, AConfigKeyOfThousandsOfSegmentsIsRefused) {
  // One "a" and 4000 times ".a" give 4001 segments in 8001 characters.
  std::string key = "a";
  for (int segment = 0; segment < 4000; ++segment) {
    key += ".a";
  }
  // The same key as a dotted key, a table header and an array-of-tables header, since the limit
  // has to hold in each place where TOML takes a key.
  for (const std::string& text : {key + " = 1\n", "[" + key + "]\n", "[[" + key + "]]\n"}) {
    write(config_file(), text);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"relay", "list"}, {"account", "list"}}) {
      const RunResult result = run(command);
      // Ten characters are enough to tell the three forms apart; the whole text would flood the
      // report.
      EXPECT_EQ(result.exit_code, 2) << text.substr(0, 10);
      EXPECT_TRUE(result.standard_error.starts_with("failed to parse config file " +
                                                    config_file().string() + ": TOML parse error"))
          << result.standard_error.substr(0, 200);
      EXPECT_TRUE(result.standard_error.ends_with("recursion limit exceeded\n\n"));
    }
  }
}

// A FIFO would block the run until someone writes to it and a device never
// ends: each is refused at once with the file's own message.
TEST_F(OddFilesTest, SpecialFilesAreRefusedRatherThanRead) {
  // The arranging is kept as a function because the loop wipes the folders before each case. Files
  // made while the table is built would be gone by then, or collide on the same path.
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::vector<std::string> command;
    int exit_code;
    std::string message;
  };
  const std::string store_error =
      "accounts error: store error: Failed to open JSON file at " + store_path().string() +
      ": not a regular file\n";
  // The device is reached through a link, so the check has to judge what the link leads to. Store
  // errors exit with 1, config and env file errors with 2.
  const Case cases[] = {
      {"fifo config", [&] { make_fifo(config_file()); }, {"relay", "list"}, 2,
       "failed to read config file " + config_file().string() + ": not a regular file\n"},
      {"config to /dev/zero", [&] { link("/dev/zero", config_file()); }, {"relay", "list"}, 2,
       "failed to read config file " + config_file().string() + ": not a regular file\n"},
      {"fifo env file", [&] { make_fifo(work() / ".env"); }, {"relay", "list"}, 2,
       "failed to read env file .env: not a regular file\n"},
      {"env file to /dev/zero", [&] { link("/dev/zero", work() / ".env"); }, {"relay", "list"}, 2,
       "failed to read env file .env: not a regular file\n"},
      {"fifo store", [&] { make_fifo(store_path()); }, {"account", "list"}, 1, store_error},
      {"store to /dev/zero", [&] { link("/dev/zero", store_path()); }, {"account", "create"}, 1,
       store_error},
  };
  for (const Case& c : cases) {
    // Removing a link leaves its target alone, so /dev/zero is not touched. The env file lies
    // outside .fenwold and needs its own removal, or it would spoil the cases after it.
    fs::remove_all(home() / ".fenwold");
    fs::remove(work() / ".env");
    c.arrange();
    const RunResult result = account(c.command);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(result.standard_output, "") << c.name;
    EXPECT_EQ(result.standard_error, c.message) << c.name;
  }
}

// Only "no such file" means a file is missing; a link to nothing, a loop
// of links or a file in place of a folder is an error, and the account
// store is never started afresh over it.
TEST_F(OddFilesTest, WhatCannotBeLookedAtIsAnErrorNotAMissingFile) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::vector<std::string> command;
    int exit_code;
    std::string message;
  };
  const std::string store_open = "accounts error: store error: Failed to open JSON file at " +
                                 store_path().string() + ": ";
  const std::string config_read = "failed to read config file " + config_file().string() + ": ";
  // In the last row the accounts folder is itself a regular file, so the lookup of store.json
  // below it fails with "Not a directory" and not with "no such file".
  const Case cases[] = {
      {"dangling config", [&] { link("nowhere.toml", config_file()); }, {"relay", "list"}, 2,
       config_read + "symbolic link to a missing file\n"},
      {"config loop", [&] { link("config.toml", config_file()); }, {"relay", "list"}, 2,
       config_read + "Too many levels of symbolic links\n"},
      {"dangling store", [&] { link("nowhere.json", store_path()); }, {"account", "create"}, 1,
       store_open + "symbolic link to a missing file\n"},
      {"store loop", [&] { link("store.json", store_path()); }, {"account", "list"}, 1,
       store_open + "Too many levels of symbolic links\n"},
      {"accounts folder is a file", [&] { write(accounts_dir(), "x"); }, {"account", "list"}, 1,
       store_open + "Not a directory\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(home() / ".fenwold");
    c.arrange();
    const RunResult result = account(c.command);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(result.standard_output, "") << c.name;
    EXPECT_EQ(result.standard_error, c.message) << c.name;
    // Opening a dangling link for writing would create its target, so a nowhere.json here would
    // mean that a fresh store was started through the link.
    EXPECT_FALSE(fs::exists(accounts_dir() / "nowhere.json")) << c.name;
  }
}

// Closes first the store file, then its folder. Root passes over permission bits, so the runs that
// expect a denial go through run_bound_by_permissions.
TEST_F(OddFilesTest, AStoreThatMayNotBeReadIsAnErrorAndLeftAsItWas) {
  const RunResult created = account({"account", "create"});
  ASSERT_EQ(created.exit_code, 0) << created.standard_error;
  const std::string before = read_text(store_path());
  fs::permissions(store_path(), fs::perms::none);
  const RunResult again = run_bound_by_permissions(
      {"account", "create"}, {{"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"}});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_EQ(again.standard_error, "accounts error: store error: Failed to open JSON file at " +
                                      store_path().string() + ": Permission denied\n");
  // The mode is compared before the test changes it: a store that was replaced would show the mode
  // of the new file.
  EXPECT_EQ(mode_of(store_path()), 0u);
  fs::permissions(store_path(), fs::perms::owner_read);
  EXPECT_EQ(read_text(store_path()), before);

  // The file is readable again, so the second denial can come only from the folder, which can no
  // longer be searched.
  fs::permissions(store_path(), fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(accounts_dir(), fs::perms::none);
  const RunResult list = run_bound_by_permissions(
      {"account", "list"}, {{"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"}});
  // Reopened before the checks, so the folder is usable again whatever they find.
  fs::permissions(accounts_dir(), fs::perms::owner_all);
  EXPECT_EQ(list.exit_code, 1);
  EXPECT_EQ(list.standard_error, "accounts error: store error: Failed to open JSON file at " +
                                     store_path().string() + ": Permission denied\n");
}

// A store kept elsewhere and linked into place stays linked.
TEST_F(OddFilesTest, ALinkedStoreIsWrittenWhereItLeads) {
  ASSERT_EQ(account({"account", "create"}).exit_code, 0);
  const fs::path elsewhere = work() / "dotfiles" / "store.json";
  fs::create_directories(elsewhere.parent_path());
  fs::rename(store_path(), elsewhere);
  link(elsewhere, store_path());
  ASSERT_EQ(account({"account", "create"}).exit_code, 0);
  // Renaming a new file over the store's path would have replaced the link with a regular file.
  EXPECT_TRUE(fs::is_symlink(store_path()));
  EXPECT_NE(read_text(elsewhere).find("\"version\": 2"), std::string::npos);
  // Two accounts: one made before the move, one written through the link.
  const RunResult list = account({"--output", "json", "account", "list"});
  EXPECT_NE(list.standard_output.find("\"count\": 2"), std::string::npos) << list.standard_output;
}

// With no umask to narrow them, what the program creates is still closed
// to other users' writes, and the way to the secrets to their eyes.
TEST_F(OddFilesTest, CreatedFoldersAndTheLogAreClosedToOthersWhateverTheUmask) {
  // The umask belongs to the whole process and is inherited by the program it starts. It is put
  // back before the assertion, which may leave the test.
  const mode_t previous = ::umask(0);
  const RunResult created = account({"account", "create"});
  ::umask(previous);
  ASSERT_EQ(created.exit_code, 0) << created.standard_error;
  for (const fs::path& folder : {home() / ".fenwold", accounts_dir(), home() / ".fenwold/logs",
                                 home() / ".fenwold/logs/apps/cli"}) {
    // 022 are the write bits of group and others: 0755 passes, 0775 leaves 020 and fails.
    EXPECT_EQ(mode_of(folder) & 022, 0u) << folder << " " << std::oct << mode_of(folder);
  }
  for (const fs::path& folder : {home() / ".fenwold/secrets",
                                 home() / ".fenwold/secrets/shared/accounts"}) {
    EXPECT_EQ(mode_of(folder), 0700u) << folder;
  }
  for (const auto& entry : fs::directory_iterator(home() / ".fenwold/logs/apps/cli")) {
    // With a umask of 0 nothing is masked away, so 0644 has to be the mode the program itself
    // asked for.
    EXPECT_EQ(mode_of(entry.path()), 0644u) << entry.path();
  }
}

}  // namespace
}  // namespace fenwold::e2e
