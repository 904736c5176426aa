/*
 * Validates the `capability_binding` entries of the workspace and user config files and merges
 * them into one list. Each entry is checked against a fixed table that lists the known
 * capabilities with the provider and binding model each one requires. The first invalid entry ends
 * the work with an error, so a returned list holds only validated bindings. Merging then keeps at
 * most one binding per capability, in table order.
 */
#include "config/capability_bindings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "config/words.hpp"

namespace fenwold::config {
namespace {

using error::RuntimeError;

// One supported capability and the values tied to it. `takes_references` tells whether an entry
// may set `managed_account_ref` or `signer_session_ref`.
struct Capability {
  std::string_view id;
  std::string_view provider;
  std::string_view binding_model;
  bool takes_references;
};

// The row order is also the order of the merged result, so moving a row changes what callers
// receive. The array size has to change along with the rows.
constexpr std::array<Capability, 4> capabilities{{
    {"signer.remote_nip46", "sirl", "session_authorized_remote_signer", true},
    {"write_plane.trade_jsonrpc", "fenwoldd", "daemon_backed_jsonrpc", false},
    {"workflow.trade", "ulvo", "out_of_process_worker", false},
    {"inference.pemb_stdio", "pemb", "stdio_service", false},
}};

// Used in both directions: searched by word while validating, and indexed by enumerator value in
// `to_text`. The rows therefore have to keep the order of `CapabilityTargetKind`.
constexpr std::array<std::pair<std::string_view, CapabilityTargetKind>, 2> target_kinds{{
    {"managed_instance", CapabilityTargetKind::ManagedInstance},
    {"explicit_endpoint", CapabilityTargetKind::ExplicitEndpoint},
}};

// Matches the exact, case-sensitive id. The pointer refers to the static table and stays valid for
// the life of the program.
const Capability* find_capability(std::string_view id) {
  for (const Capability& capability : capabilities) {
    if (capability.id == id) {
      return &capability;
    }
  }
  return nullptr;
}

// Treats an absent value and one of only white space alike, as no reference, and trims the rest: "
// abc " becomes "abc". A blank reference is thus accepted even on a capability that takes none.
std::optional<std::string> reference(const std::optional<std::string>& text) {
  if (!text) {
    return std::nullopt;
  }
  const std::string_view trimmed = platform::text::trim_white_space(*text);
  if (trimmed.empty()) {
    return std::nullopt;
  }
  return std::string(trimmed);
}

error::RuntimeError failure(std::string text) {
  return error::RuntimeError::message(std::move(text));
}

// Checks run in a fixed order and the first failure is the one reported, so an unknown capability
// is named before a wrong provider or an empty target. `earlier` holds the bindings already
// accepted from the same file.
std::expected<CapabilityBindingConfig, error::RuntimeError> validate_entry(
    const CapabilityBindingFileConfig& entry, std::span<const CapabilityBindingConfig> earlier,
    CapabilityBindingSource source) {
  const std::string_view id = platform::text::trim_white_space(entry.capability);
  const std::string_view provider = platform::text::trim_white_space(entry.provider);
  const Capability* capability = find_capability(id);
  if (capability == nullptr) {
    return std::unexpected(failure(fmt::format("unknown capability_binding capability `{}`", id)));
  }
  if (provider != capability->provider) {
    return std::unexpected(failure(fmt::format(
        "capability_binding `{}` must use provider `{}`, got `{}`", id, capability->provider,
        provider)));
  }
  // Ids are compared after trimming, so two entries that differ only in surrounding white space
  // count as duplicates. The same capability in both files is allowed, since each file is resolved
  // with its own list.
  for (const CapabilityBindingConfig& bound : earlier) {
    if (bound.capability_id == id) {
      return std::unexpected(
          failure(fmt::format("capability_binding `{}` is duplicated in one config file", id)));
    }
  }
  const std::string_view target = platform::text::trim_white_space(entry.target);
  if (target.empty()) {
    return std::unexpected(
        failure(fmt::format("capability_binding `{}` target must not be empty", id)));
  }
  std::optional<std::string> account_ref = reference(entry.managed_account_ref);
  std::optional<std::string> session_ref = reference(entry.signer_session_ref);
  if (!capability->takes_references && (account_ref || session_ref)) {
    return std::unexpected(failure(fmt::format(
        "capability_binding `{}` may not set managed_account_ref or signer_session_ref", id)));
  }
  const std::string kind_word = config_word(entry.target_kind);
  const auto* kind = std::find_if(target_kinds.begin(), target_kinds.end(),
                                  [&](const auto& row) { return row.first == kind_word; });
  if (kind == target_kinds.end()) {
    return std::unexpected(failure(fmt::format(
        "capability_binding `{}` target_kind must be `managed_instance` or `explicit_endpoint`, "
        "got `{}`",
        id, kind_word)));
  }
  // The id, provider and binding model come from the table; the target and references come from
  // the entry in trimmed form.
  return CapabilityBindingConfig{std::string(capability->id),
                                 std::string(capability->provider),
                                 std::string(capability->binding_model),
                                 kind->second,
                                 std::string(target),
                                 std::move(account_ref),
                                 std::move(session_ref),
                                 source};
}

}  // namespace

std::string to_text(CapabilityTargetKind kind) {
  return std::string(target_kinds[static_cast<std::size_t>(kind)].first);
}

// A file without the section gives an empty list, not an error. Accepted bindings are passed back
// into `validate_entry` as they accumulate, which is how duplicates are found.
std::expected<std::vector<CapabilityBindingConfig>, error::RuntimeError>
resolve_file_capability_bindings(
    const std::optional<std::vector<CapabilityBindingFileConfig>>& entries,
    CapabilityBindingSource source) {
  std::vector<CapabilityBindingConfig> bindings;
  if (!entries) {
    return bindings;
  }
  for (const CapabilityBindingFileConfig& entry : *entries) {
    auto binding = validate_entry(entry, bindings, source);
    FENWOLD_TRY(binding);
    bindings.push_back(std::move(*binding));
  }
  return bindings;
}

std::expected<std::vector<CapabilityBindingConfig>, error::RuntimeError> merge_capability_bindings(
    const ConfigFiles& files) {
  // `entries_of` returns a reference, so the empty value used for an absent file has to outlive
  // the call; being static, it does.
  static const std::optional<std::vector<CapabilityBindingFileConfig>> no_entries;
  auto entries_of = [](const std::optional<CliConfigFile>& file)
      -> const std::optional<std::vector<CapabilityBindingFileConfig>>& {
    return file ? file->capability_binding : no_entries;
  };
  // Both files are validated in full before merging, workspace first. An invalid entry therefore
  // fails the whole call even when the other file also binds that capability.
  auto workspace =
      resolve_file_capability_bindings(entries_of(files.workspace),
                                       CapabilityBindingSource::WorkspaceConfig);
  FENWOLD_TRY(workspace);
  auto user =
      resolve_file_capability_bindings(entries_of(files.user), CapabilityBindingSource::UserConfig);
  FENWOLD_TRY(user);
  std::vector<CapabilityBindingConfig> merged;
  for (const Capability& capability : capabilities) {
    const CapabilityBindingConfig* chosen = nullptr;
    // The search does not stop at a match, so the last one wins, and the user list comes second.
    // If both files bind `workflow.trade`, the user's entry is taken whole, with no fields mixed
    // in from the workspace entry.
    for (const auto* list : {&*workspace, &*user}) {
      for (const CapabilityBindingConfig& binding : *list) {
        if (binding.capability_id == capability.id) {
          chosen = &binding;
        }
      }
    }
    // Capabilities that neither file binds are left out, so the result can hold fewer entries than
    // the table, or none.
    if (chosen != nullptr) {
      merged.push_back(*chosen);
    }
  }
  return merged;
}

}  // namespace fenwold::config
