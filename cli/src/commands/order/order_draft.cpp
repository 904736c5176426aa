/*
 * Maps an order key to a file and moves drafts between that file and OrderDraftDocument. Loading
 * runs from bytes through a UTF-8 check to the TOML parser and reports failures as plain text;
 * saving renders the whole document first and then replaces the file. No draft is cached here, so
 * each load sees the file as it is at that moment.
 */
#include "commands/order/order_draft.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include "error/library_errors.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/toml/toml.hpp"

namespace fenwold::commands::order {
namespace {

using error::RuntimeError;

constexpr mode_t directory_mode = 0777;  // less the umask

}  // namespace

std::string shown_path(const std::filesystem::path& path) {
  return platform::text::to_lossy_utf8(path.native());
}

std::filesystem::path drafts_directory(const std::filesystem::path& app_data_root) {
  return app_data_root / "orders" / "drafts";
}

std::filesystem::path draft_lookup_path(const std::filesystem::path& app_data_root,
                                        std::string_view key) {
  // The key "ord_x" and the key "ord_x.toml" both lead to orders/drafts/ord_x.toml under the root.
  // The key "./ord_x" holds a slash, so it stays relative to the working directory and gets no
  // ending added.
  const std::filesystem::path as_path(key);
  if (as_path.is_absolute() || key.find('/') != std::string_view::npos) {
    return as_path;
  }
  std::string file_name(key);
  if (!file_name.ends_with(".toml")) {
    file_name += ".toml";
  }
  return drafts_directory(app_data_root) / file_name;
}

std::expected<LoadedOrderDraft, std::string> load_draft(const std::filesystem::path& path) {
  auto text = platform::fs::read_file(path);
  if (!text) {
    return std::unexpected(fmt::format("read order draft {}: {}", shown_path(path),
                                       text.error().message()));
  }
  // Checked before parsing, so bad bytes are reported as a read failure and not as a TOML error.
  if (auto valid = platform::text::validate_utf8(*text); !valid) {
    return std::unexpected(fmt::format("read order draft {}: {}", shown_path(path),
                                       valid.error().message()));
  }
  auto document = platform::toml::from_toml<OrderDraftDocument>(*text);
  if (!document) {
    return std::unexpected(fmt::format("parse order draft {}: {}", shown_path(path),
                                       document.error().message()));
  }
  // A missing modification time does not fail the load; it becomes 0.
  return LoadedOrderDraft{.document = std::move(*document),
                          .path = path,
                          .updated_at_unix = modified_unix(path).value_or(0)};
}

std::expected<std::string, error::RuntimeError> render_draft(const OrderDraftDocument& document) {
  auto toml = platform::toml::to_toml(document);
  if (!toml) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("render order draft: {}", toml.error().message())));
  }
  // The header lines are TOML comments, so loading skips them. The text comes from the document
  // alone, so comments the buyer typed into the file do not survive a save.
  return std::string(draft_header) + *toml;
}

std::expected<void, error::RuntimeError> save_draft(const std::filesystem::path& path,
                                                     const OrderDraftDocument& document) {
  // A bare file name has no parent, and there is then no folder to create.
  if (path.has_parent_path()) {
    if (auto created = platform::fs::create_directories(path.parent_path(), directory_mode);
        !created) {
      return std::unexpected(error::io_error(created.error()));
    }
  }
  // Rendered before the file is touched, so a refusal leaves the old draft in place.
  auto text = render_draft(document);
  FENWOLD_TRY(text);
  // A submitted draft is the only record of its daemon job; it is never
  // truncated in place, so a failed write keeps the previous draft whole.
  // The replaced file keeps the mode the buyer gave it.
  if (auto written = platform::fs::rewrite_file_atomic(path, *text); !written) {
    return std::unexpected(error::io_error(written.error()));
  }
  return {};
}

std::optional<std::uint64_t> modified_unix(const std::filesystem::path& path) {
  struct stat status {};
  // The sign is tested before the cast: -1 second would otherwise turn into 18446744073709551615.
  if (::stat(path.c_str(), &status) != 0 || status.st_mtim.tv_sec < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(status.st_mtim.tv_sec);
}

}  // namespace fenwold::commands::order
