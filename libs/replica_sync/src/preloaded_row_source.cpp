#include "fenwold_replica_sync/preloaded_row_source.hpp"

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db_schema/models/farm_gcs_location.hpp"
#include "fenwold_replica_db_schema/models/plot_gcs_location.hpp"

namespace fenwold_replica_sync {
using fenwold_sql_core::SqlError;

namespace {

template <class Row>
std::expected<std::vector<Row>, SqlError> all_rows(fenwold_sql_core::SqlExecutor& executor,
                                                   std::string_view table) {
  return fenwold_replica_db::models::finder::run<Row>(
      executor, "SELECT * FROM " + std::string(table) + ";", {});
}

template <class Row>
std::vector<Row> lookup(const std::unordered_map<std::string, std::vector<Row>>& index,
                        const std::string& key) {
  const auto found = index.find(key);
  return found == index.end() ? std::vector<Row>{} : found->second;
}

}  // namespace

std::expected<PreloadedRowSource, SqlError> PreloadedRowSource::load(
    fenwold_sql_core::SqlExecutor& executor) {
  PreloadedRowSource source;
  auto plots = all_rows<models::plot::Plot>(executor, models::plot::table_name);
  auto farm_tags = all_rows<models::farm_tag::FarmTag>(executor, models::farm_tag::table_name);
  auto plot_tags = all_rows<models::plot_tag::PlotTag>(executor, models::plot_tag::table_name);
  auto members =
      all_rows<models::farm_member::FarmMember>(executor, models::farm_member::table_name);
  auto claims = all_rows<models::farm_member_claim::FarmMemberClaim>(
      executor, models::farm_member_claim::table_name);
  auto farm_links = all_rows<models::farm_gcs_location::FarmGcsLocation>(
      executor, models::farm_gcs_location::table_name);
  auto plot_links = all_rows<models::plot_gcs_location::PlotGcsLocation>(
      executor, models::plot_gcs_location::table_name);
  auto locations =
      all_rows<models::gcs_location::GcsLocation>(executor, models::gcs_location::table_name);
  auto profiles =
      all_rows<models::nostr_profile::NostrProfile>(executor, models::nostr_profile::table_name);
  for (const auto* failed : {plots.has_value() ? nullptr : &plots.error(),
                             farm_tags.has_value() ? nullptr : &farm_tags.error(),
                             plot_tags.has_value() ? nullptr : &plot_tags.error(),
                             members.has_value() ? nullptr : &members.error(),
                             claims.has_value() ? nullptr : &claims.error(),
                             farm_links.has_value() ? nullptr : &farm_links.error(),
                             plot_links.has_value() ? nullptr : &plot_links.error(),
                             locations.has_value() ? nullptr : &locations.error(),
                             profiles.has_value() ? nullptr : &profiles.error()}) {
    if (failed != nullptr) {
      return std::unexpected(*failed);
    }
  }
  for (auto& row : *plots) source.plots_by_farm_[row.farm_id].push_back(std::move(row));
  for (auto& row : *farm_tags) source.tags_by_farm_[row.farm_id].push_back(std::move(row));
  for (auto& row : *plot_tags) source.tags_by_plot_[row.plot_id].push_back(std::move(row));
  for (auto& row : *members) source.members_by_farm_[row.farm_id].push_back(std::move(row));
  for (const auto& row : *claims) {
    source.claims_by_farm_[row.farm_pubkey].push_back(row);
    source.claims_by_member_[row.member_pubkey].push_back(row);
  }
  for (auto& row : *farm_links) {
    source.links_by_farm_[row.farm_id].push_back(
        {std::move(row.gcs_location_id), std::move(row.role)});
  }
  for (auto& row : *plot_links) {
    source.links_by_plot_[row.plot_id].push_back(
        {std::move(row.gcs_location_id), std::move(row.role)});
  }
  for (auto& row : *locations) source.locations_.try_emplace(row.id, std::move(row));
  for (auto& row : *profiles) source.profiles_.try_emplace(row.public_key, std::move(row));
  return source;
}

auto PreloadedRowSource::plots(const std::string& farm_id)
    -> Result<std::vector<models::plot::Plot>> {
  return lookup(plots_by_farm_, farm_id);
}

auto PreloadedRowSource::farm_tags(const std::string& farm_id)
    -> Result<std::vector<models::farm_tag::FarmTag>> {
  return lookup(tags_by_farm_, farm_id);
}

auto PreloadedRowSource::plot_tags(const std::string& plot_id)
    -> Result<std::vector<models::plot_tag::PlotTag>> {
  return lookup(tags_by_plot_, plot_id);
}

auto PreloadedRowSource::farm_members(const std::string& farm_id)
    -> Result<std::vector<models::farm_member::FarmMember>> {
  return lookup(members_by_farm_, farm_id);
}

auto PreloadedRowSource::claims_of_farm(const std::string& farm_pubkey)
    -> Result<std::vector<models::farm_member_claim::FarmMemberClaim>> {
  return lookup(claims_by_farm_, farm_pubkey);
}

auto PreloadedRowSource::claims_of_member(const std::string& member_pubkey)
    -> Result<std::vector<models::farm_member_claim::FarmMemberClaim>> {
  return lookup(claims_by_member_, member_pubkey);
}

auto PreloadedRowSource::location_links(const std::string& owner_id, const std::string& role,
                                        bool owner_is_plot) -> Result<std::vector<RelationRow>> {
  std::vector<RelationRow> links =
      lookup(owner_is_plot ? links_by_plot_ : links_by_farm_, owner_id);
  if (!role.empty()) {
    std::erase_if(links, [&](const RelationRow& link) { return link.role != role; });
  }
  return links;
}

auto PreloadedRowSource::location(const std::string& id)
    -> Result<std::optional<models::gcs_location::GcsLocation>> {
  const auto found = locations_.find(id);
  if (found == locations_.end()) {
    return std::optional<models::gcs_location::GcsLocation>();
  }
  return std::optional(found->second);
}

auto PreloadedRowSource::profile(const std::string& public_key)
    -> Result<std::optional<models::nostr_profile::NostrProfile>> {
  const auto found = profiles_.find(public_key);
  if (found == profiles_.end()) {
    return std::optional<models::nostr_profile::NostrProfile>();
  }
  return std::optional(found->second);
}

}  // namespace fenwold_replica_sync
