/*
 * Tests the file-backed account store through the manager, on real files in a temporary folder.
 * Most cases write a store file by hand, build a manager over it and compare the resulting state,
 * error text or file content. Others change accounts and inspect the JSON, or let several managers
 * write to one path. Each built manager gets its own store object and its own memory vault, so
 * managers share nothing but the files.
 */
#include "fenwold_nostr_accounts/store.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold_nostr_accounts/manager.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"

namespace fenwold_nostr_accounts::store {
namespace {

namespace fs = fenwold::platform::fs;
using fenwold_identity::identity::FenwoldIdentity;
using fenwold_identity::identity::FenwoldIdentityPublic;
using manager::FenwoldNostrAccountsManager;
using fs::testing::permissions_of;
using fs::testing::TempFolder;

class FileStore : public ::testing::Test {
 protected:
  std::filesystem::path path() const { return folder_.path() / "accounts" / "store.json"; }
  std::string read() const { return fs::read_file(path()).value(); }
  // Puts raw text in place without going through the store, so that a test can supply old, broken
  // or foreign content.
  void write(std::string_view text) const {
    ASSERT_TRUE(fs::create_directories(path().parent_path(), 0700));
    ASSERT_TRUE(fs::write_file_atomic(path(), text));
  }
  std::shared_ptr<FenwoldNostrFileAccountStore> store() const {
    return std::make_shared<FenwoldNostrFileAccountStore>(path());
  }
  std::expected<FenwoldNostrAccountsManager, FenwoldNostrAccountsError> build() const {
    return FenwoldNostrAccountsManager::create(
        store(), std::make_shared<fenwold_secret_vault::vault::FenwoldSecretVaultMemory>(),
        clock_);
  }
  // One account as it stands in the file. The id fills all three of its fields because the id is
  // the public key hex; the doubled braces are format escapes for single ones.
  static std::string record_json(const FenwoldIdentityPublic& identity) {
    return fmt::format(
        R"({{"account_id":"{0}","public_identity":{{"id":"{0}","public_key_hex":"{0}",)"
        R"("public_key_npub":"{1}"}},"created_at_unix":5,"updated_at_unix":6}})",
        identity.id.as_str(), identity.public_key_npub);
  }

  TempFolder folder_;
  fenwold::platform::clock::SystemClock clock_;
  // Generated anew for each test, so expectations are built from these values and not from fixed
  // text.
  FenwoldIdentityPublic alice_ = FenwoldIdentity::generate().to_public();
  FenwoldIdentityPublic bob_ = FenwoldIdentity::generate().to_public();
};

TEST_F(FileStore, MissingFileIsTheEmptyStateAndNothingIsCreated) {
  auto manager = build();
  ASSERT_TRUE(manager);
  EXPECT_TRUE(manager->list_accounts()->empty());
  EXPECT_EQ(*manager->default_account_id(), std::nullopt);
  // Taking the store's lock would create the folder, so its absence also shows that opening an
  // empty store takes no lock.
  EXPECT_FALSE(std::filesystem::exists(path().parent_path()));
}

// The older file names the default under selected_account_id. The rewrite must carry the value
// over to default_account_id and happen during create, before any account is changed.
TEST_F(FileStore, VersionOneIsRewrittenAsVersionTwoKeepingItsSelectedAccount) {
  write(fmt::format(R"({{"version":1,"selected_account_id":"{}","accounts":[{}]}})",
                    alice_.id.as_str(), record_json(alice_)));
  auto manager = build();
  ASSERT_TRUE(manager);
  EXPECT_EQ(*manager->default_account_id(), alice_.id.as_str());
  const std::string text = read();
  EXPECT_TRUE(text.starts_with(fmt::format(
      "{{\n  \"version\": 2,\n  \"default_account_id\": \"{}\",\n", alice_.id.as_str())))
      << text;
  EXPECT_EQ(permissions_of(path()), 0600);
}

// The file names Bob as default but lists only Alice, so create clears the default and saves the
// repair at once.
TEST_F(FileStore, DanglingDefaultIsDroppedAndWrittenAsNull) {
  write(fmt::format(R"({{"version":2,"default_account_id":"{}","accounts":[{}]}})",
                    bob_.id.as_str(), record_json(alice_)));
  auto manager = build();
  ASSERT_TRUE(manager);
  EXPECT_EQ(*manager->default_account_id(), std::nullopt);
  EXPECT_NE(read().find("\"default_account_id\": null"), std::string::npos);
}

TEST_F(FileStore, FilesThatAreRefused) {
  const std::string id(64, 'a');
  struct Case {
    std::string text;
    std::string message;
  };
  // The columns point at where parsing stopped. In the second text the closing quote of
  // "selected_account_id" is character 60: both names feed one field, so the second counts as a
  // duplicate. In the third, the object closes at character 15 with no version seen.
  const Case cases[] = {
      {R"({"version":3,"accounts":[]})",
       "invalid account state: unsupported accounts schema version 3"},
      {R"({"version":2,"default_account_id":null,"selected_account_id":null,"accounts":[]})",
       "store error: Failed to parse JSON at " + path().string() +
           ": duplicate field `default_account_id` at line 1 column 60"},
      {R"({"accounts":[]})",
       "store error: Failed to parse JSON at " + path().string() +
           ": missing field `version` at line 1 column 15"},
      {"{", "store error: Failed to parse JSON at " + path().string() +
                ": EOF while parsing an object at line 1 column 1"},
      {R"({"version":2,"accounts":[{"account_id":"../x","public_identity":{"id":"../x",)"
       R"("public_key_hex":"../x","public_key_npub":"n"},"created_at_unix":1,"updated_at_unix":1}]})",
       "invalid account state: invalid account id `../x`: expected 64 lower-case "
       "hexadecimal digits"},
  };
  for (const auto& c : cases) {
    write(c.text);
    auto manager = build();
    ASSERT_FALSE(manager) << c.text;
    EXPECT_EQ(manager.error().message(), c.message);
    EXPECT_EQ(read(), c.text) << "a refused file is left as it was";
  }
}

// Only a store that is not there reads as empty: one behind a link to
// nothing, a loop of links or a file in place of its folder is an error,
// and the failed read leaves everything as it was.
TEST_F(FileStore, AStoreThatCannotBeLookedAtIsAnErrorNotAnEmptyStore) {
  const auto accounts = path().parent_path();
  const std::string open_error =
      "store error: Failed to open JSON file at " + path().string() + ": ";
  struct Case {
    std::function<void()> arrange;
    std::string cause;
  };
  // The link targets are relative to the folder of the link: the first leads to a file that does
  // not exist, the second to the link itself.
  const Case cases[] = {
      {[&] { std::filesystem::create_symlink("nowhere.json", path()); },
       "symbolic link to a missing file"},
      {[&] { std::filesystem::create_symlink("store.json", path()); },
       "Too many levels of symbolic links"},
      {[&] {
         // The folder has just been recreated empty, so a plain remove is enough before a file
         // takes its place.
         std::filesystem::remove(accounts);
         ASSERT_TRUE(fs::write_file_atomic(accounts, std::string_view("x")));
       },
       "Not a directory"},
  };
  for (const Case& c : cases) {
    // Starts each case from an empty folder, since the one before left a link behind.
    std::filesystem::remove_all(accounts);
    std::filesystem::create_directories(accounts);
    c.arrange();
    auto manager = build();
    ASSERT_FALSE(manager) << c.cause;
    EXPECT_EQ(manager.error().message(), open_error + c.cause);
    // Opening through the dangling link must not create its target.
    EXPECT_FALSE(std::filesystem::exists(accounts / "nowhere.json"));
  }
  // After the last case this path is the file that case wrote, still with its content.
  EXPECT_EQ(fs::read_file(accounts).value(), "x");
}

// A store kept elsewhere and linked into place stays linked.
TEST_F(FileStore, ALinkedStoreIsWrittenWhereTheLinkLeads) {
  const auto elsewhere = folder_.path() / "dotfiles" / "store.json";
  std::filesystem::create_directories(elsewhere.parent_path());
  std::filesystem::create_directories(path().parent_path());
  std::filesystem::create_symlink(elsewhere, path());
  // The link exists already but its target does not, so this first write also has to go through
  // the link.
  write(R"({"version":2,"default_account_id":null,"accounts":[]})");
  auto manager = build();
  ASSERT_TRUE(manager);
  ASSERT_TRUE(manager->upsert_public_identity(alice_, std::nullopt, false));
  // An atomic replace aimed at the link's own name would have turned it into a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(path()));
  EXPECT_NE(fs::read_file(elsewhere).value().find(alice_.id.as_str()), std::string::npos);
}

TEST_F(FileStore, WritesPrettyJsonWithLabelsOnlyWhereGiven) {
  auto manager = build();
  ASSERT_TRUE(manager);
  ASSERT_TRUE(manager->upsert_public_identity(alice_, "alice", false));
  ASSERT_TRUE(manager->upsert_public_identity(bob_, std::nullopt, false));
  const std::string text = read();
  EXPECT_EQ(permissions_of(path()), 0600);
  EXPECT_FALSE(text.ends_with("\n"));
  // Alice is the default although she was added with make_default false, because she was the first
  // account.
  EXPECT_TRUE(text.starts_with(fmt::format(
      "{{\n  \"version\": 2,\n  \"default_account_id\": \"{0}\",\n  \"accounts\": [\n"
      "    {{\n      \"account_id\": \"{0}\",\n      \"public_identity\": {{\n"
      "        \"id\": \"{0}\",\n        \"public_key_hex\": \"{0}\",\n"
      "        \"public_key_npub\": \"{1}\"\n      }},\n      \"label\": \"alice\",\n"
      "      \"created_at_unix\": ",
      alice_.id.as_str(), alice_.public_key_npub)))
      << text;
  // The first and last occurrence coincide, so the key appears once, for Alice, and Bob's record
  // leaves it out.
  EXPECT_EQ(text.find("\"label\""), text.rfind("\"label\""));
}

// A change that alters nothing is saved all the same, which is what brings the file into being.
TEST_F(FileStore, ClearingTheDefaultWithoutAFileCreatesTheEmptyStore) {
  auto manager = build();
  ASSERT_TRUE(manager);
  ASSERT_TRUE(manager->clear_default_account());
  EXPECT_EQ(read(),
            "{\n  \"version\": 2,\n  \"default_account_id\": null,\n  \"accounts\": []\n}");
  EXPECT_EQ(permissions_of(path()), 0600);
}

TEST_F(FileStore, SaveRefusesToReplaceAFileThatNoLongerParses) {
  auto manager = build();
  ASSERT_TRUE(manager);
  // Spoils the file after the manager was built, so the error has to come from the reload inside
  // the write.
  write("not json");
  auto saved = manager->upsert_public_identity(alice_, std::nullopt, false);
  ASSERT_FALSE(saved);
  // The parser takes the n as the start of null and stops at the o, hence column 2.
  EXPECT_EQ(saved.error().message(), "store error: Failed to parse JSON at " +
                                         path().string() +
                                         ": expected ident at line 1 column 2");
  EXPECT_EQ(read(), "not json");
}

// Managers built before the other's write still keep both accounts: each
// write reads the store afresh under the lock.
TEST_F(FileStore, WritesOfSeparateManagersAreNotLost) {
  auto first = build();
  auto second = build();
  ASSERT_TRUE(first && second);
  // The second manager still has an empty list in memory at this point.
  ASSERT_TRUE(first->upsert_public_identity(alice_, std::nullopt, false));
  ASSERT_TRUE(second->upsert_public_identity(bob_, std::nullopt, false));
  auto fresh = build();
  ASSERT_TRUE(fresh);
  auto accounts = fresh->list_accounts().value();
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].account_id, alice_.id);
  EXPECT_EQ(accounts[1].account_id, bob_.id);
  // Bob's write found Alice already set as default on disk and left her there.
  EXPECT_EQ(*fresh->default_account_id(), alice_.id.as_str());
}

TEST_F(FileStore, ConcurrentWritersKeepEveryAccount) {
  constexpr int writers = 4;
  constexpr int per_writer = 5;
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w) {
    // Each thread has its own manager and so its own mutex; only the lock file keeps the writes of
    // different threads apart.
    threads.emplace_back([this] {
      auto manager = build();
      ASSERT_TRUE(manager);
      for (int i = 0; i < per_writer; ++i) {
        ASSERT_TRUE(manager->generate_identity(std::nullopt, false));
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  // Four writers with five identities each must leave 20 records; a lost update would leave fewer.
  EXPECT_EQ(build()->list_accounts()->size(), std::size_t{writers * per_writer});
}

}  // namespace
}  // namespace fenwold_nostr_accounts::store
