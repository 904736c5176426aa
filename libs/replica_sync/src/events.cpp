/*
 * Turns one farm's replica rows into event drafts of kind, author, content and tags. `farm_drafts`
 * runs the group builders in a fixed order and joins their results; each builder reads through the
 * row source and leaves the encoding to the codec and the canonical JSON writer. Keys, tag words
 * and plots are sorted before use, so the order in which rows arrive does not leak into the
 * drafts. The first failed read or encoding ends the run with its error, and no partial list is
 * returned.
 */
#include "fenwold_replica_sync/events.hpp"

#include <algorithm>

#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_events/farm.hpp"
#include "fenwold_events/plot.hpp"
#include "fenwold_events_codec/farm/encode.hpp"
#include "fenwold_events_codec/farm/list_sets.hpp"
#include "fenwold_events_codec/list_set/encode.hpp"
#include "fenwold_events_codec/plot/encode.hpp"
#include "fenwold_replica_sync/canonical_json.hpp"
#include "fenwold_replica_sync/geo_circle.hpp"

namespace fenwold_replica_sync {
namespace json = fenwold::platform::json;
namespace area = fenwold_events::resource_area;
using fenwold::platform::text::is_blank;
using fenwold::platform::text::trim_white_space;

namespace {

constexpr std::uint32_t profile_kind = 0;
constexpr std::uint32_t farm_kind = 30340;
constexpr std::uint32_t plot_kind = 30350;
// Shared by the farm's own list sets and the members' lists of farms.
constexpr std::uint32_t list_set_kind = 30001;
constexpr std::uint32_t circle_segments = 64;
constexpr double circle_radius_m = 100.0;

// Pairs the text found in a profile row with the value its "t" tag gets.
struct ProfileTypeRow {
  std::string_view stored;
  std::string_view tag;
};

// Short names and full tag values are both accepted, so "farm" and "fenwold:type:farm" give the
// same tag. The match is exact, and a type not listed here adds no tag.
constexpr ProfileTypeRow profile_types[] = {
    {"individual", "fenwold:type:individual"}, {"farmer", "fenwold:type:individual"},
    {"fenwold:type:individual", "fenwold:type:individual"},
    {"farm", "fenwold:type:farm"},             {"fenwold:type:farm", "fenwold:type:farm"},
    {"coop", "fenwold:type:coop"},             {"fenwold:type:coop", "fenwold:type:coop"},
    {"any", "fenwold:type:any"},               {"fenwold:type:any", "fenwold:type:any"},
    {"fenwold:type:fenwoldd", "fenwold:type:fenwoldd"},
};

// Sorted by bytes, equal neighbours reduced to one.
std::vector<std::string> sorted_unique(std::vector<std::string> values) {
  // The sort must come first, because `std::unique` drops only adjacent repeats: b, a, b becomes
  // a, b, b and then a, b.
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// Works for farm and plot tag rows alike, as it needs only a `tag` field.
template <class Row>
std::vector<std::string> tag_words(const std::vector<Row>& rows) {
  std::vector<std::string> words;
  words.reserve(rows.size());
  for (const Row& row : rows) {
    words.push_back(row.tag);
  }
  return sorted_unique(std::move(words));
}

bool has_text(const std::optional<std::string>& text) { return text && !is_blank(*text); }

// A stored point wins over the columns. Blank or unreadable JSON is not an error but falls back to
// `lng` and `lat`, longitude first as GeoJSON wants it.
area::FenwoldGeoJsonPoint point_of(const models::gcs_location::GcsLocation& row) {
  if (!is_blank(row.point)) {
    if (auto point = json::from_json<area::FenwoldGeoJsonPoint>(row.point)) {
      return *point;
    }
  }
  return {"Point", {row.lng, row.lat}};
}

// The stored polygon is used only if it parses and its first ring has positions; otherwise a
// circle around the row's coordinates takes its place, so the result has an outline either way.
area::FenwoldGeoJsonPolygon polygon_of(const models::gcs_location::GcsLocation& row) {
  if (!is_blank(row.polygon)) {
    auto polygon = json::from_json<area::FenwoldGeoJsonPolygon>(row.polygon);
    if (polygon && !polygon->coordinates.empty() && !polygon->coordinates.front().empty()) {
      return *polygon;
    }
  }
  return geojson_polygon_circle_wgs84(circle_segments, row.lat, row.lng, circle_radius_m);
}

// The values are matched to fields by position, so their order must follow the struct's
// declaration.
area::FenwoldGcsLocation gcs_location_of(const models::gcs_location::GcsLocation& row) {
  return area::FenwoldGcsLocation{
      row.lat,    row.lng,          row.geohash,  point_of(row),          polygon_of(row),
      row.accuracy, row.altitude,   row.tag_0,    row.label,              row.area,
      row.elevation, row.soil,      row.climate,  row.gc_id,              row.gc_name,
      row.gc_admin1_id, row.gc_admin1_name, row.gc_country_id, row.gc_country_name};
}

// The owner's primary location, else any of its locations.
EventsResult<std::optional<area::FenwoldGcsLocation>> location_of(ReplicaRowSource& rows,
                                                                   const std::string& owner_id,
                                                                   bool owner_is_plot) {
  auto primary = load_relation_by_role(rows, owner_id, "primary", owner_is_plot);
  // Leaves on an error as well as on a found location. Only a successful read without a primary
  // link goes on to the second query, so a failure is not hidden by the fallback.
  if (!primary || *primary) {
    return primary;
  }
  return load_relation_by_role(rows, owner_id, "", owner_is_plot);
}

FenwoldReplicaEventDraft draft_of(fenwold_events_codec::wire::WireEventParts parts,
                                  std::string pubkey) {
  return {parts.kind, std::move(pubkey), std::move(parts.content), std::move(parts.tags)};
}

// Roles are compared exactly, and a key listed twice under one role appears once.
std::vector<std::string> member_keys_with_role(
    const std::vector<models::farm_member::FarmMember>& members, std::string_view role) {
  std::vector<std::string> keys;
  for (const auto& member : members) {
    if (member.role == role) {
      keys.push_back(member.member_pubkey);
    }
  }
  return sorted_unique(std::move(keys));
}

// The name is written in any case, the other fields only when set. Their order here has no effect
// on the text, since the canonical writer sorts the keys.
std::string profile_content(const models::nostr_profile::NostrProfile& profile) {
  json::Object members{json::Member{"name", json::Value(profile.name), {}}};
  const std::pair<std::string_view, const std::optional<std::string>*> optional_fields[] = {
      {"display_name", &profile.display_name}, {"nip05", &profile.nip05},
      {"about", &profile.about},               {"website", &profile.website},
      {"picture", &profile.picture},           {"banner", &profile.banner},
      {"lud06", &profile.lud06},               {"lud16", &profile.lud16},
  };
  for (const auto& [key, value] : optional_fields) {
    // Tests presence, not content: a field holding an empty string is still written.
    if (*value) {
      members.push_back(json::Member{std::string(key), json::Value(**value), {}});
    }
  }
  return canonical_json::canonical_json_value(json::Value(std::move(members)));
}

}  // namespace

// Returns a pointer into `links`, valid only while that vector lives unchanged, or null when there
// are no links.
const RelationRow* preferred_link(const std::vector<RelationRow>& links) {
  const auto chosen = std::min_element(
      links.begin(), links.end(), [](const RelationRow& left, const RelationRow& right) {
        const bool left_primary = left.role == "primary";
        const bool right_primary = right.role == "primary";
        // Primary links come before all others, then the smaller id decides. Of g1 with another
        // role and g2 with "primary", g2 is chosen; if neither were primary it would be g1.
        if (left_primary != right_primary) {
          return left_primary;
        }
        return left.gcs_location_id < right.gcs_location_id;
      });
  return chosen == links.end() ? nullptr : &*chosen;
}

// Having no link is a normal, empty result, whereas a link whose location row is missing is a data
// error. An empty role considers all of the owner's links.
EventsResult<std::optional<area::FenwoldGcsLocation>> load_relation_by_role(
    ReplicaRowSource& rows, const std::string& owner_id, const std::string& role,
    bool owner_is_plot) {
  auto links = rows.location_links(owner_id, role, owner_is_plot);
  FENWOLD_TRY(links);
  const RelationRow* chosen = preferred_link(*links);
  if (chosen == nullptr) {
    return std::optional<area::FenwoldGcsLocation>();
  }
  auto location = rows.location(chosen->gcs_location_id);
  FENWOLD_TRY(location);
  if (!*location) {
    return std::unexpected(FenwoldReplicaEventsError::Data{"gcs_location not found"});
  }
  return std::optional<area::FenwoldGcsLocation>(gcs_location_of(**location));
}

// Fills one record and derives both tags and content from it, so location and tag words must be
// set before either is encoded.
EventsResult<FenwoldReplicaEventDraft> fenwold_replica_farm_event(ReplicaRowSource& rows,
                                                                  const models::farm::Farm& farm) {
  auto tag_rows = rows.farm_tags(farm.id);
  FENWOLD_TRY(tag_rows);
  auto gcs = location_of(rows, farm.id, false);
  FENWOLD_TRY(gcs);
  fenwold_events::farm::FenwoldFarm record{farm.d_tag,   farm.name,   farm.about,
                                           farm.website, farm.picture, farm.banner,
                                           std::nullopt, std::nullopt};
  // One non-blank text column or a linked location is enough to create the location; blank columns
  // alone do not.
  if (has_text(farm.location_primary) || has_text(farm.location_city) ||
      has_text(farm.location_region) || has_text(farm.location_country) || *gcs) {
    record.location = fenwold_events::farm::FenwoldFarmLocation{
        farm.location_primary, farm.location_city, farm.location_region, farm.location_country,
        std::move(*gcs)};
  }
  // With no tag rows the field stays unset instead of becoming an empty list.
  if (!tag_rows->empty()) {
    record.tags = tag_words(*tag_rows);
  }
  auto tags = fenwold_events_codec::farm::encode::farm_build_tags(record);
  FENWOLD_TRY(tags);
  auto content = canonical_json::canonical_json_string(record);
  FENWOLD_TRY(content);
  return FenwoldReplicaEventDraft{farm_kind, farm.pubkey, std::move(*content), std::move(*tags)};
}

EventsResult<Drafts> fenwold_replica_plot_events(ReplicaRowSource& rows,
                                                 const models::farm::Farm& farm) {
  auto plots = rows.plots(farm.id);
  FENWOLD_TRY(plots);
  // Fixes the draft order by `d_tag`; plots with equal tags keep the order of their rows.
  std::stable_sort(plots->begin(), plots->end(),
                   [](const auto& left, const auto& right) { return left.d_tag < right.d_tag; });
  Drafts drafts;
  for (const models::plot::Plot& plot : *plots) {
    auto tag_rows = rows.plot_tags(plot.id);
    FENWOLD_TRY(tag_rows);
    auto gcs = location_of(rows, plot.id, true);
    FENWOLD_TRY(gcs);
    // The second value names the owning farm by public key and `d_tag`, not by its row id.
    fenwold_events::plot::FenwoldPlot record{
        plot.d_tag, {farm.pubkey, farm.d_tag}, plot.name, plot.about, std::nullopt, std::nullopt};
    // Unlike a farm, a plot gets a location only when a linked one was loaded; its text columns
    // are added to that but do not create one themselves.
    if (*gcs) {
      record.location = fenwold_events::plot::FenwoldPlotLocation{
          plot.location_primary, plot.location_city, plot.location_region, plot.location_country,
          std::move(**gcs)};
    }
    if (!tag_rows->empty()) {
      record.tags = tag_words(*tag_rows);
    }
    auto tags = fenwold_events_codec::plot::encode::plot_build_tags(record);
    FENWOLD_TRY(tags);
    auto content = canonical_json::canonical_json_string(record);
    FENWOLD_TRY(content);
    drafts.push_back({plot_kind, farm.pubkey, std::move(*content), std::move(*tags)});
  }
  return drafts;
}

// Gathers the keys of members, claimants and the farm itself, and drafts at most one profile for
// each. The author of a draft is the profile's own key, not the farm's.
EventsResult<Drafts> fenwold_replica_profile_events(ReplicaRowSource& rows,
                                                    const models::farm::Farm& farm) {
  auto members = rows.farm_members(farm.id);
  FENWOLD_TRY(members);
  auto claims = rows.claims_of_farm(farm.pubkey);
  FENWOLD_TRY(claims);
  std::vector<std::string> keys;
  for (const auto& member : *members) {
    keys.push_back(member.member_pubkey);
  }
  for (const auto& claim : *claims) {
    keys.push_back(claim.member_pubkey);
  }
  // Added last but sorted with the rest, so a farm without members or claims still has its own
  // profile looked up.
  keys.push_back(farm.pubkey);
  Drafts drafts;
  for (const std::string& key : sorted_unique(std::move(keys))) {
    auto profile = rows.profile(key);
    FENWOLD_TRY(profile);
    // A key without a stored profile is skipped and does not fail the farm.
    if (!*profile) {
      continue;
    }
    FenwoldReplicaEventDraft draft{profile_kind, key, profile_content(**profile), {}};
    for (const ProfileTypeRow& type : profile_types) {
      if ((*profile)->profile_type == type.stored) {
        draft.tags.push_back({"t", std::string(type.tag)});
        break;
      }
    }
    drafts.push_back(std::move(draft));
  }
  return drafts;
}

// Builds the sets of members, owners, workers and plots in that order, all authored by the farm's
// key. A member whose role is none of the three texts below is in no set.
EventsResult<Drafts> fenwold_replica_list_set_events(ReplicaRowSource& rows,
                                                     const models::farm::Farm& farm) {
  namespace list_sets = fenwold_events_codec::farm::list_sets;
  auto members = rows.farm_members(farm.id);
  FENWOLD_TRY(members);
  auto plots = rows.plots(farm.id);
  FENWOLD_TRY(plots);
  std::vector<std::string> plot_tags;
  for (const auto& plot : *plots) {
    plot_tags.push_back(plot.d_tag);
  }
  using ListSetResult =
      std::expected<fenwold_events::list_set::FenwoldListSet,
                    fenwold_events_codec::error::EventEncodeError>;
  // All four sets are built before the loop checks them, so if several fail, the first in this
  // order is reported.
  const ListSetResult sets[] = {
      list_sets::farm_members_list_set(farm.d_tag, member_keys_with_role(*members, "member")),
      list_sets::farm_owners_list_set(farm.d_tag, member_keys_with_role(*members, "owner")),
      list_sets::farm_workers_list_set(farm.d_tag, member_keys_with_role(*members, "worker")),
      list_sets::farm_plots_list_set(farm.d_tag, farm.pubkey, sorted_unique(std::move(plot_tags))),
  };
  Drafts drafts;
  for (const ListSetResult& set : sets) {
    FENWOLD_TRY(set);
    auto parts =
        fenwold_events_codec::list_set::encode::to_wire_parts_with_kind(*set, list_set_kind);
    FENWOLD_TRY(parts);
    drafts.push_back(draft_of(std::move(*parts), farm.pubkey));
  }
  return drafts;
}

// Drafts one list for each member who claims this farm. The list is authored by that member and
// names every farm the member claims, not just this one.
EventsResult<Drafts> fenwold_replica_membership_claim_events(ReplicaRowSource& rows,
                                                             const std::string& farm_pubkey) {
  auto claims = rows.claims_of_farm(farm_pubkey);
  FENWOLD_TRY(claims);
  std::vector<std::string> members;
  for (const auto& claim : *claims) {
    members.push_back(claim.member_pubkey);
  }
  Drafts drafts;
  for (const std::string& member : sorted_unique(std::move(members))) {
    // A second query by member is needed because the first returned only claims on this farm. A
    // member with claims on farms B and A gets a single draft listing A, B.
    auto member_claims = rows.claims_of_member(member);
    FENWOLD_TRY(member_claims);
    std::vector<std::string> farms;
    for (const auto& claim : *member_claims) {
      farms.push_back(claim.farm_pubkey);
    }
    auto set = fenwold_events_codec::farm::list_sets::member_of_farms_list_set(
        sorted_unique(std::move(farms)));
    FENWOLD_TRY(set);
    auto parts =
        fenwold_events_codec::list_set::encode::to_wire_parts_with_kind(*set, list_set_kind);
    FENWOLD_TRY(parts);
    drafts.push_back(draft_of(std::move(*parts), member));
  }
  return drafts;
}

// The order is profiles, farm, plots, list sets, membership claims. Callers that keep the first
// draft of a key depend on it staying fixed.
EventsResult<Drafts> farm_drafts(ReplicaRowSource& rows, const models::farm::Farm& farm,
                                 const std::optional<FenwoldReplicaSyncOptions>& options) {
  // A group is left out only by an explicit false; missing options and an unset flag both mean
  // yes.
  const auto wanted = [&](std::optional<bool> FenwoldReplicaSyncOptions::*choice) {
    return !options || ((*options).*choice).value_or(true);
  };
  Drafts drafts;
  // Takes the group by value so its drafts can be moved out, and hands an error back for the outer
  // check to return.
  const auto append = [&drafts](EventsResult<Drafts> group) -> EventsResult<void> {
    FENWOLD_TRY(group);
    std::move(group->begin(), group->end(), std::back_inserter(drafts));
    return {};
  };
  if (wanted(&FenwoldReplicaSyncOptions::include_profiles)) {
    FENWOLD_TRY(append(fenwold_replica_profile_events(rows, farm)));
  }
  // The farm and its plots have no switch and are drafted whatever the options say.
  auto farm_draft = fenwold_replica_farm_event(rows, farm);
  FENWOLD_TRY(farm_draft);
  drafts.push_back(std::move(*farm_draft));
  FENWOLD_TRY(append(fenwold_replica_plot_events(rows, farm)));
  if (wanted(&FenwoldReplicaSyncOptions::include_list_sets)) {
    FENWOLD_TRY(append(fenwold_replica_list_set_events(rows, farm)));
  }
  if (wanted(&FenwoldReplicaSyncOptions::include_membership_claims)) {
    FENWOLD_TRY(append(fenwold_replica_membership_claim_events(rows, farm.pubkey)));
  }
  return drafts;
}

}  // namespace fenwold_replica_sync
