#pragma once

#include <expected>
#include <string>
#include <unordered_map>
#include <vector>

#include "fenwold_replica_sync/row_source.hpp"

namespace fenwold_replica_sync {

// Every row the emission reads, loaded with one full read per table and
// indexed in memory, so emitting for all farms costs one pass over the
// replica instead of queries per farm, plot and key (several of which have
// no index to use). Each list keeps the rows in table order, which orders
// them as the filtered queries would wherever the emission relies on it.
class PreloadedRowSource final : public ReplicaRowSource {
 public:
  static std::expected<PreloadedRowSource, fenwold_sql_core::SqlError> load(
      fenwold_sql_core::SqlExecutor& executor);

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
  template <class Row>
  using Index = std::unordered_map<std::string, std::vector<Row>>;

  Index<models::plot::Plot> plots_by_farm_;
  Index<models::farm_tag::FarmTag> tags_by_farm_;
  Index<models::plot_tag::PlotTag> tags_by_plot_;
  Index<models::farm_member::FarmMember> members_by_farm_;
  Index<models::farm_member_claim::FarmMemberClaim> claims_by_farm_;
  Index<models::farm_member_claim::FarmMemberClaim> claims_by_member_;
  Index<RelationRow> links_by_farm_;
  Index<RelationRow> links_by_plot_;
  std::unordered_map<std::string, models::gcs_location::GcsLocation> locations_;
  // First row a key
  std::unordered_map<std::string, models::nostr_profile::NostrProfile> profiles_;
};

}  // namespace fenwold_replica_sync
