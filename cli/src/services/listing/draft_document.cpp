/*
 * Moves listing drafts between TOML text on disk and the ListingDraftDocument struct. Reading runs
 * in stages: the file's bytes, a UTF-8 check, then the TOML reader. Writing renders the whole text
 * first and then either replaces the file or creates it exclusively. The stages keep no state
 * between calls and report failures as returned values, with parse_listing_draft alone handing
 * back the TOML reader's own error instead of a RuntimeError.
 */
#include "services/listing/draft_document.hpp"

#include <fmt/format.h>

#include <sys/stat.h>

#include "error/library_errors.hpp"
#include "fenwold/platform/fs/output_file.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/toml/toml.hpp"

namespace fenwold::services::listing {

namespace {

using error::RuntimeError;

// The span borrows the characters without copying, so the text must outlive it.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Anything at the path, a dangling link included; a path that cannot be
// examined counts as absent and the exclusive create decides.
bool something_at(const std::filesystem::path& path) {
  // lstat examines the link itself where stat would follow it, which is how a dangling link is
  // seen as something.
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

}  // namespace

std::expected<ListingDraftDocument, platform::toml::ReadError> parse_listing_draft(
    std::string_view text) {
  return platform::toml::from_toml<ListingDraftDocument>(text);
}

std::expected<std::string, error::RuntimeError> read_draft_text(
    const std::filesystem::path& path) {
  auto text = platform::fs::read_file(path);
  if (!text) {
    return std::unexpected(error::io_error(text.error()));
  }
  // Checked before any parsing, so a file in another encoding is reported as an Io failure and not
  // as a malformed draft.
  if (!platform::text::is_valid_utf8(*text)) {
    return std::unexpected(error::RuntimeError::wrap(error::RuntimeError::Kind::Io,
                                                      "stream did not contain valid UTF-8"));
  }
  return std::move(*text);
}

std::expected<ListingDraftDocument, error::RuntimeError> read_listing_draft(
    const std::filesystem::path& path) {
  auto text = read_draft_text(path);
  FENWOLD_TRY(text);
  auto draft = parse_listing_draft(*text);
  if (!draft) {
    return std::unexpected(error::RuntimeError::message(fmt::format(
        "failed to parse listing draft {}: {}", path.string(), draft.error().message())));
  }
  return std::move(*draft);
}

std::expected<std::string, error::RuntimeError> render_listing_draft(
    const ListingDraftDocument& draft) {
  auto body = platform::toml::to_toml(draft);
  if (!body) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("failed to render listing draft: {}", body.error().message())));
  }
  // The header is added on every render and the document has no place for comments, so notes typed
  // into a draft by hand do not survive being read and written back.
  return std::string(listing_draft_header) + *body;
}

std::expected<void, error::RuntimeError> write_listing_draft(const std::filesystem::path& path,
                                                              const ListingDraftDocument& draft,
                                                              bool overwrite) {
  // Shared by the early look and the exclusive create below, so both refusals read the same.
  const auto already_exists = [&] {
    return error::RuntimeError::message(
        fmt::format("listing draft output {} already exists", path.string()));
  };
  // Looking first means a refusal comes before any parent folder is made. It does not settle the
  // matter, because a file can still appear between this look and the create.
  if (!overwrite && something_at(path)) {
    return std::unexpected(already_exists());
  }
  // A bare file name such as `draft.toml` has an empty parent path, and then there is no folder to
  // create.
  if (const std::filesystem::path parent = path.parent_path(); !parent.empty()) {
    if (auto created = platform::fs::create_directories(parent, 0777); !created) {
      return std::unexpected(error::io_error(created.error()));
    }
  }
  auto text = render_listing_draft(draft);
  FENWOLD_TRY(text);
  if (overwrite) {
    // A draft the user narrowed stays as narrow as it was.
    if (auto written = platform::fs::write_output_file(path, *text); !written) {
      return std::unexpected(error::io_error(written.error()));
    }
    return {};
  }
  auto created = platform::fs::create_file_exclusive(path, bytes_of(*text), std::nullopt);
  if (!created) {
    return std::unexpected(error::io_error(created.error()));
  }
  // Losing the race to another writer arrives as a successful call with this outcome, not as an
  // error, so it needs its own test after the error check.
  if (*created == platform::fs::CreateOutcome::AlreadyExists) {
    return std::unexpected(already_exists());
  }
  return {};
}

}  // namespace fenwold::services::listing
