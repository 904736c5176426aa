#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "error/runtime_error.hpp"
#include "fenwold/platform/json/record.hpp"

// The buyer's order draft: a TOML file that the buyer edits by hand, that
// every order command reads afresh and that `order submit` rewrites whole
// with the submission record.
namespace fenwold::commands::order {

inline constexpr std::uint32_t draft_version = 1;
inline constexpr std::string_view draft_kind = "order_draft_v1";
inline constexpr std::string_view draft_header =
    "# fenwold order draft v1\n# fill listing_addr and any missing order items before submit\n\n";

// One line of the order: how many of one listing bin.
struct OrderDraftItem {
  std::string bin_id{};
  std::uint32_t bin_count = 0;
};

// The [order] table. Empty texts are not written and read back empty.
struct OrderDraft {
  std::string order_id{};  // "ord_" and 22 base64url characters
  std::string listing_addr{};
  std::string buyer_pubkey{};
  std::string seller_pubkey{};
  std::vector<OrderDraftItem> items{};
};

// The [submission] table that `order submit` writes once the daemon took
// the order request.
struct OrderDraftSubmission {
  std::string job_id{};
  std::optional<std::string> state{};
  std::optional<std::string> signer_mode{};
  std::optional<std::string> signer_session_id{};
  std::optional<std::string> command{};
  std::optional<std::string> event_id{};
  std::optional<std::string> event_addr{};
  std::optional<std::uint64_t> submitted_at_unix{};
};

struct OrderDraftDocument {
  std::uint32_t version = draft_version;
  std::string kind{draft_kind};
  OrderDraft order{};
  std::optional<std::string> listing_lookup{};    // the `--listing` key, for display only
  std::optional<std::string> buyer_account_id{};  // the buying local account's id
  std::optional<OrderDraftSubmission> submission{};
};

// A draft as read: where from, and the file's modification time (0 when
// it cannot be read).
struct LoadedOrderDraft {
  OrderDraftDocument document{};
  std::filesystem::path path{};
  std::uint64_t updated_at_unix = 0;
};

// A path as views and messages show it: bytes that are not UTF-8 become
// U+FFFD, so the text is always valid.
std::string shown_path(const std::filesystem::path& path);

// The folder of drafts under the app data root: "orders/drafts".
std::filesystem::path drafts_directory(const std::filesystem::path& app_data_root);

// An absolute key, or one holding a "/", is a path used as it is; any
// other key names "{key}.toml" (".toml" kept when already there) in the
// drafts folder.
std::filesystem::path draft_lookup_path(const std::filesystem::path& app_data_root,
                                        std::string_view key);

// The draft at `path`, or "read order draft {path}: {cause}" or "parse
// order draft {path}: {cause}". Every table takes only its own keys.
std::expected<LoadedOrderDraft, std::string> load_draft(const std::filesystem::path& path);

// The file text: the two header lines, an empty line, then the TOML, or
// the writer's refusal as "render order draft: {cause}".
std::expected<std::string, error::RuntimeError> render_draft(const OrderDraftDocument& document);

// Creates the parent folders and replaces the file whole through a
// temporary sibling, so a failed write leaves the previous draft as it
// was; a replaced draft keeps its mode. Failures are RuntimeError's I/O
// kind, or the render refusal.
std::expected<void, error::RuntimeError> save_draft(const std::filesystem::path& path,
                                                     const OrderDraftDocument& document);

// The file's modification time in whole seconds since the epoch; none when
// it cannot be read or falls before the epoch.
std::optional<std::uint64_t> modified_unix(const std::filesystem::path& path);

}  // namespace fenwold::commands::order

namespace fenwold::platform::json {

template <>
struct RecordSchema<commands::order::OrderDraftItem> {
  using Record = commands::order::OrderDraftItem;
  static constexpr std::string_view name = "OrderDraftItem";
  static constexpr bool closed = true;
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{
      field("bin_id", &Record::bin_id),
      field("bin_count", &Record::bin_count),
  };
};

template <>
struct RecordSchema<commands::order::OrderDraft> {
  using Record = commands::order::OrderDraft;
  static constexpr std::string_view name = "OrderDraft";
  static constexpr bool closed = true;
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{
      field("order_id", &Record::order_id),
      field("listing_addr", &Record::listing_addr).or_default().omit_if_empty(),
      field("buyer_pubkey", &Record::buyer_pubkey).or_default().omit_if_empty(),
      field("seller_pubkey", &Record::seller_pubkey).or_default().omit_if_empty(),
      field("items", &Record::items).or_default().omit_if_empty(),
  };
};

// Trailing optional fields may be left off the array form.
template <>
struct RecordSchema<commands::order::OrderDraftSubmission> {
  using Record = commands::order::OrderDraftSubmission;
  static constexpr std::string_view name = "OrderDraftSubmission";
  static constexpr bool closed = true;
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{
      field("job_id", &Record::job_id),
      field("state", &Record::state).or_default().omit_if_absent(),
      field("signer_mode", &Record::signer_mode).or_default().omit_if_absent(),
      field("signer_session_id", &Record::signer_session_id).or_default().omit_if_absent(),
      field("command", &Record::command).or_default().omit_if_absent(),
      field("event_id", &Record::event_id).or_default().omit_if_absent(),
      field("event_addr", &Record::event_addr).or_default().omit_if_absent(),
      field("submitted_at_unix", &Record::submitted_at_unix).or_default().omit_if_absent(),
  };
};

template <>
struct RecordSchema<commands::order::OrderDraftDocument> {
  using Record = commands::order::OrderDraftDocument;
  static constexpr std::string_view name = "OrderDraftDocument";
  static constexpr bool closed = true;
  static constexpr FieldList fields{
      field("version", &Record::version),
      field("kind", &Record::kind),
      field("order", &Record::order),
      field("listing_lookup", &Record::listing_lookup).omit_if_absent(),
      field("buyer_account_id", &Record::buyer_account_id).omit_if_absent(),
      field("submission", &Record::submission).omit_if_absent(),
  };
};

}  // namespace fenwold::platform::json
