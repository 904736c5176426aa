/*
 * Tests the shared checks of CredentialStore through an in-memory store, then the host's store and
 * the error messages. The in-memory store overrides only the protected operations, so each call
 * from a test passes through the public methods first. Its call counter shows whether a request
 * got past the checks, and its public map lets a test plant an item directly.
 */
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "fenwold/platform/keychain/credential_store.hpp"

namespace fenwold::platform::keychain {
namespace {

// Keeps items in a map and counts how often the store itself is reached.
class MapCredentialStore final : public CredentialStore {
 public:
  // Mutable because find_item is const and must still count its call.
  mutable int calls = 0;
  std::map<std::pair<std::string, std::string>, std::string> items;

 protected:
  std::expected<secret::SecretBytes, KeychainError> find_item(
      std::string_view service, std::string_view account) const override {
    ++calls;
    const auto found = items.find({std::string(service), std::string(account)});
    if (found == items.end()) {
      return std::unexpected(KeychainError::no_entry());
    }
    // Hands out a copy, so the caller can move the password away while the map keeps its own.
    return secret::SecretBytes::copy_of(std::span(
        reinterpret_cast<const std::uint8_t*>(found->second.data()),
        found->second.size()));
  }

  std::expected<void, KeychainError> set_item(
      std::string_view service, std::string_view account,
      std::span<const std::uint8_t> password) override {
    ++calls;
    // Indexing creates a missing item and overwrites an existing one, which gives set_password its
    // create-or-replace behaviour.
    items[{std::string(service), std::string(account)}] =
        std::string(password.begin(), password.end());
    return {};
  }

  std::expected<void, KeychainError> delete_item(
      std::string_view service, std::string_view account) override {
    ++calls;
    // erase returns how many items it removed; with unique keys that is 0 or 1, and 0 means
    // nothing matched.
    if (items.erase({std::string(service), std::string(account)}) == 0) {
      return std::unexpected(KeychainError::no_entry());
    }
    return {};
  }
};

TEST(CredentialStore, EmptyAttributesAreRefusedBeforeTheStoreIsReached) {
  MapCredentialStore store;
  EXPECT_EQ(store.find_password("", "slot").error().message(),
            "Attribute service is invalid: cannot be empty");
  EXPECT_EQ(store.set_password("svc", "", "x").error().message(),
            "Attribute user is invalid: cannot be empty");
  // With both attributes empty, the service is the one reported.
  EXPECT_EQ(store.delete_password("", "").error().message(),
            "Attribute service is invalid: cannot be empty");
  // Still zero after three refused operations: none of them got as far as the map.
  EXPECT_EQ(store.calls, 0);
}

TEST(CredentialStore, StoredPasswordsThatAreNotUtf8AreRefused) {
  MapCredentialStore store;
  // Planted in the map without set_password. The byte 0xff never occurs in UTF-8, so the lookup
  // succeeds and the encoding check is what fails.
  store.items[{"svc", "slot"}] = "\xff\xfe";
  const auto found = store.find_password("svc", "slot");
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error().kind(), KeychainError::Kind::BadEncoding);
  EXPECT_EQ(found.error().message(), "Data is not UTF-8 encoded");
}

TEST(CredentialStore, SetFindAndDeleteOneItem) {
  MapCredentialStore store;
  ASSERT_TRUE(store.set_password("svc", "slot", "first"));
  // The second set must replace the first password under the same key, so the lookup below sees
  // only "second".
  ASSERT_TRUE(store.set_password("svc", "slot", "second"));
  EXPECT_EQ(store.find_password("svc", "slot")->view(), "second");
  ASSERT_TRUE(store.delete_password("svc", "slot"));
  EXPECT_EQ(store.find_password("svc", "slot").error().kind(),
            KeychainError::Kind::NoEntry);
}

// Holds only where host_credential_store gives the store that refuses everything. The service and
// account are non-empty so that the failure comes from that store and not from the attribute
// check.
TEST(HostCredentialStore, ReportsTheStoreUnreachableOnThisHost) {
  const auto store = host_credential_store();
  const std::string expected =
      "Couldn't access platform secure storage: no OS credential store on "
      "this host";
  EXPECT_EQ(store->find_password("svc", "slot").error().message(), expected);
  EXPECT_EQ(store->set_password("svc", "slot", "x").error().message(),
            expected);
  EXPECT_EQ(store->delete_password("svc", "slot").error().kind(),
            KeychainError::Kind::NoStorageAccess);
}

// Covers message kinds that the store tests above do not produce, including the limit and the
// joined list with its count.
TEST(KeychainError, MessagesOfTheStore) {
  const std::pair<KeychainError, std::string_view> cases[] = {
      {KeychainError::platform_failure("status -25300"),
       "Platform secure storage failure: status -25300"},
      {KeychainError::too_long("user", 255),
       "Attribute 'user' is longer than platform limit of 255 chars"},
      {KeychainError::ambiguous({"item one", "item two"}),
       "Entry is matched by 2 credentials: item one, item two"},
  };
  for (const auto& [error, message] : cases) {
    EXPECT_EQ(error.message(), message);
  }
}

}  // namespace
}  // namespace fenwold::platform::keychain
