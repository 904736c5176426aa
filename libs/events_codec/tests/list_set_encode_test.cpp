/*
 * Checks how a list set becomes wire tags and how the farm helpers build such sets. The encoder
 * tests pass hand-made sets through the kind check, the identifier check and the entry checks, in
 * that order, and compare whole tag lists or the first error. The helper tests compare built sets,
 * and the last test hands built sets to the encoder, so both halves are held to the same
 * identifier rules. The helpers trim keys, whereas the encoder writes texts as it finds them.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_events_codec/farm/list_sets.hpp"
#include "fenwold_events_codec/list_set/encode.hpp"

namespace fenwold_events_codec {
namespace {

using error::EventEncodeError;
using fenwold_events::list::FenwoldListEntry;
using fenwold_events::list_set::FenwoldListSet;

// Both texts have the 22 characters of a valid d tag; one test adds a character to the first to
// spoil it.
const std::string farm_d_tag = "Zm9vYmFyYmF6cXV4MTIzNA";
const std::string plot_d_tag = "AAECAwQFBgcICQoLDA0ODw";

EventEncodeError empty(std::string_view field) {
  return EventEncodeError::EmptyRequiredField{field};
}

EventEncodeError invalid(std::string_view field) {
  return EventEncodeError::InvalidField{field};
}

FenwoldListSet list_set_with_id(std::string d_tag) {
  FenwoldListSet list_set;
  list_set.d_tag = std::move(d_tag);
  return list_set;
}

TEST(ListSetEncode, TagsInOrderWithUntrimmedTexts) {
  FenwoldListSet list_set = list_set_with_id("farm:" + farm_d_tag + ": plots");
  list_set.content = " kept {verbatim} ";
  list_set.title = " Plots ";
  // A blank description gives no tag at all, while the title keeps the blanks around it.
  list_set.description = "  ";
  list_set.image = "https://fen.example/p.png";
  // Each entry becomes its tag name followed by its values. The empty last value of the first
  // entry stays, because only the first value of an entry must hold text.
  list_set.entries = {
      {"a", {"30350:pk:" + plot_d_tag, " wss://relay.example", ""}},
      {"p", {" pk "}}};
  const auto parts = list_set::encode::to_wire_parts_with_kind(list_set, 30001);
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->kind, 30001u);
  EXPECT_EQ(parts->content, " kept {verbatim} ");
  EXPECT_EQ(parts->tags, (wire::TagList{{"d", "farm:" + farm_d_tag + ": plots"},
                                        {"title", " Plots "},
                                        {"image", "https://fen.example/p.png"},
                                        {"a", "30350:pk:" + plot_d_tag,
                                         " wss://relay.example", ""},
                                        {"p", " pk "}}));
}

TEST(ListSetEncode, OnlyTheFifteenListSetKinds) {
  const FenwoldListSet list_set = list_set_with_id("member_of.farms");
  for (std::uint32_t kind : {30000u, 30001u, 30007u, 30015u, 30030u, 30063u,
                             30267u, 31924u, 39089u, 39092u}) {
    EXPECT_TRUE(
        list_set::encode::to_wire_parts_with_kind(list_set, kind).has_value())
        << kind;
  }
  // The d tag is blank here as well, so getting InvalidKind shows that the kind is tested before
  // the identifier.
  for (std::uint32_t kind : {0u, 29999u, 30008u, 30402u, 39093u}) {
    EXPECT_EQ(
        list_set::encode::to_wire_parts_with_kind(list_set_with_id(""), kind)
            .error(),
        EventEncodeError(EventEncodeError::InvalidKind{kind}));
  }
}

TEST(ListSetEncode, ChecksIdentifierThenEachEntryInTurn) {
  struct Case {
    std::string d_tag;
    std::vector<FenwoldListEntry> entries;
    EventEncodeError error;
  };
  // The first row breaks both the d tag and an entry, and the d tag is reported. In the row with
  // two bad entries the error is entry.values from the first, so one entry is checked in full
  // before the next is looked at.
  const Case cases[] = {
      {" ", {{"", {}}}, empty("d_tag")},
      {"farm:" + farm_d_tag, {}, invalid("d_tag")},
      {"farm:" + farm_d_tag + ": ", {}, invalid("d_tag")},
      {"coop::plots", {}, invalid("d_tag")},
      {"members", {{"p", {"a"}}, {" ", {"b"}}}, empty("entry.tag")},
      {"members", {{"p", {}}, {"", {}}}, empty("entry.values")},
      {"members", {{"p", {" ", "word"}}}, empty("entry.values")},
  };
  for (const Case& c : cases) {
    FenwoldListSet list_set = list_set_with_id(c.d_tag);
    list_set.entries = c.entries;
    EXPECT_EQ(list_set::encode::list_set_build_tags(list_set).error(), c.error)
        << c.d_tag;
  }
  // The capital F keeps this identifier out of the scoped form, so it needs no d tag inside. The
  // blank second value passes because "word" comes first.
  FenwoldListSet later_blank = list_set_with_id("Farm:anything");
  later_blank.entries = {{"p", {"word", " "}}};
  EXPECT_EQ(list_set::encode::list_set_build_tags(later_blank).value(),
            (wire::TagList{{"d", "Farm:anything"}, {"p", "word", " "}}));
}

TEST(FarmListSets, IdentifierTrimsTheDTagAndKeepsTheSuffix) {
  // The farm id loses the blank and the tab around it, but the suffix keeps its blanks and its
  // inner colon.
  EXPECT_EQ(farm::list_sets::farm_list_set_id(" " + farm_d_tag + "\t", " x:y ")
                .value(),
            "farm:" + farm_d_tag + ": x:y ");
  EXPECT_EQ(farm::list_sets::farm_list_set_id("  ", "members").error(),
            empty("farm_id"));
  EXPECT_EQ(
      farm::list_sets::farm_list_set_id(farm_d_tag + "A", "members").error(),
      invalid("farm_id"));
}

TEST(FarmListSets, EntriesAreTrimmedPublicKeys) {
  EXPECT_EQ(farm::list_sets::list_entries({" pk1 ", "pk2"}).value(),
            (std::vector<FenwoldListEntry>{{"p", {"pk1"}}, {"p", {"pk2"}}}));
  EXPECT_TRUE(farm::list_sets::list_entries({}).value().empty());
  // One blank key fails the whole call, even after a good one.
  EXPECT_EQ(farm::list_sets::list_entries({"pk1", "\t"}).error(),
            empty("entry.values"));
}

TEST(FarmListSets, MemberSetsByRole) {
  struct Case {
    // The three builders share one signature, so the type of one serves as the pointer type for
    // all.
    decltype(&farm::list_sets::farm_members_list_set) build;
    std::string suffix;
  };
  const Case cases[] = {
      {&farm::list_sets::farm_members_list_set, "members"},
      {&farm::list_sets::farm_owners_list_set, "members.owners"},
      {&farm::list_sets::farm_workers_list_set, "members.workers"}};
  for (const Case& c : cases) {
    const auto list_set = c.build(farm_d_tag, {" pk1", "pk2 "});
    ASSERT_TRUE(list_set.has_value()) << c.suffix;
    FenwoldListSet expected =
        list_set_with_id("farm:" + farm_d_tag + ":" + c.suffix);
    expected.entries = {{"p", {"pk1"}}, {"p", {"pk2"}}};
    EXPECT_EQ(*list_set, expected);
    // Both arguments are wrong and the farm id is reported; the blank member shows up only once
    // the farm id is good.
    EXPECT_EQ(c.build("bad", {" "}).error(), invalid("farm_id")) << c.suffix;
    EXPECT_EQ(c.build(farm_d_tag, {" "}).error(), empty("entry.values"))
        << c.suffix;
  }
}

TEST(FarmListSets, PlotsSetChecksPlotsBeforeTheFarm) {
  const auto plots =
      farm::list_sets::farm_plots_list_set(farm_d_tag, " pk ", {plot_d_tag});
  ASSERT_TRUE(plots.has_value());
  FenwoldListSet expected = list_set_with_id("farm:" + farm_d_tag + ":plots");
  expected.entries = {{"a", {"30350:pk:" + plot_d_tag}}};
  EXPECT_EQ(*plots, expected);
  // Having no plots is allowed and leaves a set with its d tag alone.
  EXPECT_EQ(farm::list_sets::farm_plots_list_set(farm_d_tag, "pk", {}).value(),
            list_set_with_id("farm:" + farm_d_tag + ":plots"));
  // Farm id and plot are both bad and the plot is reported, the reverse of the member sets, where
  // the farm id comes first.
  EXPECT_EQ(
      farm::list_sets::farm_plots_list_set("bad", "pk", {"also bad"}).error(),
      invalid("plot.d_tag"));
  EXPECT_EQ(
      farm::list_sets::farm_plots_list_set("bad", "pk", {plot_d_tag}).error(),
      invalid("farm_id"));
  EXPECT_EQ(farm::list_sets::farm_plots_list_set(farm_d_tag, " ", {plot_d_tag})
                .error(),
            empty("plot.author_pubkey"));
}

TEST(FarmListSets, MemberOfFarmsEncodesAsAListSet) {
  // An empty list of farms still encodes, with the d tag as its only tag and empty content.
  const auto empty_set = farm::list_sets::member_of_farms_list_set({});
  ASSERT_TRUE(empty_set.has_value());
  EXPECT_EQ(
      list_set::encode::to_wire_parts_with_kind(*empty_set, 30001).value(),
      (wire::WireEventParts{30001, "", {{"d", "member_of.farms"}}}));
  const auto members = farm::list_sets::member_of_farms_list_set({"pk1 "});
  EXPECT_EQ(list_set::encode::to_wire_parts_with_kind(members.value(), 30001)
                .value()
                .tags,
            (wire::TagList{{"d", "member_of.farms"}, {"p", "pk1"}}));
  const auto farm_members =
      farm::list_sets::farm_members_list_set(farm_d_tag, {"pk1"}).value();
  EXPECT_TRUE(list_set::encode::to_wire_parts_with_kind(farm_members, 30000)
                  .has_value());
}

}  // namespace
}  // namespace fenwold_events_codec
