/*
 * Checks the drafts that farms give, and the status counted from them, on a replica filled with
 * known rows. The fixture's helpers insert one row each, mostly from short tags that id() turns
 * into ids, and drafts_of returns a farm's drafts in the fixed order that the tests index into.
 * The last test holds the preloaded rows to the same drafts as the finders.
 */
#include "fenwold_replica_sync/events.hpp"

#include <gtest/gtest.h>

#include "fenwold_replica_db/testing/replica_fixture.hpp"
#include "fenwold_replica_sync/event_state.hpp"
#include "fenwold_replica_sync/preloaded_row_source.hpp"
#include "fenwold_replica_sync/sync_state.hpp"

namespace fenwold_replica_sync {
namespace {

using sync_state::fenwold_replica_sync_status;

constexpr std::string_view farm_d = "farmAAAAAAAAAAAAAAAAAA";

class ReplicaEventsTest : public fenwold_replica_db::testing::ReplicaFixture {
 protected:
  // Fills two columns at once, created_at and updated_at.
  std::string times() const { return "'" + std::string(stamp) + "', '" + std::string(stamp) + "'"; }
  // Quotes without escaping, so the text must not hold a single quote.
  static std::string q(std::string_view text) { return "'" + std::string(text) + "'"; }

  // The extra columns and values are pasted in after the fixed ones, so each must begin with a
  // comma and both must list the same number of items.
  void add_farm(std::string_view tag, std::string_view d_tag, std::string_view pubkey,
                std::string_view extra_columns = "", std::string_view extra_values = "") {
    run("INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name" +
        std::string(extra_columns) + ") VALUES (" + q(id(tag)) + ", " + times() + ", " + q(d_tag) +
        ", " + q(pubkey) + ", 'Fen Farm'" + std::string(extra_values) + ")");
  }
  void add_profile(std::string_view tag, std::string_view pubkey, std::string_view type) {
    run("INSERT INTO nostr_profile (id, created_at, updated_at, public_key, profile_type, name, "
        "about) VALUES (" + q(id(tag)) + ", " + times() + ", " + q(pubkey) + ", " + q(type) +
        ", 'N', '')");
  }
  // `farm` is a tag that becomes an id, while `pubkey` is stored as given. The insert names no
  // columns, so its values must follow the table's column order.
  void add_member(std::string_view tag, std::string_view farm, std::string_view pubkey,
                  std::string_view role) {
    run("INSERT INTO farm_member VALUES (" + q(id(tag)) + ", " + times() + ", " + q(id(farm)) +
        ", " + q(pubkey) + ", " + q(role) + ")");
  }
  // Both ends of a claim are public keys stored as given; neither is turned into an id.
  void add_claim(std::string_view tag, std::string_view member, std::string_view farm_pubkey) {
    run("INSERT INTO farm_member_claim VALUES (" + q(id(tag)) + ", " + times() + ", " + q(member) +
        ", " + q(farm_pubkey) + ")");
  }
  // The geohash has blanks around it that the g tag must lose. The latitude and longitude differ,
  // so a swapped pair would show in the geometry.
  void add_location(std::string_view tag, std::string_view point, std::string_view polygon) {
    run("INSERT INTO gcs_location (id, created_at, updated_at, d_tag, lat, lng, geohash, point, "
        "polygon) VALUES (" + q(id(tag)) + ", " + times() + ", 'd', 45, 7.5, ' u0 ', " + q(point) +
        ", " + q(polygon) + ")");
  }
  void link_farm(std::string_view tag, std::string_view farm, std::string_view location,
                 std::string_view role) {
    run("INSERT INTO farm_gcs_location VALUES (" + q(id(tag)) + ", " + times() + ", " +
        q(id(farm)) + ", " + q(id(location)) + ", " + q(role) + ")");
  }
  // The plot has a city text of its own, which by itself must not give it a location.
  void add_plot(std::string_view tag, std::string_view farm, std::string_view d_tag) {
    run("INSERT INTO plot (id, created_at, updated_at, d_tag, farm_id, name, location_city) "
        "VALUES (" + q(id(tag)) + ", " + times() + ", " + q(d_tag) + ", " + q(id(farm)) +
        ", 'Plot', 'Town')");
  }

  // A failure is recorded but does not end the test; the caller then gets an empty list. The
  // default `options` is an absent value, not a set of options that are all false.
  Drafts drafts_of(std::string_view farm_tag,
                   std::optional<FenwoldReplicaSyncOptions> options = {}) {
    auto drafts = fenwold_replica_sync_all_with_options(
        executor(), FenwoldReplicaFarmSelector{id(farm_tag), std::nullopt, std::nullopt}, options);
    EXPECT_TRUE(drafts.has_value()) << drafts.error().message();
    return drafts.value_or(Drafts{});
  }
};

TEST_F(ReplicaEventsTest, SelectorRules) {
  add_farm("1", farm_d, key("1"));
  struct Case {
    FenwoldReplicaFarmSelector selector;
    std::string_view error;  // Empty: resolves
  };
  // A blank id counts as absent, so the first case resolves by d_tag and pubkey, and blanks around
  // those are trimmed in the second. An id that is not blank decides alone: the third case fails
  // although its other fields name the farm.
  const Case cases[] = {
      {{"  ", std::string(farm_d), key("1")}, ""},
      {{std::nullopt, " " + std::string(farm_d), key("1") + " "}, ""},
      {{"missing", std::string(farm_d), key("1")},
       "replica_sync.selector: farm not found: missing"},
      {{std::nullopt, std::string(farm_d), key("2")},
       "replica_sync.selector: farm selector did not resolve to a single farm"},
      {{std::nullopt, std::string(farm_d), std::nullopt},
       "replica_sync.selector: farm selector requires id or (d_tag + pubkey)"},
  };
  for (const Case& c : cases) {
    auto farm = select_farm(executor(), c.selector);
    if (c.error.empty()) {
      ASSERT_TRUE(farm.has_value()) << farm.error().message();
      EXPECT_EQ(farm->id, id("1"));
    } else {
      ASSERT_FALSE(farm.has_value());
      EXPECT_EQ(farm.error().message(), c.error);
    }
  }
}

TEST_F(ReplicaEventsTest, ABareFarmGivesItsRecordAndFourEmptyLists) {
  add_farm("1", farm_d, key("1"));
  const Drafts drafts = drafts_of("1");
  ASSERT_EQ(drafts.size(), 5u);
  EXPECT_EQ(drafts[0].kind, 30340u);
  EXPECT_EQ(drafts[0].content,
            R"({"about":null,"banner":null,"d_tag":"farmAAAAAAAAAAAAAAAAAA","location":null,)"
            R"("name":"Fen Farm","picture":null,"tags":null,"website":null})");
  EXPECT_EQ(drafts[0].tags, (event_state::Tags{{"d", std::string(farm_d)}}));
  const std::string_view suffixes[] = {"members", "members.owners", "members.workers", "plots"};
  for (std::size_t at = 0; at < 4; ++at) {
    EXPECT_EQ(drafts[at + 1].kind, 30001u);
    EXPECT_EQ(drafts[at + 1].content, "");
    // With no members and no plots, a list still exists and holds nothing but its d tag.
    EXPECT_EQ(drafts[at + 1].tags,
              (event_state::Tags{
                  {"d", "farm:" + std::string(farm_d) + ":" + std::string(suffixes[at])}}));
  }
  EXPECT_EQ(fenwold_replica_sync_status(executor())->expected_count, 5u);
  add_profile("p", key("1"), "Farm");
  const Drafts with_profile = drafts_of("1");
  // The profile of the farm's own key goes in front and moves the other drafts back by one.
  ASSERT_EQ(with_profile.size(), 6u);
  EXPECT_EQ(with_profile[0].kind, 0u);
  // The empty about is kept as an empty string, but absent profile fields are left out, unlike in
  // the farm record, which writes them as null.
  EXPECT_EQ(with_profile[0].content, R"({"about":"","name":"N"})");
  EXPECT_TRUE(with_profile[0].tags.empty());  // "Farm" is no profile type
  // With all three options false only the farm record is left, without its profile or lists.
  EXPECT_EQ(drafts_of("1", FenwoldReplicaSyncOptions{false, false, false}).size(), 1u);
}

TEST_F(ReplicaEventsTest, FarmLocationTagsAndFallbackGeometry) {
  add_farm("1", farm_d, key("1"), ", location_city", ", 'Town'");
  // The tags go in as veg, eggs and must come out sorted.
  run("INSERT INTO farm_tag VALUES (" + q(id("t1")) + ", " + times() + ", " + q(id("1")) +
      ", 'veg'), (" + q(id("t2")) + ", " + times() + ", " + q(id("1")) + ", 'eggs')");
  // Location a brings a usable point. The point of b is blank and its polygon does not parse, so
  // both have to be made from its latitude and longitude.
  add_location("a", R"({"type":"Point","coordinates":[10,20]})", "{}");
  add_location("b", "", "not json");
  // The link to b goes in first, so a choice by link order would pick b and fail the check on the
  // point.
  link_farm("l1", "1", "b", "barn");
  link_farm("l2", "1", "a", "field");
  const Drafts drafts = drafts_of("1", FenwoldReplicaSyncOptions{false, false, false});
  ASSERT_EQ(drafts.size(), 1u);
  // No primary link: the smaller location id wins.
  const std::string& content = drafts[0].content;
  EXPECT_NE(content.find(R"("point":{"coordinates":[10.0,20.0],"type":"Point"})"),
            std::string::npos)
      << content;
  EXPECT_NE(content.find(R"("city":"Town","country":null,)"), std::string::npos);
  EXPECT_NE(content.find(R"("lat":45.0,"lng":7.5)"), std::string::npos);
  EXPECT_NE(content.find(R"("tags":["eggs","veg"])"), std::string::npos);
  EXPECT_EQ(
      drafts[0].tags,
      (event_state::Tags{{"d", std::string(farm_d)}, {"t", "eggs"}, {"t", "veg"}, {"g", "u0"}}));
  // A primary link wins whatever its id; a blank point falls back to [lng, lat].
  link_farm("l3", "1", "b", "primary");
  const std::string primary =
      drafts_of("1", FenwoldReplicaSyncOptions{false, false, false})[0].content;
  EXPECT_NE(primary.find(R"("point":{"coordinates":[7.5,45.0],"type":"Point"})"), std::string::npos)
      << primary;
  // The fallback polygon is a circle that starts due north of the point: 100 m is 0.000898
  // degrees, added to 45.
  EXPECT_NE(primary.find(R"("polygon":{"coordinates":[[[7.5,45.000898],)"), std::string::npos)
      << primary;
}

TEST_F(ReplicaEventsTest, AMissingLinkedLocationIsAnError) {
  add_farm("1", farm_d, key("1"));
  // With foreign keys enforced, the link to a location that does not exist would be refused.
  run("PRAGMA foreign_keys = OFF");
  link_farm("l1", "1", "gone", "primary");
  auto drafts = fenwold_replica_sync_all_with_options(
      executor(), FenwoldReplicaFarmSelector{id("1"), std::nullopt, std::nullopt}, std::nullopt);
  ASSERT_FALSE(drafts.has_value());
  EXPECT_EQ(drafts.error().message(), "replica_sync.data: gcs_location not found");
  // The status goes through the preloaded rows, where the location is expected but has no row. It
  // must end in the same error as the single farm above.
  EXPECT_EQ(fenwold_replica_sync_status(executor()).error().message(),
            "replica_sync.data: gcs_location not found");
}

TEST_F(ReplicaEventsTest, MembersClaimsAndProfiles) {
  add_farm("1", farm_d, key("f1"));
  add_farm("2", "farmBAAAAAAAAAAAAAAAAA", key("f2"));
  // m has two roles on the farm, and c below claims both farms without being a member of either.
  add_member("m1", "1", key("m"), "owner");
  add_member("m2", "1", key("m"), "member");
  add_member("m3", "1", key("w"), "worker");
  add_claim("c1", key("c"), key("f1"));
  add_claim("c2", key("c"), key("f2"));
  add_profile("p1", key("m"), "farmer");
  add_profile("p2", key("c"), "fenwold:type:coop");
  add_plot("p", "1", "plotAAAAAAAAAAAAAAAAAA");
  const Drafts drafts = drafts_of("1");
  // Profiles of c and m (sorted keys; f1 and w have none), farm, plot, four lists, one claim list.
  ASSERT_EQ(drafts.size(), 9u);
  EXPECT_EQ(drafts[0].pubkey, key("c"));
  EXPECT_EQ(drafts[0].tags, (event_state::Tags{{"t", "fenwold:type:coop"}}));
  // The stored type farmer is written as the individual type, while the type of c, already in its
  // full form, is kept as it is.
  EXPECT_EQ(drafts[1].tags, (event_state::Tags{{"t", "fenwold:type:individual"}}));
  EXPECT_EQ(drafts[3].kind, 30350u);
  // texts without a link
  EXPECT_NE(drafts[3].content.find(R"("location":null)"), std::string::npos);
  // Position 0 of each list is its d tag, so the entries start at 1.
  EXPECT_EQ(drafts[4].tags[1], (std::vector<std::string>{"p", key("m")}));    // members
  EXPECT_EQ(drafts[5].tags[1], (std::vector<std::string>{"p", key("m")}));    // owners
  EXPECT_EQ(drafts[6].tags[1], (std::vector<std::string>{"p", key("w")}));    // workers
  EXPECT_EQ(drafts[7].tags[1],
            (std::vector<std::string>{"a", "30350:" + key("f1") + ":plotAAAAAAAAAAAAAAAAAA"}));
  // The claim list belongs to the claimant's key, not the farm's, and names every farm claimed.
  // That is why f2 is in it although only farm 1 was drafted.
  EXPECT_EQ(drafts[8].pubkey, key("c"));
  EXPECT_EQ(drafts[8].tags,
            (event_state::Tags{{"d", "member_of.farms"}, {"p", key("f1")}, {"p", key("f2")}}));
  EXPECT_EQ(drafts_of("2").back(), drafts[8]);  // the same claim list from either farm
}

TEST_F(ReplicaEventsTest, SyncStatusCountsDistinctKeysAndPendingHashes) {
  // A replica without farms is a valid state with nothing expected, not an error.
  EXPECT_EQ(*fenwold_replica_sync_status(executor()), (sync_state::FenwoldReplicaSyncStatus{0, 0}));
  add_farm("1", farm_d, key("f"));
  add_farm("2", "farmBAAAAAAAAAAAAAAAAA", key("f"));
  add_profile("p", key("f"), "farm");
  add_claim("c1", key("c"), key("f"));
  // Per farm: record and four lists; shared: one profile and one claim list.
  EXPECT_EQ(*fenwold_replica_sync_status(executor()),
            (sync_state::FenwoldReplicaSyncStatus{12, 12}));
  const Drafts drafts = drafts_of("1");
  // Index 0 is the profile of key f, so the farm record is at 1.
  const auto& farm_draft = drafts[1];
  const std::string hash = event_state::event_content_hash(farm_draft.content, farm_draft.tags);
  const auto record = [&](std::string_view tag, std::string_view state_key,
                          const std::string& content_hash) {
    run("INSERT INTO nostr_event_state VALUES (" + q(id(tag)) + ", " + times() + ", " +
        q(state_key) + ", 30340, " + q(key("f")) + ", 'd', " + q(key("e")) + ", 1, " +
        q(content_hash) + ")");
  };
  record("s1", "30340:" + key("f") + ":" + std::string(farm_d), hash);
  record("s2", "30340:" + key("f") + ":farmBAAAAAAAAAAAAAAAAA", hash);  // another farm's content
  record("s3", "30340:nobody:x", hash);                                 // no such draft
  // Only s1 matches in both key and hash, which leaves 12 - 1 = 11 pending. s2 has an expected key
  // but the wrong hash, and s3 changes nothing.
  EXPECT_EQ(*fenwold_replica_sync_status(executor()),
            (sync_state::FenwoldReplicaSyncStatus{12, 11}));
}

// The status selects each farm by its id, so an id that is all white space
// names no farm and the status fails as such a selector does.
TEST_F(ReplicaEventsTest, SyncStatusRefusesAFarmWhoseIdIsBlank) {
  add_farm("1", farm_d, key("1"));
  // Each of these characters takes three bytes in UTF-8, so the blank test must know white space
  // beyond ASCII.
  std::string ideographic_spaces;
  for (int at = 0; at < 36; ++at) {
    ideographic_spaces += "\u3000";
  }
  for (const std::string& blank : {std::string(36, ' '), ideographic_spaces}) {
    // Removes the blank farm of the round before, whose id would otherwise fail the status
    // whatever this round's id does.
    run("DELETE FROM farm WHERE id <> " + q(id("1")));
    run("INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name) VALUES (" + q(blank) +
        ", " + times() + ", 'farmBAAAAAAAAAAAAAAAAA', " + q(key("2")) + ", 'Blank')");
    auto status = fenwold_replica_sync_status(executor());
    ASSERT_FALSE(status.has_value());
    EXPECT_EQ(status.error().message(),
              "replica_sync.selector: farm selector requires id or (d_tag + pubkey)");
  }
}

// The status reads the replica in one pass; its answers must equal the
// per-farm finders' on every farm.
TEST_F(ReplicaEventsTest, OnePassRowsGiveTheSameDraftsAsTheFinders) {
  // Both farms have the pubkey f1, so its profile and its claims are shared between them.
  add_farm("1", farm_d, key("f1"), ", location_primary", ", 'Fen'");
  add_farm("2", "farmBAAAAAAAAAAAAAAAAA", key("f1"));
  add_member("m1", "1", key("m"), "owner");
  add_claim("c1", key("m"), key("f1"));
  add_profile("p1", key("m"), "any");
  add_profile("p2", key("f1"), "individual");
  add_location("a", "", "");
  add_location("b", "", "");
  // Farm 1 has no primary link, so its location is chosen by the smaller id, a. Plot p1 below has
  // a primary link and plot p2 has none, which covers the three ways a location is settled.
  link_farm("l1", "1", "b", "x");
  link_farm("l2", "1", "a", "y");
  add_plot("p1", "1", "plotBAAAAAAAAAAAAAAAAA");
  add_plot("p2", "1", "plotAAAAAAAAAAAAAAAAAA");
  run("INSERT INTO plot_gcs_location VALUES (" + q(id("pl")) + ", " + times() + ", " + q(id("p1")) +
      ", " + q(id("a")) + ", 'primary')");
  run("INSERT INTO plot_tag VALUES (" + q(id("pt")) + ", " + times() + ", " + q(id("p1")) +
      ", 'beds')");
  std::vector<models::farm::Farm> farms;
  for (std::string_view farm : {"1", "2"}) {
    farms.push_back(*select_farm(executor(), {id(farm), std::nullopt, std::nullopt}));
  }
  // One source serves both farms, as in the status, while drafts_of reads each farm afresh.
  auto preloaded = PreloadedRowSource::load(executor(), farms);
  for (std::size_t at = 0; at < farms.size(); ++at) {
    auto in_one_pass = farm_drafts(preloaded, farms[at], std::nullopt);
    ASSERT_TRUE(in_one_pass.has_value()) << in_one_pass.error().message();
    EXPECT_EQ(*in_one_pass, drafts_of(at == 0 ? "1" : "2"));
  }
  // Two farms give 10 drafts; two plots, the profiles of m and f1 and the claim list of m add 5.
  EXPECT_EQ(fenwold_replica_sync_status(executor())->expected_count, 15u);
}

}  // namespace
}  // namespace fenwold_replica_sync
