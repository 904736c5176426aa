/*
 * Loads an identity file into a secret buffer and decides from the content alone which form it
 * has. Length is tested first, then UTF-8 validity, then the first character that is not white
 * space, leading to a raw key, a bare text key or a JSON record. The FenwoldIdentity factories
 * then check the key itself.
 */
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_identity/identity.hpp"
#include "fenwold_identity/json.hpp"

namespace fenwold_identity::identity {
namespace {

constexpr std::size_t raw_secret_key_size = 32;

}  // namespace

std::expected<SecretBytes, IdentityError> read_identity_bytes(
    const std::filesystem::path& path) {
  // Shared by open, size and read, so a missing file is told apart from other failures at
  // whichever step it shows.
  const auto read_failure = [&](const fenwold::platform::fs::FsError& cause) {
    if (cause.is_not_found()) {
      return std::unexpected(IdentityError(IdentityError::NotFound{path}));
    }
    return std::unexpected(IdentityError(IdentityError::Read{path, cause}));
  };
  auto file = fenwold::platform::fs::ReadableFile::open(path);
  if (!file) {
    return read_failure(file.error());
  }
  const auto size = file->size();
  if (!size) {
    return read_failure(size.error());
  }
  // The buffer is sized once, so bytes appended to the file after this point are not read.
  SecretBytes bytes(*size);
  const auto read = file->read(bytes.span());
  if (!read) {
    return read_failure(read.error());
  }
  if (*read < bytes.size()) {
    // The file shrank while it was read.
    return SecretBytes::copy_of(bytes.span().first(*read));
  }
  return bytes;
}

std::expected<FenwoldIdentity, IdentityError> parse_identity_bytes(
    std::span<const std::uint8_t> bytes) {
  // Must stay ahead of the text checks: 32 printable characters are also valid UTF-8 but count as
  // a raw key. A raw key followed by a line break is 33 bytes and is therefore treated as text.
  if (bytes.size() == raw_secret_key_size) {
    return FenwoldIdentity::from_secret_key_bytes(bytes);
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()),
                              bytes.size());
  if (!fenwold::platform::text::is_valid_utf8(text)) {
    return std::unexpected(IdentityError(IdentityError::InvalidIdentityFormat{}));
  }
  const std::string_view trimmed =
      fenwold::platform::text::trim_white_space(text);
  if (trimmed.empty()) {
    return std::unexpected(IdentityError(IdentityError::InvalidIdentityFormat{}));
  }
  // A leading brace commits to JSON; a failure there is not retried as a bare key.
  if (!trimmed.starts_with('{')) {
    return FenwoldIdentity::from_secret_key_str(trimmed);
  }
  auto file = read_identity_file_json(trimmed);
  if (!file) {
    return std::unexpected(
        IdentityError(IdentityError::InvalidJson{std::move(file.error())}));
  }
  return FenwoldIdentity::from_file(std::move(*file));
}

}  // namespace fenwold_identity::identity
