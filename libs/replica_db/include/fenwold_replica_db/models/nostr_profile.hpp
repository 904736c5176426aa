/*
 * Fetches at most one NostrProfile, by a key column or by a relation's fixed query; find_one looks
 * at which alternative its argument holds and forwards to the matching finder.
 */
#pragma once

#include <expected>
#include <optional>
#include <vector>

#include "fenwold_replica_db/models/finder.hpp"
#include "fenwold_replica_db_schema/models/nostr_profile.hpp"

namespace fenwold_replica_db::models::nostr_profile {

using namespace fenwold_replica_db_schema::models::nostr_profile;

inline std::expected<std::optional<NostrProfile>, finder::SqlError> find_one_by_on(
    finder::SqlExecutor& executor, const NostrProfileQueryBindValues& key) {
  return finder::find_one_by_on<NostrProfile>(executor, table_name, key);
}

// The relation's fixed query, without a limit or a terminator.
finder::RelQuery rel_query(const INostrProfileFindOneRelArgs& relation);

// rel_query supplies both the text and its bind values, so the two must agree on the number of
// placeholders; the shared finder adds only the limit and terminator.
inline std::expected<std::optional<NostrProfile>, finder::SqlError> find_one_by_rel(
    finder::SqlExecutor& executor, const INostrProfileFindOneRelArgs& relation) {
  return finder::find_one_by_rel<NostrProfile>(executor, rel_query(relation));
}

inline std::expected<std::optional<NostrProfile>, finder::SqlError> find_one(
    finder::SqlExecutor& executor, const INostrProfileFindOneArgs& args) {
  // get_if yields null when the argument holds the relation, which sends control on to the last
  // line.
  if (const auto* key = std::get_if<NostrProfileQueryBindValues>(&args)) {
    return find_one_by_on(executor, *key);
  }
  return find_one_by_rel(executor, std::get<INostrProfileFindOneRelArgs>(args));
}

}  // namespace fenwold_replica_db::models::nostr_profile
