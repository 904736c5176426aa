/*
 * Exercises the per-table finders on a migrated replica: lists by filter, single rows by key, and
 * single rows by relation. Rows are inserted with plain SQL, so a test can store values that the
 * records do not accept and check how the read fails. Results come in two layers: the outer one
 * tells whether the query worked, and for find_one an inner optional tells whether a row was
 * found.
 */
#include <gtest/gtest.h>

#include "fenwold_replica_db/models/farm.hpp"
#include "fenwold_replica_db/models/farm_tag.hpp"
#include "fenwold_replica_db/models/gcs_location.hpp"
#include "fenwold_replica_db/models/nostr_event_state.hpp"
#include "fenwold_replica_db/models/nostr_profile.hpp"
#include "fenwold_replica_db/testing/replica_fixture.hpp"

namespace fenwold_replica_db::models {
namespace {

using fenwold_sql_core::SqlError;

class FindersTest : public testing::ReplicaFixture {
 protected:
  // Gives the values for created_at and updated_at, already quoted and with no comma at either
  // end, to be placed inside a VALUES list.
  std::string times() const {
    return "'" + std::string(stamp) + "', '" + std::string(stamp) + "'";
  }
  void add_farm(std::string_view tag, std::string_view d_tag, std::string_view pubkey) {
    run("INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name) VALUES ('" + id(tag) +
        "', " + times() + ", '" + std::string(d_tag) + "', '" + std::string(pubkey) + "', 'F')");
  }
  // lat and elevation go into the SQL as bare literals, so a caller decides the stored value: "45"
  // is an integer, "-3" a negative one and "NULL" a null.
  void add_location(std::string_view tag, std::string_view lat, std::string_view elevation) {
    run("INSERT INTO gcs_location (id, created_at, updated_at, d_tag, lat, lng, geohash, point, "
        "polygon, elevation) VALUES ('" + id(tag) + "', " + times() + ", 'd', " +
        std::string(lat) + ", 2.5, 'g', '', 'not json', " + std::string(elevation) + ")");
  }
};

TEST_F(FindersTest, FarmsByFilterAndKey) {
  add_farm("1", "shared", "p1");
  add_farm("2", "shared", "p2");
  EXPECT_EQ(farm::find_many(executor(), {})->size(), 2u);
  // A filter with no field set restricts nothing and gives the same list as no filter.
  EXPECT_EQ(farm::find_many(executor(), {farm::IFarmFieldsFilter{}})->size(), 2u);
  farm::IFarmFieldsFilter filter;
  filter.pubkey = "p2";
  filter.d_tag = "shared";
  auto one = farm::find_many(executor(), {filter});
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ(one->front().id, id("2"));
  EXPECT_EQ(one->front().about, std::nullopt);
  // An empty string counts as a set field: it is compared with the column and matches no farm,
  // rather than being ignored.
  filter.pubkey = "";
  EXPECT_TRUE(farm::find_many(executor(), {filter})->empty());

  using Key = farm::FarmQueryBindValues;
  EXPECT_EQ((*farm::find_one(executor(), Key{Key::Column::Id, id("1")}))->pubkey, "p1");
  // A missing row is not an error: the call succeeds and holds an empty optional.
  EXPECT_EQ(*farm::find_one(executor(), Key{Key::Column::Id, "none"}), std::nullopt);
  // Both farms have this d_tag, so the test asks only that some row is found and not which one.
  EXPECT_TRUE(farm::find_one(executor(), Key{Key::Column::DTag, "shared"})->has_value());
  EXPECT_TRUE(farm_tag::find_many(executor(), {})->empty());
}

TEST_F(FindersTest, ARowThatBreaksItsRecordFailsTheWholeList) {
  add_farm("1", "d", "p");
  run("CREATE TABLE extra_probe (x)");  // unrelated objects do not matter
  run("ALTER TABLE farm ADD COLUMN later TEXT");
  EXPECT_EQ(farm::find_many(executor(), {})->size(), 1u);  // unknown columns are skipped
  // x'41' is a blob, which is read as null. The record's name must be a string, so this row cannot
  // be read, and the whole list fails although farm 1 is still fine.
  run("INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name) VALUES ('" + id("2") +
      "', " + times() + ", 'd2', 'p', x'41')");
  auto farms = farm::find_many(executor(), {});
  ASSERT_FALSE(farms.has_value());
  EXPECT_EQ(farms.error().kind(), SqlError::Kind::SerializationError);
  EXPECT_NE(farms.error().message().find("invalid type: null, expected a string"),
            std::string::npos)
      << farms.error().message();
}

TEST_F(FindersTest, LocationsReadTheirNumbersStrictly) {
  add_location("1", "45", "12");
  // The elevation of -3 can be stored but does not fit the record's unsigned member, so reading
  // location 2 must fail. Location 1 still reads well, because find_one selects by id.
  add_location("2", "1.5", "-3");
  using Key = gcs_location::GcsLocationQueryBindValues;
  auto first = gcs_location::find_one(executor(), Key{Key::Column::Id, id("1")});
  ASSERT_TRUE(first.has_value()) << first.error().message();
  // The column was given the integer 45, and the record holds it as a floating-point number.
  EXPECT_EQ((*first)->lat, 45.0);
  EXPECT_EQ((*first)->elevation, 12u);
  // The polygon is passed through as text; nothing tries to parse it on the way.
  EXPECT_EQ((*first)->polygon, "not json");
  auto second = gcs_location::find_one(executor(), Key{Key::Column::Id, id("2")});
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error().kind(), SqlError::Kind::SerializationError);
}

TEST_F(FindersTest, RelationsSelectLinkedAndUnlinkedRows) {
  add_location("1", "1.0", "NULL");
  add_location("2", "1.0", "NULL");
  add_farm("f", "d", "p");
  // The values follow the table's column order: row id, the two times, farm id, location id, role.
  // This links location 1 to the farm and leaves location 2 unlinked.
  run("INSERT INTO farm_gcs_location VALUES ('" + id("l1") + "', " + times() + ", '" + id("f") +
      "', '" + id("1") + "', 'primary')");
  using Rel = gcs_location::IGcsLocationFindOneRelArgs;
  EXPECT_EQ((*gcs_location::find_one(executor(), Rel{Rel::Relation::OnFarm, id("f")}))->id,
            id("1"));
  // Location 1 is excluded by its link, so location 2 is the only candidate and the result does
  // not depend on row order.
  EXPECT_EQ((*gcs_location::find_one(executor(), Rel{Rel::Relation::OffFarm, id("f")}))->id,
            id("2"));
  EXPECT_EQ(*gcs_location::find_one(executor(), Rel{Rel::Relation::OnPlot, id("f")}), std::nullopt);
  // Checking the text for the last relation shows that the enum and the query array still line up
  // at their end.
  EXPECT_EQ(gcs_location::rel_query(Rel{Rel::Relation::OffPlot, "x"}).sql,
            "SELECT gl.* FROM gcs_location gl WHERE NOT EXISTS (SELECT 1 FROM plot_gcs_location "
            "pgcs WHERE pgcs.gcs_location_id = gl.id AND pgcs.plot_id = ?)");

  using ProfileRel = nostr_profile::INostrProfileFindOneRelArgs;
  run("INSERT INTO nostr_profile (id, created_at, updated_at, public_key, profile_type, name) "
      "VALUES ('" + id("p") + "', " + times() + ", '" + key("1") + "', 'farm', 'N')");
  // No link row exists for relay "r", so the linked query finds nothing, while the unlinked one
  // below returns the sole profile.
  EXPECT_EQ(*nostr_profile::find_one(executor(), ProfileRel{ProfileRel::Relation::OnRelay, "r"}),
            std::nullopt);
  auto off = nostr_profile::find_one(executor(), ProfileRel{ProfileRel::Relation::OffRelay, "r"});
  ASSERT_TRUE(off->has_value());
  EXPECT_EQ((*off)->display_name, std::nullopt);
  using ProfileKey = nostr_profile::NostrProfileQueryBindValues;
  EXPECT_TRUE(
      nostr_profile::find_one(executor(), ProfileKey{ProfileKey::Column::PublicKey, key("1")})
          ->has_value());
}

TEST_F(FindersTest, EventStateTimesMustFitThirtyTwoBits) {
  const auto add_state = [&](std::string_view tag, std::string_view created_at) {
    // The tag goes into both the row id and the 'k' value, which keeps those two different between
    // states.
    run("INSERT INTO nostr_event_state VALUES ('" + id(tag) + "', " + times() + ", 'k" +
        std::string(tag) + "', 30340, '" + key("1") + "', 'd', '" + key("2") + "', " +
        std::string(created_at) + ", 'h')");
  };
  // 4294967295 is the largest unsigned 32-bit value and must still be read.
  add_state("1", "4294967295");
  nostr_event_state::INostrEventStateFieldsFilter filter;
  filter.kind = 30340;
  filter.pubkey = key("1");
  auto states = nostr_event_state::find_many(executor(), {filter});
  ASSERT_TRUE(states.has_value()) << states.error().message();
  EXPECT_EQ(states->front().last_created_at, 4294967295u);
  // One more than the limit is stored without trouble but cannot be read. The unfiltered list
  // includes this row and therefore fails as a whole.
  add_state("2", "4294967296");
  auto failed = nostr_event_state::find_many(executor(), {});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind(), SqlError::Kind::SerializationError);
}

}  // namespace
}  // namespace fenwold_replica_db::models
