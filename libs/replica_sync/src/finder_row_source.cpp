/*
 * Answers each row request with one query built for it: list reads set a single column on an
 * otherwise empty filter, location links may add a role, and the two lookups by key ask for one
 * row. Nothing is cached here, so repeating a call queries again, and lists are handed back in the
 * order the finder gave them.
 */
#include "fenwold_replica_sync/row_source.hpp"

#include "fenwold/platform/result/try.hpp"
#include "fenwold_replica_db/models/farm_gcs_location.hpp"
#include "fenwold_replica_db/models/farm_member.hpp"
#include "fenwold_replica_db/models/farm_member_claim.hpp"
#include "fenwold_replica_db/models/farm_tag.hpp"
#include "fenwold_replica_db/models/gcs_location.hpp"
#include "fenwold_replica_db/models/nostr_profile.hpp"
#include "fenwold_replica_db/models/plot.hpp"
#include "fenwold_replica_db/models/plot_gcs_location.hpp"
#include "fenwold_replica_db/models/plot_tag.hpp"

namespace fenwold_replica_sync {
namespace finders = fenwold_replica_db::models;

namespace {

// Serves both link tables, whose row types differ but share these two fields. The strings are
// moved out of the links, so the caller gives its list up.
template <class Link>
std::vector<RelationRow> relation_rows(std::vector<Link> links) {
  std::vector<RelationRow> rows;
  rows.reserve(links.size());
  for (Link& link : links) {
    rows.push_back(RelationRow{std::move(link.gcs_location_id), std::move(link.role)});
  }
  return rows;
}

}  // namespace

auto FinderRowSource::plots(const std::string& farm_id) -> Result<std::vector<models::plot::Plot>> {
  models::plot::IPlotFieldsFilter filter;
  // The one condition set; the filter's other fields stay unset and do not narrow the query.
  filter.farm_id = farm_id;
  return finders::plot::find_many(executor_, {filter});
}

auto FinderRowSource::farm_tags(const std::string& farm_id)
    -> Result<std::vector<models::farm_tag::FarmTag>> {
  models::farm_tag::IFarmTagFieldsFilter filter;
  filter.farm_id = farm_id;
  return finders::farm_tag::find_many(executor_, {filter});
}

auto FinderRowSource::plot_tags(const std::string& plot_id)
    -> Result<std::vector<models::plot_tag::PlotTag>> {
  models::plot_tag::IPlotTagFieldsFilter filter;
  filter.plot_id = plot_id;
  return finders::plot_tag::find_many(executor_, {filter});
}

auto FinderRowSource::farm_members(const std::string& farm_id)
    -> Result<std::vector<models::farm_member::FarmMember>> {
  models::farm_member::IFarmMemberFieldsFilter filter;
  filter.farm_id = farm_id;
  return finders::farm_member::find_many(executor_, {filter});
}

auto FinderRowSource::claims_of_farm(const std::string& farm_pubkey)
    -> Result<std::vector<models::farm_member_claim::FarmMemberClaim>> {
  // Matches the farm side of a claim; `claims_of_member` reads the same table from the member
  // side.
  models::farm_member_claim::IFarmMemberClaimFieldsFilter filter;
  filter.farm_pubkey = farm_pubkey;
  return finders::farm_member_claim::find_many(executor_, {filter});
}

auto FinderRowSource::claims_of_member(const std::string& member_pubkey)
    -> Result<std::vector<models::farm_member_claim::FarmMemberClaim>> {
  models::farm_member_claim::IFarmMemberClaimFieldsFilter filter;
  filter.member_pubkey = member_pubkey;
  return finders::farm_member_claim::find_many(executor_, {filter});
}

auto FinderRowSource::location_links(const std::string& owner_id, const std::string& role,
                                     bool owner_is_plot) -> Result<std::vector<RelationRow>> {
  // An unset condition leaves the role open, whereas an empty string would be compared as a role
  // of its own.
  const std::optional<std::string> role_condition =
      role.empty() ? std::nullopt : std::optional<std::string>(role);
  // Farms and plots keep their links in separate tables, so the flag must fit the kind of id
  // passed.
  if (owner_is_plot) {
    models::plot_gcs_location::IPlotGcsLocationFieldsFilter filter;
    filter.plot_id = owner_id;
    filter.role = role_condition;
    auto links = finders::plot_gcs_location::find_many(executor_, {filter});
    // An error has to leave here, before the list is opened and its rows are moved.
    FENWOLD_TRY(links);
    return relation_rows(std::move(*links));
  }
  models::farm_gcs_location::IFarmGcsLocationFieldsFilter filter;
  filter.farm_id = owner_id;
  filter.role = role_condition;
  auto links = finders::farm_gcs_location::find_many(executor_, {filter});
  FENWOLD_TRY(links);
  return relation_rows(std::move(*links));
}

auto FinderRowSource::location(const std::string& id)
    -> Result<std::optional<models::gcs_location::GcsLocation>> {
  using Key = models::gcs_location::GcsLocationQueryBindValues;
  // A missing row comes back as an empty optional; `load_relation_by_role` is what turns it into
  // an error.
  return finders::gcs_location::find_one(executor_, Key{Key::Column::Id, id});
}

auto FinderRowSource::profile(const std::string& public_key)
    -> Result<std::optional<models::nostr_profile::NostrProfile>> {
  using Key = models::nostr_profile::NostrProfileQueryBindValues;
  // A key without a profile gives an empty optional, which `fenwold_replica_profile_events` skips.
  return finders::nostr_profile::find_one(executor_, Key{Key::Column::PublicKey, public_key});
}

}  // namespace fenwold_replica_sync
