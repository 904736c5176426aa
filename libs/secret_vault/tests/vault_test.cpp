/*
 * Exercises both vaults through the same cycle of storing, replacing, loading and removing. The
 * keyring vault runs over a fake store that keeps its items in a map, so the tests can look at
 * what was written or make each operation fail. The last test uses the host's own store instead.
 */
#include "fenwold_secret_vault/vault.hpp"

#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace fenwold_secret_vault::vault {
namespace {

using fenwold::platform::keychain::CredentialStore;
using fenwold::platform::keychain::KeychainError;
using fenwold::platform::secret::SecretBytes;

TEST(FenwoldSecretVaultMemory, StoresReplacesLoadsAndRemoves) {
  FenwoldSecretVaultMemory vault;
  EXPECT_EQ(vault.load_secret("slot").value(), std::nullopt);
  // Removing a slot that was never stored counts as success.
  EXPECT_TRUE(vault.remove_secret("never stored"));
  ASSERT_TRUE(vault.store_secret("slot", "first"));
  ASSERT_TRUE(vault.store_secret("slot", "second"));
  // The outer `value()` unwraps the expected result and the arrow then unwraps the optional inside
  // it.
  EXPECT_EQ(vault.load_secret("slot").value()->view(), "second");
  ASSERT_TRUE(vault.remove_secret("slot"));
  EXPECT_EQ(vault.load_secret("slot").value(), std::nullopt);
}

TEST(FenwoldSecretVaultMemory, CopiesShareTheirSecrets) {
  FenwoldSecretVaultMemory vault;
  // The copy is made before anything is stored, so finding the secret through it shows that both
  // use one state and not a snapshot.
  FenwoldSecretVaultMemory copy = vault;
  ASSERT_TRUE(vault.store_secret("slot", "shared"));
  EXPECT_EQ(copy.load_secret("slot").value()->view(), "shared");
}

// An in-memory stand-in for the OS credential store, which can be told to
// fail every operation with one error.
class FakeCredentialStore final : public CredentialStore {
 public:
  // Keyed by service and account; public so that tests can read items or plant one without going
  // through the vault.
  std::map<std::pair<std::string, std::string>, std::string> items;
  // While set, each operation returns a copy of this error before it touches `items`.
  std::optional<KeychainError> failure;

 protected:
  std::expected<SecretBytes, KeychainError> find_item(
      std::string_view service, std::string_view account) const override {
    if (failure) {
      return std::unexpected(*failure);
    }
    const auto found = items.find({std::string(service), std::string(account)});
    if (found == items.end()) {
      // An absent item is an error at this level; the vault under test has to turn it into an
      // empty result.
      return std::unexpected(KeychainError::no_entry());
    }
    return SecretBytes::copy_of(std::span(
        reinterpret_cast<const std::uint8_t*>(found->second.data()),
        found->second.size()));
  }

  std::expected<void, KeychainError> set_item(
      std::string_view service, std::string_view account,
      std::span<const std::uint8_t> password) override {
    if (failure) {
      return std::unexpected(*failure);
    }
    items[{std::string(service), std::string(account)}] =
        std::string(password.begin(), password.end());
    return {};
  }

  std::expected<void, KeychainError> delete_item(
      std::string_view service, std::string_view account) override {
    if (failure) {
      return std::unexpected(*failure);
    }
    // `erase` returns the number of items removed, so 0 means that there was none under this key.
    if (items.erase({std::string(service), std::string(account)}) == 0) {
      return std::unexpected(KeychainError::no_entry());
    }
    return {};
  }
};

TEST(FenwoldSecretVaultOsKeyring, KeepsOneItemPerServiceAndSlot) {
  const auto store = std::make_shared<FakeCredentialStore>();
  FenwoldSecretVaultOsKeyring vault("org.example.fenwold", store);
  EXPECT_EQ(vault.load_secret("slot").value(), std::nullopt);
  EXPECT_TRUE(vault.remove_secret("slot"));
  ASSERT_TRUE(vault.store_secret("slot", "first"));
  ASSERT_TRUE(vault.store_secret("slot", "second"));
  // Two stores to one slot leave a single item, so the second replaced the first.
  EXPECT_EQ(store->items.size(), 1u);
  EXPECT_EQ((store->items.at({"org.example.fenwold", "slot"})), "second");
  EXPECT_EQ(vault.load_secret("slot").value()->view(), "second");
  ASSERT_TRUE(vault.remove_secret("slot"));
  EXPECT_TRUE(store->items.empty());
}

TEST(FenwoldSecretVaultOsKeyring, FailuresCarryTheStoresMessage) {
  const auto store = std::make_shared<FakeCredentialStore>();
  FenwoldSecretVaultOsKeyring vault("org.example.fenwold", store);
  // Planted directly because these bytes are not valid UTF-8: 0xC3 opens a two-byte sequence, but
  // 0x28 is no continuation byte. The fake returns them as they are, so the error arises between
  // it and the vault.
  store->items[{"org.example.fenwold", "binary"}] = "\xc3\x28";
  EXPECT_EQ(vault.load_secret("binary").error().message(),
            "secret vault access error: Data is not UTF-8 encoded");
  // The fake has no check for an empty account, so this error comes from the `CredentialStore`
  // base before any item is set.
  EXPECT_EQ(vault.store_secret("", "x").error().message(),
            "secret vault access error: Attribute user is invalid: cannot be "
            "empty");
  // From here on the fake fails every call. This error is not the no-entry kind, so removal and
  // loading must both report it.
  store->failure = KeychainError::platform_failure("status -25293");
  EXPECT_EQ(vault.remove_secret("slot").error().text(),
            "Platform secure storage failure: status -25293");
  EXPECT_EQ(vault.load_secret("slot").error().text(),
            "Platform secure storage failure: status -25293");
}

// The one-argument constructor takes the host's store, and the test expects a host without one.
// Building the vault still succeeds, and the failure shows only in the operations.
TEST(FenwoldSecretVaultOsKeyring, OnThisHostEveryOperationFindsNoStore) {
  FenwoldSecretVaultOsKeyring vault("org.example.fenwold");
  const std::string expected =
      "secret vault access error: Couldn't access platform secure storage: "
      "no OS credential store on this host";
  EXPECT_EQ(vault.load_secret("slot").error().message(), expected);
  EXPECT_EQ(vault.store_secret("slot", "x").error().message(), expected);
  EXPECT_EQ(vault.remove_secret("slot").error().message(), expected);
}

}  // namespace
}  // namespace fenwold_secret_vault::vault
