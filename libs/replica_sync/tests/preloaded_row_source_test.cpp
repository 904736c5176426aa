#include "fenwold_replica_sync/preloaded_row_source.hpp"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "fenwold_replica_db/models/farm.hpp"
#include "fenwold_replica_db/testing/replica_fixture.hpp"
#include "fenwold_replica_sync/event_state.hpp"
#include "fenwold_replica_sync/events.hpp"
#include "fenwold_replica_sync/sync_state.hpp"

namespace fenwold_replica_sync {
namespace {

using sync_state::FenwoldReplicaSyncStatus;

template <class T>
using Outcome = std::expected<T, std::string>;

template <class T>
Outcome<T> outcome_of(EventsResult<T> result) {
  if (!result) {
    return std::unexpected(result.error().message());
  }
  return std::move(*result);
}

// The status as it is defined: every farm selected by its id alone and its
// drafts read with the finders, one query a lookup.
Outcome<FenwoldReplicaSyncStatus> status_through_finders(fenwold_sql_core::SqlExecutor& executor) {
  auto farms = fenwold_replica_db::models::farm::find_many(executor, {});
  if (!farms) {
    return std::unexpected(FenwoldReplicaEventsError(farms.error()).message());
  }
  std::unordered_map<std::string, std::string> expected;
  for (const models::farm::Farm& farm : *farms) {
    auto drafts = fenwold_replica_sync_all_with_options(
        executor, {farm.id, std::nullopt, std::nullopt}, std::nullopt);
    if (!drafts) {
      return std::unexpected(drafts.error().message());
    }
    for (const FenwoldReplicaEventDraft& draft : *drafts) {
      expected.try_emplace(
          event_state::event_state_key(draft.kind, draft.pubkey,
                                       event_state::tag_value(draft.tags, "d").value_or("")),
          event_state::event_content_hash(draft.content, draft.tags));
    }
  }
  // The generated replicas record no published state: every key is pending.
  return FenwoldReplicaSyncStatus{expected.size(), expected.size()};
}

class PreloadedRowSourceTest : public fenwold_replica_db::testing::ReplicaFixture {
 protected:
  static std::string q(std::string_view text) { return "'" + std::string(text) + "'"; }

  void clear_farm_tables() {
    std::string sql = "BEGIN;";
    for (std::string_view table :
         {"farm", "plot", "farm_tag", "plot_tag", "farm_member", "farm_member_claim",
          "farm_gcs_location", "plot_gcs_location", "gcs_location", "nostr_profile"}) {
      sql += "DELETE FROM " + std::string(table) + ";";
    }
    run(sql + "COMMIT;");
  }

  // Per farm, the one-pass drafts and the finders' drafts, then the status
  // against its definition, which is returned; `context` names the replica
  // on a mismatch.
  Outcome<FenwoldReplicaSyncStatus> expect_same_as_finders(const std::string& context) {
    auto farms = fenwold_replica_db::models::farm::find_many(executor(), {});
    if (!farms) {
      ADD_FAILURE() << context << ": " << farms.error().message();
      return std::unexpected(farms.error().message());
    }
    PreloadedRowSource preloaded = PreloadedRowSource::load(executor(), *farms);
    FinderRowSource finders(executor());
    for (const models::farm::Farm& farm : *farms) {
      EXPECT_EQ(outcome_of(farm_drafts(preloaded, farm, std::nullopt)),
                outcome_of(farm_drafts(finders, farm, std::nullopt)))
          << context << ", farm " << farm.id;
    }
    auto status = outcome_of(sync_state::fenwold_replica_sync_status(executor()));
    EXPECT_EQ(status, status_through_finders(executor())) << context;
    return status;
  }
};

// Random replicas of a few farms whose rows point at farms, plots, keys
// and locations that may or may not exist, some of the rows holding values
// that break their records. Rows no farm reaches must change nothing; a
// broken row a farm reaches must fail the farm as the finders fail it.
class RandomReplica {
 public:
  // Each value breaks its record with a chance of `break_per_mille` in
  // 1000, or else only the one drawn at `broken_draw`, if any.
  RandomReplica(unsigned seed, int break_per_mille, int broken_draw)
      : random_(seed), break_per_mille_(break_per_mille), broken_draw_(broken_draw) {}

  std::string statements() {
    // Foreign keys off, so rows may name what does not exist; one commit.
    std::string sql = "PRAGMA foreign_keys = OFF;\nBEGIN;\n";
    for (std::size_t at = 0; at < farm_ids_.size(); ++at) {
      const bool blank = at == 0 && chance(5);
      sql += insert("farm (id, created_at, updated_at, d_tag, pubkey, name, location_city)",
                    {blank ? q(std::string(36, ' ')) : q(farm_ids_[at]), q(time_), q(time_),
                     q("farm" + std::to_string(at) + std::string(17, 'A')), q(pick(farm_keys_)),
                     q("Farm"), chance(50) ? "NULL" : q("Town")});
    }
    for (int row = 0; row < 6; ++row) {
      sql += insert("plot (id, created_at, updated_at, d_tag, farm_id, name, about)",
                    {q(pick(plot_ids_)), stamp(), stamp(), q(pick(plot_d_tags_)), farm_ref(),
                     text("Plot"), optional_text()});
      sql += insert("farm_tag", {row_id(), stamp(), stamp(), farm_ref(), text(pick(words_))});
      sql += insert("plot_tag",
                    {row_id(), stamp(), stamp(), key_ref(plot_ids_), text(pick(words_))});
      sql += insert("farm_member",
                    {row_id(), stamp(), stamp(), farm_ref(), key_ref(member_keys_),
                     text(pick(roles_))});
      sql += insert("farm_member_claim",
                    {row_id(), stamp(), stamp(), key_ref(member_keys_), key_ref(farm_keys_)});
      sql += insert("farm_gcs_location", {row_id(), stamp(), stamp(), farm_ref(),
                                          key_ref(location_ids_), text(pick(link_roles_))});
      sql += insert("plot_gcs_location", {row_id(), stamp(), stamp(), key_ref(plot_ids_),
                                          key_ref(location_ids_), text(pick(link_roles_))});
      sql += insert("nostr_profile (id, created_at, updated_at, public_key, profile_type, name, "
                    "about)",
                    {row_id(), stamp(), stamp(), key_ref(profile_keys_), q(pick(profile_types_)),
                     text("N"), optional_text()});
    }
    for (const std::string& location : location_ids_) {
      sql += insert("gcs_location (id, created_at, updated_at, d_tag, lat, lng, geohash, point, "
                    "polygon, elevation, label)",
                    {q(location), stamp(), stamp(), q("d"), broken() ? q("north") : "45",
                     "7.5", q("u0"), q(""), q(""), broken() ? "-3" : "12", optional_text()});
    }
    return sql + "COMMIT;\n";
  }

  bool broke_a_row() const { return broke_; }

 private:
  static std::string q(std::string_view text) { return "'" + std::string(text) + "'"; }
  static std::string id(std::string_view tag) {
    return std::string(36 - tag.size(), '0') + std::string(tag);
  }
  static std::string key(std::string_view tag) {
    return std::string(64 - tag.size(), 'a') + std::string(tag);
  }

  bool chance(int percent) { return per_mille(10 * percent); }
  bool per_mille(int share) { return std::uniform_int_distribution(0, 999)(random_) < share; }
  bool broken() {
    const bool breaks = draws_++ == broken_draw_ || per_mille(break_per_mille_);
    broke_ = broke_ || breaks;
    return breaks;
  }
  template <class T>
  const T& pick(const std::vector<T>& values) {
    return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random_)];
  }

  static std::string insert(std::string_view table, const std::vector<std::string>& values) {
    std::string sql = "INSERT OR IGNORE INTO " + std::string(table) + " VALUES (";
    for (std::size_t at = 0; at < values.size(); ++at) {
      sql += (at == 0 ? "" : ", ") + values[at];
    }
    return sql + ");\n";
  }

  std::string row_id() { return q(id("r" + std::to_string(next_row_++))); }
  // A time, or the same bytes stored as a BLOB.
  std::string stamp() { return broken() ? "CAST(" + q(time_) + " AS BLOB)" : q(time_); }
  // A text, else a BLOB or text that is not UTF-8.
  std::string text(std::string_view good) {
    if (!broken()) {
      return q(good);
    }
    return chance(50) ? "x'6869'" : "CAST(x'ff' AS TEXT)";
  }
  // Absent, empty, or a BLOB, which the finders read as absent.
  std::string optional_text() {
    return broken() ? "x'00'" : chance(50) ? "NULL" : q("");
  }
  // A key of the pool, one that names nothing, or a pool key's bytes as a BLOB.
  std::string key_ref(const std::vector<std::string>& pool) {
    if (chance(5)) {
      return q(pool.front().substr(0, pool.front().size() - 1) + "~");
    }
    if (broken()) {
      return "CAST(" + q(pick(pool)) + " AS BLOB)";
    }
    return q(pick(pool));
  }
  std::string farm_ref() { return key_ref(farm_ids_); }

  static constexpr std::string_view time_ = "2026-01-01T00:00:00.000Z";
  std::mt19937 random_;
  int break_per_mille_;
  int broken_draw_;
  int draws_ = 0;
  int next_row_ = 0;
  bool broke_ = false;
  const std::vector<std::string> farm_ids_{id("f0"), id("f1"), id("f2"), id("f3")};
  const std::vector<std::string> farm_keys_{key("F0"), key("F1"), key("F2")};
  const std::vector<std::string> member_keys_{key("M0"), key("M1"), key("F0"), key("F1")};
  const std::vector<std::string> profile_keys_{key("M0"), key("M1"), key("F0"), key("F1"),
                                               key("F2"), key("X")};
  const std::vector<std::string> plot_ids_{id("p0"), id("p1"), id("p2"), id("p3"), id("p4")};
  const std::vector<std::string> location_ids_{id("l0"), id("l1"), id("l2"), id("l3")};
  const std::vector<std::string> plot_d_tags_{"plotAAAAAAAAAAAAAAAAAA", "plotBAAAAAAAAAAAAAAAAA"};
  const std::vector<std::string> words_{"veg", "eggs", "herbs"};
  const std::vector<std::string> roles_{"owner", "member", "worker", "guest"};
  const std::vector<std::string> link_roles_{"primary", "barn", "field"};
  const std::vector<std::string> profile_types_{"farm", "farmer", "coop", "Farm"};
};

TEST_F(PreloadedRowSourceTest, AnswersAsTheFindersOnRandomReplicas) {
  int passed_with_broken_rows = 0;
  int failed = 0;
  for (unsigned seed = 1; seed <= 32; ++seed) {
    clear_farm_tables();
    // Odd seeds break one value of the first 150 drawn; even ones break many.
    RandomReplica replica(seed, seed % 2 == 0 ? 40 : 0, seed % 2 == 0 ? -1 : seed * 7 % 150);
    run(replica.statements());
    const auto status = expect_same_as_finders("seed " + std::to_string(seed));
    passed_with_broken_rows += status.has_value() && replica.broke_a_row();
    failed += !status.has_value();
  }
  // The replicas hold both kinds: broken rows nothing reaches, and broken rows a farm reaches.
  EXPECT_GE(passed_with_broken_rows, 3) << failed;
  EXPECT_GE(failed, 3) << passed_with_broken_rows;
}

// Rows that break their records where no farm reaches them: the status is
// the one without them; once a farm reaches one, it fails as the finders do.
TEST_F(PreloadedRowSourceTest, RowsNoFarmReachesChangeNothing) {
  const std::string times = q(stamp) + ", " + q(stamp);
  const std::string location_columns =
      "gcs_location (id, created_at, updated_at, d_tag, lat, lng, geohash, point, polygon, "
      "elevation)";
  const std::string profile_columns =
      "nostr_profile (id, created_at, updated_at, public_key, profile_type, name)";
  // A farm with a plot on a location, and a profile.
  const std::string healthy =
      "INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name) VALUES (" + q(id("f")) +
      ", " + times + ", 'farmAAAAAAAAAAAAAAAAAA', " + q(key("f")) + ", 'Fen');" +
      "INSERT INTO plot (id, created_at, updated_at, d_tag, farm_id, name) VALUES (" + q(id("p")) +
      ", " + times + ", 'plotAAAAAAAAAAAAAAAAAA', " + q(id("f")) + ", 'Beds');" +
      "INSERT INTO " + location_columns + " VALUES (" + q(id("l")) + ", " + times +
      ", 'd', 45, 7.5, 'u0', '', '', 12);" +
      "INSERT INTO plot_gcs_location VALUES (" + q(id("pl")) + ", " + times + ", " + q(id("p")) +
      ", " + q(id("l")) + ", 'primary');" +
      "INSERT INTO " + profile_columns + " VALUES (" + q(id("n")) + ", " + times + ", " +
      q(key("f")) + ", 'farm', 'Fen');";
  struct Case {
    std::string_view what;
    std::string row;    // Reached by no farm
    std::string reach;  // Makes the farm reach it
  };
  const Case cases[] = {
      {"an orphan plot whose name is a BLOB",
       "INSERT INTO plot (id, created_at, updated_at, d_tag, farm_id, name) VALUES (" +
           q(id("p2")) + ", " + times + ", 'plotBAAAAAAAAAAAAAAAAA', " + q(id("none")) +
           ", x'6869')",
       "UPDATE plot SET farm_id = " + q(id("f")) + " WHERE id = " + q(id("p2"))},
      {"an unlinked location with elevation -3",
       "INSERT INTO " + location_columns + " VALUES (" + q(id("l2")) + ", " + times +
           ", 'd', 45, 7.5, 'u0', '', '', -3)",
       "INSERT INTO farm_gcs_location VALUES (" + q(id("fl")) + ", " + times + ", " + q(id("f")) +
           ", " + q(id("l2")) + ", 'primary')"},
      {"a malformed profile of a key no farm involves",
       "INSERT INTO " + profile_columns + " VALUES (" + q(id("n2")) + ", " + times + ", " +
           q(key("x")) + ", 'farm', x'00')",
       "INSERT INTO farm_member VALUES (" + q(id("m")) + ", " + times + ", " + q(id("f")) + ", " +
           q(key("x")) + ", 'worker')"},
  };
  for (const Case& c : cases) {
    clear_farm_tables();
    run(healthy);
    const auto before = sync_state::fenwold_replica_sync_status(executor());
    ASSERT_TRUE(before.has_value()) << before.error().message();
    run("PRAGMA foreign_keys = OFF");
    run(c.row);
    const auto beside = outcome_of(sync_state::fenwold_replica_sync_status(executor()));
    EXPECT_EQ(beside, *before) << c.what << ": " << (beside ? "" : beside.error());
    run(c.reach);
    const auto reached = expect_same_as_finders(std::string(c.what));
    ASSERT_FALSE(reached.has_value()) << c.what;
    EXPECT_TRUE(reached.error().starts_with("replica_sync.sql: serialization error: "))
        << reached.error();
  }
}

}  // namespace
}  // namespace fenwold_replica_sync
