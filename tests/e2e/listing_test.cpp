/*
 * Runs the `fenwold` command line as a seller would, from a new draft to publish, update and
 * archive, and holds its exit codes, its exact text or JSON, the draft on disk and the events at a
 * relay against what is expected. ListingTest starts a relay, then a daemon that delivers to it,
 * and imports the daemon session's key as the default account; commands go through `seller`, which
 * points them at that daemon. ListingWithoutSellerTest is the bare FenwoldTest, with no account,
 * farm or daemon. Most tests build on one draft step by step, so the order of their commands
 * matters.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/lock.hpp"
#include "fenwold/platform/json/json.hpp"
#include "fenwold_events_codec/listing/encode.hpp"
#include "fenwold_runner.hpp"
#include "file_text.hpp"
#include "open_files.hpp"
#include "forged_lines.hpp"
#include "fenwold_sql_core/sqlite_executor.hpp"
#include "fenwold_test_daemon/test_daemon.hpp"
#include "fenwold_test_relay/test_relay.hpp"
#include "fenwold_trade/listing/codec.hpp"

namespace fenwold::e2e {
namespace {

namespace json = platform::json;
using test_support::DaemonSession;
using test_support::TestDaemon;
using test_support::TestRelay;

// The farm tag that a farm configuration supplies. It differs from the two tags put into the
// replica further down, so a test can tell from the value which source a default came from.
constexpr std::string_view farm_tag = "BBBBBBBBBBBBBBBBBBBBBA";

constexpr std::string_view draft_header =
    "# fenwold listing draft v1\n"
    "# this scaffold applies selected farm defaults and provided product inputs when available\n"
    "# review any remaining empty fields, then run `fenwold listing validate <file>`\n"
    "\n";

// Plain substring match, for output or drafts where just one part is of interest.
bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// A seller whose watch-only account is the key of a daemon session, a farm
// configuration naming that account, and a daemon bound as the write plane
// that delivers to a relay.
class ListingTest : public FenwoldTest {
 protected:
  // The order is forced: the daemon needs the relay's url when it starts, the account file needs
  // the key of the daemon's session, and `seller` reads the daemon's url for the import already. A
  // failed ASSERT here ends the set-up, and the test body is then not run.
  void SetUp() override {
    auto relay = TestRelay::start_real();
    ASSERT_TRUE(relay) << relay.error();
    relay_ = std::make_unique<TestRelay>(std::move(*relay));
    auto daemon = TestDaemon::start({.relays = {relay_->url()}});
    ASSERT_TRUE(daemon) << daemon.error();
    daemon_ = std::move(*daemon);
    seller_ = daemon_->add_session({.role = "seller"});
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the import reads it. It carries public keys and no secret, which leaves signing to
    // the daemon's session.
    std::ofstream(work() / "seller.json")
        << R"({"id":")" << seller_.signer_pubkey << R"(","public_key_hex":")"
        << seller_.signer_pubkey
        << R"(","public_key_npub":"npub10xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vqpkge6d"})";
    // `--default` selects the account, so later commands need not name it.
    const RunResult imported = seller({"account", "import", "--default", "seller.json"});
    ASSERT_EQ(imported.exit_code, 0) << imported.standard_error;
    write_farm_config();
    // The binding holds the url of the daemon just started, so it can only be written once that
    // daemon is up.
    const auto workspace = work() / "infra/local/runtime/fenwold/config.toml";
    std::filesystem::create_directories(workspace.parent_path());
    std::ofstream(workspace) << "[[capability_binding]]\n"
                                "capability = \"write_plane.trade_jsonrpc\"\n"
                             << "provider = \"fenwoldd\"\ntarget_kind = \"explicit_endpoint\"\n"
                             << "target = \"" << daemon_->url() << "\"\n";
  }

  // A complete configuration: with both a delivery method and a primary location, a new draft
  // takes over its defaults without a remark. The account is named by its public key, which must
  // match the one imported in SetUp. Tests that need a gap overwrite or remove this same file.
  void write_farm_config() const {
    const auto folder = home() / ".fenwold/config/apps/cli";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "farm.toml")
        << "version = 1\n\n[selection]\nscope = \"user\"\naccount = \"" << seller_.signer_pubkey
        << "\"\nfarm_d_tag = \"" << farm_tag << "\"\n\n[profile]\nname = \"Hill Farm\"\n\n"
        << "[farm]\nd_tag = \"" << farm_tag << "\"\nname = \"Hill Farm\"\n\n"
        << "[listing_defaults]\ndelivery_method = \"pickup\"\n\n"
        << "[listing_defaults.location]\nprimary = \"Valley Road\"\ncountry = \"US\"\n";
  }

  // Runs a command against this test's daemon. The variables go with each call, so nothing depends
  // on the environment the tests were started from.
  RunResult seller(std::vector<std::string> arguments) const {
    return run(std::move(arguments),
               {{"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"},
                {"FENWOLD_RPC_URL", daemon_->url()},
                {"FENWOLD_RPC_BEARER_TOKEN", "test-bridge-token"}});
  }

  // Puts `--json` in front and returns the parsed output. The arguments go to `seller` as a copy
  // because the failure message still needs them: `arguments[1]` is the command's first word once
  // `--json` sits at index 0, so the list must not be empty. Output that does not parse is
  // recorded as a failure and comes back as a default Value, since EXPECT does not end the test.
  json::Value seller_json(std::vector<std::string> arguments, int exit_code = 0) const {
    arguments.insert(arguments.begin(), "--json");
    const RunResult result = seller(arguments);
    EXPECT_EQ(result.exit_code, exit_code) << arguments[1] << ": " << result.standard_error
                                           << result.standard_output;
    auto value = json::parse(result.standard_output);
    EXPECT_TRUE(value) << result.standard_output << result.standard_error;
    return value.value_or(json::Value());
  }

  // Gives an empty string for a member that is missing or is no string, so a comparison with a
  // non-empty text fails cleanly instead of following a null pointer. It cannot tell a missing
  // member from an empty one; where that matters the tests compare `find` with nullptr.
  static std::string text_at(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    return member != nullptr && member->if_string() != nullptr ? *member->if_string() : "";
  }

  std::string draft_text(std::string_view name) const { return read_text(work() / name); }

  // Replaces the first occurrence only, so `from` must be long enough to hit the intended line.
  // The ASSERT keeps `replace` from being called with npos, which would throw, but it leaves just
  // this helper: the test itself goes on.
  void edit_draft(std::string_view name, std::string_view from, std::string_view to) const {
    std::string text = draft_text(name);
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text.replace(text.find(from), from.size(), to);
    std::ofstream(work() / name) << text;
  }

  // The event the daemon delivered for a publish view, as the relay has it.
  std::optional<platform::nostr::Event> delivered(const json::Value& view) const {
    // Asks the relay and not the daemon, so a publish that reported success but never reached the
    // relay shows up as a missing event.
    return test_support::fetch_delivered_event(relay_->url(), text_at(view, "event_id"));
  }

  // Members are destroyed in reverse order, so the daemon goes before the relay it delivers to.
  std::unique_ptr<TestRelay> relay_;
  std::unique_ptr<TestDaemon> daemon_;
  // Its signer key is the seller's identity throughout: account id, draft seller and author of the
  // events.
  DaemonSession seller_;
};

// Brings the JSON tags into the shape of an event's tags, so the two compare with ==. The input
// must be an array of arrays of strings: the pointers are followed unchecked, and anything else
// would be a null dereference.
std::vector<std::vector<std::string>> tags_of(const json::Value& tags) {
  std::vector<std::vector<std::string>> result;
  for (const json::Value& tag : *tags.if_array()) {
    std::vector<std::string>& row = result.emplace_back();
    for (const json::Value& item : *tag.if_array()) row.push_back(*item.if_string());
  }
  return result;
}

// One draft goes through its whole life, and each step starts from what the last one left in
// eggs.toml. A step added in between must leave the title and availability lines as the later
// edits look for them.
TEST_F(ListingTest, ASellerDraftsValidatesPublishesEditsAndArchivesAListing) {
  const json::Value created = seller_json(
      {"listing", "new", "--output", "eggs.toml", "--key", "eggs", "--title", "Eggs",
       "--category", "Eggs", "--summary", "Fresh eggs", "--quantity-amount", "12",
       "--quantity-unit", "each", "--price-amount", "4.50", "--price-per-amount", "12",
       "--label", "dozen", "--available", "25"});
  EXPECT_EQ(text_at(created, "state"), "draft created");
  EXPECT_EQ(text_at(created, "seller_pubkey"), seller_.signer_pubkey);
  EXPECT_EQ(text_at(created, "farm_d_tag"), farm_tag);
  EXPECT_EQ(text_at(created, "delivery_method"), "pickup");
  EXPECT_EQ(text_at(created, "location_primary"), "Valley Road");
  // No reason is given because the farm configuration is complete; an incomplete one adds a
  // `reason` and a further action.
  EXPECT_EQ(created.find("reason"), nullptr);
  EXPECT_EQ(*created.find("actions"),
            json::Value(json::Array{json::Value("fenwold listing validate eggs.toml")}));
  const std::string listing_id = text_at(created, "listing_id");
  // The whole text is compared, so key order and blank lines count too. Several values were not on
  // the command line: the currency USD, the price unit `each`, `bin-1` and the active status are
  // filled in by the command, while delivery and location come from farm.toml.
  EXPECT_EQ(draft_text("eggs.toml"),
            std::string(draft_header) + "version = 1\nkind = \"listing_draft_v1\"\n\n[listing]\n" +
                "d_tag = \"" + listing_id + "\"\nfarm_d_tag = \"" + std::string(farm_tag) +
                "\"\nseller_pubkey = \"" + seller_.signer_pubkey + "\"\n\n[product]\n" +
                "key = \"eggs\"\ntitle = \"Eggs\"\ncategory = \"Eggs\"\n"
                "summary = \"Fresh eggs\"\n\n" +
                "[primary_bin]\nbin_id = \"bin-1\"\nquantity_amount = \"12\"\n" +
                "quantity_unit = \"each\"\nprice_amount = \"4.50\"\nprice_currency = \"USD\"\n" +
                "price_per_amount = \"12\"\nprice_per_unit = \"each\"\nlabel = \"dozen\"\n\n" +
                "[inventory]\navailable = \"25\"\n\n[availability]\nkind = \"status\"\n" +
                "status = \"active\"\n\n[delivery]\nmethod = \"pickup\"\n\n[location]\n" +
                "primary = \"Valley Road\"\ncountry = \"US\"\n");

  // An existing file is refused and not overwritten; the edits that follow still find the first
  // draft's text.
  const RunResult again = seller({"listing", "new", "--output", "eggs.toml"});
  EXPECT_EQ(again.exit_code, 2);
  EXPECT_EQ(again.standard_error, "listing draft output eggs.toml already exists\n");

  edit_draft("eggs.toml", "title = \"Eggs\"", "title = \"Brown eggs\"");
  const RunResult valid = seller({"listing", "validate", "eggs.toml"});
  EXPECT_EQ(valid.exit_code, 0) << valid.standard_error;
  EXPECT_EQ(valid.standard_output,
            "listing · valid\n\n"
            "validation\n  file        eggs.toml\n  status      ready to publish\n"
            "  listing id  " + listing_id + "\n  seller      " + seller_.signer_pubkey +
                "\n  farm d_tag  " + std::string(farm_tag) +
                "\n\nNext\n  fenwold listing publish eggs.toml\n");

  // A title of one space counts as missing. The command still exits with 0: validation reports an
  // invalid draft in its answer, not through its exit code.
  edit_draft("eggs.toml", "title = \"Brown eggs\"", "title = \" \"");
  const json::Value invalid = seller_json({"listing", "validate", "eggs.toml"});
  EXPECT_EQ(text_at(invalid, "state"), "invalid");
  EXPECT_EQ(*invalid.find("valid"), json::Value(false));
  const json::Value& issue = invalid.find("issues")->if_array()->front();
  EXPECT_EQ(text_at(issue, "field"), "product.title");
  EXPECT_EQ(text_at(issue, "message"), "missing listing title");
  // Counted through the draft: four header lines, `version` on 5, `kind` on 6, a blank line,
  // `[listing]` on 8 with its three keys on 9 to 11, a blank line, `[product]` on 13, `key` on 14
  // and `title` on 15.
  EXPECT_EQ(*issue.find("line"), json::Value(15));
  // The title must be back before the publish, which needs a valid draft.
  edit_draft("eggs.toml", "title = \" \"", "title = \"Brown eggs\"");

  // The two flags add the `event` and `job` members that are read below.
  const json::Value published =
      seller_json({"listing", "publish", "eggs.toml", "--print-event", "--print-job"});
  EXPECT_EQ(text_at(published, "state"), "published");
  // A listing's address is its kind, its author's key and its d tag, joined by colons. Publishing
  // the same draft again therefore keeps the address.
  EXPECT_EQ(text_at(published, "listing_addr"),
            "30402:" + seller_.signer_pubkey + ":" + listing_id);
  EXPECT_EQ(text_at(*published.find("job"), "rpc_method"), "bridge.listing.publish");
  const auto event = delivered(published);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, 30402u);
  EXPECT_EQ(event->pubkey.to_hex(), seller_.signer_pubkey);
  // The relay holds the tags the listing encoder made for the draft, and
  // they read back as the same listing.
  EXPECT_EQ(event->tags, tags_of(*published.find("event")->find("tags")));
  const auto decoded =
      fenwold_trade::listing::codec::listing_from_event_parts(event->tags, event->content);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->d_tag, listing_id);
  EXPECT_EQ(decoded->product.title, "Brown eggs");
  EXPECT_EQ(decoded->farm.d_tag, farm_tag);
  // Decoding and encoding again must give back the same tags in the same order, so nothing the
  // relay holds is lost or added when a listing is read.
  EXPECT_EQ(fenwold_events_codec::listing::encode::to_wire_parts_with_kind(*decoded, 30402)->tags,
            event->tags);

  // The price is normalised on the way in: `usd` is accepted and shown as `USD`.
  const RunResult repriced = seller({"sell", "reprice", "eggs.toml", "5 usd/dozen"});
  EXPECT_EQ(repriced.exit_code, 0) << repriced.standard_error;
  EXPECT_TRUE(contains(repriced.standard_output, "Changed\n  Price  5 USD/dozen\n"))
      << repriced.standard_output;
  // The spaces around the amount are dropped: ` 40 ` becomes `40` both in the answer and in the
  // draft.
  const json::Value restocked = seller_json({"sell", "restock", "eggs.toml", " 40 "});
  EXPECT_EQ(text_at(restocked, "changed_value"), "40 available");
  EXPECT_TRUE(contains(draft_text("eggs.toml"), "available = \"40\"\n"));
  // A rewrite keeps the comment lines at the top, which reading the values and printing them
  // afresh would lose.
  EXPECT_TRUE(draft_text("eggs.toml").starts_with("# fenwold listing draft v1\n"));

  const RunResult updated = seller({"listing", "update", "eggs.toml"});
  EXPECT_EQ(updated.exit_code, 0) << updated.standard_error;
  EXPECT_TRUE(updated.standard_output.starts_with("listing · update completed\n\n"));

  // Whatever availability the draft has, the archived listing says so.
  edit_draft("eggs.toml", "[availability]\nkind = \"status\"\nstatus = \"active\"\n",
             "[availability]\nkind = \"window\"\nstart = 10\n");
  const json::Value archived = seller_json({"listing", "archive", "eggs.toml"});
  EXPECT_EQ(text_at(archived, "operation"), "archive");
  const auto archived_event = delivered(archived);
  ASSERT_TRUE(archived_event);
  const auto archived_listing = fenwold_trade::listing::codec::listing_from_event_parts(
      archived_event->tags, archived_event->content);
  ASSERT_TRUE(archived_listing);
  // The word `archived` travels as an Other status. Had the draft's own availability been sent, a
  // window starting at 10 would be here instead.
  EXPECT_EQ(archived_listing->availability,
            fenwold_events::listing::FenwoldListingAvailability(
                fenwold_events::listing::FenwoldListingAvailability::Status{
                    fenwold_events::listing::FenwoldListingStatus::Other{"archived"}}));
}

TEST_F(ListingTest, TheSellRoadAddsPublishesAndPauses) {
  // Everything not given is derived or defaulted: `Eggs` gives the key `eggs` and the file
  // listing-eggs.toml, the stock is 1, and delivery and place come from the farm configuration.
  // The price 4.50 is shown without its trailing zero, as 4.5.
  const RunResult added = seller({"sell", "add", "Eggs", "--pack", "dozen", "--price",
                                  "4.50 usd/dozen"});
  EXPECT_EQ(added.exit_code, 0) << added.standard_error;
  EXPECT_EQ(added.standard_output,
            "Listing draft saved\n\nThe draft is local until you publish it.\n\n"
            "Draft\n  File     listing-eggs.toml\n  Listing  eggs\n  Title    Eggs\n"
            "  Offer    dozen\n  Price    4.5 USD/dozen\n  Stock    1 available\n\n"
            "Defaults\n  Farm      Hill Farm\n  Delivery  Pickup\n  Place     Valley Road\n\n"
            "Next\n  fenwold sell check listing-eggs.toml\n"
            "  fenwold sell publish listing-eggs.toml\n");
  // The same product gives the same file name, so a second add meets the first draft and is
  // refused.
  EXPECT_EQ(seller({"sell", "add", "Eggs"}).standard_error,
            "listing draft output listing-eggs.toml already exists\n");

  const RunResult checked = seller({"sell", "check", "listing-eggs.toml"});
  EXPECT_EQ(checked.exit_code, 0);
  EXPECT_TRUE(checked.standard_output.starts_with("Draft looks ready\n\n"))
      << checked.standard_output;

  const RunResult published = seller({"sell", "publish", "listing-eggs.toml"});
  EXPECT_EQ(published.exit_code, 0) << published.standard_error;
  EXPECT_TRUE(published.standard_output.starts_with("Listing published\n\nListing\n"));
  EXPECT_TRUE(contains(published.standard_output,
                       "Next\n  fenwold market view eggs\n  fenwold sell add eggs\n"));

  // An update of the same draft asks the daemon exactly what the publish did.
  const json::Value updated = seller_json({"sell", "update", "listing-eggs.toml"});
  EXPECT_EQ(*updated.find("actions"),
            json::Value(json::Array{json::Value("fenwold market view eggs")}));
  // The daemon gets other calls as well, such as the session lookup, so the publish calls are
  // picked out by method. They are counted before the pause below, which would add another. Equal
  // bodies mean that a time or a random id in the request would fail the test.
  std::vector<std::string> bodies;
  for (const auto& request : daemon_->received()) {
    if (request.method == "bridge.listing.publish") bodies.push_back(request.body);
  }
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], bodies[1]);

  // `--print-job` is accepted here, yet the answer to a pause that went through carries no job.
  const json::Value paused = seller_json({"sell", "pause", "listing-eggs.toml", "--print-job"});
  EXPECT_EQ(text_at(paused, "operation"), "pause");
  EXPECT_EQ(text_at(paused, "publish_mode"), "runtime_bridge");
  EXPECT_EQ(paused.find("job"), nullptr);
  EXPECT_EQ(*paused.find("actions"),
            json::Value(json::Array{json::Value("fenwold sell add eggs")}));
}

// The previews are made from the local draft alone. `--print-event` and `--print-job` are given
// separately so that each is seen to add its own member and not the other's.
TEST_F(ListingTest, ADryRunShowsTheEventAndSendsNothing) {
  ASSERT_EQ(seller({"sell", "add", "eggs"}).exit_code, 0);
  const json::Value dry =
      seller_json({"--dry-run", "listing", "publish", "listing-eggs.toml", "--print-event"});
  EXPECT_EQ(text_at(dry, "state"), "dry_run");
  EXPECT_EQ(*dry.find("event_kind"), json::Value(30402));
  EXPECT_EQ(*dry.find("event")->find("kind"), json::Value(30402));
  EXPECT_EQ(dry.find("job"), nullptr);
  EXPECT_EQ(*dry.find("actions"),
            json::Value(json::Array{json::Value("fenwold listing publish listing-eggs.toml")}));
  for (const std::string operation : {"update", "archive"}) {
    const json::Value other = seller_json(
        {"--dry-run", "listing", operation, "listing-eggs.toml", "--print-job"});
    EXPECT_EQ(text_at(other, "state"), "dry_run");
    EXPECT_EQ(other.find("event"), nullptr);
    // The job is shown as it would be sent, and having no answer from a daemon it has no id.
    EXPECT_EQ(text_at(*other.find("job"), "state"), "not_submitted");
    EXPECT_EQ(other.find("job")->find("job_id"), nullptr);
    EXPECT_EQ(*other.find("actions"),
              json::Value(json::Array{
                  json::Value("fenwold listing " + operation + " listing-eggs.toml")}));
  }
  const RunResult human = seller({"--dry-run", "sell", "pause", "listing-eggs.toml"});
  EXPECT_EQ(human.exit_code, 0);
  EXPECT_TRUE(human.standard_output.starts_with("Dry run only\n\nListing would be paused.\n"));
  const json::Value sell_update =
      seller_json({"--dry-run", "sell", "update", "listing-eggs.toml"});
  EXPECT_EQ(*sell_update.find("actions"),
            json::Value(json::Array{json::Value("fenwold sell update listing-eggs.toml")}));

  // Commands that share a result with another name the one that ran.
  const struct {
    std::vector<std::string> arguments;
    std::string command;
  } traced[] = {
      {{"listing", "update", "listing-eggs.toml"}, "listing update"},
      {{"listing", "archive", "listing-eggs.toml", "--print-job", "--print-event"},
       "listing archive"},
      {{"sell", "update", "listing-eggs.toml"}, "sell update"},
      {{"sell", "pause", "listing-eggs.toml", "--print-event"}, "sell pause"},
      {{"sell", "restock", "listing-eggs.toml", "40"}, "sell restock"},
  };
  // `sell update` and `listing update` do the same work, as do `sell pause` and `listing archive`,
  // so the trace is where a wrong command name would show.
  for (const auto& entry : traced) {
    std::vector<std::string> arguments{"--dry-run", "--trace"};
    arguments.insert(arguments.end(), entry.arguments.begin(), entry.arguments.end());
    const RunResult result = seller(arguments);
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    EXPECT_TRUE(contains(result.standard_output, "\nTrace\n  Command  " + entry.command + "\n"))
        << result.standard_output;
  }
  // Not even the session lookup may have been made. The daemon is new for each test, so this
  // covers the commands of SetUp as well.
  EXPECT_TRUE(daemon_->received().empty());
}

// The daemon's answer, or its refusal, decides the state word, the next
// steps and the exit code; the job preview of a refusal has no job id.
TEST_F(ListingTest, TheDaemonsAnswerDecidesStateNextStepsAndExitCode) {
  ASSERT_EQ(seller({"sell", "add", "eggs"}).exit_code, 0);
  // Builds the daemon's raw answer to a publish, with the two parts that vary: the job's status
  // word and whether the daemon says the request was a repeat. The other members stay the same,
  // job id `job-9` included.
  const auto job_reply = [](std::string_view status, bool deduplicated) {
    return test_support::DaemonFault::raw_body(
        std::string(R"({"jsonrpc":"2.0","id":"fenwold-sdk-listing-publish","result":{)") +
        R"("deduplicated":)" + (deduplicated ? "true" : "false") +
        R"(,"job":{"job_id":"job-9","command":"listing.publish","status":")" +
        std::string(status) +
        R"(","terminal":true,"recovered_after_restart":false,"signer_mode":"nip46",)"
        R"("event_kind":30402,"relay_count":1,"acknowledged_relay_count":0}}})");
  };
  // A refused publish call is an error whatever the cause; the session
  // lookup before it tells an absent daemon apart.
  struct Case {
    // The daemon call to break; `fault` is what it then answers, and the rest is what the command
    // must make of it.
    std::string method;
    test_support::DaemonFault fault;
    std::string state;
    int exit_code;
    std::vector<std::string> actions;
  };
  const std::string publish = "bridge.listing.publish";
  // The status is matched by its exact spelling. `failed` means unavailable and exit code 4, even
  // when marked as a repeat; `Failed` is no word the command knows, so it is shown as it came and
  // exits with 0. A repeat that did not fail reads `deduplicated`. The same 503 gives 1 on the
  // publish but 4 on the session lookup, and a lookup method the daemon does not have (-32601)
  // gives 3.
  const Case cases[] = {
      {publish, job_reply("failed", true), "unavailable", 4,
       {"fenwold job get job-9", "fenwold rpc status"}},
      {publish, job_reply("Failed", false), "Failed", 0,
       {"fenwold job get job-9", "fenwold job watch job-9"}},
      {publish, job_reply("accepted", true), "deduplicated", 0,
       {"fenwold job get job-9", "fenwold job watch job-9"}},
      {publish, test_support::DaemonFault::http_status(503), "error", 1,
       {"inspect the daemon rpc response contract"}},
      {"nip46.session.list", test_support::DaemonFault::http_status(503), "unavailable", 4,
       {"start fenwoldd and verify the rpc url"}},
      {"nip46.session.list", test_support::DaemonFault::rpc_error(-32601, "method not found"),
       "unconfigured", 3,
       {"set FENWOLD_RPC_BEARER_TOKEN in .env or your shell",
        "start fenwoldd with bridge ingress enabled"}},
  };
  for (const Case& item : cases) {
    // Without this a fault of an earlier case would stay in force: the session cases come after
    // publish faults and would run with both.
    daemon_->clear_faults();
    daemon_->fail(item.method, item.fault);
    const json::Value view = seller_json(
        {"listing", "publish", "listing-eggs.toml", "--print-job"}, item.exit_code);
    EXPECT_EQ(text_at(view, "state"), item.state) << text_at(view, "reason");
    json::Array actions;
    for (const std::string& action : item.actions) actions.emplace_back(action);
    EXPECT_EQ(*view.find("actions"), json::Value(actions)) << item.state;
    EXPECT_EQ(view.find("idempotency_key"), nullptr);
    const json::Value& job = *view.find("job");
    // A job id exists only where the daemon answered with a job, as in the first three cases. In
    // the others nothing was accepted, and the preview repeats the state of the whole answer
    // without an id.
    if (view.find("job_id") == nullptr) {
      EXPECT_EQ(text_at(job, "state"), item.state);
      EXPECT_EQ(job.find("job_id"), nullptr);
    } else {
      EXPECT_EQ(text_at(job, "job_id"), "job-9");
    }
  }
  // The same failure through `sell pause`, this time not marked as a repeat: `failed` decides
  // either way, and the readable view gives the same exit code as the JSON one.
  daemon_->clear_faults();
  daemon_->fail("bridge.listing.publish", job_reply("failed", false));
  const RunResult paused = seller({"sell", "pause", "listing-eggs.toml"});
  EXPECT_EQ(paused.exit_code, 4);
  EXPECT_EQ(paused.standard_output,
            "Unavailable right now\n\ndaemon publish job failed before relay delivery completed\n\n"
            "Next\n  fenwold job get job-9\n  fenwold rpc status\n");
}

// The farm configuration supplies the defaults only when it is complete
// and its account is known; without one, a replica holding exactly one farm
// of the seller supplies the farm d tag for validation.
TEST_F(ListingTest, TheFarmConfigurationAndReplicaDecideTheDefaults) {
  const auto farm_toml = home() / ".fenwold/config/apps/cli/farm.toml";
  // Overwrites the file SetUp wrote. The version, farm tag and names stay fixed, so the cases
  // differ only in the account and the defaults.
  const auto farm_config = [&](std::string_view account, std::string_view defaults) {
    std::ofstream(farm_toml) << "version = 1\n\n[selection]\nscope = \"user\"\naccount = \""
                             << account << "\"\nfarm_d_tag = \"" << farm_tag
                             << "\"\n\n[profile]\nname = \"Hill Farm\"\n\n[farm]\nd_tag = \""
                             << farm_tag << "\"\nname = \"Hill Farm\"\n\n" << defaults;
  };
  // A primary location of one space counts as missing. The delivery method is given and still not
  // used: the defaults are taken together or not at all, while the farm tag is taken in both
  // cases.
  farm_config(seller_.signer_pubkey,
              "[listing_defaults]\ndelivery_method = \"pickup\"\n\n"
              "[listing_defaults.location]\nprimary = \" \"\n");
  const json::Value incomplete = seller_json({"listing", "new", "--output", "incomplete.toml"});
  EXPECT_EQ(text_at(incomplete, "farm_d_tag"), farm_tag);
  EXPECT_EQ(incomplete.find("delivery_method"), nullptr);
  EXPECT_EQ(incomplete.find("location_primary"), nullptr);
  EXPECT_EQ(text_at(incomplete, "reason"),
            "selected farm draft is missing delivery or location defaults; those fields were "
            "left blank");
  EXPECT_EQ(*incomplete.find("actions"),
            json::Value(json::Array{json::Value("fenwold listing validate incomplete.toml"),
                                    json::Value("fenwold farm check")}));
  EXPECT_TRUE(contains(draft_text("incomplete.toml"), "[delivery]\nmethod = \"\"\n"));

  // The defaults are complete here, so the unknown account is the only cause of the refusal. It
  // comes before anything is written.
  farm_config("someone-else",
              "[listing_defaults]\ndelivery_method = \"pickup\"\n\n"
              "[listing_defaults.location]\nprimary = \"Valley Road\"\n");
  const RunResult orphan = seller({"listing", "new", "--output", "orphan.toml"});
  EXPECT_EQ(orphan.exit_code, 2);
  EXPECT_EQ(orphan.standard_error,
            "farm config account `someone-else` is not present in the local account store\n");
  EXPECT_FALSE(std::filesystem::exists(work() / "orphan.toml"));

  // With the configuration gone and no replica yet, the new draft has no source for a farm tag and
  // leaves it blank. Both validations below read this same unchanged draft, so what differs
  // between them comes from the replica.
  std::filesystem::remove(farm_toml);
  ASSERT_EQ(seller({"listing", "new", "--output", "bare.toml"}).exit_code, 0);
  ASSERT_EQ(seller({"local", "init"}).exit_code, 0);
  // Writes a farm straight into the replica's database. The executor is local, so it is gone
  // before the next command opens the file. The id is the digit repeated 36 times, which keeps the
  // two rows apart. An ASSERT in here leaves only the lambda.
  const auto add_farm = [&](char digit, std::string_view d_tag) {
    auto replica = fenwold_sql_core::SqliteExecutor::open(
        home() / ".fenwold/data/apps/cli/replica/replica.sqlite");
    ASSERT_TRUE(replica);
    const std::string stamp = "'2026-01-01T00:00:00.000Z'";
    auto inserted = replica->exec(
        "INSERT INTO farm (id, created_at, updated_at, d_tag, pubkey, name) VALUES ('" +
            std::string(36, digit) + "', " + stamp + ", " + stamp + ", '" + std::string(d_tag) +
            "', '" + seller_.signer_pubkey + "', 'Hill Farm')",
        "[]");
    ASSERT_TRUE(inserted) << inserted.error().message();
  };
  const std::string replica_tag = "CCCCCCCCCCCCCCCCCCCCCQ";
  add_farm('1', replica_tag);
  // The tag from the replica fills the gap in the answer, so the first issue is the next thing
  // missing, the delivery method.
  const json::Value one_farm = seller_json({"listing", "validate", "bare.toml"});
  EXPECT_EQ(text_at(one_farm, "farm_d_tag"), replica_tag);
  EXPECT_EQ(text_at(one_farm.find("issues")->if_array()->front(), "field"), "delivery.method");
  EXPECT_EQ(*one_farm.find("actions"), json::Value(json::Array{json::Value("edit bare.toml")}));
  // A second farm of the same seller makes the choice ambiguous. Neither is picked: the farm tag
  // is missing again, is the first issue, and `fenwold farm init` joins the actions.
  add_farm('2', "DDDDDDDDDDDDDDDDDDDDDg");
  const json::Value two_farms = seller_json({"listing", "validate", "bare.toml"});
  EXPECT_EQ(two_farms.find("farm_d_tag"), nullptr);
  EXPECT_EQ(text_at(two_farms.find("issues")->if_array()->front(), "field"), "listing.farm_d_tag");
  EXPECT_EQ(*two_farms.find("actions"),
            json::Value(json::Array{json::Value("edit bare.toml"),
                                    json::Value("fenwold farm init")}));
}

// A draft that is no TOML shows its report on lines of their own, in the
// issue row of `sell check` as in `listing validate`.
TEST_F(ListingTest, ATomlReportKeepsItsLinesInEveryCheck) {
  std::ofstream(work() / "broken.toml") << "version = 1\nkind = \n";
  const RunResult validated = seller({"listing", "validate", "broken.toml"});
  const RunResult checked = seller({"sell", "check", "broken.toml"});
  EXPECT_NE(validated.standard_output.find("  toml  TOML parse error at line 2, column "),
            std::string::npos)
      << validated.standard_output;
  EXPECT_NE(checked.standard_output.find(
                "Draft needs changes\n\n  toml  TOML parse error at line 2, column "),
            std::string::npos)
      << checked.standard_output;
  for (const RunResult* result : {&validated, &checked}) {
    EXPECT_NE(result->standard_output.find("\n2 | kind =\n"), std::string::npos)
        << result->standard_output;
    EXPECT_EQ(result->standard_output.find("\\u{a}"), std::string::npos) << result->standard_output;
  }
}

// The same broken draft gives exit code 2 on publish but an ordinary answer with an issue on
// validate, which exits with 0. A file that is not there gives 1.
TEST_F(ListingTest, ADraftThatIsNoListingIsRefusedBeforeTheDaemon) {
  std::ofstream(work() / "broken.toml") << "version = 1\nkind = \n";
  const RunResult broken = seller({"listing", "publish", "broken.toml"});
  EXPECT_EQ(broken.exit_code, 2);
  EXPECT_TRUE(broken.standard_error.starts_with(
      "invalid listing draft broken.toml: TOML parse error at line 2"))
      << broken.standard_error;
  const json::Value shown = seller_json({"listing", "validate", "broken.toml"});
  EXPECT_EQ(text_at(shown.find("issues")->if_array()->front(), "field"), "toml");
  EXPECT_EQ(*shown.find("issues")->if_array()->front().find("line"), json::Value(2));
  EXPECT_EQ(*shown.find("actions"), json::Value(json::Array{json::Value("edit broken.toml")}));
  const RunResult missing = seller({"sell", "check", "absent.toml"});
  EXPECT_EQ(missing.exit_code, 1);
  // Only the publish call is ruled out; other calls to the daemon would not fail the test.
  EXPECT_TRUE(daemon_->received().empty() ||
              std::none_of(daemon_->received().begin(), daemon_->received().end(),
                           [](const auto& request) {
                             return request.method == "bridge.listing.publish";
                           }));
}

TEST_F(ListingTest, ARewriteThatCannotFinishLeavesTheDraftWhole) {
  std::filesystem::create_directory(work() / "drafts");
  ASSERT_EQ(seller({"sell", "add", "eggs", "--file", "drafts/eggs.toml"}).exit_code, 0);
  const std::string before = draft_text("drafts/eggs.toml");
  // The folder loses its write permission while the draft in it keeps its own, so no new file can
  // be made beside it. A rewrite that fell back to writing the draft in place would succeed and be
  // caught by the checks below.
  std::filesystem::permissions(work() / "drafts", std::filesystem::perms(0555));
  const std::vector<std::vector<std::string>> rewrites{
      {"sell", "restock", "drafts/eggs.toml", "40"},
      {"sell", "reprice", "drafts/eggs.toml", "5 usd/kg"}};
  for (const auto& rewrite : rewrites) {
    // Permission bits do not hold root back, so a run with root's rights would write into the
    // folder all the same.
    const RunResult refused =
        run_bound_by_permissions(rewrite, {{"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"}});
    EXPECT_EQ(refused.exit_code, 1) << rewrite[1];
    EXPECT_TRUE(refused.standard_error.starts_with("failed to write output: "))
        << refused.standard_error;
    EXPECT_EQ(draft_text("drafts/eggs.toml"), before) << rewrite[1];
  }
  // Without write permission on a folder its entries cannot be deleted, so it is given back before
  // the test ends.
  std::filesystem::permissions(work() / "drafts", std::filesystem::perms(0755));
  // The draft is the only entry: neither a lock file nor a half-made copy stays behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work() / "drafts"),
                          std::filesystem::directory_iterator()),
            1);
}

using ListingWithoutSellerTest = FenwoldTest;

// A draft saved with Windows line endings is pointed at line by line as the
// same draft with line feeds.
TEST_F(ListingWithoutSellerTest, WindowsLineEndingsGiveTheSameLines) {
  const std::vector<process::EnvironmentVariable> no_host_vault{
      {"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"}};
  ASSERT_EQ(run({"listing", "new", "--output", "lf.toml"}, no_host_vault).exit_code, 0);
  std::ifstream in(work() / "lf.toml");
  std::string lf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Saves the text twice, once as it is and once under a `crlf-` name with a carriage return put
  // before each line feed. The contents are otherwise the same, so a different line number can
  // only come from how line ends are counted.
  const auto save = [&](std::string_view name, const std::string& text) {
    std::string crlf;
    for (char character : text) {
      if (character == '\n') crlf += '\r';
      crlf += character;
    }
    std::ofstream(work() / name) << text;
    std::ofstream(work() / ("crlf-" + std::string(name))) << crlf;
  };
  // Returns the first issue as a copy, because the parsed answer it sits in ends with the lambda.
  const auto issue_of = [&](const std::string& name) {
    const RunResult result = run({"--json", "listing", "validate", name}, no_host_vault);
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    auto view = json::parse(result.standard_output);
    EXPECT_TRUE(view) << result.standard_output;
    return view ? view->find("issues")->if_array()->front() : json::Value();
  };
  save("unsigned.toml", lf);
  // The 15 characters are exactly `available = "1"`; what is left is a key without a value, which
  // is no TOML. The unsigned copy has been saved before this and stays well formed.
  lf.replace(lf.find("available = \"1\""), 15, "available = ");
  save("broken.toml", lf);
  for (const std::string name : {"unsigned.toml", "crlf-unsigned.toml"}) {
    const json::Value issue = issue_of(name);
    EXPECT_EQ(*issue.find("field"), json::Value("listing.seller_pubkey")) << name;
    EXPECT_EQ(*issue.find("line"), json::Value(11)) << name;
  }
  for (const std::string name : {"broken.toml", "crlf-broken.toml"}) {
    const json::Value issue = issue_of(name);
    EXPECT_EQ(*issue.find("field"), json::Value("toml")) << name;
    // Counting on from `[product]` on 13, its four keys end on 17, `[primary_bin]` is on 19 with
    // seven keys up to 26, `[inventory]` is on 28 and `available` on 29. This draft has no label
    // line, which would make it 30.
    EXPECT_EQ(*issue.find("line"), json::Value(29)) << name;
  }
}

// The sell road before any account or farm exists: the draft is made and
// summarised, checked, repriced and restocked, and bad input changes nothing.
TEST_F(ListingWithoutSellerTest, SellDraftsWorkBeforeAnySellerExists) {
  const std::vector<process::EnvironmentVariable> no_host_vault{
      {"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"}};
  // The name comes from the product: letters are lowered, and the space and brackets become single
  // hyphens with none at the end. `Free-range Eggs (dozen)` gives `free-range-eggs-dozen`, and the
  // title is made of the same words, capitalised.
  const std::string file = "listing-free-range-eggs-dozen.toml";
  // A new draft takes `lots` as its stock and shows it as written, while `sell restock` below
  // refuses `forty`.
  const RunResult added = run({"sell", "add", "Free-range Eggs (dozen)", "--stock", "lots"},
                              no_host_vault);
  EXPECT_EQ(added.exit_code, 0) << added.standard_error;
  EXPECT_EQ(added.standard_output,
            "Listing draft saved\n\nThe draft is local until you publish it.\n\n"
            "Draft\n  File     " + file + "\n  Listing  free-range-eggs-dozen\n"
            "  Title    Free Range Eggs Dozen\n  Offer    1000 g\n  Price    0.01 USD/g\n"
            "  Stock    lots available\n\n"
            "selected farm draft not found; delivery, location, and farm defaults were left "
            "blank\n\nNext\n  fenwold sell check " + file + "\n  fenwold account create\n"
            "  fenwold farm init\n");

  // A draft that needs changes is still a check that worked, so the exit code is 0.
  const RunResult checked = run({"sell", "check", file}, no_host_vault);
  EXPECT_EQ(checked.exit_code, 0);
  EXPECT_EQ(checked.standard_output,
            "Draft needs changes\n\n"
            "  listing.seller_pubkey  missing seller_pubkey and no local account is selected\n\n"
            "Next\n  fenwold sell show " + file +
                "\n  Edit the draft file and run the command again\n");

  const RunResult shown = run({"--json", "sell", "show", file}, no_host_vault);
  EXPECT_EQ(shown.exit_code, 0);
  auto show = json::parse(shown.standard_output);
  ASSERT_TRUE(show) << shown.standard_output;
  // No category was given, so the title stands in for it.
  EXPECT_EQ(*show->find("category"), json::Value("Free Range Eggs Dozen"));
  EXPECT_EQ(*show->find("stock"), json::Value("lots available"));
  EXPECT_EQ(show->find("delivery_method"), nullptr);

  // The expression is split into four keys of the draft: amount 3, currency USD, per amount 500
  // and unit g.
  const RunResult repriced = run({"--json", "sell", "reprice", file, "3 USD/500 g"}, no_host_vault);
  EXPECT_EQ(repriced.exit_code, 0) << repriced.standard_error;
  EXPECT_TRUE(contains(repriced.standard_output, "\"changed_value\": \"3 USD/500 g\""))
      << repriced.standard_output;
  // Read after the reprice, so this is the state the refusals below must leave as it is.
  std::ifstream in(work() / file);
  const std::string before{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(contains(before, "price_amount = \"3\"\nprice_currency = \"USD\"\n"
                               "price_per_amount = \"500\"\nprice_per_unit = \"g\"\n"));
  struct Refusal {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each of these is refused with exit code 2 and a single line of error. `?!` has no letter or
  // digit to make a file name from. The two honey rows depend on the link made before the loop: it
  // points nowhere, and a check that follows links, as `std::filesystem::exists` does, would
  // report nothing there.
  const Refusal refusals[] = {
      {{"sell", "restock", file, "forty"},
       "`sell restock <available>` must be a valid decimal value"},
      {{"sell", "reprice", file, "3 US/kg"}, "price expression uses unsupported currency `US`"},
      {{"sell", "add", "?!"}, "`sell add <product>` requires at least one ASCII letter or digit"},
      {{"sell", "add", "Free-range Eggs (dozen)"},
       "listing draft output " + file + " already exists"},
      {{"sell", "add", "Honey"}, "listing draft output listing-honey.toml already exists"},
      {{"listing", "new", "--output", "listing-honey.toml"},
       "listing draft output listing-honey.toml already exists"},
  };
  // A link to nowhere is something there: nothing is written through it.
  std::filesystem::create_symlink(work() / "elsewhere" / "honey.toml",
                                  work() / "listing-honey.toml");
  for (const Refusal& refusal : refusals) {
    const RunResult refused = run(refusal.arguments, no_host_vault);
    EXPECT_EQ(refused.exit_code, 2) << refusal.message;
    EXPECT_EQ(refused.standard_error, refusal.message + "\n");
  }
  // Not even the folder the link points into was made.
  EXPECT_FALSE(std::filesystem::exists(work() / "elsewhere"));
  std::ifstream again(work() / file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()),
            before);
}

TEST_F(ListingWithoutSellerTest, ADryRunRewriteShowsTheChangeAndWritesNothing) {
  const std::vector<process::EnvironmentVariable> no_host_vault{
      {"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"}};
  ASSERT_EQ(run({"sell", "add", "Eggs"}, no_host_vault).exit_code, 0);
  std::ifstream in(work() / "listing-eggs.toml");
  const std::string before{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  struct Rewrite {
    std::vector<std::string> arguments;
    std::string changed;
  };
  const Rewrite rewrites[] = {
      {{"sell", "reprice", "listing-eggs.toml", "5 usd/kg"}, "Price  5 USD/kg"},
      {{"sell", "restock", "listing-eggs.toml", "40"}, "Stock  40 available"},
  };
  for (const Rewrite& rewrite : rewrites) {
    std::vector<std::string> arguments{"--dry-run"};
    arguments.insert(arguments.end(), rewrite.arguments.begin(), rewrite.arguments.end());
    const RunResult dry = run(arguments, no_host_vault);
    EXPECT_EQ(dry.exit_code, 0) << dry.standard_error;
    EXPECT_EQ(dry.standard_output,
              "Dry run only\n\nDraft would be updated.\n\nChanged\n  " + rewrite.changed +
                  "\n\nDraft\n  File     listing-eggs.toml\n  Listing  eggs\n\n"
                  "Nothing was written.\n");
    // The same command again with `--json` in front of `--dry-run`, for the state word in the JSON
    // answer.
    arguments.insert(arguments.begin(), "--json");
    const RunResult dry_json = run(arguments, no_host_vault);
    EXPECT_TRUE(contains(dry_json.standard_output, "\"state\": \"dry_run\""))
        << dry_json.standard_output;
  }
  std::ifstream after(work() / "listing-eggs.toml");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()),
            before);
  // The count of one also rules out a lock file or a copy left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work()),
                          std::filesystem::directory_iterator()),
            1);
}

// A rewrite waits for whoever holds the draft's lock, then changes the draft
// as that holder left it.
TEST_F(ListingWithoutSellerTest, ARewriteWaitsForTheDraftsLockAndKeepsTheOtherChange) {
  const std::vector<process::EnvironmentVariable> no_host_vault{
      {"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"}};
  ASSERT_EQ(run({"sell", "add", "Eggs"}, no_host_vault).exit_code, 0);
  const std::filesystem::path lock_path = work() / "listing-eggs.toml.lock";
  // Kept in an optional so that `reset` can let the lock go at a chosen moment, before the end of
  // the test.
  auto held = std::make_optional(platform::fs::lock_exclusive(lock_path));
  ASSERT_TRUE(held->has_value()) << held->error().message();
  // `run` returns only when the command has ended, and the command waits for the lock held here,
  // so it needs a thread of its own. With `launch::async` it starts now; a deferred call would not
  // start before `get`.
  auto restocked = std::async(std::launch::async, [&] {
    return run({"sell", "restock", "listing-eggs.toml", "40"}, no_host_vault);
  });
  // The draft may be changed only once the restock has reached the lock. Changed earlier, it could
  // be finished before the command had started, and the test would pass without any waiting.
  EXPECT_TRUE(wait_until_opened_elsewhere(lock_path))
      << "the restock never asked for the draft's lock";
  std::ifstream in(work() / "listing-eggs.toml");
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string price = "price_amount = \"0.01\"";
  ASSERT_NE(text.find(price), std::string::npos) << text;
  text.replace(text.find(price), price.size(), "price_amount = \"7\"");
  // Written and closed within this statement, so the new price is on disk before the lock is let
  // go.
  std::ofstream(work() / "listing-eggs.toml", std::ios::trunc) << text;
  held.reset();

  const RunResult result = restocked.get();
  EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  std::ifstream after(work() / "listing-eggs.toml");
  const std::string changed{std::istreambuf_iterator<char>(after),
                            std::istreambuf_iterator<char>()};
  // Had the restock read the draft before it got the lock, its rewrite would have put the old
  // price 0.01 back.
  EXPECT_TRUE(contains(changed, "price_amount = \"7\"\n")) << changed;
  EXPECT_TRUE(contains(changed, "available = \"40\"\n")) << changed;
}

// Nothing is known of the seller: the scaffold leaves the seller, farm,
// delivery and place blank and says which commands would supply them.
TEST_F(ListingWithoutSellerTest, ANewDraftLeavesUnknownDefaultsBlank) {
  const std::vector<process::EnvironmentVariable> no_host_vault{
      {"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"}};
  const RunResult created = run({"listing", "new"}, no_host_vault);
  ASSERT_EQ(created.exit_code, 0) << created.standard_error;
  const std::string marker = "  listing id  ";
  const std::size_t at = created.standard_output.find(marker);
  ASSERT_NE(at, std::string::npos) << created.standard_output;
  // The id is new on each run, so it is read from the output, as the 22 characters after the
  // marker. The file name and the expected texts below are built from it.
  const std::string listing_id = created.standard_output.substr(at + marker.size(), 22);
  const std::string file = (work() / ("listing-" + listing_id + ".toml")).string();
  EXPECT_EQ(created.standard_output,
            "listing · draft created\n\ndraft\n  file        " + file + "\n  listing id  " +
                listing_id +
                "\n\nselected farm draft not found; delivery, location, and farm defaults were "
                "left blank\n\nNext\n  fenwold listing validate " + file +
                "\n  fenwold account new\n  fenwold farm init\n");
  std::ifstream in(file);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Unknown values that a draft needs appear as empty strings, to be filled in. The label and the
  // country have no line at all here, unlike in the draft made from a farm configuration.
  EXPECT_EQ(text, std::string(draft_header) +
                      "version = 1\nkind = \"listing_draft_v1\"\n\n[listing]\nd_tag = \"" +
                      listing_id +
                      "\"\nfarm_d_tag = \"\"\nseller_pubkey = \"\"\n\n[product]\nkey = \"\"\n"
                      "title = \"\"\ncategory = \"\"\nsummary = \"\"\n\n[primary_bin]\n"
                      "bin_id = \"bin-1\"\nquantity_amount = \"1000\"\nquantity_unit = \"g\"\n"
                      "price_amount = \"0.01\"\nprice_currency = \"USD\"\n"
                      "price_per_amount = \"1\"\n"
                      "price_per_unit = \"g\"\n\n[inventory]\navailable = \"1\"\n\n"
                      "[availability]\nkind = \"status\"\nstatus = \"active\"\n\n[delivery]\n"
                      "method = \"\"\n\n[location]\nprimary = \"\"\n");

  const RunResult validated = run({"--json", "listing", "validate", file}, no_host_vault);
  EXPECT_EQ(validated.exit_code, 0);
  EXPECT_TRUE(contains(validated.standard_output, "\"field\": \"listing.seller_pubkey\""))
      << validated.standard_output;
  // Matches the indentation and the order of the JSON list: the edit comes first, then the
  // commands that would supply the account and the farm.
  EXPECT_TRUE(contains(validated.standard_output,
                       "\"actions\": [\n    \"edit " + file +
                           "\",\n    \"fenwold account new\",\n    \"fenwold farm init\"\n  ]"));
  // A second run draws another id and so another file name, which is why it does not meet the
  // first draft and fail.
  const RunResult second = run({"listing", "new"}, no_host_vault);
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_NE(second.standard_output, created.standard_output);
}

// A daemon's error message cannot make lines of its own in the view.
TEST_F(ListingTest, ADaemonErrorMessageStaysOnItsLine) {
  ASSERT_EQ(seller({"sell", "add", "eggs"}).exit_code, 0);
  // The fault is set on the publish call, so the session lookup before it succeeds and the message
  // reaches the view as the reason for the failure.
  daemon_->fail("bridge.listing.publish",
                test_support::DaemonFault::rpc_error(-32000, std::string(forged_lines)));
  const RunResult result = seller({"sell", "publish", "listing-eggs.toml"});
  EXPECT_EQ(result.exit_code, 1) << result.standard_error;
  // Unlike a TOML report, whose line breaks are kept, text that comes from the daemon must not
  // start a line that could pass for the command's own output.
  expect_forged_lines_kept_in_one_line(result.standard_output);
}

}  // namespace
}  // namespace fenwold::e2e
