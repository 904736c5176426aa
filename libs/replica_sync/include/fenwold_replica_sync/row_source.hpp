/*
 * Separates the building of event drafts from the way replica rows are fetched: the draft builders
 * call the abstract reader, and the finder-backed one answers from SQL through an executor it
 * borrows. A farm's id leads to its plots, tags and members, while its public key leads to the
 * membership claims. Locations take two steps, since a link row gives only an id and a role, and
 * the id then has to be looked up.
 */
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "fenwold_replica_db_schema/models/farm.hpp"
#include "fenwold_replica_db_schema/models/farm_member.hpp"
#include "fenwold_replica_db_schema/models/farm_member_claim.hpp"
#include "fenwold_replica_db_schema/models/farm_tag.hpp"
#include "fenwold_replica_db_schema/models/gcs_location.hpp"
#include "fenwold_replica_db_schema/models/nostr_profile.hpp"
#include "fenwold_replica_db_schema/models/plot.hpp"
#include "fenwold_replica_db_schema/models/plot_tag.hpp"
#include "fenwold_sql_core/sql_error.hpp"
#include "fenwold_sql_core/sql_executor.hpp"

namespace fenwold_replica_sync {

namespace models = fenwold_replica_db_schema::models;

// One location link of a farm or a plot.
struct RelationRow {
  // Passed to `location()` to load the row itself; it also breaks ties between links of equal
  // rank, the smallest id winning.
  std::string gcs_location_id;
  // Only the exact text "primary" ranks a link higher; other roles rank alike.
  std::string role;
};

// The rows the event emission reads about one farm. Lists come in the
// order SQLite would yield them for the matching filtered query; callers
// sort where order matters.
class ReplicaRowSource {
 public:
  // A failed read is the error side. For the single-row lookups a missing row is a success holding
  // an empty optional, so callers must test both levels.
  template <class T>
  using Result = std::expected<T, fenwold_sql_core::SqlError>;

  virtual ~ReplicaRowSource() = default;

  virtual Result<std::vector<models::plot::Plot>> plots(const std::string& farm_id) = 0;
  virtual Result<std::vector<models::farm_tag::FarmTag>> farm_tags(const std::string& farm_id) = 0;
  virtual Result<std::vector<models::plot_tag::PlotTag>> plot_tags(const std::string& plot_id) = 0;
  virtual Result<std::vector<models::farm_member::FarmMember>> farm_members(
      const std::string& farm_id) = 0;
  // Takes the farm's public key, not the row id that `farm_members` takes.
  virtual Result<std::vector<models::farm_member_claim::FarmMemberClaim>> claims_of_farm(
      const std::string& farm_pubkey) = 0;
  // Reaches claims on other farms too, so one member's full list of farms can be built.
  virtual Result<std::vector<models::farm_member_claim::FarmMemberClaim>> claims_of_member(
      const std::string& member_pubkey) = 0;
  // Location links of a farm or a plot; an empty role matches any role.
  virtual Result<std::vector<RelationRow>> location_links(const std::string& owner_id,
                                                          const std::string& role,
                                                          bool owner_is_plot) = 0;
  virtual Result<std::optional<models::gcs_location::GcsLocation>> location(
      const std::string& id) = 0;
  virtual Result<std::optional<models::nostr_profile::NostrProfile>> profile(
      const std::string& public_key) = 0;
};

// Reads each answer from the replica with the table finders, one query a call.
class FinderRowSource final : public ReplicaRowSource {
 public:
  explicit FinderRowSource(fenwold_sql_core::SqlExecutor& executor) : executor_(executor) {}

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
  // Borrowed, not owned: the executor must outlive this object.
  fenwold_sql_core::SqlExecutor& executor_;
};

}  // namespace fenwold_replica_sync
