/*
 * Pins the TOML text of an order draft, its trip to disk and back, the lookup of draft files by
 * name, and the shape of order ids. Documents are built in memory, then rendered with render_draft
 * or passed through save_draft and load_draft in a fresh temporary folder. Malformed input
 * bypasses save_draft: write_text puts the raw bytes where load_draft will look. Layout tests
 * compare whole texts, so a reordered key or an extra blank line fails them.
 */
#include "commands/order/order_draft.hpp"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "commands/order/order_id.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold_events_codec/d_tag.hpp"

namespace fenwold::commands::order {
namespace {

using platform::fs::testing::TempFolder;

const std::string header(draft_header);

// The stream is a temporary, so the file is flushed and closed when the statement ends, before the
// caller loads it.
void write_text(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The quotes inside the second bin id force escaping. Version and kind stay unset, so their
// expected values come from the document's own defaults.
OrderDraftDocument full_document() {
  OrderDraftDocument document;
  document.buyer_account_id = std::string(64, 'b');
  document.listing_lookup = "eggs";
  document.order = {.order_id = "ord_AAAAAAAAAAAAAAAAAAAAAA",
                    .listing_addr = "30402:seller:AAAAAAAAAAAAAAAAAAAAAA",
                    .buyer_pubkey = std::string(64, 'b'),
                    .seller_pubkey = "seller",
                    .items = {{"dozen", 2}, {"half \"dozen\"", 1}}};
  document.submission = OrderDraftSubmission{.job_id = "job-1",
                                             .state = "published",
                                             .command = "order.submit",
                                             .submitted_at_unix = 1700000000};
  return document;
}

// Root keys have to precede the tables: in TOML a key written after [order] belongs to that table,
// so a listing_lookup placed lower would no longer be a root key.
TEST(OrderDraftLayout, IsTheHeaderThenRootKeysThenTheTablesInOrder) {
  auto text = render_draft(full_document());
  ASSERT_TRUE(text) << text.error().message();
  EXPECT_EQ(*text, header +
                       "version = 1\n"
                       "kind = \"order_draft_v1\"\n"
                       "listing_lookup = \"eggs\"\n"
                       "buyer_account_id = \"" + std::string(64, 'b') + "\"\n"
                       "\n[order]\n"
                       "order_id = \"ord_AAAAAAAAAAAAAAAAAAAAAA\"\n"
                       "listing_addr = \"30402:seller:AAAAAAAAAAAAAAAAAAAAAA\"\n"
                       "buyer_pubkey = \"" + std::string(64, 'b') + "\"\n"
                       "seller_pubkey = \"seller\"\n"
                       "\n[[order.items]]\nbin_id = \"dozen\"\nbin_count = 2\n"
                       "\n[[order.items]]\nbin_id = \"half \\\"dozen\\\"\"\nbin_count = 1\n"
                       "\n[submission]\njob_id = \"job-1\"\nstate = \"published\"\n"
                       "command = \"order.submit\"\nsubmitted_at_unix = 1700000000\n");
}

TEST(OrderDraftLayout, LeavesOutEmptyTextsAndListsAndReadsThemBack) {
  TempFolder folder;
  OrderDraftDocument document;
  document.order.order_id = "ord_x";
  // An optional holding an empty text differs from an unset one: this key is written as "", while
  // the plain empty texts and the empty item list of the order produce no line.
  document.listing_lookup = "";
  const auto path = folder.path() / "d.toml";
  ASSERT_TRUE(save_draft(path, document));
  EXPECT_EQ(*platform::fs::read_file(path),
            header + "version = 1\nkind = \"order_draft_v1\"\nlisting_lookup = \"\"\n"
                     "\n[order]\norder_id = \"ord_x\"\n");
  auto loaded = load_draft(path);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded->document.listing_lookup, std::optional<std::string>(""));
  EXPECT_TRUE(loaded->document.order.items.empty());
  EXPECT_EQ(loaded->document.order.listing_addr, "");
  EXPECT_EQ(loaded->path, path);
  // No key in the text carries this time, so load_draft has to supply it itself.
  EXPECT_GT(loaded->updated_at_unix, 0u);
}

TEST(OrderDraftLayout, RoundTripsEveryField) {
  TempFolder folder;
  // The nested folder does not exist yet, so save_draft must create it before it can write.
  const auto path = folder.path() / "nested" / "d.toml";
  ASSERT_TRUE(save_draft(path, full_document()));
  auto loaded = load_draft(path);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*render_draft(loaded->document), *render_draft(full_document()));
}

TEST(OrderDraftSave, ARewriteKeepsTheModeTheBuyerGaveTheDraft) {
  TempFolder folder;
  const auto path = folder.path() / "d.toml";
  OrderDraftDocument document;
  document.order.order_id = "ord_x";
  ASSERT_TRUE(save_draft(path, document));
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  document.submission = OrderDraftSubmission{.job_id = "job-1"};
  ASSERT_TRUE(save_draft(path, document));
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask drops the file type bits that st_mode also carries and keeps the permission, set-id
  // and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST(OrderDraftLayout, ASubmissionTimeBeyondTheSignedRangeIsARenderRefusal) {
  OrderDraftDocument document = full_document();
  // 2^63 is 9223372036854775808, one more than the largest signed 64-bit integer. It fits the
  // field but not a TOML integer, so rendering must fail instead of writing a wrong number.
  document.submission->submitted_at_unix = std::uint64_t{1} << 63;
  auto text = render_draft(document);
  ASSERT_FALSE(text);
  EXPECT_TRUE(text.error().message().starts_with("render order draft: ")) << text.error().message();
}

TEST(OrderDraftReading, RefusesWhatTheRecordsDoNotDeclare) {
  struct Case {
    std::string name;
    std::string body;
    std::string expected;  // part of the message after the path
  };
  const std::string root = "version = 1\nkind = \"order_draft_v1\"\n";
  // The version case uses 2^32, one past the largest unsigned 32-bit value. The last case expects
  // an empty text, which find matches at position 0, so it checks just the failure and the prefix.
  const std::vector<Case> cases{
      {"root key", root + "note = \"x\"\n[order]\norder_id = \"o\"\n",
       "unknown field `note`, expected one of `version`, `kind`, `order`, `listing_lookup`, "
       "`buyer_account_id`, `submission`"},
      {"order key", root + "[order]\norder_id = \"o\"\nnote = 1\n",
       "unknown field `note`, expected one of `order_id`, `listing_addr`, `buyer_pubkey`, "
       "`seller_pubkey`, `items`"},
      {"item key",
       root + "[order]\norder_id = \"o\"\n[[order.items]]\nbin_id = \"a\"\nbin_count = 1\nx = 1\n",
       "unknown field `x`, expected `bin_id` or `bin_count`"},
      {"submission key", root + "[order]\norder_id = \"o\"\n[submission]\njob_id = \"j\"\nx = 1\n",
       "unknown field `x`, expected one of `job_id`, `state`, `signer_mode`, `signer_session_id`, "
       "`command`, `event_id`, `event_addr`, `submitted_at_unix`"},
      {"no order", root, "missing field `order`"},
      {"no order id", root + "[order]\nlisting_addr = \"a\"\n", "missing field `order_id`"},
      {"no job id", root + "[order]\norder_id = \"o\"\n[submission]\nstate = \"s\"\n",
       "missing field `job_id`"},
      {"negative count",
       root + "[order]\norder_id = \"o\"\n[[order.items]]\nbin_id = \"a\"\nbin_count = -1\n",
       "invalid value"},
      {"version too large", "version = 4294967296\nkind = \"k\"\n[order]\norder_id = \"o\"\n",
       "invalid value"},
      {"text as number", root + "[order]\norder_id = 5\n", "invalid type"},
      {"count as text",
       root + "[order]\norder_id = \"o\"\n[[order.items]]\nbin_id = \"a\"\nbin_count = \"1\"\n",
       "invalid type"},
      {"positional without its required field", root + "order = []\n", "invalid length 0"},
      {"not toml", "version = \n", ""},
  };
  TempFolder folder;
  for (const Case& test : cases) {
    const auto path = folder.path() / "d.toml";
    write_text(path, test.body);
    auto loaded = load_draft(path);
    ASSERT_FALSE(loaded) << test.name;
    EXPECT_TRUE(loaded.error().starts_with("parse order draft " + path.string() + ": "))
        << test.name << ": " << loaded.error();
    EXPECT_NE(loaded.error().find(test.expected), std::string::npos)
        << test.name << ": " << loaded.error();
  }
}

TEST(OrderDraftReading, TakesInlineAndPositionalForms) {
  TempFolder folder;
  const auto path = folder.path() / "d.toml";
  // Arrays are matched to fields by position: ["a", 2, "ignored"] gives bin_id a and bin_count 2,
  // and the surplus third element is dropped. Loading also keeps a version and kind other than the
  // ones render_draft writes by default.
  write_text(path,
             "version = 7\nkind = \"other\"\n"
             "order = { order_id = \"o\", items = [[\"a\", 2, \"ignored\"], { bin_id = \"b\", "
             "bin_count = 3 }] }\n"
             "submission = [\"job-9\", \"queued\"]\n");
  auto loaded = load_draft(path);
  ASSERT_TRUE(loaded) << loaded.error();
  const OrderDraftDocument& document = loaded->document;
  EXPECT_EQ(document.version, 7u);
  EXPECT_EQ(document.kind, "other");
  ASSERT_EQ(document.order.items.size(), 2u);
  EXPECT_EQ(document.order.items[0].bin_id, "a");
  EXPECT_EQ(document.order.items[0].bin_count, 2u);
  EXPECT_EQ(document.order.items[1].bin_count, 3u);
  EXPECT_EQ(document.submission->job_id, "job-9");
  EXPECT_EQ(document.submission->state, std::optional<std::string>("queued"));
}

TEST(OrderDraftReading, AMissingFileIsAReadError) {
  TempFolder folder;
  auto loaded = load_draft(folder.path() / "none.toml");
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "read order draft " + (folder.path() / "none.toml").string() +
                                ": No such file or directory");
}

// A bare name lands in the drafts folder and gains .toml unless it already ends so, which makes
// ord_abc and ord_abc.toml one file. A name with a slash is a path and comes back untouched, with
// no extension added.
TEST(OrderDraftLookup, NamesFilesInTheDraftsFolderUnlessGivenAPath) {
  const std::filesystem::path root = "/data";
  const std::filesystem::path drafts = "/data/orders/drafts";
  EXPECT_EQ(draft_lookup_path(root, "ord_abc"), drafts / "ord_abc.toml");
  EXPECT_EQ(draft_lookup_path(root, "ord_abc.toml"), drafts / "ord_abc.toml");
  EXPECT_EQ(draft_lookup_path(root, "x.toml"), drafts / "x.toml");
  EXPECT_EQ(draft_lookup_path(root, ""), drafts / ".toml");
  EXPECT_EQ(draft_lookup_path(root, "drafts/x"), std::filesystem::path("drafts/x"));
  EXPECT_EQ(draft_lookup_path(root, "/tmp/x"), std::filesystem::path("/tmp/x"));
}

// A file may not grow past this many bytes while the guard lives; writing
// beyond it fails with EFBIG instead of ending the process.
class FileSizeLimit {
 public:
  // The limit and the signal disposition belong to the whole process, so other writes made while
  // the guard lives are bound too; keep its scope small.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Lowering just the soft limit leaves the hard one alone, so the destructor can raise it again
    // without privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back first, while the signal is still ignored, so no write can meet the low
  // limit with the previous action restored.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_handler_{};
};

TEST(OrderDraftSave, AFailedRewriteLeavesThePreviousDraftWhole) {
  TempFolder folder;
  const auto path = folder.path() / "d.toml";
  OrderDraftDocument document;
  document.order.order_id = "ord_x";
  ASSERT_TRUE(save_draft(path, document));
  const std::string before = *platform::fs::read_file(path);

  document.submission = OrderDraftSubmission{.job_id = std::string(400, 'j')};
  {
    // The 400-character job id makes the new text exceed the old one by far more than the 16 bytes
    // of slack. The inner block ends the limit before the checks that follow.
    FileSizeLimit limit(before.size() + 16);
    auto saved = save_draft(path, document);
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().message().starts_with("failed to write output: "))
        << saved.error().message();
  }
  EXPECT_EQ(*platform::fs::read_file(path), before);
  // One directory entry means the failed save left no temporary file beside the draft.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// An id is ord_ plus 22 base64url characters, 26 in all, encoding 128 bits. The last character
// holds two value bits followed by four zero bits, so a counter of 1 becomes binary 010000, which
// is 16, or Q.
TEST(OrderId, IsWellFormedAndCarriesTheCounter) {
  EXPECT_EQ(order_id_from(0, 0), "ord_AAAAAAAAAAAAAAAAAAAAAA");
  EXPECT_EQ(order_id_from(0, 1), "ord_AAAAAAAAAAAAAAAAAAAAAQ");
  // In nanoseconds this instant is 1.7e18, which needs 61 bits. The upper 67 of the 128 bits are
  // therefore zero, and the first ten characters, 60 bits, are all A.
  const std::string id = order_id_from(static_cast<unsigned __int128>(1700000000) * 1000000000, 0);
  EXPECT_EQ(id.size(), 26u);
  EXPECT_TRUE(id.starts_with("ord_AAAAAAAAAA"));
  EXPECT_TRUE(fenwold_events_codec::d_tag::is_d_tag_base64url(id.substr(4)));
}

// Ids made at one instant differ by their counter alone, so it must be
// taken once per id even when threads race for it. (Ids of different
// instants mix time and counter by XOR, and may meet.)
TEST(OrderId, IsUniqueAcrossThreadsAtOneInstant) {
  constexpr int threads = 8;
  constexpr int per_thread = 500;
  // One instant for all threads leaves the counter as the sole source of difference.
  const auto now = platform::clock::SystemClock().now();
  // Sized up front, so a worker appends to its own element without a lock and the outer vector
  // does not move.
  std::vector<std::vector<std::string>> made(threads);
  std::vector<std::thread> workers;
  for (int index = 0; index < threads; ++index) {
    workers.emplace_back([&made, index, now] {
      for (int count = 0; count < per_thread; ++count) made[index].push_back(new_order_id(now));
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::set<std::string> unique;
  for (const auto& ids : made) {
    for (const std::string& id : ids) {
      EXPECT_TRUE(fenwold_events_codec::d_tag::is_d_tag_base64url(id.substr(4))) << id;
      unique.insert(id);
    }
  }
  EXPECT_EQ(unique.size(), std::size_t{threads * per_thread});
}

}  // namespace
}  // namespace fenwold::commands::order
