/*
 * Tests the encoding of farms and plots into tags and content. Small builders supply valid
 * objects, and a test then spoils one or more fields to see which error comes back. Several cases
 * break two fields at once, which fixes the order of the checks and not just their presence. Tag
 * lists are compared whole, so order, repeats and untrimmed text are covered as well.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_events_codec/farm/encode.hpp"
#include "fenwold_events_codec/plot/encode.hpp"

namespace fenwold_events_codec {
namespace {

using error::EventEncodeError;
using fenwold_events::farm::FenwoldFarm;
using fenwold_events::farm::FenwoldFarmLocation;
using fenwold_events::plot::FenwoldPlot;
using fenwold_events::plot::FenwoldPlotLocation;
using fenwold_events::resource_area::FenwoldGcsLocation;

// Two different valid d-tags, so a tag that mixed up the farm's with the plot's would fail the
// comparison.
const std::string farm_d_tag = "Zm9vYmFyYmF6cXV4MTIzNA";
const std::string plot_d_tag = "AAECAwQFBgcICQoLDA0ODw";

// The smallest farm that encodes: d-tag and name are set, and the optional fields stay absent.
FenwoldFarm named_farm() {
  FenwoldFarm farm;
  farm.d_tag = farm_d_tag;
  farm.name = "Fen Farm";
  return farm;
}

FenwoldGcsLocation gcs_with_geohash(std::string geohash) {
  FenwoldGcsLocation gcs;
  gcs.lat = 45.5;
  gcs.lng = -122.5;
  gcs.geohash = std::move(geohash);
  // Point coordinates follow the GeoJSON order, longitude before latitude, the reverse of the lat
  // and lng lines above.
  gcs.point = {"Point", {-122.5, 45.5}};
  gcs.polygon = {"Polygon", {}};
  return gcs;
}

EventEncodeError empty(std::string_view field) {
  return EventEncodeError::EmptyRequiredField{field};
}

EventEncodeError invalid(std::string_view field) {
  return EventEncodeError::InvalidField{field};
}

// Absent optional fields are expected as null in the content, not left out, and they add no tags.
TEST(FarmEncode, MinimalFarmGivesItsDTagAndNullFilledContent) {
  const auto parts = farm::encode::to_wire_parts_with_kind(named_farm(), 30340);
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->kind, 30340u);
  EXPECT_EQ(parts->tags, (wire::TagList{{"d", farm_d_tag}}));
  EXPECT_EQ(
      parts->content,
      R"({"d_tag":"Zm9vYmFyYmF6cXV4MTIzNA","name":"Fen Farm","about":null,)"
      R"("website":null,"picture":null,"banner":null,"location":null,"tags":null})");
}

// The blank farm would fail on d_tag, so getting InvalidKind for 30341 shows that the kind is
// looked at first. With the accepted kind, the same farm does fail on d_tag.
TEST(FarmEncode, KindIsCheckedBeforeTheFarm) {
  FenwoldFarm blank;
  EXPECT_EQ(farm::encode::to_wire_parts_with_kind(blank, 30341).error(),
            EventEncodeError(EventEncodeError::InvalidKind{30341}));
  EXPECT_EQ(farm::encode::to_wire_parts_with_kind(blank, 30340).error(),
            empty("d_tag"));
}

TEST(FarmEncode, ChecksInOrder) {
  struct Case {
    std::string d_tag;
    std::string name;
    EventEncodeError error;
  };
  // The d-tag is judged before the name and is not trimmed, so a valid one with a space on either
  // side is invalid, not empty. The case ending in "B" has the right length but non-zero spare
  // bits.
  const Case cases[] = {
      {"   ", "", empty("d_tag")},
      {"", "Fen", empty("d_tag")},
      {farm_d_tag + " ", "", invalid("d_tag")},
      {" " + farm_d_tag, "Fen", invalid("d_tag")},
      {std::string(21, 'A') + "B", "Fen", invalid("d_tag")},
      {farm_d_tag, " \t", empty("name")},
  };
  for (const Case& c : cases) {
    FenwoldFarm farm;
    farm.d_tag = c.d_tag;
    farm.name = c.name;
    EXPECT_EQ(farm::encode::farm_build_tags(farm).error(), c.error) << c.d_tag;
  }
}

// Blank topics vanish, while "  kale " keeps its spaces and the second "eggs" stays. The geohash
// is treated differently: " c20fb\t" is written trimmed.
TEST(FarmEncode, TopicAndGeohashTags) {
  FenwoldFarm farm = named_farm();
  farm.tags = std::vector<std::string>{"eggs", " ", "  kale ", "eggs", ""};
  farm.location =
      FenwoldFarmLocation{"12 Fen Road", std::nullopt, std::nullopt,
                          std::nullopt, gcs_with_geohash(" c20fb\t")};
  EXPECT_EQ(farm::encode::farm_build_tags(farm).value(),
            (wire::TagList{{"d", farm_d_tag},
                           {"t", "eggs"},
                           {"t", "  kale "},
                           {"t", "eggs"},
                           {"g", "c20fb"}}));

  // With the coordinates gone but the location kept, no geohash tag follows, so the last topic is
  // at the end of the list.
  farm.location->gcs.reset();
  EXPECT_EQ(farm::encode::farm_build_tags(farm).value().back(),
            (wire::Tag{"t", "eggs"}));

  // A present but blank geohash is an error, unlike a blank topic, which is skipped.
  farm.location->gcs = gcs_with_geohash("  ");
  EXPECT_EQ(farm::encode::farm_build_tags(farm).error(),
            empty("location.gcs.geohash"));
}

TEST(FarmEncode, ContentCarriesTheWholeFarm) {
  FenwoldFarm farm = named_farm();
  farm.about = "Eggs";
  farm.tags = std::vector<std::string>{"eggs"};
  EXPECT_EQ(
      farm::encode::to_wire_parts_with_kind(farm, 30340).value().content,
      R"({"d_tag":"Zm9vYmFyYmF6cXV4MTIzNA","name":"Fen Farm","about":"Eggs",)"
      R"("website":null,"picture":null,"banner":null,"location":null,"tags":["eggs"]})");
  // The byte 0xFF cannot occur in UTF-8, so the farm passes its field checks and then fails when
  // the content is serialized.
  farm.about = "\xFF";
  EXPECT_EQ(farm::encode::to_wire_parts_with_kind(farm, 30340).error(),
            EventEncodeError(EventEncodeError::Json{}));
}

// Passes the plot checks as it stands, so an error in a test comes from the change that test
// makes.
FenwoldPlot valid_plot() {
  FenwoldPlot plot;
  plot.d_tag = plot_d_tag;
  plot.farm = {"farm-pubkey", farm_d_tag};
  plot.name = "North field";
  return plot;
}

// The spaces around the pubkey survive in both the "a" and the "p" tag, which shows that the tag
// builder does not trim it. Of the two topics the tab is dropped, and the geohash loses its
// trailing space.
TEST(PlotEncode, AddressAndAuthorBeforeTopicsAndGeohash) {
  FenwoldPlot plot = valid_plot();
  plot.farm.pubkey = " farm-pubkey ";
  plot.tags = std::vector<std::string>{"orchard", "\t"};
  plot.location = FenwoldPlotLocation{std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, gcs_with_geohash("c20fb ")};
  EXPECT_EQ(plot::encode::plot_build_tags(plot).value(),
            (wire::TagList{{"d", plot_d_tag},
                           {"a", "30340: farm-pubkey :" + farm_d_tag},
                           {"p", " farm-pubkey "},
                           {"t", "orchard"},
                           {"g", "c20fb"}}));
  // Without topics and location, the three identifying tags are the whole list.
  EXPECT_EQ(plot::encode::plot_build_tags(valid_plot()).value(),
            (wire::TagList{{"d", plot_d_tag},
                           {"a", "30340:farm-pubkey:" + farm_d_tag},
                           {"p", "farm-pubkey"}}));
}

TEST(PlotEncode, ChecksInOrder) {
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing; farm_d_tag is a
    // namespace-level constant and needs no capture.
    void (*change)(FenwoldPlot&);
    EventEncodeError error;
  };
  // Where a case spoils two fields, the error must name the earlier one. The blank geohash comes
  // last, as it is refused while its tag is being written, after the field checks have passed.
  const Case cases[] = {
      {[](FenwoldPlot& p) {
         p.d_tag = " ";
         p.name = "";
       },
       empty("d_tag")},
      {[](FenwoldPlot& p) {
         // One extra character makes 23, so the text is not blank but breaks the exact length.
         p.d_tag += "A";
         p.name = "";
       },
       invalid("d_tag")},
      {[](FenwoldPlot& p) {
         p.name = "  ";
         p.farm.pubkey = "";
       },
       empty("name")},
      {[](FenwoldPlot& p) {
         p.farm.pubkey = "\n";
         p.farm.d_tag = "";
       },
       empty("farm.pubkey")},
      {[](FenwoldPlot& p) { p.farm.d_tag = " "; }, empty("farm.d_tag")},
      {[](FenwoldPlot& p) { p.farm.d_tag = " " + farm_d_tag; },
       invalid("farm.d_tag")},
      {[](FenwoldPlot& p) {
         p.location =
             FenwoldPlotLocation{std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt, gcs_with_geohash("")};
       },
       empty("location.gcs.geohash")},
  };
  for (const Case& c : cases) {
    // A fresh plot per case keeps one change from leaking into the next.
    FenwoldPlot plot = valid_plot();
    c.change(plot);
    EXPECT_EQ(plot::encode::plot_build_tags(plot).error(), c.error)
        << c.error.message();
  }
}

// Unlike the tag builder, plot_address accepts outer white space and removes it, so the address
// holds the bare author and d-tag. Text that is blank after trimming is still refused, under names
// starting with "plot.".
TEST(PlotEncode, AddressIsBuiltFromTrimmedTexts) {
  EXPECT_EQ(
      plot::encode::plot_address(" author ", "\t" + plot_d_tag + " ").value(),
      "30350:author:" + plot_d_tag);
  struct Case {
    std::string author;
    std::string d_tag;
    EventEncodeError error;
  };
  // The first case has both texts blank and expects the author's error, so the author is checked
  // before the d-tag.
  const Case cases[] = {
      {" ", "", empty("plot.author_pubkey")},
      {"author", " ", empty("plot.d_tag")},
      {"author", "not-a-d-tag", invalid("plot.d_tag")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plot::encode::plot_address(c.author, c.d_tag).error(), c.error)
        << c.error.message();
  }
}

}  // namespace
}  // namespace fenwold_events_codec
