/*
 * Turns a relation argument into the SQL text and bind that select locations or profiles by their
 * link to another row. Each relation has a fixed query with a single placeholder, and the numeric
 * value of the relation enum picks it from an array. The queries come in pairs: a JOIN for the
 * rows linked to the given id, then NOT EXISTS for the rows without such a link.
 */
#include "fenwold_replica_db/models/gcs_location.hpp"
#include "fenwold_replica_db/models/nostr_profile.hpp"

#include <array>
#include <string_view>

namespace fenwold_replica_db::models {
namespace json = fenwold::platform::json;

namespace {

using LocationRelation = gcs_location::IGcsLocationFindOneRelArgs::Relation;
using ProfileRelation = nostr_profile::INostrProfileFindOneRelArgs::Relation;

// One fixed text per relation, in the relations' declaration order.
constexpr std::array<std::string_view, 6> location_queries{
    "SELECT gl.* FROM gcs_location gl JOIN trade_product_location tp_gl ON gl.id = tp_gl.tb_gl "
    "WHERE tp_gl.tb_tp = ?",
    "SELECT gl.* FROM gcs_location gl WHERE NOT EXISTS (SELECT 1 FROM trade_product_location "
    "tp_gl WHERE tp_gl.tb_gl = gl.id AND tp_gl.tb_tp = ?)",
    "SELECT gl.* FROM gcs_location gl JOIN farm_gcs_location fgcs ON gl.id = "
    "fgcs.gcs_location_id WHERE fgcs.farm_id = ?",
    "SELECT gl.* FROM gcs_location gl WHERE NOT EXISTS (SELECT 1 FROM farm_gcs_location fgcs "
    "WHERE fgcs.gcs_location_id = gl.id AND fgcs.farm_id = ?)",
    "SELECT gl.* FROM gcs_location gl JOIN plot_gcs_location pgcs ON gl.id = "
    "pgcs.gcs_location_id WHERE pgcs.plot_id = ?",
    "SELECT gl.* FROM gcs_location gl WHERE NOT EXISTS (SELECT 1 FROM plot_gcs_location pgcs "
    "WHERE pgcs.gcs_location_id = gl.id AND pgcs.plot_id = ?)",
};

// Index 0 selects the profiles linked to the relay and index 1 the others. A profile linked to a
// different relay still counts as unlinked here.
constexpr std::array<std::string_view, 2> profile_queries{
    "SELECT pr.* FROM nostr_profile pr JOIN nostr_profile_relay pr_rl ON pr.id = pr_rl.tb_pr "
    "WHERE pr_rl.tb_rl = ?",
    "SELECT pr.* FROM nostr_profile pr WHERE NOT EXISTS (SELECT 1 FROM nostr_profile_relay "
    "pr_rl WHERE pr_rl.tb_pr = pr.id AND pr_rl.tb_rl = ?)",
};

}  // namespace

finder::RelQuery gcs_location::rel_query(const IGcsLocationFindOneRelArgs& relation) {
  // The enum value is used as the index without a range check, so a relation added or moved in the
  // enum needs the same change in the array.
  return {std::string(location_queries[static_cast<std::size_t>(relation.relation)]),
          {json::Value(relation.id)}};
}

finder::RelQuery nostr_profile::rel_query(const INostrProfileFindOneRelArgs& relation) {
  return {std::string(profile_queries[static_cast<std::size_t>(relation.relation)]),
          {json::Value(relation.id)}};
}

}  // namespace fenwold_replica_db::models
