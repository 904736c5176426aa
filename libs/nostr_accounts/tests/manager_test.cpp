/*
 * Drives the account manager over a store kept in memory, a secret vault and a clock set by hand,
 * and checks what it returns, what it saves and what stays in the vault. The fixture keeps its own
 * hold on all three, so a test can switch the save mode, edit a stored record, plant a secret or
 * move the time between two calls and watch how the next one responds. Many refusals are compared
 * by their full message text. The last test needs no manager and checks a vault factory alone.
 */
#include "fenwold_nostr_accounts/manager.hpp"

#include <cctype>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold_protected_store/file.hpp"

namespace fenwold_nostr_accounts::manager {
namespace {

using fenwold_secret_vault::vault::FenwoldSecretVaultMemory;
using Kind = FenwoldNostrAccountsError::Kind;

// A store in memory whose saves can be made to fail or throw.
class MemoryStore final : public store::FenwoldNostrAccountStore {
 public:
  // Fails returns the error as a value and Throws leaves by an exception. The tests expect the
  // manager to stay usable after the first and to refuse further calls after the second.
  enum class Save { Works, Fails, Throws };

  std::expected<FenwoldNostrAccountStoreState, FenwoldNostrAccountsError> load()
      override {
    return state;
  }
  std::expected<void, FenwoldNostrAccountsError> save(
      const FenwoldNostrAccountStoreState& next) override {
    // Both failure modes leave before the assignment below, so a save that did not work changes
    // neither the state nor the count.
    if (save_mode == Save::Throws) {
      throw std::runtime_error("store went away");
    }
    if (save_mode == Save::Fails) {
      return std::unexpected(FenwoldNostrAccountsError::store("disk full"));
    }
    state = next;
    ++saves;
    return {};
  }
  std::expected<std::unique_ptr<store::FenwoldNostrAccountStoreLock>,
                FenwoldNostrAccountsError>
  lock_exclusive() override {
    return std::make_unique<store::FenwoldNostrAccountStoreLock>();
  }

  FenwoldNostrAccountStoreState state;
  Save save_mode = Save::Works;
  int saves = 0;
};

class Manager : public ::testing::Test {
 protected:
  // The manager works on the same store and vault objects as the fixture, which is how a test can
  // change them after this call. value() throws if create fails, so a test never goes on without a
  // manager.
  FenwoldNostrAccountsManager build() {
    return FenwoldNostrAccountsManager::create(store_, vault_, clock_).value();
  }

  std::shared_ptr<MemoryStore> store_ = std::make_shared<MemoryStore>();
  std::shared_ptr<FenwoldSecretVaultMemory> vault_ =
      std::make_shared<FenwoldSecretVaultMemory>();
  // Stands at 1000 seconds until a test moves it, so the times written to records are known
  // numbers.
  fenwold::platform::clock::SetClock clock_{fenwold::platform::clock::TimePoint{} +
                                            std::chrono::seconds(1000)};
  FenwoldIdentity alice_ = FenwoldIdentity::generate();
  FenwoldIdentity bob_ = FenwoldIdentity::generate();
};

TEST_F(Manager, FirstAccountBecomesDefaultAndLaterOnesOnlyWhenAsked) {
  auto manager = build();
  ASSERT_TRUE(manager.upsert_public_identity(alice_.to_public(), std::nullopt, false));
  ASSERT_TRUE(manager.upsert_public_identity(bob_.to_public(), std::nullopt, false));
  EXPECT_EQ(*manager.default_account_id(), alice_.id().as_str());
  // The same identity again, now asking for the default: it moves from alice to bob, and the list
  // still holds two accounts because the record is updated, not added a second time.
  ASSERT_TRUE(manager.upsert_public_identity(bob_.to_public(), std::nullopt, true));
  EXPECT_EQ(*manager.default_account_id(), bob_.id().as_str());
  EXPECT_EQ(store_->state.default_account_id, bob_.id().as_str());
  EXPECT_EQ(manager.list_accounts()->size(), 2u);
}

TEST_F(Manager, UpsertWithoutLabelKeepsLabelAndCreationTime) {
  auto manager = build();
  ASSERT_TRUE(manager.upsert_public_identity(alice_.to_public(), "farm", false));
  EXPECT_EQ(manager.list_accounts()->at(0).created_at_unix, 1000u);
  // Both times become 7 in the store, a value the clock never shows. The 7 expected below can then
  // only come from the stored record, not from the 1000 of the first upsert or the 2000 set next.
  store_->state.accounts[0].created_at_unix = 7;
  store_->state.accounts[0].updated_at_unix = 7;
  clock_.set(fenwold::platform::clock::TimePoint{} + std::chrono::seconds(2000));
  ASSERT_TRUE(manager.upsert_public_identity(alice_.to_public(), std::nullopt, false));
  const auto record = manager.list_accounts()->at(0);
  EXPECT_EQ(record.label, "farm");
  EXPECT_EQ(record.created_at_unix, 7u);
  EXPECT_EQ(record.updated_at_unix, 2000u);
}

TEST_F(Manager, RefusedPublicIdentitiesSaveNothing) {
  auto manager = build();
  auto mismatched = alice_.to_public();
  mismatched.public_key_hex = bob_.public_key_hex();
  auto uppercase = alice_.to_public();
  // Id and key are both upper-cased, so they still agree with each other, and the refusal has to
  // come from the form of the id.
  std::string upper_id = uppercase.id.as_str();
  for (auto& c : upper_id) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  uppercase.id = FenwoldIdentityId(upper_id);
  uppercase.public_key_hex = upper_id;
  struct Case {
    FenwoldIdentityPublic identity;
    std::string message;
  };
  const Case cases[] = {
      {mismatched, "invalid account state: public identity id does not match public key"},
      {uppercase, "invalid account state: invalid account id `" + upper_id +
                      "`: expected 64 lower-case hexadecimal digits"},
  };
  for (const auto& c : cases) {
    auto result = manager.upsert_public_identity(c.identity, std::nullopt, true);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), c.message);
  }
  EXPECT_EQ(store_->saves, 0);
}

TEST_F(Manager, FailedSaveLeavesTheStateAsItWas) {
  auto manager = build();
  ASSERT_TRUE(manager.upsert_identity(alice_, std::nullopt, false));
  store_->save_mode = MemoryStore::Save::Fails;
  auto result = manager.upsert_identity(bob_, std::nullopt, true);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "store error: disk full");
  EXPECT_EQ(manager.list_accounts()->size(), 1u);
  EXPECT_EQ(*manager.default_account_id(), alice_.id().as_str());
  // The secret stays behind in the vault.
  EXPECT_TRUE(vault_->load_secret(bob_.id().as_str()).value());
}

TEST_F(Manager, AWriteAbandonedByAnExceptionPoisonsEveryOperation) {
  auto manager = build();
  store_->save_mode = MemoryStore::Save::Throws;
  // No default is set yet, but clearing saves even so, which is what takes this call into the
  // throwing store.
  EXPECT_THROW((void)manager.clear_default_account(), std::runtime_error);
  // The store works again, so the errors below come from the manager remembering the abandoned
  // write and not from another failing save.
  store_->save_mode = MemoryStore::Save::Works;
  const std::string poisoned = "store error: accounts state lock poisoned";
  EXPECT_EQ(manager.list_accounts().error().message(), poisoned);
  EXPECT_EQ(manager.default_account_id().error().message(), poisoned);
  EXPECT_EQ(manager.clear_default_account().error().message(), poisoned);
  EXPECT_EQ(manager.resolve_account_selector("x").error().message(), poisoned);
  EXPECT_EQ(manager.get_signing_identity(alice_.id()).error().message(), poisoned);
}

TEST_F(Manager, RemovingTakesTheDefaultAndTheSecretAlong) {
  auto manager = build();
  ASSERT_TRUE(manager.upsert_identity(alice_, std::nullopt, false));
  ASSERT_TRUE(manager.upsert_public_identity(bob_.to_public(), std::nullopt, false));
  ASSERT_TRUE(manager.remove_account(alice_.id()));
  // The default becomes empty; it does not pass on to bob, who is still listed.
  EXPECT_EQ(*manager.default_account_id(), std::nullopt);
  EXPECT_EQ(*vault_->load_secret(alice_.id().as_str()), std::nullopt);
  ASSERT_TRUE(manager.remove_account(bob_.id())) << "watch-only has no slot";
  auto unknown = manager.remove_account(alice_.id());
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message(), "account not found: " + alice_.id().as_str());
  EXPECT_TRUE(manager.list_accounts()->empty());
}

TEST_F(Manager, DefaultAccountCanBeSetAndCleared) {
  auto manager = build();
  ASSERT_TRUE(manager.upsert_public_identity(alice_.to_public(), std::nullopt, false));
  ASSERT_TRUE(manager.upsert_public_identity(bob_.to_public(), std::nullopt, false));
  ASSERT_TRUE(manager.set_default_account(bob_.id()));
  EXPECT_EQ(*manager.default_account_id(), bob_.id().as_str());
  // Sixty-four times e has the form of an id, so the refusal is about the account being unknown,
  // not about the text.
  auto unknown = manager.set_default_account(FenwoldIdentityId(std::string(64, 'e')));
  EXPECT_EQ(unknown.error().message(), "account not found: " + std::string(64, 'e'));
  const int saves = store_->saves;
  ASSERT_TRUE(manager.clear_default_account());
  ASSERT_TRUE(manager.clear_default_account());
  EXPECT_EQ(store_->saves, saves + 2) << "clearing saves also when already clear";
  EXPECT_EQ(*manager.default_account_id(), std::nullopt);
}

TEST_F(Manager, SigningIdentityNeedsAMatchingSecret) {
  auto manager = build();
  ASSERT_TRUE(manager.upsert_identity(alice_, std::nullopt, false));
  ASSERT_TRUE(manager.upsert_public_identity(bob_.to_public(), std::nullopt, false));
  auto local = manager.get_signing_identity(alice_.id());
  ASSERT_TRUE(local && *local);
  EXPECT_EQ((*local)->public_key_hex(), alice_.public_key_hex());
  // A watch-only account and an unknown id give the same answer, a success that holds no identity,
  // so a caller cannot tell them apart here.
  EXPECT_EQ(*manager.get_signing_identity(bob_.id()), std::nullopt);
  EXPECT_EQ(*manager.get_signing_identity(FenwoldIdentityId(std::string(64, 'e'))),
            std::nullopt);

  // A valid secret key, but alice's, put in bob's slot: it can be read, yet its public key is not
  // the one recorded for bob.
  ASSERT_TRUE(vault_->store_secret(bob_.id().as_str(), alice_.secret_key_hex().view()));
  auto mismatch = manager.get_signing_identity(bob_.id());
  ASSERT_FALSE(mismatch);
  EXPECT_EQ(mismatch.error().kind(), Kind::PublicKeyMismatch);
  EXPECT_EQ(mismatch.error().message(), "public key does not match secret key");

  // Replaces that secret with a text that is no key at all, which must be reported as another kind
  // of error.
  ASSERT_TRUE(vault_->store_secret(bob_.id().as_str(), "zz"));
  auto garbled = manager.get_signing_identity(bob_.id());
  ASSERT_FALSE(garbled);
  EXPECT_EQ(garbled.error().kind(), Kind::Identity);
}

// A key that a failed write leaves behind is never in its slot, where it
// would look like the key of an account that no store recorded.
TEST_F(Manager, AKeyIsInItsSlotOnlyOnceItsAccountIsRecorded) {
  // Declared first and so destroyed last, after the vault and the manager that use it.
  const fenwold::platform::fs::testing::TempFolder folder;
  const auto files = std::make_shared<fenwold_protected_store::file::FenwoldProtectedFileSecretVault>(
      folder.path());
  // Built here and not by build(), since the test is about the vault that keeps files. The one in
  // memory does hold the secret after a failed save, as FailedSaveLeavesTheStateAsItWas expects.
  auto manager = FenwoldNostrAccountsManager::create(store_, files, clock_).value();
  store_->save_mode = MemoryStore::Save::Fails;
  ASSERT_FALSE(manager.upsert_identity(alice_, std::nullopt, false));
  EXPECT_FALSE(files->holds_secret(alice_.id().as_str()).value());

  store_->save_mode = MemoryStore::Save::Works;
  ASSERT_TRUE(manager.upsert_identity(alice_, std::nullopt, false));
  ASSERT_TRUE(manager.upsert_public_identity(bob_.to_public(), std::nullopt, false));
  EXPECT_TRUE(manager.holds_secret(alice_.id()).value());
  EXPECT_FALSE(manager.holds_secret(bob_.id()).value());
  EXPECT_FALSE(manager.holds_secret(FenwoldIdentityId(std::string(64, 'e'))).value());
  EXPECT_EQ((*manager.get_signing_identity(alice_.id()))->public_key_hex(),
            alice_.public_key_hex());
}

TEST_F(Manager, SelectorsMatchIdOrNpubFirstThenAUniqueLabel) {
  auto manager = build();
  const auto carol = FenwoldIdentity::generate();
  ASSERT_TRUE(manager.upsert_public_identity(alice_.to_public(), "shared", false));
  ASSERT_TRUE(manager.upsert_public_identity(bob_.to_public(), "shared", false));
  // Carol's label is alice's id, so that text fits two accounts. The second case below expects
  // alice, which holds only if ids go before labels.
  ASSERT_TRUE(manager.upsert_public_identity(carol.to_public(), alice_.id().as_str(), false));
  struct Case {
    std::string selector;
    std::optional<FenwoldIdentityId> match;
    std::string message;
  };
  // White space around a selector is dropped before matching and before it is quoted, so the
  // padded nobody is reported without its spaces. Labels are compared with case: "shared" fits two
  // accounts, "Shared" fits none.
  const Case cases[] = {
      {"  " + bob_.to_public().public_key_npub + "\t", bob_.id(), ""},
      {alice_.id().as_str(), alice_.id(), ""},
      {"shared", std::nullopt, "account selector is ambiguous: shared"},
      {" nobody ", std::nullopt, "account not found: nobody"},
      {"   ", std::nullopt, "invalid account selector: account selector cannot be empty"},
      {"", std::nullopt, "invalid account selector: account selector cannot be empty"},
      {"Shared", std::nullopt, "account not found: Shared"},
  };
  for (const auto& c : cases) {
    auto found = manager.resolve_account_selector(c.selector);
    if (c.match) {
      ASSERT_TRUE(found) << c.selector;
      EXPECT_EQ(found->account_id, *c.match) << c.selector;
    } else {
      ASSERT_FALSE(found) << c.selector;
      EXPECT_EQ(found.error().message(), c.message);
    }
  }
}

TEST(LocalVault, ExternalCommandIsRefused) {
  auto vault = local_file_backed_secret_vault(
      fenwold_secret_vault::backend::FenwoldSecretBackend::external_command(), "/x", "svc");
  ASSERT_FALSE(vault);
  EXPECT_EQ(vault.error().message(),
            "vault error: external_command secret backend is not supported for local "
            "accounts");
}

}  // namespace
}  // namespace fenwold_nostr_accounts::manager
