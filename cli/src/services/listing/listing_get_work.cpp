/*
 * Answers a lookup of one listing from the local replica database. The view starts out as the
 * complete answer for a replica that is not set up, and each later step overwrites just the parts
 * it has learnt more about. An absent replica or listing is a normal view with a reason and
 * suggested commands, while failures to open or query the database are returned as errors.
 */
#include "services/listing/listing_get_work.hpp"

#include <fmt/format.h>

#include "services/replica/replica_db.hpp"
#include "services/replica/replica_presence.hpp"
#include "services/replica/freshness.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_replica_db/query.hpp"
#include "output/suggested_command.hpp"

namespace fenwold::services::listing {

namespace {

using fenwold_replica_db::query::ReplicaTradeProductSummaryRow;
using error::RuntimeError;
using platform::text::non_empty;
using services::replica::replica_sql_error;

// Takes the row by value so its strings can be moved into the view. Called for state ready only,
// which keeps the listing fields unset in the other states.
void fill_listing(ListingGetView& view, ReplicaTradeProductSummaryRow row) {
  view.listing_id = std::move(row.id);
  view.product_key = std::move(row.key);
  view.title = std::move(row.title);
  view.category = std::move(row.category);
  // An empty summary becomes an unset description, so its key is omitted and not written as "".
  view.description = non_empty(row.summary);
  // The test guards the dereference; an absent location and an empty one both end up unset.
  view.location_primary = row.location_primary ? non_empty(*row.location_primary) : std::nullopt;
  view.available = output::FindQuantityView{
      row.qty_amt, std::move(row.qty_unit),
      row.qty_label ? non_empty(*row.qty_label) : std::nullopt, row.qty_avail};
  view.price = output::FindPriceView{row.price_amt, std::move(row.price_currency),
                                     row.price_qty_amt, std::move(row.price_qty_unit)};
}

}  // namespace

std::expected<ListingGetView, error::RuntimeError> get(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    std::string_view key) {
  ListingGetView view{
      .state = ListingGetState::unconfigured,
      .source = std::string(services::replica::source_label),
      .lookup = std::string(key),
      .provenance = {"local_replica.trade_product", services::replica::never_synced().display,
                     config.relay.urls.size()},
      .reason = std::string(services::replica::not_initialized_reason),
      .actions = {std::string(services::replica::init_action)}};
  // Tested before opening, so a replica that was never initialised gives the prepared answer and
  // not an open error.
  if (!services::replica::replica_present(config.local)) {
    return view;
  }
  auto executor = services::replica::open_replica(config.local.replica_db_path);
  FENWOLD_TRY(executor);
  auto freshness = services::replica::freshness_from_executor(*executor, clock);
  FENWOLD_TRY(freshness);
  // Replaces the "never synced" text before the lookup, so a missing listing also shows how fresh
  // the replica is.
  view.provenance.freshness = freshness->display;
  auto rows = fenwold_replica_db::query::ReplicaSql(*executor).trade_product_lookup(
      std::string(key));
  if (!rows) {
    return std::unexpected(replica_sql_error(rows.error()));
  }
  if (rows->empty()) {
    view.state = ListingGetState::missing;
    view.reason = fmt::format("listing `{}` is not available in the local replica", key);
    view.actions = {"fenwold sync pull", output::suggested_command("fenwold find", {key})};
    return view;
  }
  // The reason and actions still hold the text for an uninitialised replica, so both must be
  // cleared or a found listing would advise initialising it.
  view.state = ListingGetState::ready;
  view.reason.reset();
  view.actions.clear();
  // The empty case has returned above, so front() is valid; if several rows match, the first is
  // used.
  fill_listing(view, std::move(rows->front()));
  return view;
}

}  // namespace fenwold::services::listing
