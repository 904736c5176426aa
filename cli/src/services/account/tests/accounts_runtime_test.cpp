/*
 * Tests backend selection, account resolution, creation and signing status against a file store in
 * a temporary folder. The fixture puts the store, the secrets and the identity file under that
 * folder and turns the host vault off through the environment, so the results do not depend on the
 * machine's keychain. The functions under test and the `manager()` helper open the store anew on
 * each call, so what one step writes reaches the next only through the files. Some tests change
 * `config_` between steps to move from one case to another.
 */
#include "services/account/accounts.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "fake_environment.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"

namespace fenwold::services::account {
namespace {

using fenwold::config::testing::FakeEnvironment;
using fenwold_secret_vault::backend::FenwoldSecretBackend;

class AccountRuntime : public ::testing::Test {
 protected:
  AccountRuntime() {
    config_.account.store_path = root_ / "accounts" / "store.json";
    config_.account.secrets_dir = root_ / "secrets";
    config_.identity_path = root_ / "identity.json";
  }

  // Gives a new manager on each call. `value()` throws if no backend can be selected, so the
  // helper only suits a configuration that resolves, as the default one does through its encrypted
  // file fallback.
  FenwoldNostrAccountsManager manager() const {
    return account_manager(config_, unavailable_).value();
  }

  // Declared first because `root_` is initialized from it, and members are initialized in the
  // order of declaration.
  fenwold::platform::fs::testing::TempFolder temp_;
  const std::filesystem::path root_ = temp_.path();
  fenwold::config::RuntimeConfig config_{};
  // The "0" answers the availability question by itself, so the real host vault is not probed.
  FakeEnvironment unavailable_{{{std::string(host_vault_available_variable), "0"}}};
};

TEST_F(AccountRuntime, HostVaultOverrideWords) {
  struct Case {
    std::string value;
    // Empty means the value must be refused with exactly `message`; otherwise it is the expected
    // host vault flag.
    std::optional<bool> available;
    std::string message;
  };
  const Case cases[] = {
      {" Yes ", true, ""},
      {"TRUE", true, ""},
      {"1", true, ""},
      {"off", false, ""},
      {"No", false, ""},
      {" Maybe ", std::nullopt,
       "FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE must be a boolean value, got `maybe`"},
      {"", std::nullopt, "FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE must be a boolean value, got ``"},
  };
  for (const auto& c : cases) {
    const FakeEnvironment environment{{{std::string(host_vault_available_variable), c.value}}};
    auto availability = secret_backend_availability(environment);
    if (c.available) {
      ASSERT_TRUE(availability) << c.value;
      EXPECT_EQ(availability->host_vault, *c.available) << c.value;
      EXPECT_TRUE(availability->encrypted_file && availability->memory);
      // The availability code does not set this field, so it must keep a default of false.
      EXPECT_FALSE(availability->external_command);
    } else {
      ASSERT_FALSE(availability) << c.value;
      EXPECT_EQ(availability.error().message(), c.message);
      EXPECT_EQ(availability.error().exit_code(), 2);
    }
  }
}

// Takes one configuration through four outcomes: fallback used, nothing available, downgrade
// refused and override unreadable.
TEST_F(AccountRuntime, BackendStatusFollowsTheSelection) {
  const auto ready = secret_backend_status(config_, unavailable_);
  EXPECT_EQ(ready.state, SecretBackendState::ready);
  EXPECT_EQ(ready.configured_primary, "host_vault");
  EXPECT_EQ(ready.configured_fallback, "encrypted_file");
  EXPECT_EQ(ready.active_backend, "encrypted_file");
  EXPECT_TRUE(ready.used_fallback);
  EXPECT_EQ(ready.reason, std::nullopt);

  // With the fallback gone, the same missing host vault changes the state from ready to
  // unavailable. Building a manager is refused for the same cause, only with a different prefix in
  // the message.
  config_.account_secrets.configured_fallback = std::nullopt;
  const auto unavailable = secret_backend_status(config_, unavailable_);
  EXPECT_EQ(unavailable.state, SecretBackendState::unavailable);
  EXPECT_EQ(unavailable.active_backend, std::nullopt);
  EXPECT_EQ(unavailable.reason,
            "account secret backend: secret backend host_vault is unavailable");
  auto refused = account_manager(config_, unavailable_);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(),
            "accounts error: vault error: secret backend host_vault is unavailable");

  // Memory is always reported as available, so this failure is the resolver refusing the
  // downgrade, which gives `error` and not `unavailable`.
  config_.account_secrets.configured_fallback = fenwold::config::FenwoldSecretBackend::memory();
  const auto downgrade = secret_backend_status(config_, unavailable_);
  EXPECT_EQ(downgrade.state, SecretBackendState::error);
  EXPECT_EQ(downgrade.reason,
            "account secret backend: secret backend host_vault may not silently downgrade to "
            "memory");

  // The bad word fails before the resolver runs, so the memory fallback still configured from the
  // step above plays no part in the reason.
  const FakeEnvironment bad{{{std::string(host_vault_available_variable), "maybe"}}};
  const auto error = secret_backend_status(config_, bad);
  EXPECT_EQ(error.state, SecretBackendState::error);
  EXPECT_EQ(error.reason,
            "account secret backend: FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE must be a boolean "
            "value, got `maybe`");
}

TEST_F(AccountRuntime, ResolutionBySelectorOrDefault) {
  auto empty = resolve_account_resolution(config_, unavailable_);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->source, AccountResolutionSource::NoAccount);
  EXPECT_EQ(unresolved_account_reason(config_, unavailable_).value(),
            "no local accounts found in " + config_.account.store_path.string());

  // Both calls pass `false`, yet the first account becomes the default because the store is empty;
  // the second leaves that default in place.
  auto first = manager().generate_identity("first", false).value();
  auto second = manager().generate_identity(std::nullopt, false).value();
  config_.account.selector = second.as_str();
  auto overridden = resolve_account_resolution(config_, unavailable_).value();
  EXPECT_EQ(overridden.source, AccountResolutionSource::InvocationOverride);
  EXPECT_EQ(overridden.resolved_account->record.account_id, second);
  EXPECT_EQ(overridden.default_account->record.account_id, first);
  const auto view = account_resolution_view(overridden);
  EXPECT_EQ(view.source, "invocation_override");
  EXPECT_EQ(view.resolved_account->id, second.as_str());
  EXPECT_EQ(view.default_account->display_name, "first");

  // Two accounts remain stored, but with neither selector nor default no account is chosen, and
  // the reason changes from "no local accounts" to "accounts exist in".
  config_.account.selector = std::nullopt;
  ASSERT_TRUE(manager().clear_default_account());
  auto unresolved = resolve_account_resolution(config_, unavailable_).value();
  EXPECT_EQ(unresolved.source, AccountResolutionSource::NoAccount);
  EXPECT_FALSE(unresolved.resolved_account || unresolved.default_account);
  EXPECT_TRUE(unresolved_account_reason(config_, unavailable_)->starts_with("accounts exist in "));
}

TEST_F(AccountRuntime, CreateMigratesTheIdentityFileIntoAnEmptyStore) {
  const auto identity = fenwold_identity::identity::FenwoldIdentity::generate();
  {
    std::FILE* file = std::fopen(config_.identity_path.c_str(), "w");
    std::fputs(std::string(identity.secret_key_hex().view()).c_str(), file);
    // Closing flushes the buffered text, so the key is in the file before the command reads it.
    std::fclose(file);
  }
  auto migrated = create_or_migrate_default_account(config_, unavailable_).value();
  EXPECT_TRUE(migrated.migrated);
  EXPECT_EQ(migrated.account.record.account_id, identity.id());
  EXPECT_EQ(migrated.account.signer, "local");
  EXPECT_TRUE(migrated.account.is_default);
  // The identity file is still there, but the store is no longer empty, so this call generates a
  // key pair and leaves the migrated account as the default.
  auto generated = create_or_migrate_default_account(config_, unavailable_).value();
  EXPECT_FALSE(generated.migrated);
  EXPECT_FALSE(generated.account.is_default);
  EXPECT_NE(generated.account.record.account_id, identity.id());
}

TEST_F(AccountRuntime, SigningStatusTellsSecretBackedFromPublicOnly) {
  EXPECT_TRUE(std::holds_alternative<AccountSigningStatus::Unresolved>(
      resolved_account_signing_status(config_, unavailable_)->value));
  // Only the public half is stored. As the first account in the store it becomes the default, so
  // it resolves without a selector and has no key to load.
  const auto watched = fenwold_identity::identity::FenwoldIdentity::generate().to_public();
  ASSERT_TRUE(manager().upsert_public_identity(watched, std::nullopt, false));
  EXPECT_TRUE(std::holds_alternative<AccountSigningStatus::PublicOnly>(
      resolved_account_signing_status(config_, unavailable_)->value));
  // Passing `true` moves the default to the new account; with `false` the watched one would still
  // resolve and the status would stay public only.
  ASSERT_TRUE(manager().generate_identity(std::nullopt, true));
  EXPECT_TRUE(std::holds_alternative<AccountSigningStatus::SecretBacked>(
      resolved_account_signing_status(config_, unavailable_)->value));
}

}  // namespace
}  // namespace fenwold::services::account
