#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "fenwold_events/gcs_location.hpp"
#include "fenwold_replica_db_schema/models/farm.hpp"
#include "fenwold_replica_sync/events_error.hpp"
#include "fenwold_replica_sync/row_source.hpp"
#include "fenwold_sql_core/sql_executor.hpp"

// The unsigned events one farm's rows in the replica imply: profiles
// (kind 0), the farm (30340), its plots (30350), its member and plot lists
// and its members' lists of claimed farms (30001). Nothing is signed, sent
// or written.
namespace fenwold_replica_sync {

struct FenwoldReplicaEventDraft {
  std::uint32_t kind = 0;
  std::string pubkey;  // Author, as stored in the replica
  std::string content;
  std::vector<std::vector<std::string>> tags;

  friend bool operator==(const FenwoldReplicaEventDraft&,
                         const FenwoldReplicaEventDraft&) = default;
};

struct FenwoldReplicaFarmSelector {
  std::optional<std::string> id;
  std::optional<std::string> d_tag;
  std::optional<std::string> pubkey;
};

// Which optional groups to build; an absent value means true.
struct FenwoldReplicaSyncOptions {
  std::optional<bool> include_profiles;
  std::optional<bool> include_list_sets;
  std::optional<bool> include_membership_claims;
};

using Drafts = std::vector<FenwoldReplicaEventDraft>;
template <class T>
using EventsResult = std::expected<T, FenwoldReplicaEventsError>;

// The error of a selector that names no farm: no `id` and not both `d_tag`
// and `pubkey`, a blank text counting as absent; none for one that does.
std::optional<FenwoldReplicaEventsError> selector_key_error(
    const FenwoldReplicaFarmSelector& selector);

// The farm the selector names: by `id` when it is not blank, else by
// `d_tag` and `pubkey` (trimmed) together, which must match exactly one farm.
EventsResult<models::farm::Farm> select_farm(fenwold_sql_core::SqlExecutor& executor,
                                             const FenwoldReplicaFarmSelector& selector);

// All drafts of the selected farm: profiles, farm, plots, list sets,
// membership claims, the optional groups as `options` ask.
EventsResult<Drafts> fenwold_replica_sync_all_with_options(
    fenwold_sql_core::SqlExecutor& executor, const FenwoldReplicaFarmSelector& selector,
    const std::optional<FenwoldReplicaSyncOptions>& options);

// The same for a farm row already read, over any row source.
EventsResult<Drafts> farm_drafts(ReplicaRowSource& rows, const models::farm::Farm& farm,
                                 const std::optional<FenwoldReplicaSyncOptions>& options);

// The groups one at a time. Each reads through `rows`; the overloads that
// take an executor read with the table finders.
EventsResult<Drafts> fenwold_replica_profile_events(ReplicaRowSource& rows,
                                                    const models::farm::Farm& farm);
EventsResult<FenwoldReplicaEventDraft> fenwold_replica_farm_event(ReplicaRowSource& rows,
                                                                  const models::farm::Farm& farm);
EventsResult<Drafts> fenwold_replica_plot_events(ReplicaRowSource& rows,
                                                 const models::farm::Farm& farm);
EventsResult<Drafts> fenwold_replica_list_set_events(ReplicaRowSource& rows,
                                                     const models::farm::Farm& farm);
EventsResult<Drafts> fenwold_replica_membership_claim_events(ReplicaRowSource& rows,
                                                             const std::string& farm_pubkey);

// The link a location is taken from: a "primary" one first, then the
// smallest location id; null when there is no link.
const RelationRow* preferred_link(const std::vector<RelationRow>& links);

// The location of a farm or plot: the preferred link among its links (of
// `role` unless that is empty).
EventsResult<std::optional<fenwold_events::resource_area::FenwoldGcsLocation>>
load_relation_by_role(ReplicaRowSource& rows, const std::string& owner_id,
                      const std::string& role, bool owner_is_plot);

}  // namespace fenwold_replica_sync
