#pragma once

#include <string>
#include <vector>

#include "fenwold_replica_sync/keyed_rows.hpp"
#include "fenwold_replica_sync/row_source.hpp"

namespace fenwold_replica_sync {

// The rows the emission reads about a chosen set of farms, read with one
// pass over each table and indexed in memory, so emitting for all farms
// costs one pass over the replica instead of queries per farm, plot and key
// (several of which have no index to use). Only the rows of keys the farms
// reach are read, never a row no farm reaches. Every answer equals the
// finders': a key whose rows could not all be read straight from their
// columns (a value that does not fit its record, a table that cannot be
// read) is asked of the finders when the emission needs it, so a row no
// farm reaches never fails the emission and one that does fails it exactly
// as the finders would.
class PreloadedRowSource final : public ReplicaRowSource {
 public:
  // Reads ahead for `farms`; `executor` must outlive the source.
  static PreloadedRowSource load(fenwold_sql_core::SqlExecutor& executor,
                                 const std::vector<models::farm::Farm>& farms);

  Result<std::vector<models::plot::Plot>> plots(const std::string& farm_id) override;
  Result<std::vector<models::farm_tag::FarmTag>> farm_tags(const std::string& farm_id) override;
  Result<std::vector<models::plot_tag::PlotTag>> plot_tags(const std::string& plot_id) override;
  Result<std::vector<models::farm_member::FarmMember>> farm_members(
      const std::string& farm_id) override;
  Result<std::vector<models::farm_member_claim::FarmMemberClaim>> claims_of_farm(
      const std::string& farm_pubkey) override;
  Result<std::vector<models::farm_member_claim::FarmMemberClaim>> claims_of_member(
      const std::string& member_pubkey) override;
  Result<std::vector<RelationRow>> location_links(const std::string& owner_id,
                                                  const std::string& role,
                                                  bool owner_is_plot) override;
  Result<std::optional<models::gcs_location::GcsLocation>> location(
      const std::string& id) override;
  Result<std::optional<models::nostr_profile::NostrProfile>> profile(
      const std::string& public_key) override;

 private:
  explicit PreloadedRowSource(fenwold_sql_core::SqlExecutor& executor) : finders_(executor) {}

  FinderRowSource finders_;
  KeyedRows<models::plot::Plot> plots_by_farm_;
  KeyedRows<models::farm_tag::FarmTag> tags_by_farm_;
  KeyedRows<models::plot_tag::PlotTag> tags_by_plot_;
  KeyedRows<models::farm_member::FarmMember> members_by_farm_;
  KeyedRows<models::farm_member_claim::FarmMemberClaim> claims_by_farm_;
  KeyedRows<models::farm_member_claim::FarmMemberClaim> claims_by_member_;
  KeyedRows<RelationRow> links_by_farm_;
  KeyedRows<RelationRow> links_by_plot_;
  KeyedRows<models::gcs_location::GcsLocation> locations_;    // At most one row a key
  KeyedRows<models::nostr_profile::NostrProfile> profiles_;  // The first row a key
};

}  // namespace fenwold_replica_sync
