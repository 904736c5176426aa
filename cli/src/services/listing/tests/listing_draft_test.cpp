/*
 * Checks how a listing draft travels between its in-memory form and its TOML text, and between
 * that text and a file. One sample value and its exact rendering sit at the top, and most tests
 * change one of the two slightly and look at the outcome. The document tests cover layout,
 * optional lines, accepted spellings and the wording and position of parse errors. The file tests
 * use a temporary folder to pin down which failures count as I/O, when an existing path is
 * refused, and what stays on disk when a rewrite fails.
 */
#include "services/listing/draft_document.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"

namespace fenwold::services::listing {
namespace {

using platform::fs::testing::TempFolder;

// Must stay the exact counterpart of full_draft_text, since tests compare the two in both
// directions. The city is present but empty, which is different from absent: it is rendered as
// `city = ""` and has to come back that way.
ListingDraftDocument full_draft() {
  return {.version = 1,
          .kind = "listing_draft_v1",
          .listing = {"AAAAAAAAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBBBBBBBA", "ab12"},
          .product = {"eggs", "Eggs", "Eggs", "Fresh eggs"},
          .primary_bin = {"bin-1", "12", "each", "4.50", "USD", "12", "each", "dozen"},
          .inventory = {"25"},
          .availability = {"window", "active", 10, 20},
          .delivery = {"pickup"},
          .location = {"Springfield", "", "OR", "US"}};
}

constexpr std::string_view full_draft_text =
    "# fenwold listing draft v1\n"
    "# this scaffold applies selected farm defaults and provided product inputs when available\n"
    "# review any remaining empty fields, then run `fenwold listing validate <file>`\n"
    "\n"
    "version = 1\n"
    "kind = \"listing_draft_v1\"\n"
    "\n"
    "[listing]\n"
    "d_tag = \"AAAAAAAAAAAAAAAAAAAAAA\"\n"
    "farm_d_tag = \"BBBBBBBBBBBBBBBBBBBBBA\"\n"
    "seller_pubkey = \"ab12\"\n"
    "\n"
    "[product]\n"
    "key = \"eggs\"\n"
    "title = \"Eggs\"\n"
    "category = \"Eggs\"\n"
    "summary = \"Fresh eggs\"\n"
    "\n"
    "[primary_bin]\n"
    "bin_id = \"bin-1\"\n"
    "quantity_amount = \"12\"\n"
    "quantity_unit = \"each\"\n"
    "price_amount = \"4.50\"\n"
    "price_currency = \"USD\"\n"
    "price_per_amount = \"12\"\n"
    "price_per_unit = \"each\"\n"
    "label = \"dozen\"\n"
    "\n"
    "[inventory]\n"
    "available = \"25\"\n"
    "\n"
    "[availability]\n"
    "kind = \"window\"\n"
    "status = \"active\"\n"
    "start = 10\n"
    "end = 20\n"
    "\n"
    "[delivery]\n"
    "method = \"pickup\"\n"
    "\n"
    "[location]\n"
    "primary = \"Springfield\"\n"
    "city = \"\"\n"
    "region = \"OR\"\n"
    "country = \"US\"\n";

TEST(ListingDraftDocument, IsWrittenInTheFixedLayoutAndReadsBack) {
  const auto text = render_listing_draft(full_draft());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, full_draft_text);
  EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 45);
  EXPECT_EQ(parse_listing_draft(*text).value(), full_draft());
}

// The label is a plain string, so empty means absent, while the city is an optional that has to be
// reset to lose its line. Reading the shortened text back must give an equal draft, so an absent
// line and an unset field have to mean the same thing.
TEST(ListingDraftDocument, EmptyOptionalsLeaveTheirLinesOut) {
  ListingDraftDocument draft = full_draft();
  draft.primary_bin.label.clear();
  draft.availability = {};
  draft.location.city.reset();
  const std::string text = render_listing_draft(draft).value();
  EXPECT_EQ(text.find("label ="), std::string::npos);
  // The header stays even with no keys under it, because the reader treats a draft without an
  // `[availability]` table as an error.
  EXPECT_NE(text.find("[availability]\n\n[delivery]\n"), std::string::npos);
  EXPECT_EQ(text.find("city ="), std::string::npos);
  EXPECT_EQ(parse_listing_draft(text).value(), draft);
}

TEST(ListingDraftDocument, HandWrittenFormsReadAsTheSameDraft) {
  // Uses an inline table, dotted keys and a different key order, none of which the renderer
  // produces. The dotted `product.` keys have to come before the first `[header]`, since TOML
  // would otherwise place them inside that table.
  const std::string text =
      "# my notes\nkind = \"listing_draft_v1\"\nversion = 1\n"
      "listing = { d_tag = \"AAAAAAAAAAAAAAAAAAAAAA\", farm_d_tag = \"BBBBBBBBBBBBBBBBBBBBBA\", "
      "seller_pubkey = \"ab12\" }\n"
      "product.key = \"eggs\"\nproduct.title = \"Eggs\"\nproduct.category = \"Eggs\"\n"
      "product.summary = \"Fresh eggs\"\n"
      "[primary_bin]\nlabel = \"dozen\"\nbin_id = \"bin-1\"\nquantity_amount = \"12\"\n"
      "quantity_unit = \"each\"\nprice_amount = \"4.50\"\nprice_currency = \"USD\"\n"
      "price_per_amount = \"12\"\nprice_per_unit = \"each\"\n"
      "[inventory]\navailable = \"25\"\n"
      "[availability]\nkind = \"window\"\nstatus = \"active\"\nstart = 10\nend = 20\n"
      "[delivery]\nmethod = \"pickup\"\n"
      "[location]\nprimary = \"Springfield\"\ncity = \"\"\nregion = \"OR\"\ncountry = \"US\"\n";
  EXPECT_EQ(parse_listing_draft(text).value(), full_draft());
}

// The report's first line and message line for each broken rule.
TEST(ListingDraftDocument, ReadingRulesNameTheFaultAndItsPlace) {
  const std::string valid(full_draft_text);
  // Swaps the first occurrence of a snippet in the valid text. A snippet that is not there makes
  // find return npos and replace throw std::out_of_range, so a stale case fails loudly instead of
  // testing the unchanged draft.
  auto replaced = [&](std::string_view from, std::string_view to) {
    std::string text = valid;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    std::string text;
    std::string first_line;
    std::string reason;
  };
  const Case cases[] = {
      {replaced("version = 1\n", ""), "TOML parse error at line 1, column 1",
       "missing field `version`"},
      {replaced("version = 1", "version = \"1\""), "TOML parse error at line 5, column 11",
       "invalid type: string \"1\", expected u32"},
      {replaced("version = 1", "version = 1.5"), "TOML parse error at line 5, column 11",
       "invalid type: floating point `1.5`, expected u32"},
      {replaced("version = 1", "version = -1"), "TOML parse error at line 5, column 11",
       "invalid value: integer `-1`, expected u32"},
      {replaced("version = 1", "version = 4294967296"), "TOML parse error at line 5, column 11",
       "invalid value: integer `4294967296`, expected u32"},
      {replaced("start = 10", "start = -1"), "TOML parse error at line 35, column 9",
       "invalid value: integer `-1`, expected u64"},
      {replaced("title = \"Eggs\"", "title = 5"), "TOML parse error at line 15, column 9",
       "invalid type: integer `5`, expected a string"},
      {replaced("summary = \"Fresh eggs\"\n", ""), "TOML parse error at line 13, column 1",
       "missing field `summary`"},
      {replaced("title = \"Eggs\"", "title = \"Eggs\"\ncolour = \"brown\""),
       "TOML parse error at line 16, column 1",
       "unknown field `colour`, expected one of `key`, `title`, `category`, `summary`"},
      {replaced("available = \"25\"", "available = \"25\"\nreserved = \"2\""),
       "TOML parse error at line 31, column 1", "unknown field `reserved`, expected `available`"},
      {valid + "\n[extra]\nnote = \"x\"\n", "TOML parse error at line 47, column 2",
       "unknown field `extra`, expected one of `version`, `kind`, `listing`, `product`, "
       "`primary_bin`, `inventory`, `availability`, `delivery`, `location`"},
      {"version = 1\nkind = \"k\"\nlisting = \"x\"\n", "TOML parse error at line 3, column 11",
       "invalid type: string \"x\", expected struct ListingDraftMeta"},
      {replaced("\n[availability]\nkind = \"window\"\nstatus = \"active\"\nstart = 10\nend = 20\n",
                ""),
       "TOML parse error at line 1, column 1", "missing field `availability`"},
  };
  for (const Case& item : cases) {
    const auto read = parse_listing_draft(item.text);
    ASSERT_FALSE(read) << item.reason;
    const std::string report = read.error().message();
    EXPECT_EQ(report.substr(0, report.find('\n')), item.first_line) << item.reason;
    // Only the first and last lines of the report are fixed here; the excerpt between them is left
    // to the huge-line test.
    EXPECT_TRUE(report.ends_with("\n" + item.reason + "\n")) << report;
  }
}

// Reading checks types, not meaning: another version number, a kind with surrounding spaces and a
// start of zero all come through unchanged. A caller that cares about version or kind has to check
// them itself.
TEST(ListingDraftDocument, ValuesAreReadAsTheyAreAndAnyVersionOrKindPasses) {
  std::string text(full_draft_text);
  // The counts 11, 25 and 10 are the lengths of the snippets being replaced and must change along
  // with them.
  text.replace(text.find("version = 1"), 11, "version = 2");
  text.replace(text.find("kind = \"listing_draft_v1\""), 25, "kind = \" Other \"");
  text.replace(text.find("start = 10"), 10, "start = 0");
  const ListingDraftDocument draft = parse_listing_draft(text).value();
  EXPECT_EQ(draft.version, 2u);
  EXPECT_EQ(draft.kind, " Other ");
  EXPECT_EQ(draft.availability.start, 0u);
}

TEST(ListingDraftFile, ReadFailuresAreIoAndParseFailuresNameThePath) {
  const TempFolder folder;
  const auto missing = read_listing_draft(folder.path() / "none.toml");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind(), error::RuntimeError::Kind::Io);

  const auto broken_path = folder.path() / "broken.toml";
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // it is read.
  std::ofstream(broken_path) << "version = \n";
  const auto broken = read_listing_draft(broken_path);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind(), error::RuntimeError::Kind::Message);
  // rfind with position 0 can match only at the start, so a result of 0 means the message begins
  // with this prefix. The path must come before the TOML report.
  EXPECT_EQ(broken.error().message().rfind("failed to parse listing draft " + broken_path.string() +
                                               ": TOML parse error at line 1",
                                           0),
            0u);
}

// A draft on one huge line is refused in a message of a few hundred bytes
// that still shows the line, the column and the mark.
TEST(ListingDraftFile, TheReportOnAHugeOneLineDraftStaysShort) {
  const TempFolder folder;
  const auto path = folder.path() / "huge.toml";
  // Puts the faulty key behind 2^20 filler characters. With 21 characters before the filler and 21
  // between it and `bogus`, the key starts at offset 1048618, which is column 1048619. The draft
  // also lacks required fields, yet the unknown key is what must be reported.
  const std::string line =
      "listing = { d_tag = \"" + std::string(1 << 20, 'd') + "\", farm_d_tag = \"f\", bogus = 1 }";
  std::ofstream(path) << line;
  const auto read = read_listing_draft(path);
  ASSERT_FALSE(read);
  const std::string message = read.error().message();
  // A failing message could be over a megabyte, so only its first 2048 bytes are printed.
  EXPECT_LT(message.size(), 1024u) << message.substr(0, 2048);
  const std::size_t column = line.find("bogus") + 1;
  EXPECT_NE(message.find(": TOML parse error at line 1, column " + std::to_string(column) + "\n"),
            std::string::npos)
      << message;
  // The ellipsis stands for the cut-off start of the line, while the reported column still counts
  // from the real start.
  EXPECT_NE(message.find("\n1 | …" + std::string(40, 'd')), std::string::npos) << message;
  // Both gutters are three characters wide, so the 111 spaces are one separator and 110 columns of
  // excerpt before `bogus`, whose five letters get five carets.
  EXPECT_NE(message.find("bogus = 1 }\n  |" + std::string(111, ' ') + "^^^^^\n"),
            std::string::npos)
      << message;
  EXPECT_TRUE(message.ends_with("\nunknown field `bogus`, expected one of `d_tag`, "
                                "`farm_d_tag`, `seller_pubkey`\n"))
      << message;
}

TEST(ListingDraftFile, ANewDraftNeverReplacesWhatIsThere) {
  const TempFolder folder;
  const auto nested = folder.path() / "a" / "b" / "draft.toml";
  // Neither `a` nor `a/b` exists yet, so this also requires the writer to create missing parent
  // folders.
  ASSERT_TRUE(write_listing_draft(nested, full_draft(), false));
  EXPECT_EQ(platform::fs::read_file(nested).value(), full_draft_text);

  const auto file = folder.path() / "taken.toml";
  std::ofstream(file) << "mine";
  const auto dangling = folder.path() / "dangling.toml";
  std::filesystem::create_symlink(folder.path() / "nowhere.toml", dangling);
  const auto directory = folder.path() / "dir.toml";
  std::filesystem::create_directory(directory);
  // With the last argument false, whatever occupies the name counts as taken: a file, a link to
  // nothing, a folder, or the draft written above. The dangling link is the subtle one, because an
  // existence check that follows links would call that name free.
  for (const auto& taken : {file, dangling, directory, nested}) {
    const auto written = write_listing_draft(taken, full_draft(), false);
    ASSERT_FALSE(written) << taken;
    EXPECT_EQ(written.error().message(),
              "listing draft output " + taken.string() + " already exists");
  }
  EXPECT_EQ(platform::fs::read_file(file).value(), "mine");
  // Writing through the dangling link would have created its target, so the target must still be
  // absent.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "nowhere.toml"));

  const auto under_taken = folder.path() / "missing" / "x.toml";
  // The parent is itself a link to nothing, so no folder can be used there and the write has to
  // fail. Which error it gives is left open.
  std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "missing");
  EXPECT_FALSE(write_listing_draft(under_taken, full_draft(), false));
}

TEST(ListingDraftFile, ARewriteReplacesTheWholeFileAndKeepsItsMode) {
  const TempFolder folder;
  const auto path = folder.path() / "draft.toml";
  // The comment line marks the old content: a rewrite renders from the draft alone, so
  // hand-written notes in the file are lost.
  std::ofstream(path) << "# my comment\n" << full_draft_text;
  std::filesystem::permissions(path, std::filesystem::perms(0600));
  ListingDraftDocument changed = full_draft();
  changed.inventory.available = "40";
  ASSERT_TRUE(write_listing_draft(path, changed, true));
  const std::string text = platform::fs::read_file(path).value();
  EXPECT_EQ(text.find("# my comment"), std::string::npos);
  EXPECT_EQ(parse_listing_draft(text).value(), changed);
  // 0600 is narrower than the usual default for new files, so a replacement that did not carry the
  // mode over would show up here.
  EXPECT_EQ(platform::fs::testing::permissions_of(path), 0600u);

  const auto gone = folder.path() / "gone.toml";
  // Replacing does not require an old file; a path with nothing at it is simply written.
  EXPECT_TRUE(write_listing_draft(gone, changed, true));
  const auto directory = folder.path() / "dir.toml";
  std::filesystem::create_directory(directory);
  const auto onto_directory = write_listing_draft(directory, changed, true);
  ASSERT_FALSE(onto_directory);
  EXPECT_EQ(onto_directory.error().kind(), error::RuntimeError::Kind::Io);
}

// A rewrite cut short part-way (here by a file size limit, which binds
// root as well) leaves the old draft whole and no temporary file beside it:
// the new text is never written over the draft in place.
TEST(ListingDraftFile, ARewriteCutShortLeavesTheDraftWhole) {
  const TempFolder folder;
  const auto path = folder.path() / "draft.toml";
  std::ofstream(path) << full_draft_text;
  ListingDraftDocument changed = full_draft();
  changed.inventory.available = "40";

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Sixty-four bytes is far less than the rendered draft, so the write must stop part-way. Only
  // the soft limit is lowered; the hard limit keeps its value so that the soft one can be raised
  // again without privileges.
  const rlimit small{.rlim_cur = 64, .rlim_max = saved.rlim_max};
  // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
  // the write fails with an error code instead, so this has to come before the limit is set.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit applies to the whole process, so it is lifted straight after this call, before any
  // assertion can return early or other output reaches a file.
  const auto written = write_listing_draft(path, changed, true);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous_handler);

  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind(), error::RuntimeError::Kind::Io);
  EXPECT_EQ(platform::fs::read_file(path).value(), full_draft_text);
  // The draft must be the only entry left, which shows that the partial temporary file was
  // removed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// A rewrite that cannot finish leaves the old draft whole: the new text is
// never written over it in place.
TEST(ListingDraftFile, AFailedRewriteLeavesTheDraftWhole) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const TempFolder folder;
  const auto drafts = folder.path() / "drafts";
  std::filesystem::create_directory(drafts);
  const auto path = drafts / "draft.toml";
  std::ofstream(path) << full_draft_text;
  // Without write permission on the folder no new file can be created or renamed in it, though the
  // draft itself stays writable. A writer that overwrote in place would succeed here and fail the
  // test.
  std::filesystem::permissions(drafts, std::filesystem::perms(0555));
  ListingDraftDocument changed = full_draft();
  changed.inventory.available = "40";
  const auto written = write_listing_draft(path, changed, true);
  // Permissions come back before the assertions, so that an early return does not leave a folder
  // whose contents cannot be deleted.
  std::filesystem::permissions(drafts, std::filesystem::perms(0755));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind(), error::RuntimeError::Kind::Io);
  EXPECT_EQ(platform::fs::read_file(path).value(), full_draft_text);
}

}  // namespace
}  // namespace fenwold::services::listing
