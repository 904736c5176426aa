/*
 * Creates, shows, checks and edits listing draft files through the listing services, and turns
 * each result into a view that ends in suggested next commands. Input is parsed before a file is
 * written, so a refused expression leaves the disk as it was. The two editing commands read the
 * draft, check the new value and hand a small change function to one shared routine, which reads
 * the draft again under a lock. Views are filled from a summary of the resulting document rather
 * than from the arguments. The last function does no listing work itself: it rephrases a finished
 * publish, update or archive result.
 */
#include "commands/sell/sell_work.hpp"

#include <fmt/format.h>

#include <array>

#include "commands/change_lock.hpp"
#include "commands/sell/draft_summary.hpp"
#include "commands/sell/sell_expressions.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/ascii_case.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "output/value_texts.hpp"
#include "services/listing/authoring.hpp"
#include "services/listing/draft_canonical.hpp"
#include "services/listing/draft_document.hpp"
#include "services/listing/validate_work.hpp"
#include "output/suggested_command.hpp"

namespace fenwold::commands::sell {

namespace {

using error::RuntimeError;

// Used where the view is built from the draft alone; sell_check and sell_mutation_from_listing
// pass on the source their listing result carries.
constexpr std::string_view draft_source = "local draft · local first";

// Plain range checks keep the answer independent of the locale. Bytes of a multi-byte UTF-8
// character fail all three ranges and so count as separators, even where char is signed and they
// are negative.
bool is_ascii_alphanumeric(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
         (character >= '0' && character <= '9');
}

// The path is handed over as an argument of its own, not pasted into the words, so
// suggested_command can tell the two apart.
std::string with_file(std::string_view words, const std::filesystem::path& file) {
  return output::suggested_command(words, {file.string()});
}

// A dry run shows the change it would write, with nothing to do next.
SellDraftMutationView draft_mutation_view(const fenwold::config::RuntimeConfig& config,
                                          std::string_view operation,
                                          const std::filesystem::path& file,
                                          const DraftSummary& summary, std::string changed_label,
                                          std::string changed_value) {
  // Starts as updated because callers get here only after rewrite_draft has succeeded.
  SellDraftMutationView view{.state = SellDraftMutationState::updated,
                             .operation = std::string(operation),
                             .source = std::string(draft_source),
                             .file = file.string(),
                             .product_key = summary.product_key,
                             .changed_label = std::move(changed_label),
                             .changed_value = std::move(changed_value)};
  if (config.output.dry_run) {
    // Tests the same flag as rewrite_draft, so the view reports a dry run exactly when the write
    // was skipped.
    view.state = SellDraftMutationState::dry_run;
  } else {
    view.actions = {with_file("fenwold sell check", file),
                    with_file("fenwold sell update", file)};
  }
  return view;
}

// Applies `change` to the draft `read` from `file` and returns the result.
// The change is written back under the draft's change lock, to the draft as
// it is once the lock is held, so that a change another command made
// meanwhile is kept; a dry run writes nothing and takes no lock.
template <class Change>
std::expected<services::listing::ListingDraftDocument, error::RuntimeError> rewrite_draft(
    const fenwold::config::RuntimeConfig& config, const std::filesystem::path& file,
    services::listing::ListingDraftDocument read, const Change& change) {
  // `read` is a by-value copy, so the change stays in memory and the caller still gets the
  // document as it would look.
  if (config.output.dry_run) {
    change(read);
    return read;
  }
  // The lock must stay in scope until the write below is done; read, change and write form one
  // step under it.
  FENWOLD_TRY_ASSIGN(auto lock, lock_for_change(file));
  // From here on `read` is ignored. If a restock to 12 landed after the caller's read, writing
  // `read` back during a reprice would restore the old stock.
  auto current = services::listing::read_listing_draft(file);
  FENWOLD_TRY(current);
  // The change may meet a newer document than the one the caller saw, so it should only set its
  // own fields and not rely on earlier values.
  change(*current);
  // The flag allows replacing the existing file; sell_add passes false for a new one.
  FENWOLD_TRY(services::listing::write_listing_draft(file, *current, true));
  return std::move(*current);
}

// The listing commands' suggestions in the sell family's words.
std::string in_sell_words(std::string action) {
  // The first four entries end in a blank because a file argument follows. The last one takes no
  // argument and may end the string. Suggestions that match nothing, such as "fenwold job get
  // job-1", pass through unchanged.
  constexpr std::array<std::pair<std::string_view, std::string_view>, 5> rewrites{{
      {"fenwold listing validate ", "fenwold sell check "},
      {"fenwold listing publish ", "fenwold sell publish "},
      {"fenwold listing update ", "fenwold sell update "},
      {"fenwold listing archive ", "fenwold sell pause "},
      {"fenwold account new", "fenwold account create"},
  }};
  for (const auto& [from, to] : rewrites) {
    // The search resumes behind the inserted text, so a replacement is not scanned again and the
    // loop ends whatever the table holds.
    for (std::size_t at = action.find(from); at != std::string::npos;
         at = action.find(from, at + to.size())) {
      action.replace(at, from.size(), to);
    }
  }
  return action;
}

}  // namespace

// "Free-range Eggs (dozen)" becomes "free-range-eggs-dozen": the blank and bracket before "dozen"
// add one dash, and the dash left by the closing bracket is removed by the final loop.
std::string product_key_of(std::string_view product) {
  std::string key;
  for (char character : product) {
    if (is_ascii_alphanumeric(character)) {
      key.push_back(platform::text::ascii_lower(character));
    } else if (!key.empty() && key.back() != '-') {
      // The two conditions drop separators at the start and collapse a run of them into one dash.
      key.push_back('-');
    }
  }
  while (!key.empty() && key.back() == '-') key.pop_back();
  return key;
}

// Splits at the same characters as product_key_of, so the title is empty exactly when the key is.
std::string title_of(std::string_view product) {
  std::string title;
  std::string piece;
  const auto flush = [&] {
    // Neighbouring separators flush repeatedly with nothing gathered; returning here keeps double
    // blanks out of the title.
    if (piece.empty()) return;
    if (!title.empty()) title.push_back(' ');
    title += output::capitalize_ascii_word(piece);
    piece.clear();
  };
  for (char character : product) {
    if (is_ascii_alphanumeric(character)) {
      piece.push_back(character);
    } else {
      flush();
    }
  }
  // A name that ends in a letter or digit has no separator after its last piece, which would
  // otherwise be lost.
  flush();
  return title;
}

std::expected<SellAddView, error::RuntimeError> sell_add(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const SellAddArgs& args) {
  const std::string key = product_key_of(args.product);
  // The key also names the default file, and an empty one would give "listing-.toml".
  if (key.empty()) {
    return std::unexpected(error::RuntimeError::message(
        "`sell add <product>` requires at least one ASCII letter or digit"));
  }
  const std::string title = args.title.value_or(title_of(args.product));
  // Stays empty when no pack was given; the request's quantity fields are then left unset for
  // build_listing_draft to deal with.
  std::optional<ParsedQuantityExpr> pack;
  if (args.pack) {
    auto parsed = parse_quantity_expr(*args.pack);
    FENWOLD_TRY(parsed);
    pack = std::move(*parsed);
  }
  std::optional<ParsedPriceExpr> price;
  if (args.price_expr) {
    auto parsed = parse_price_expr(*args.price_expr);
    FENWOLD_TRY(parsed);
    price = std::move(*parsed);
  }
  // The default is a relative path, so the draft lands in the working directory: "Eggs" gives
  // "listing-eggs.toml".
  const std::filesystem::path file =
      args.file.value_or(std::filesystem::path(fmt::format("listing-{}.toml", key)));
  // Category and summary fall back to the final title, not the product name. With title "Farm
  // Eggs" and neither given, they are "Farm Eggs" and "Listing for Farm Eggs".
  services::listing::ListingNewArgs request{
      .output = file,
      .key = key,
      .title = title,
      .category = args.category.value_or(title),
      .summary = args.summary.value_or(fmt::format("Listing for {}", title)),
      .available = args.stock};
  if (pack) {
    request.quantity_amount = pack->amount;
    request.quantity_unit = pack->unit;
    request.label = pack->label;
  }
  // The price carries its own quantity, apart from the pack: "4.50 usd/dozen" sets a price per 12
  // each whatever the pack says.
  if (price) {
    request.price_amount = price->amount;
    request.price_currency = price->currency;
    request.price_per_amount = price->per_amount;
    request.price_per_unit = price->per_unit;
  }
  auto built = services::listing::build_listing_draft(config, environment, request);
  FENWOLD_TRY(built);
  // Both names refer into `built`, which therefore has to outlive the view built below.
  const auto& [draft, defaults] = *built;
  FENWOLD_TRY(services::listing::write_listing_draft(file, draft, false));
  // Summarising the built draft, not the arguments, makes values filled in by defaults show up in
  // the view.
  DraftSummary summary = summarize_draft(draft);
  SellAddView view{.state = SellAddState::draft_saved,
                   .source = std::string(draft_source),
                   .file = file.string(),
                   .product_key = std::move(summary.product_key),
                   .title = std::move(summary.title),
                   .offer = std::move(summary.offer),
                   .price = std::move(summary.price),
                   .stock = std::move(summary.stock),
                   .farm_name = defaults.farm_name,
                   .delivery_method = std::move(summary.delivery_method),
                   .location_primary = std::move(summary.location_primary),
                   .reason = defaults.note,
                   .actions = {with_file("fenwold sell check", file)}};
  // Publishing is suggested only when both a seller key and a farm are known. With neither, the
  // list is check, then account create, then the defaults' own action if there is one.
  if (defaults.seller_pubkey && defaults.farm_d_tag) {
    view.actions.push_back(with_file("fenwold sell publish", file));
  }
  if (!defaults.seller_pubkey) view.actions.push_back("fenwold account create");
  if (defaults.action) view.actions.push_back(*defaults.action);
  return view;
}

// The ready state says only that the draft could be read; validation is left to sell_check.
std::expected<SellShowView, error::RuntimeError> sell_show(const std::filesystem::path& file) {
  auto draft = services::listing::read_listing_draft(file);
  FENWOLD_TRY(draft);
  DraftSummary summary = summarize_draft(*draft);
  return SellShowView{.state = SellShowState::ready,
                      .source = std::string(draft_source),
                      .file = file.string(),
                      .product_key = std::move(summary.product_key),
                      .title = std::move(summary.title),
                      .category = std::move(summary.category),
                      .offer = std::move(summary.offer),
                      .price = std::move(summary.price),
                      .stock = std::move(summary.stock),
                      .delivery_method = std::move(summary.delivery_method),
                      .location_primary = std::move(summary.location_primary),
                      .actions = {with_file("fenwold sell check", file),
                                  with_file("fenwold sell publish", file)}};
}

// An invalid draft is still a successful result, with its issues in the view. An error is returned
// only when validation itself could not be carried out.
std::expected<SellCheckView, error::RuntimeError> sell_check(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const std::filesystem::path& file) {
  auto validation = services::listing::validate(config, environment, file);
  FENWOLD_TRY(validation);
  std::optional<std::string> product_key;
  // A second read just for the key; if it fails, the key is left out and the validation result
  // stands.
  if (auto draft = services::listing::read_listing_draft(file)) {
    product_key = summarize_draft(*draft).product_key;
  }
  SellCheckView view{.state = validation->valid ? SellCheckState::ready : SellCheckState::invalid,
                     .source = std::move(validation->source),
                     .file = std::move(validation->file),
                     .valid = validation->valid,
                     .product_key = std::move(product_key),
                     .seller_pubkey = std::move(validation->seller_pubkey),
                     .farm_ref = std::move(validation->farm_d_tag),
                     .issues = std::move(validation->issues)};
  if (view.valid) {
    view.actions = {with_file("fenwold sell publish", file)};
  } else {
    view.actions = {with_file("fenwold sell show", file),
                    "Edit the draft file and run the command again"};
  }
  return view;
}

std::expected<SellDraftMutationView, error::RuntimeError> sell_reprice(
    const fenwold::config::RuntimeConfig& config, const SellRepriceArgs& args) {
  // Reading comes first, so an unreadable draft is reported ahead of a bad price expression.
  auto draft = services::listing::read_listing_draft(args.file);
  FENWOLD_TRY(draft);
  auto price = parse_price_expr(args.price_expr);
  FENWOLD_TRY(price);
  auto changed = rewrite_draft(config, args.file, std::move(*draft),
                               [&](services::listing::ListingDraftDocument& document) {
                                 // All four price fields are set together, so no part of the old
                                 // price survives: "3 USD/500 g" stores 3, USD, 500 and g. The
                                 // pack's own amount, unit and label are untouched.
                                 auto& bin = document.primary_bin;
                                 bin.price_amount = price->amount;
                                 bin.price_currency = price->currency;
                                 bin.price_per_amount = price->per_amount;
                                 bin.price_per_unit = price->per_unit;
                               });
  FENWOLD_TRY(changed);
  const DraftSummary summary = summarize_draft(*changed);
  // When the summary has no price to show, the trimmed expression stands in for it.
  return draft_mutation_view(
      config, "reprice", args.file, summary, "Price",
      summary.price.value_or(std::string(platform::text::trim_white_space(args.price_expr))));
}

std::expected<SellDraftMutationView, error::RuntimeError> sell_restock(
    const fenwold::config::RuntimeConfig& config, const SellRestockArgs& args) {
  auto draft = services::listing::read_listing_draft(args.file);
  FENWOLD_TRY(draft);
  // Only the check matters here. The parsed number is dropped and the trimmed text is stored, so
  // "40.0" stays "40.0" in the draft although the summary shows "40 available".
  if (auto checked =
          services::listing::parse_decimal_string(args.available, "`sell restock <available>`");
      !checked) {
    return std::unexpected(std::move(checked).error());
  }
  const std::string available(platform::text::trim_white_space(args.available));
  auto changed = rewrite_draft(config, args.file, std::move(*draft),
                               [&](services::listing::ListingDraftDocument& document) {
                                 document.inventory.available = available;
                               });
  FENWOLD_TRY(changed);
  const DraftSummary summary = summarize_draft(*changed);
  return draft_mutation_view(config, "restock", args.file, summary, "Stock",
                             summary.stock.value_or(available + " available"));
}

SellMutationView sell_mutation_from_listing(services::listing::ListingMutationView view,
                                            const std::filesystem::path& file,
                                            std::string_view label) {
  // Stays empty when the draft cannot be read, which also leaves out the suggestions below that
  // need a key.
  std::optional<std::string> product_key;
  if (auto draft = services::listing::read_listing_draft(file)) {
    product_key = summarize_draft(*draft).product_key;
  }
  std::vector<std::string> actions;
  // For a taken listing the service's own suggestions are dropped. Publish then offers market view
  // and sell add, update only market view, and pause only sell add.
  if (services::listing::listing_was_taken(view.state)) {
    if (product_key) {
      if (label == "publish" || label == "update") {
        actions.push_back(output::suggested_command("fenwold market view", {*product_key}));
      }
      if (label == "publish" || label == "pause") {
        actions.push_back(output::suggested_command("fenwold sell add", {*product_key}));
      }
    }
  } else {
    // Otherwise the service's suggestions are kept in order and only reworded.
    for (std::string& action : view.actions) actions.push_back(in_sell_words(std::move(action)));
  }
  return {.state = std::move(view.state),
          .operation = std::string(label),
          .source = std::move(view.source),
          .file = std::move(view.file),
          .product_key = std::move(product_key),
          .listing_addr = std::move(view.listing_addr),
          .dry_run = view.dry_run,
          .deduplicated = view.deduplicated,
          .publish_mode = "runtime_bridge",
          .job_id = std::move(view.job_id),
          .job_status = std::move(view.job_status),
          .event_id = std::move(view.event_id),
          .reason = std::move(view.reason),
          .actions = std::move(actions)};
}

}  // namespace fenwold::commands::sell
