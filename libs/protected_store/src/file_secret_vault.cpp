/*
 * Keeps secrets as encrypted JSON files in one directory, together with the file of the key that
 * wraps their data keys. A secret can be stored straight into its slot, or staged under a name
 * that carries the writing process and later renamed into the slot, so that a caller can do other
 * work between the two. Loading reads the envelope, unwraps its data key and decrypts. Staged
 * files whose writer has ended are placed or deleted by clear_abandoned_secrets, which learns slot
 * and writer from the file name alone.
 */
#include <array>
#include <cerrno>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include <unistd.h>

#include <fmt/format.h>

#include "fenwold/platform/fs/leftovers.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/status.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/process/process_mark.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/decimal_digits.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold_protected_store/envelope.hpp"
#include "fenwold_protected_store/file.hpp"
#include "fenwold_protected_store/random.hpp"

namespace fenwold_protected_store::file {
namespace {

namespace fs = fenwold::platform::fs;
using fenwold::platform::process::ProcessMark;
using fenwold::platform::text::parse_decimal_digits;

// staged_file_name and parse_staged_file_name both build on these two, so a change here makes
// staged files left under the old names unrecognisable.
constexpr std::string_view staged_marker = ".pending-";
constexpr std::string_view staged_suffix = ".json";

std::unexpected<FenwoldSecretVaultAccessError> failure(std::string text) {
  return std::unexpected(FenwoldSecretVaultAccessError(std::move(text)));
}

std::unexpected<FenwoldSecretVaultAccessError> failure(
    const FenwoldProtectedStoreError& error) {
  return failure(error.message());
}

std::unexpected<FenwoldSecretVaultAccessError> failure(const fs::FsError& error) {
  return failure(error.message());
}

// A slot is a file-name stem; it must not reach outside the root.
bool is_plain_file_name(std::string_view slot) {
  return !slot.empty() && slot != "." && slot != ".." &&
         slot.find_first_of(std::string_view("/\\\0", 3)) ==
             std::string_view::npos;
}

// Slot "mail" with pid 812 and start time 5500 gives "mail.pending-812-5500.json"; without a start
// time it is "mail.pending-812.json". The start time tells the writer from a later process that
// was given the same pid.
std::string staged_file_name(std::string_view slot, const ProcessMark& writer) {
  std::string name = fmt::format("{}{}{}", slot, staged_marker, writer.pid);
  if (writer.start_time) {
    name += fmt::format("-{}", *writer.start_time);
  }
  return name + std::string(staged_suffix);
}

struct StagedSecret {
  std::string slot;
  ProcessMark writer;
};

// The slot and the writer a staged file's name tells; none for any other
// name, and for one this vault would not have written that way.
std::optional<StagedSecret> parse_staged_file_name(std::string_view name) {
  if (!name.ends_with(staged_suffix)) {
    return std::nullopt;
  }
  // The last marker counts, because a slot may itself contain one: "a.pending-b.pending-7.json"
  // belongs to slot "a.pending-b" and pid 7.
  const std::size_t marker = name.rfind(staged_marker);
  if (marker == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view slot = name.substr(0, marker);
  std::string_view writer = name.substr(marker + staged_marker.size());
  writer.remove_suffix(staged_suffix.size());
  // Without a dash this is npos, and substr(0, npos) then takes the whole rest as the pid.
  const std::size_t dash = writer.find('-');
  const auto pid = parse_decimal_digits(writer.substr(0, dash));
  // The upper limit is checked before the cast below, since a larger number would be narrowed into
  // the pid of some other process. The slot is checked here too, so callers can turn it into a
  // path without a further test.
  if (!is_plain_file_name(slot) || !pid || *pid == 0 ||
      *pid > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) {
    return std::nullopt;
  }
  StagedSecret staged{std::string(slot), {.pid = static_cast<pid_t>(*pid)}};
  if (dash != std::string_view::npos) {
    staged.writer.start_time = parse_decimal_digits(writer.substr(dash + 1));
    if (!staged.writer.start_time) {
      return std::nullopt;
    }
  }
  // For example, "s.pending-007.json" parses as pid 7, but that writer's name would be
  // "s.pending-7.json".
  if (staged_file_name(slot, staged.writer) != name) {
    return std::nullopt;  // leading zeros and the like: not a name we write
  }
  return staged;
}

// Gives an abandoned staged file its slot unless a secret is there already,
// then removes the staged name; link() never replaces what it finds.
void place_abandoned(const std::filesystem::path& staged,
                     const std::filesystem::path& placed) {
  // On any other link error the staged file stays where it is, since it may be the last copy of
  // the secret; a later clearing can try again.
  if (::link(staged.c_str(), placed.c_str()) == 0 || errno == EEXIST) {
    ::unlink(staged.c_str());
  }
}

}  // namespace

// The key source takes its path from root_, so root_ must be declared before key_source_: members
// are initialised in the order of their declaration.
FenwoldProtectedFileSecretVault::FenwoldProtectedFileSecretVault(
    std::filesystem::path root)
    : root_(std::move(root)), key_source_(root_ / key_file_name) {}

// Every public operation that takes a slot comes through here, directly or by own_staged_file, so
// this is where a slot such as "../x" is refused before a path is built from it.
std::expected<std::filesystem::path, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::secret_file(std::string_view slot) const {
  if (!is_plain_file_name(slot)) {
    return failure("secret slot is not a plain file name");
  }
  return root_ / (std::string(slot) + std::string(secret_file_suffix));
}

// secret_file is called just for its check of the slot; its path is dropped. Within one process
// the same slot gives the same name, which is how place_staged_secret finds what stage_secret
// wrote, and why staging a slot twice leaves the later secret.
std::expected<std::filesystem::path, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::own_staged_file(std::string_view slot) const {
  FENWOLD_TRY(secret_file(slot));
  return root_ / staged_file_name(slot, fenwold::platform::process::current_process_mark());
}

std::expected<void, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::store_secret(std::string_view slot,
                                              std::string_view secret) {
  const auto path = secret_file(slot);
  FENWOLD_TRY(path);
  return seal_into(*path, slot, secret);
}

// The secret already in the slot stays readable until place_staged_secret is called from the same
// process.
std::expected<void, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::stage_secret(std::string_view slot,
                                              std::string_view secret) {
  const auto path = own_staged_file(slot);
  FENWOLD_TRY(path);
  return seal_into(*path, slot, secret);
}

std::expected<void, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::place_staged_secret(std::string_view slot) {
  const auto staged = own_staged_file(slot);
  FENWOLD_TRY(staged);
  const auto placed = secret_file(slot);
  FENWOLD_TRY(placed);
  // rename() replaces an older secret in one step, so a reader sees either the old file or the new
  // one. ENOENT counts as success: with nothing staged, or with the staged file already placed,
  // there is nothing left to do.
  if (::rename(staged->c_str(), placed->c_str()) != 0 && errno != ENOENT) {
    return failure(std::system_category().message(errno));
  }
  return {};
}

// Tells whether the file exists, without decrypting it, so true is no promise that load_secret
// will succeed.
std::expected<bool, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::holds_secret(std::string_view slot) {
  const auto path = secret_file(slot);
  FENWOLD_TRY(path);
  const auto exists = fs::path_exists(*path);
  if (!exists) {
    return failure(exists.error());
  }
  return *exists;
}

std::expected<void, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::seal_into(const std::filesystem::path& path,
                                           std::string_view slot,
                                           std::string_view secret) {
  // The root must exist before sealing, because the key file and the secret file both go into it.
  if (auto created = fs::create_directories(root_, fs::secret_directory_mode);
      !created) {
    return failure(created.error());
  }
  // Both are drawn anew for each call, so storing the same secret twice gives different files and
  // no data key is used for two secrets.
  std::array<std::uint8_t, data_key_size> data_key{};
  FenwoldProtectedStoreNonce nonce{};
  if (auto drawn = fill_random_bytes(data_key); !drawn) {
    return failure(drawn.error());
  }
  if (auto drawn = fill_random_bytes(nonce); !drawn) {
    // At this point the data key already holds random bytes. From the sealing call on, that call
    // wipes it, on failure too; this earlier exit has to do it here.
    fenwold::platform::secret::wipe(data_key);
    return failure(drawn.error());
  }
  const auto envelope = FenwoldProtectedStoreEnvelope::seal_with_generated_material(
      key_source_, slot,
      std::span(reinterpret_cast<const std::uint8_t*>(secret.data()),
                secret.size()),
      data_key, nonce);
  if (!envelope) {
    return failure(envelope.error());
  }
  const auto encoded = envelope->encode_json();
  if (!encoded) {
    return failure(encoded.error());
  }
  // The file is touched last, so a failure in drawing, sealing or encoding leaves the slot's
  // former secret in place.
  if (auto written = fs::write_secret_file(path, *encoded); !written) {
    return failure(written.error());
  }
  return {};
}

std::expected<std::optional<SecretString>, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::load_secret(std::string_view slot) {
  const auto path = secret_file(slot);
  FENWOLD_TRY(path);
  const auto contents = fs::read_file(*path);
  if (!contents) {
    // An empty slot is an ordinary answer, an empty optional; other read problems are errors, so a
    // caller can't mistake an unreadable secret for a missing one.
    if (contents.error().is_not_found()) {
      return std::nullopt;
    }
    return failure(contents.error());
  }
  const auto envelope = FenwoldProtectedStoreEnvelope::decode_json(*contents);
  if (!envelope) {
    return failure(envelope.error());
  }
  auto plaintext = envelope->open(key_source_);
  if (!plaintext) {
    return failure(plaintext.error());
  }
  // A SecretString is text, so bytes that decrypt well but are not UTF-8 are reported as a
  // failure.
  if (auto valid = fenwold::platform::text::validate_utf8(plaintext->view());
      !valid) {
    return failure(valid.error().message());
  }
  return SecretString::from_bytes(std::move(*plaintext));
}

std::expected<void, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::remove_secret(std::string_view slot) {
  const auto path = secret_file(slot);
  FENWOLD_TRY(path);
  // Removing a slot that holds nothing succeeds, so the call can be repeated. Staged files for the
  // slot are left alone.
  if (auto removed = fs::remove_file(*path);
      !removed && !removed.error().is_not_found()) {
    return failure(removed.error());
  }
  return {};
}

// Works as far as it can and reports nothing: a file that can't be handled is left for another
// run. is_named must answer whether the slot is still recorded by the caller, since a staged
// secret is deleted when it says no.
void FenwoldProtectedFileSecretVault::clear_abandoned_secrets(
    const std::function<bool(std::string_view slot)>& is_named) {
  fs::remove_stale_staged_files(root_);
  std::error_code error;
  // The error_code forms keep the walk from throwing. If the root is missing, error is set at once
  // and the loop body does not run.
  for (std::filesystem::directory_iterator entry(root_, error), end;
       !error && entry != end; entry.increment(error)) {
    const auto staged = parse_staged_file_name(entry->path().filename().native());
    std::error_code unseen;
    // symlink_status looks at the entry itself, so a link with a fitting name is skipped, as is an
    // entry whose status can't be read. A writer that still runs is skipped as well, because it
    // may yet place its file.
    if (!staged ||
        entry->symlink_status(unseen).type() != std::filesystem::file_type::regular ||
        !fenwold::platform::process::has_ended(staged->writer)) {
      continue;
    }
    // A writer killed after its store recorded the slot left the slot's
    // only copy of the secret here.
    if (is_named(staged->slot)) {
      // Reading the result without a test holds because parse_staged_file_name has already put the
      // slot through the same name check as secret_file.
      place_abandoned(entry->path(), *secret_file(staged->slot));
    } else {
      ::unlink(entry->path().c_str());
    }
  }
}

}  // namespace fenwold_protected_store::file
