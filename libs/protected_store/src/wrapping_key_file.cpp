/*
 * Wraps data keys under a key kept in a file. Wrapped data is a version byte, a nonce and the
 * sealed data key, with the slot bound in as associated data, so it opens under that slot alone.
 * Wrapping makes the key file if there is none, while unwrapping just loads it. With for_life
 * keeping, the key also stays in memory under a mutex, next to the state of the file it came from,
 * and is used again as long as that state is unchanged.
 */
#include "fenwold_protected_store/wrapping_key_file.hpp"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <system_error>

#include <sys/stat.h>

#include <fmt/format.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/status.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/secret/secure_random.hpp"
#include "fenwold_protected_store/xchacha20_poly1305.hpp"

namespace fenwold_protected_store {
namespace {

namespace aead = xchacha20_poly1305;
namespace fs = fenwold::platform::fs;

constexpr std::string_view entropy_unavailable = "entropy unavailable";
// The version byte and the nonce, 1 + 24 = 25 bytes, come before the sealed data key.
constexpr std::size_t header_size = 1 + aead::nonce_size;

std::unexpected<FenwoldSecretVaultAccessError> failure(std::string text) {
  return std::unexpected(FenwoldSecretVaultAccessError(std::move(text)));
}

std::unexpected<FenwoldSecretVaultAccessError> failure(const fs::FsError& error) {
  return failure(error.message());
}

// A view, not a copy: the text must outlive the span.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Which file a path leads to, and whether it changed since.
struct FileVersion {
  // Device and inode show when another file was put at the path, even one of the same size.
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  // The status-change time catches a key overwritten in place, where inode and size stay as they
  // were. A mere change of mode moves it too, which costs one extra read.
  std::int64_t changed_seconds = 0;
  long changed_nanoseconds = 0;

  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// stat() follows links, so this describes the file that would be read. It gives nothing when the
// path can't be looked at.
std::optional<FileVersion> version_of(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return FileVersion{status.st_dev, status.st_ino, status.st_size, status.st_ctim.tv_sec,
                     status.st_ctim.tv_nsec};
}

}  // namespace

// Key and version change together under the mutex, so a thread can't pair one file's version with
// another file's key.
struct WrappingKeyFile::KeptKey {
  std::mutex mutex;
  std::optional<SecretBytes> key;
  FileVersion version;  // of the file the key was read from
};

// Only the address of texts is kept, so it must outlive this object. A null kept_ means the file
// is read on each load.
WrappingKeyFile::WrappingKeyFile(std::filesystem::path path, const WrappingKeyTexts& texts,
                                 Keeping keeping)
    : path_(std::move(path)),
      texts_(&texts),
      kept_(keeping == Keeping::for_life ? std::make_shared<KeptKey>() : nullptr) {}

std::expected<SecretBytes, FenwoldSecretVaultAccessError>
WrappingKeyFile::load() const {
  if (!kept_) {
    return read_key();
  }
  // Taken before the read: a file replaced meanwhile is read again next time.
  const std::optional<FileVersion> version = version_of(path_);
  {
    std::lock_guard guard(kept_->mutex);
    // If stat failed, version is empty and unequal to any kept version, so a key whose file has
    // gone is not served from memory; the read below then reports the problem.
    if (kept_->key && version == kept_->version) {
      return kept_->key->clone();
    }
  }
  // The mutex is not held during the read. Two threads may both read the file, and if the one with
  // the older version stores last, the next load sees the mismatch and reads again.
  auto key = read_key();
  if (key && version) {
    std::lock_guard guard(kept_->mutex);
    kept_->key = key->clone();
    kept_->version = *version;
  }
  return key;
}

// Saves the next load from reading back a key that was just written. If the file can't be looked
// at, nothing is kept and that load reads it as usual.
void WrappingKeyFile::keep(const SecretBytes& key) const {
  const std::optional<FileVersion> version = version_of(path_);
  if (kept_ && version) {
    std::lock_guard guard(kept_->mutex);
    kept_->key = key.clone();
    kept_->version = *version;
  }
}

std::expected<SecretBytes, FenwoldSecretVaultAccessError>
WrappingKeyFile::read_key() const {
  auto file = fs::ReadableFile::open(path_);
  if (!file) {
    return failure(file.error());
  }
  const auto size = file->size();
  if (!size) {
    return failure(size.error());
  }
  const auto invalid_length = [&](std::size_t length) {
    return failure(fmt::format(fmt::runtime(texts_->invalid_length),
                               path_.string(), length));
  };
  // A longer file is refused as well, not cut to 32 bytes, since it is not a key this code wrote.
  if (*size != aead::key_size) {
    return invalid_length(*size);
  }
  SecretBytes key(aead::key_size);
  const auto read = file->read(key.span());
  if (!read) {
    return failure(read.error());
  }
  // The file may have shrunk since its size was taken; a short read would leave part of the key
  // unfilled.
  if (*read != aead::key_size) {
    return invalid_length(*read);
  }
  return key;
}

std::expected<SecretBytes, FenwoldSecretVaultAccessError>
WrappingKeyFile::load_or_create() const {
  // Only a key file that is not there is made; one that cannot be looked
  // at is loaded, so its problem is reported.
  if (!fs::path_exists(path_).value_or(true)) {
    const std::filesystem::path folder = path_.parent_path();
    // A bare file name has an empty parent path, and then there is no folder to make.
    if (!folder.empty()) {
      if (auto created = fs::create_directories(folder, fs::secret_directory_mode);
          !created) {
        return failure(created.error());
      }
    }
    SecretBytes key(aead::key_size);
    if (!fenwold::platform::secret::fill_secure_random(key.span())) {
      return failure(std::string(entropy_unavailable));
    }
    // Exclusive creation settles a race between two processes that both found no file. The one
    // that did not create it drops its own key and loads the file below; using its own would wrap
    // data that no stored key could open.
    const auto created =
        fs::create_file_exclusive(path_, key.span(), fs::secret_file_mode);
    if (!created) {
      return failure(created.error());
    }
    if (*created == fs::CreateOutcome::Created) {
      keep(key);
      return key;
    }
  }
  return load();
}

std::expected<std::vector<std::uint8_t>, FenwoldSecretVaultAccessError>
WrappingKeyFile::wrap(std::string_view slot,
                      std::span<const std::uint8_t> data_key) const {
  auto key = load_or_create();
  FENWOLD_TRY(key);
  // A fresh nonce is needed for each wrap because the same wrapping key serves many data keys, and
  // this cipher loses its protection when a key and nonce pair is repeated.
  std::array<std::uint8_t, aead::nonce_size> nonce{};
  if (!fenwold::platform::secret::fill_secure_random(nonce)) {
    return failure(std::string(entropy_unavailable));
  }
  const auto sealed = aead::seal(aead::Key(key->data(), aead::key_size), nonce,
                                 bytes_of(slot), data_key);
  if (!sealed) {
    return failure(std::string(texts_->wrap_failed));
  }
  // A 32-byte data key gives 1 + 24 + 32 + 16 = 73 bytes, the last 16 being the tag.
  std::vector<std::uint8_t> wrapped;
  wrapped.reserve(header_size + sealed->size());
  wrapped.push_back(layout_version);
  wrapped.insert(wrapped.end(), nonce.begin(), nonce.end());
  wrapped.insert(wrapped.end(), sealed->begin(), sealed->end());
  return wrapped;
}

std::expected<SecretBytes, FenwoldSecretVaultAccessError>
WrappingKeyFile::unwrap(std::string_view slot,
                        std::span<const std::uint8_t> wrapped_key) const {
  // At 25 bytes or fewer nothing follows the nonce. A rest shorter than a tag, say 1 byte of 26,
  // passes here and is refused by open() as a failed unwrap.
  if (wrapped_key.size() <= header_size) {
    return failure(std::string(texts_->truncated));
  }
  // Looked at before the key file is read, so an unknown layout is reported as such and not as a
  // wrong key.
  if (wrapped_key[0] != layout_version) {
    return failure(fmt::format(fmt::runtime(texts_->unsupported_version),
                               wrapped_key[0]));
  }
  // Uses load() and not load_or_create(): a newly made key could not open data wrapped earlier,
  // and making one would hide that the real key is gone.
  auto key = load();
  FENWOLD_TRY(key);
  // A different slot, another wrapping key and damaged bytes all fail the same tag check, so they
  // share one error.
  auto data_key = aead::open(
      aead::Key(key->data(), aead::key_size),
      aead::Nonce(wrapped_key.subspan(1, aead::nonce_size).data(),
                  aead::nonce_size),
      bytes_of(slot), wrapped_key.subspan(header_size));
  if (!data_key) {
    return failure(std::string(texts_->unwrap_failed));
  }
  return std::move(*data_key);
}

}  // namespace fenwold_protected_store
