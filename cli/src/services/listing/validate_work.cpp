/*
 * Judges a draft file and reports the outcome as a view with a state, issues and suggested next
 * commands. The text passes through parsing, canonicalising, encoding into event tags and content,
 * and finally the trade rules; the first stage that fails ends the run with a single issue. The
 * original text is kept throughout, so that later failures can still be traced to a line in the
 * seller's file. Failing to read the file or the account and farm context is a RuntimeError,
 * whereas a faulty draft is an ordinary result marked invalid.
 */
#include "services/listing/validate_work.hpp"

#include <fmt/format.h>

#include <array>
#include <variant>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_events_codec/listing/encode.hpp"
#include "fenwold_trade/listing/validation.hpp"
#include "services/listing/draft_canonical.hpp"
#include "services/listing/issue_lines.hpp"
#include "output/suggested_command.hpp"

namespace fenwold::services::listing {

namespace {

using platform::text::non_empty;

constexpr std::string_view draft_source = "local draft · local first";
// Used both for encoding the listing and for the event that is checked, so the two cannot disagree
// about the kind.
constexpr std::uint32_t draft_listing_kind = 30403;

// The draft field of each trade-rule failure, in the error's alternative
// order; an empty message keeps the error's own text.
struct TradeIssueRow {
  // A dotted path into the draft, or plain "listing" when the failure belongs to no single field
  // and so gets no line number.
  std::string_view field;
  std::string_view message;
};
// Indexed directly by the error's variant index: index 8, for example, is the missing title and
// leads to `product.title`. A row in the wrong place would send the seller to the wrong field.
constexpr std::array<TradeIssueRow, 21> trade_issue_rows{{
    {"listing", ""},                                   // invalid_kind
    {"listing", ""},                                   // missing_listing_id
    {"listing", ""},                                   // listing_event_not_found
    {"listing", ""},                                   // listing_event_fetch_failed
    {"listing", ""},                                   // parse_error
    {"listing.seller_pubkey", "listing author does not match the farm pubkey"},
    {"listing", ""},                                   // missing_farm_profile
    {"listing", ""},                                   // missing_farm_record
    {"product.title", "missing listing title"},
    {"product.summary", "missing listing description"},
    {"product.category", "missing listing product type"},
    {"primary_bin.bin_id", ""},                        // missing_bins
    {"primary_bin.bin_id", ""},                        // missing_primary_bin
    {"primary_bin.bin_id", ""},                        // invalid_bin
    {"listing", ""},                                   // missing_price
    {"primary_bin.price_amount", "invalid listing price"},
    {"inventory.available", ""},                       // missing_inventory
    {"inventory.available", ""},                       // invalid_inventory
    {"availability.status", "missing listing availability"},
    {"location.primary", "missing listing location"},
    {"delivery.method", "missing listing delivery method"},
}};
// Compares counts only. An added alternative stops the build until it has a row, but reordered
// alternatives still compile, so the rows have to be moved by hand.
static_assert(
    trade_issue_rows.size() ==
    std::variant_size_v<fenwold_events::trade::FenwoldTradeListingValidationError::variant>);

std::string file_text(const std::filesystem::path& path) { return path.string(); }

// Used when the text did not parse, so there is no draft to take a listing id from and that field
// stays unset. The only suggested step is editing the file, even if the account or farm is missing
// too.
ListingValidateView toml_error_view(const std::filesystem::path& path,
                                    const ListingValidationContext& context, std::string_view text,
                                    const platform::toml::ReadError& error) {
  return {.state = ListingValidateState::invalid,
          .source = std::string(draft_source),
          .file = file_text(path),
          .valid = false,
          .seller_pubkey = context.seller_pubkey,
          .farm_d_tag = context.farm_d_tag,
          .issues = {{.field = "toml",
                      .message = error.message(),
                      .line = toml_error_line(text, error)}},
          .actions = {output::suggested_command("edit", {file_text(path)})}};
}

}  // namespace

// Turns a trade-rule failure into an issue on the draft. A missing inventory, for instance, is
// placed at `inventory.available` with the error's own text, while a missing title gets the
// table's wording.
ListingValidationIssueView issue_from_trade_validation(
    const fenwold_events::trade::FenwoldTradeListingValidationError& error, std::string_view text) {
  const TradeIssueRow& row = trade_issue_rows[error.index()];
  std::string message = row.message.empty() ? error.message() : std::string(row.message);
  // Exact match on purpose: `listing.seller_pubkey` is a real field and must go on to the line
  // lookup below.
  if (row.field == "listing") {
    return {.field = "listing", .message = std::move(message), .line = std::nullopt};
  }
  return issue_for_field(text, row.field, std::move(message));
}

// Takes the tag as a separate argument because it is used before canonical values exist; an empty
// tag is reported as no listing id.
ListingValidateView invalid_validation_view(const std::filesystem::path& path,
                                            std::string_view d_tag,
                                            const ListingValidationContext& context,
                                            ListingValidationIssueView issue) {
  ListingValidateView view{.state = ListingValidateState::invalid,
                           .source = std::string(draft_source),
                           .file = file_text(path),
                           .valid = false,
                           .listing_id = non_empty(d_tag),
                           .seller_pubkey = context.seller_pubkey,
                           .farm_d_tag = context.farm_d_tag,
                           .issues = {std::move(issue)},
                           .actions = {output::suggested_command("edit", {file_text(path)})}};
  // Editing alone cannot supply an account or a farm, so the steps for those follow the edit
  // command, account first. The farm step comes from the context, which knows what the farm still
  // needs.
  if (!context.selected_account_id) view.actions.push_back("fenwold account new");
  if (!context.farm_d_tag) view.actions.push_back(context.farm_action);
  return view;
}

// A returned value does not mean the draft is good: callers must look at the view's state or valid
// flag. The error side is for failures outside the draft's content.
std::expected<ListingValidateView, error::RuntimeError> validate(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const std::filesystem::path& path) {
  auto text = read_draft_text(path);
  FENWOLD_TRY(text);
  auto context = validation_context(config, environment);
  FENWOLD_TRY(context);
  auto draft = parse_listing_draft(*text);
  if (!draft) {
    // The context is loaded before parsing so that even this view can name the seller and the
    // farm.
    return toml_error_view(path, *context, *text, draft.error());
  }
  // Shared by the later stages. It uses the tag as written in the draft, since the canonical form
  // may be the very thing that failed, and may only be called once parsing has succeeded.
  const auto invalid = [&](ListingValidationIssueView issue) {
    return invalid_validation_view(path, draft->listing.d_tag, *context, std::move(issue));
  };
  // The seller and farm known from the context are handed in alongside the draft, and the text
  // goes with them so that a failure can point at its line.
  auto canonical = canonicalize_draft(
      *draft, *text, {.seller_pubkey = context->seller_pubkey, .farm_d_tag = context->farm_d_tag});
  if (!canonical) {
    return invalid(std::move(canonical).error());
  }
  auto parts =
      fenwold_events_codec::listing::encode::to_wire_parts_with_kind(canonical->listing,
                                                                     draft_listing_kind);
  if (!parts) {
    // An encoding failure concerns the listing as a whole, so it carries no line.
    return invalid({.field = "listing",
                    .message = fmt::format("invalid listing contract: {}", parts.error().message()),
                    .line = std::nullopt});
  }
  // Exists only to run the trade rules locally. The id and signature are empty and the time is
  // zero, so it is not an event that could be published. Tags and content are moved out of parts,
  // which must not be used afterwards.
  const fenwold_events::FenwoldNostrEvent event{.id = "",
                                                .author = canonical->seller_pubkey,
                                                .created_at = 0,
                                                .kind = draft_listing_kind,
                                                .tags = std::move(parts->tags),
                                                .content = std::move(parts->content),
                                                .sig = ""};
  if (auto checked = fenwold_trade::listing::validation::validate_listing_event(event); !checked) {
    return invalid(issue_from_trade_validation(checked.error(), *text));
  }
  // Reports canonical values instead of the raw draft or context ones, so the seller sees the
  // identifiers that were actually checked. The next step changes from editing to publishing.
  return ListingValidateView{
      .state = ListingValidateState::valid,
      .source = std::string(draft_source),
      .file = file_text(path),
      .valid = true,
      .listing_id = canonical->listing_id,
      .seller_pubkey = canonical->seller_pubkey,
      .farm_d_tag = canonical->farm_d_tag,
      .actions = {output::suggested_command("fenwold listing publish", {file_text(path)})}};
}

}  // namespace fenwold::services::listing
