/*
 * Turns the create options into a draft file and the view shown for it. scaffold settles the bin
 * options first, so a refusal leaves nothing on disk, then resolves the account, fills one
 * document, names the file by the new order id and saves it. The view is built from the document
 * in memory, through the same view_from_loaded step and then new_view_from, not by reading the
 * file back.
 */
#include "commands/order/order_create.hpp"

#include <fmt/format.h>

#include "commands/order/order_checks.hpp"
#include "commands/order/order_id.hpp"
#include "commands/order/order_view.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "services/account/accounts.hpp"
#include "output/suggested_command.hpp"

namespace fenwold::commands::order {
namespace {

using error::RuntimeError;
namespace text = platform::text;

constexpr mode_t directory_mode = 0777;  // less the umask

// The one item of the options, or none; refusals come before anything is
// read or written.
std::expected<std::optional<OrderDraftItem>, error::RuntimeError> item_of(
    const OrderNewArgs& args) {
  // A blank bin counts as none: a bin of spaces with a quantity of 2 is refused below, while a
  // blank bin alone gives a draft without items.
  const bool has_bin = args.bin_id && !text::is_blank(*args.bin_id);
  if (!has_bin) {
    if (args.bin_count) {
      return std::unexpected(
          error::RuntimeError::message("`--qty` requires `--bin` when creating an order draft"));
    }
    return std::nullopt;
  }
  // An absent quantity does not compare equal to zero, so it passes here and becomes 1 below.
  if (args.bin_count == std::uint32_t{0}) {
    return std::unexpected(error::RuntimeError::message("`--qty` must be greater than zero"));
  }
  return OrderDraftItem{.bin_id = std::string(text::trim_white_space(*args.bin_id)),
                        .bin_count = args.bin_count.value_or(1)};
}

}  // namespace

// The state is fixed, and an absent order id or file becomes empty text. The lookup, job, workflow
// and reason of the order view are not carried over.
OrderNewView new_view_from(OrderGetView view) {
  return {.state = OrderNewState::draft_created,
          .source = std::move(view.source),
          .order_id = std::move(view.order_id).value_or(""),
          .file = std::move(view.file).value_or(""),
          .listing_lookup = std::move(view.listing_lookup),
          .listing_addr = std::move(view.listing_addr),
          .buyer_account_id = std::move(view.buyer_account_id),
          .buyer_pubkey = std::move(view.buyer_pubkey),
          .seller_pubkey = std::move(view.seller_pubkey),
          .ready_for_submit = view.ready_for_submit,
          .items = std::move(view.items),
          .issues = std::move(view.issues),
          .actions = std::move(view.actions)};
}

std::expected<OrderNewView, error::RuntimeError> scaffold(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const OrderNewArgs& args) {
  auto item = item_of(args);
  FENWOLD_TRY(item);
  auto resolution = services::account::resolve_account_resolution(config, environment);
  FENWOLD_TRY(resolution);
  OrderDraftDocument document;
  // Without a resolved account the draft is still made, with the buyer fields left unset.
  if (const auto& account = resolution->resolved_account) {
    document.buyer_account_id = account->record.account_id.as_str();
    document.order.buyer_pubkey = account->record.public_identity.public_key_hex;
  }
  if (args.listing && !text::is_blank(*args.listing)) {
    document.listing_lookup = std::string(text::trim_white_space(*args.listing));
  }
  if (args.listing_addr) {
    document.order.listing_addr = std::string(text::trim_white_space(*args.listing_addr));
  }
  // An address that does not parse is kept as typed and only leaves the seller key empty; creation
  // goes on.
  if (auto address = parse_listing_addr(document.order.listing_addr)) {
    document.order.seller_pubkey = address->seller_pubkey;
  }
  if (*item) {
    document.order.items.push_back(std::move(**item));
  }
  // The id must be set before the path is formed, since the file is named after it.
  document.order.order_id = new_order_id(environment.clock().now());

  const std::filesystem::path folder = drafts_directory(config.paths.app_data_root);
  if (auto created = platform::fs::create_directories(folder, directory_mode); !created) {
    return std::unexpected(
        error::RuntimeError::wrap(error::RuntimeError::Kind::Io, created.error().message()));
  }
  const std::filesystem::path path = folder / (document.order.order_id + ".toml");
  FENWOLD_TRY(save_draft(path, document));
  const std::uint64_t now = platform::clock::unix_seconds(environment.clock().now());
  // The document is moved away here, so the code below takes the order id from the view.
  OrderNewView view = new_view_from(view_from_loaded(
      config,
      LoadedOrderDraft{.document = std::move(document), .path = path, .updated_at_unix = now},
      false));
  // Put in front, so that looking at the new draft is the first suggestion.
  view.actions.insert(view.actions.begin(),
                      output::suggested_command("fenwold order get", {view.order_id}));
  return view;
}

}  // namespace fenwold::commands::order
