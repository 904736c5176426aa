/*
 * Searches the local replica for products and builds the view that reports the answer. The typed
 * words become normalized terms, a rewrite may replace them, and the matching rows pass one by one
 * through a single reused record into the caller's sink. The view starts as the complete
 * unconfigured answer and turns ready or empty only after the query and the sink have both
 * succeeded. Next steps are set by a separate call, which reads the finished view's state.
 */
#include "commands/market/find_work.hpp"

#include <fmt/format.h>

#include "services/replica/replica_db.hpp"
#include "services/replica/replica_presence.hpp"
#include "commands/market/find_results_writer.hpp"
#include "commands/market/query_rewrite.hpp"
#include "services/replica/freshness.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/lower_case.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_replica_db/query.hpp"

namespace fenwold::commands::market {
using fenwold_replica_db::query::ReplicaTradeProductSummaryRow;
using error::RuntimeError;
using platform::text::non_empty;

namespace {

std::string joined(const std::vector<std::string>& words) {
  return fmt::format("{}", fmt::join(words, " "));
}

// Fills `result` with what is the row's own; what every result shares
// (provenance, rewrite) stays as it was set before the first row.
void take_row(FindResultView& result, ReplicaTradeProductSummaryRow&& row) {
  // Each of these fields is assigned for every row, absent values included, because the record
  // still holds the previous row's values.
  result.id = std::move(row.id);
  result.product_key = std::move(row.key);
  result.title = std::move(row.title);
  result.category = std::move(row.category);
  result.summary = non_empty(row.summary);
  result.location_primary =
      row.location_primary ? non_empty(*row.location_primary) : std::nullopt;
  result.available = {row.qty_amt, std::move(row.qty_unit),
                      row.qty_label ? non_empty(*row.qty_label) : std::nullopt, row.qty_avail};
  result.price = {row.price_amt, std::move(row.price_currency), row.price_qty_amt,
                  std::move(row.price_qty_unit)};
}

}  // namespace

// For example, {" Fresh Eggs ", "  "} gives the single term {"fresh eggs"}.
std::vector<std::string> normalized_terms(const std::vector<std::string>& words) {
  std::vector<std::string> terms;
  for (const std::string& word : words) {
    const std::string_view trimmed = platform::text::trim_white_space(word);
    if (!trimmed.empty()) {
      terms.push_back(platform::text::to_lower_case(trimmed));
    }
  }
  return terms;
}

std::expected<FindView, error::RuntimeError> search(const fenwold::config::RuntimeConfig& config,
                                                     const platform::clock::Clock& clock,
                                                     const cli::FindArgs& args,
                                                     FindResultSink& results) {
  const std::uint64_t relay_count = config.relay.urls.size();
  // Preset as the answer for a missing replica, so the early return below needs nothing more;
  // later steps must overwrite the state and the reason.
  FindView view{.state = FindState::unconfigured,
                .source = std::string(services::replica::source_label),
                .query = joined(args.query),
                .count = 0,
                .relay_count = relay_count,
                .replica_db = config.local.replica_db_path.string(),
                .freshness = services::replica::never_synced(),
                .reason = std::string(services::replica::not_initialized_reason)};
  if (!services::replica::replica_present(config.local)) {
    return view;
  }
  auto executor = services::replica::open_replica(config.local.replica_db_path);
  FENWOLD_TRY(executor);
  auto freshness = services::replica::freshness_from_executor(*executor, clock);
  FENWOLD_TRY(freshness);
  view.freshness = std::move(*freshness);
  const std::vector<std::string> typed_terms = normalized_terms(args.query);
  // The rewrite changes only the terms searched for; `view.query` keeps the words as typed.
  const std::optional<AppliedQueryRewrite> rewrite =
      applied_rewrite(config, view.query, typed_terms);
  // Each result goes straight to the sink: a search may match every
  // product of the replica. One record is filled again for every row.
  FindResultView result{
      .provenance = {"local_replica.trade_product", view.freshness.display, relay_count},
      .pemb = rewrite ? std::optional(rewrite->to_result_view()) : std::nullopt};
  // The row callback returns nothing, so a sink error is kept here until the query is over.
  std::optional<RuntimeError> failure;
  auto searched = fenwold_replica_db::query::ReplicaSql(*executor).trade_product_search(
      rewrite ? rewrite->query_terms : typed_terms, [&](ReplicaTradeProductSummaryRow&& row) {
        // Rows that still arrive after a failure are skipped, so the first error is the one
        // reported.
        if (failure) {
          return;
        }
        take_row(result, std::move(row));
        if (auto added = results.add(result); !added) {
          // Only rows the sink accepted are counted. The first one sees 0 and is copied, since the
          // next row overwrites `result`; the second sees 1 and is not.
          failure = std::move(added).error();
        } else if (view.results.count++ == 0) {
          view.results.first = result;
        }
      });
  // A query error wins over a sink failure when both occurred.
  if (!searched) {
    return std::unexpected(services::replica::replica_sql_error(searched.error()));
  }
  if (failure) {
    return std::unexpected(std::move(*failure));
  }
  // Taking empties the sink, so this comes once, after both error checks.
  view.results.texts = results.take();
  if (rewrite) {
    view.pemb = rewrite->to_view();
  }
  view.count = view.results.count;
  if (view.results.empty()) {
    view.state = FindState::empty;
    view.reason = fmt::format("no local market results matched `{}`", view.query);
  } else {
    view.state = FindState::ready;
    // Without this a ready view would still carry the preset reason of a missing replica.
    view.reason.reset();
  }
  return view;
}

void set_search_next_steps(FindView& view) {
  switch (view.state) {
    case FindState::unconfigured:
      view.actions = {std::string(services::replica::init_action)};
      return;
    case FindState::empty:
      // A replica that has synced before gets no next step here, and its actions stay as they
      // were.
      if (view.freshness.state == services::replica::FreshnessState::never) {
        view.actions = {"fenwold sync status"};
      }
      return;
    case FindState::ready:
      return;
  }
}

}  // namespace fenwold::commands::market
