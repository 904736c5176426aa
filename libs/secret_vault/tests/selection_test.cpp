/*
 * Checks backend selection through a table of configurations run against `resolve`, and checks
 * `supports` directly on a fully capable host. Each row gives a primary, an optional fallback and
 * what the host offers, then either the expected resolution or the exact error text. Comparing
 * whole messages also pins down which rule refused the choice, and covers the kind and capability
 * names.
 */
#include "fenwold_secret_vault/selection.hpp"

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

namespace fenwold_secret_vault::selection {
namespace {

using backend::FenwoldHostVaultHardwareBacking;
using backend::FenwoldHostVaultPolicy;

const FenwoldSecretBackend host = FenwoldSecretBackend::host_vault();
const FenwoldSecretBackend file = FenwoldSecretBackend::encrypted_file();
const FenwoldSecretBackend command = FenwoldSecretBackend::external_command();
const FenwoldSecretBackend memory = FenwoldSecretBackend::memory();

FenwoldSecretBackend host_requiring(FenwoldHostVaultPolicy policy) {
  return FenwoldSecretBackend::host_vault(policy);
}

// What the command line offers, with the host vault as given.
FenwoldSecretBackendAvailability command_line(bool host_vault) {
  // Fields not named here stay false, so external_command is missing and the host vault, even when
  // present, offers none of the three capabilities.
  return {.host_vault = host_vault, .encrypted_file = true, .memory = true};
}

// One row of the table; `name` appears in the failure output to tell which row broke.
struct SelectionCase {
  std::string_view name;
  FenwoldSecretBackend primary;
  std::optional<FenwoldSecretBackend> fallback;
  FenwoldSecretBackendAvailability availability;
  // Either the resolution or the error message.
  std::optional<FenwoldSecretBackendResolution> resolution;
  // Compared only when `resolution` is empty, so rows that resolve leave it as "".
  std::string_view message;
};

TEST(FenwoldSecretBackendSelection, ResolvesByTheFallbackRules) {
  // Neither the host vault nor the encrypted file is on offer here, which leaves memory alone.
  FenwoldSecretBackendAvailability without_file = command_line(false);
  without_file.encrypted_file = false;
  // The rows turn on the order of the rules. With file as both primary and fallback and no file on
  // offer, the answer is a refused downgrade, because the pair is judged before the fallback's
  // availability. The unmet user_presence row shows that a present host vault never gives way to
  // the file, while the last row has the same policy with the vault missing and does fall back.
  const SelectionCase cases[] = {
      {"memory available", memory, std::nullopt, command_line(false),
       FenwoldSecretBackendResolution{memory, false}, ""},
      {"host vault available", host, file, command_line(true),
       FenwoldSecretBackendResolution{host, false}, ""},
      {"host vault missing, file fallback", host, file, command_line(false),
       FenwoldSecretBackendResolution{file, true}, ""},
      {"host vault and file missing", host, file, without_file, std::nullopt,
       "secret backend host_vault fallback encrypted_file is unavailable"},
      {"host vault missing, no fallback", host, std::nullopt,
       command_line(false), std::nullopt,
       "secret backend host_vault is unavailable"},
      {"host vault missing, memory fallback", host, memory,
       command_line(false), std::nullopt,
       "secret backend host_vault may not silently downgrade to memory"},
      {"host vault missing, host vault fallback", host, host,
       command_line(false), std::nullopt,
       "secret backend host_vault may not silently downgrade to host_vault"},
      {"host vault missing, command fallback", host, command,
       command_line(false), std::nullopt,
       "secret backend host_vault may not silently downgrade to "
       "external_command"},
      {"file missing, file fallback", file, file, without_file, std::nullopt,
       "secret backend encrypted_file may not silently downgrade to "
       "encrypted_file"},
      {"command, file fallback", command, file, command_line(false),
       std::nullopt,
       "secret backend external_command may not silently downgrade to "
       "encrypted_file"},
      {"memory missing, file fallback", memory, file,
       FenwoldSecretBackendAvailability{.encrypted_file = true}, std::nullopt,
       "secret backend memory may not silently downgrade to encrypted_file"},
      {"command, no fallback", command, std::nullopt, command_line(true),
       std::nullopt, "secret backend external_command is unavailable"},
      {"user presence unmet, fallback not used",
       host_requiring({.user_presence = true}), file, command_line(true),
       std::nullopt,
       "host vault does not satisfy the required user_presence policy"},
      {"first unmet requirement reported",
       host_requiring({.device_local_only = true, .user_presence = true}),
       file, command_line(true), std::nullopt,
       "host vault does not satisfy the required device_local_only policy"},
      {"hardware backing unmet",
       host_requiring({.hardware_backing =
                           FenwoldHostVaultHardwareBacking::required}),
       std::nullopt, command_line(true), std::nullopt,
       "host vault does not satisfy the required hardware_backed policy"},
      {"policy of a missing host vault falls back",
       host_requiring({.user_presence = true}), file, command_line(false),
       FenwoldSecretBackendResolution{file, true}, ""},
  };
  for (const SelectionCase& c : cases) {
    // Aggregate initialisation in field order: primary, then fallback.
    const FenwoldSecretBackendSelection selection{c.primary, c.fallback};
    const auto resolved = selection.resolve(c.availability);
    if (c.resolution) {
      // A fatal assertion, because the next line dereferences the result. The error in the
      // streamed text is read only when the assertion fails, which is when there is one.
      ASSERT_TRUE(resolved.has_value())
          << c.name << ": " << resolved.error().message();
      // Compares the backend, including its host-vault policy, and the `used_fallback` flag
      // together.
      EXPECT_EQ(*resolved, *c.resolution) << c.name;
    } else {
      // Fatal for the same reason: `error()` may only be called on a result that holds no value.
      ASSERT_FALSE(resolved.has_value()) << c.name;
      EXPECT_EQ(resolved.error().message(), c.message) << c.name;
    }
  }
}

// Starts from a host with every capability, so a policy that requires all three must pass each
// entry of the check table.
TEST(FenwoldSecretBackendAvailability, SupportsWhatTheHostOffers) {
  FenwoldSecretBackendAvailability capable = command_line(true);
  capable.host_vault_device_local_only = true;
  capable.host_vault_user_presence = true;
  capable.host_vault_hardware_backed = true;
  // Positional values for device_local_only, user_presence and hardware_backing.
  EXPECT_TRUE(capable.supports(host_requiring(
      {true, true, FenwoldHostVaultHardwareBacking::required})));
  EXPECT_TRUE(capable.supports(memory));
  // The capability flags have no bearing on other kinds: external_command depends on its own flag
  // alone, which `command_line` leaves false.
  EXPECT_EQ(capable.supports(command).error().message(),
            "secret backend external_command is unavailable");
}

}  // namespace
}  // namespace fenwold_secret_vault::selection
