/*
 * Finds the one farm a selector means and builds its drafts. The selector is checked first, then
 * resolved by id or by `d_tag` and `pubkey`, and the farm found is passed on with a row source
 * over the same executor. A refused or ambiguous selector ends the call before any related row is
 * read.
 */
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_replica_db/models/farm.hpp"
#include "fenwold_replica_sync/events.hpp"

namespace fenwold_replica_sync {
using fenwold::platform::text::trim_white_space;

namespace {

// Null, empty and white-space-only text all count as not given.
bool filled(const std::optional<std::string>& text) {
  return text && !trim_white_space(*text).empty();
}

}  // namespace

std::optional<FenwoldReplicaEventsError> selector_key_error(
    const FenwoldReplicaFarmSelector& selector) {
  if (filled(selector.id) || (filled(selector.d_tag) && filled(selector.pubkey))) {
    return std::nullopt;
  }
  return FenwoldReplicaEventsError::Selector{"farm selector requires id or (d_tag + pubkey)"};
}

EventsResult<models::farm::Farm> select_farm(fenwold_sql_core::SqlExecutor& executor,
                                             const FenwoldReplicaFarmSelector& selector) {
  namespace finders = fenwold_replica_db::models;
  using Error = FenwoldReplicaEventsError;
  if (auto refused = selector_key_error(selector)) {
    return std::unexpected(std::move(*refused));
  }
  // The id wins when both forms are given; `d_tag` and `pubkey` are then not compared.
  if (filled(selector.id)) {
    using Key = models::farm::FarmQueryBindValues;
    auto farm = finders::farm::find_one(executor, Key{Key::Column::Id, *selector.id});
    FENWOLD_TRY(farm);
    if (!*farm) {
      return std::unexpected(Error::Selector{"farm not found: " + *selector.id});
    }
    return std::move(**farm);
  }
  // Without an id, the check above guarantees that both optionals hold text, so they can be
  // dereferenced.
  models::farm::IFarmFieldsFilter filter;
  filter.d_tag = std::string(trim_white_space(*selector.d_tag));
  filter.pubkey = std::string(trim_white_space(*selector.pubkey));
  auto farms = finders::farm::find_many(executor, {filter});
  FENWOLD_TRY(farms);
  // No match and several matches are refused alike.
  if (farms->size() != 1) {
    return std::unexpected(Error::Selector{"farm selector did not resolve to a single farm"});
  }
  return std::move(farms->front());
}

EventsResult<Drafts> fenwold_replica_sync_all_with_options(
    fenwold_sql_core::SqlExecutor& executor, const FenwoldReplicaFarmSelector& selector,
    const std::optional<FenwoldReplicaSyncOptions>& options) {
  auto farm = select_farm(executor, selector);
  FENWOLD_TRY(farm);
  FinderRowSource rows(executor);
  return farm_drafts(rows, *farm, options);
}

}  // namespace fenwold_replica_sync
