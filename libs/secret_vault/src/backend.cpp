/*
 * Turns backend kinds and host-vault capabilities into text by using the enumerator's numeric
 * value as an index into a table.
 */
#include "fenwold_secret_vault/backend.hpp"

#include <array>
#include <cstddef>

namespace fenwold_secret_vault::backend {
namespace {

// Entries follow the enumerators' declaration order: `external_command` has value 2 and so reads
// the third text. Reordering only one side would yield wrong names.
constexpr std::array<std::string_view, 4> kind_texts{
    "host_vault", "encrypted_file", "external_command", "memory"};

constexpr std::array<std::string_view, 3> capability_texts{
    "device_local_only", "user_presence", "hardware_backed"};

}  // namespace

std::string_view to_text(FenwoldSecretBackendKind kind) {
  return kind_texts[static_cast<std::size_t>(kind)];
}

std::string_view to_text(FenwoldHostVaultCapability capability) {
  return capability_texts[static_cast<std::size_t>(capability)];
}

}  // namespace fenwold_secret_vault::backend
