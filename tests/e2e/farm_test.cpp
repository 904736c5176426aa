/*
 * Takes a farm draft through its life with the farm, setup and status commands: created, edited,
 * checked, published and recorded in farm.toml. FarmTest builds the environment for each run from
 * its own members, so services or variables added between two runs count from the next one on.
 * Tests that publish start a relay and a daemon first, then compare the command's answer with the
 * daemon's jobs, the relay's events and the file. Exit code 3 stands for something not set up, 2
 * for refused input, 4 for a publish job that failed, and 1 for other errors.
 */
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/lock.hpp"
#include "fenwold/platform/json/reader.hpp"
#include "fenwold_runner.hpp"
#include "file_text.hpp"
#include "open_files.hpp"
#include "forged_lines.hpp"
#include "fenwold_test_daemon/test_daemon.hpp"
#include "fenwold_test_relay/test_relay.hpp"

namespace fenwold::e2e {
namespace {

namespace fs = std::filesystem;
namespace json = platform::json;
using test_support::DaemonFault;
using test_support::TestDaemon;
using test_support::TestRelay;

// The seller's key: the account is migrated from it and the daemon's
// session signs with it.
constexpr const char* seller_secret =
    "7f7ff03d123792d6ac594bfa67bf6d0c0ab55b6b1fdb6249303fe861f1ccba9a";

// Output that is not JSON is recorded as a failure, but the caller still gets a default value.
// Lookups on that find nothing, so the test goes on and reports its other mismatches too.
json::Value parsed(const RunResult& result) {
  auto value = json::parse(result.standard_output);
  EXPECT_TRUE(value.has_value()) << result.standard_output << result.standard_error;
  return value.value_or(json::Value());
}

// The text at a dotted path of keys, "" when there is none.
std::string text_at(const json::Value& value, std::string_view path) {
  const json::Value* at = &value;
  // Takes one key per round. For "profile.state" the dot is at 7: the first round looks up
  // "profile" and removes 8 characters, and the second looks up "state". A key that is not found
  // makes the pointer null and ends the loop.
  while (!path.empty() && at != nullptr) {
    // Without a dot, find gives npos, which is cut down to the length so that the rest of the path
    // becomes the last key.
    const std::size_t dot = std::min(path.find('.'), path.size());
    at = at->find(path.substr(0, dot));
    // The last key has no dot after it to remove. For "state" the dot is put at 5, and removing 6
    // characters would run past the end, so the count is held at 5.
    path.remove_prefix(std::min(dot + 1, path.size()));
  }
  // A missing key, a value that is not text and an empty text all come out as "", so a comparison
  // with "" cannot tell them apart.
  return at != nullptr && at->if_string() != nullptr ? *at->if_string() : "";
}

// Takes a single key, not a dotted path. An item that is not text becomes "?", which keeps the
// number and order of items visible in a comparison. A missing key gives the same empty list as an
// empty array.
std::vector<std::string> texts_at(const json::Value& value, std::string_view key) {
  std::vector<std::string> texts;
  const json::Value* list = value.find(key);
  if (list != nullptr && list->if_array() != nullptr) {
    for (const json::Value& item : *list->if_array()) {
      texts.push_back(item.if_string() != nullptr ? *item.if_string() : "?");
    }
  }
  return texts;
}

// Holds the services and extra variables that later runs depend on. Both services are absent until
// start_services() is called, and tests that publish for real need it before their first publish.
class FarmTest : public FenwoldTest {
 protected:
  fs::path config_dir() const { return home() / ".fenwold" / "config" / "apps" / "cli"; }
  fs::path farm_toml() const { return config_dir() / "farm.toml"; }

  std::vector<process::EnvironmentVariable> environment() const {
    // The identity path points into the test's own home, so account creation looks there for a key
    // to migrate.
    std::vector<process::EnvironmentVariable> variables{
        {"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "false"},
        {"FENWOLD_IDENTITY_PATH", (home() / "identity.json").string()}};
    // The token and the relay address are passed on just when the service behind them is running,
    // so a test without services sees the commands in their unconfigured state.
    if (daemon_) {
      variables.push_back({"FENWOLD_RPC_BEARER_TOKEN", "test-bridge-token"});
    }
    if (relay_) {
      variables.push_back({"FENWOLD_RELAYS", relay_->url()});
    }
    variables.insert(variables.end(), extra_.begin(), extra_.end());
    return variables;
  }

  // Builds the environment anew for the run, which is how a started daemon or a variable added to
  // extra_ takes effect.
  RunResult fenwold(std::vector<std::string> arguments) const {
    return run(std::move(arguments), environment());
  }

  // An account migrated from the seller's identity file.
  void create_seller() const {
    // The stream is closed at the end of this statement, so the file is complete before the
    // command reads it.
    std::ofstream(home() / "identity.json") << R"({"secret_key":")" << seller_secret << R"("})";
    const RunResult created = fenwold({"account", "create", "--json"});
    ASSERT_EQ(created.exit_code, 0) << created.standard_error;
    // The state "migrated" shows that the key came from the identity file. A newly made key would
    // not match the daemon's session, and the published events would have another author than the
    // account.
    ASSERT_EQ(text_at(parsed(created), "state"), "migrated");
  }

  // The test relay, the daemon that delivers to it with a session of the
  // seller's key, and the write-plane binding that names the daemon.
  void start_services() {
    // The order is fixed by the addresses: the daemon is given the relay's, and the config file
    // below is given the daemon's, each known only once that service is up.
    auto relay = TestRelay::start_real();
    ASSERT_TRUE(relay) << relay.error();
    relay_.emplace(std::move(*relay));
    auto daemon = TestDaemon::start({.relays = {relay_->url()}});
    ASSERT_TRUE(daemon) << daemon.error();
    daemon_ = std::move(*daemon);
    // The session may sign the two kinds that a publish sends: 0 for the profile and 30340 for the
    // farm record.
    session_ = daemon_->add_session({.session_id = "farm-session",
                                     .permissions = {"sign_event:0", "sign_event:30340"},
                                     .secret_key_hex = seller_secret});
    // Tests call this before any command has run, so the config folder may not exist yet.
    fs::create_directories(config_dir());
    std::ofstream(config_dir() / "config.toml")
        << "[[capability_binding]]\ncapability = \"write_plane.trade_jsonrpc\"\n"
           "provider = \"fenwoldd\"\ntarget_kind = \"explicit_endpoint\"\ntarget = \""
        << daemon_->url() << "\"\n";
  }

  // The services, the seller and a farm draft set up in one go.
  void set_up_seller_with_farm() {
    // A fatal assertion inside a helper returns from that helper alone. The wrapper makes this
    // function stop as well, and its callers wrap it in the same way for the same reason.
    ASSERT_NO_FATAL_FAILURE(start_services());
    ASSERT_NO_FATAL_FAILURE(create_seller());
    ASSERT_EQ(fenwold({"farm", "setup", "--name", "Hill Farm", "--location", "Valley Road",
                       "--country", "US"})
                  .exit_code,
              0);
  }

  // Every field kind of `farm set`, up to a complete draft.
  void complete_draft() const {
    // The farm's name is passed as three separate arguments, which the command joins with blanks:
    // the check later shows "La Huerta Farm".
    const std::vector<std::vector<std::string>> settings = {
        {"name", "La", "Huerta", "Farm"}, {"display-name", "La Huerta"},
        {"about", "Eggs and honey"},     {"website", "https://huerta.example"},
        {"location", "Valley Road"},     {"city", "Hill"},
        {"region", "CA"},                {"delivery", "local_delivery"},
        {"country", "US"}};
    for (const auto& setting : settings) {
      std::vector<std::string> arguments{"farm", "set"};
      arguments.insert(arguments.end(), setting.begin(), setting.end());
      const RunResult set = fenwold(arguments);
      ASSERT_EQ(set.exit_code, 0) << setting.front() << ": " << set.standard_error;
    }
  }

  // Replaces the first `from` after `after` in farm.toml, as a hand edit would.
  void edit_draft(std::string_view after, std::string_view from, std::string_view to) const {
    std::string text = read_text(farm_toml());
    // The search starts at the table's heading, so a key that also stands in an earlier table is
    // left alone. If the heading is not found, npos is passed on as the start, the second search
    // fails too, and the assertion stops the edit.
    const std::size_t at = text.find(from, text.find(after));
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(farm_toml(), std::ios::trunc) << text;
  }

  // Members are destroyed in reverse order, so the daemon goes before the relay it delivers to.
  // Swapping these two would take the relay away first.
  std::optional<TestRelay> relay_;
  std::unique_ptr<TestDaemon> daemon_;
  // Variables a test adds on its way; they are appended after those that environment() sets
  // itself.
  std::vector<process::EnvironmentVariable> extra_{};
  // Filled in by start_services(). Its signer_pubkey is what the authors of published events are
  // compared with.
  test_support::DaemonSession session_{};
};

TEST_F(FarmTest, WithoutADraftEveryFarmCommandIsUnconfigured) {
  const RunResult show = fenwold({"farm", "show"});
  // Having no draft is an answer and not an error: it is printed on standard output with exit code
  // 3.
  EXPECT_EQ(show.exit_code, 3);
  EXPECT_EQ(show.standard_output, "Farm draft not found\n\nNext\n  fenwold farm init\n");
  const RunResult check = fenwold({"farm", "check", "--json"});
  EXPECT_EQ(check.exit_code, 3);
  const json::Value view = parsed(check);
  EXPECT_EQ(text_at(view, "account_state"), "not_checked");
  EXPECT_EQ(texts_at(view, "missing"), std::vector<std::string>{"Farm draft"});
  EXPECT_EQ(text_at(view, "reason"), "no farm config found at " + farm_toml().string());
  const RunResult set = fenwold({"farm", "set", "city", "Hill"});
  EXPECT_EQ(set.exit_code, 3);
  EXPECT_EQ(set.standard_output, "Farm draft not found\n\nNext\n  fenwold farm init\n");
  const RunResult publish = fenwold({"farm", "publish"});
  EXPECT_EQ(publish.exit_code, 3);
  EXPECT_EQ(publish.standard_output,
            "Not ready yet\n\nMissing\n  Farm draft\n\nNext\n  fenwold farm init\n");
  const RunResult publish_json = fenwold({"farm", "publish", "--json"});
  EXPECT_EQ(text_at(parsed(publish_json), "profile.state"), "unconfigured");
  EXPECT_EQ(text_at(parsed(publish_json), "farm.reason"), "not submitted");
  const RunResult init = fenwold({"farm", "init"});
  EXPECT_EQ(init.exit_code, 3);
  EXPECT_EQ(init.standard_output,
            "Not ready yet\n\nMissing\n  Resolved account\n\nNext\n  fenwold account create\n");
  // Neither the set nor the init above may leave a file behind when the draft or the account is
  // missing.
  EXPECT_FALSE(fs::exists(farm_toml()));
  // Unsupported flags are turned down before the draft is looked for; otherwise the answer would
  // be the missing draft once more.
  EXPECT_EQ(fenwold({"--dry-run", "farm", "set", "city", "Hill"}).standard_error,
            "`farm set` does not support --dry-run yet\n");
  EXPECT_EQ(fenwold({"farm", "show", "--ndjson"}).standard_error,
            "`farm show` does not support --ndjson\n");

  const RunResult setup = fenwold({"setup", "seller", "--json"});
  EXPECT_EQ(setup.exit_code, 3);
  const json::Value summary = parsed(setup);
  EXPECT_EQ(text_at(summary, "state"), "unconfigured");
  EXPECT_EQ(text_at(summary, "role"), "seller");
  EXPECT_EQ(texts_at(summary, "next"),
            (std::vector<std::string>{"fenwold account create", "fenwold setup seller"}));
  // Setup makes the local market data ready even though it ends unconfigured for want of an
  // account. The status after it relies on that and lists the data as ready.
  EXPECT_EQ(texts_at(summary, "ready"), std::vector<std::string>{"Local market data"});
  const RunResult status = fenwold({"status"});
  EXPECT_EQ(status.exit_code, 3);
  EXPECT_TRUE(status.standard_output.starts_with(
      "Not ready yet\n\nReady\n  Local market data\n\nNeeds attention\n  Resolved account\n"
      "  Relay configuration\n\nNext\n  fenwold account create\n\nAccount resolution\n"))
      << status.standard_output;
}

TEST_F(FarmTest, ADraftIsSetUpCheckedPublishedAndRecorded) {
  start_services();
  create_seller();
  const RunResult status_before = fenwold({"status", "--json"});
  EXPECT_EQ(status_before.exit_code, 3);
  // With account and relay in place, the market data is what is left, and the setup run that
  // follows provides it.
  EXPECT_EQ(texts_at(parsed(status_before), "needs_attention"),
            std::vector<std::string>{"Local market data"});
  const RunResult setup = fenwold({"setup", "seller", "--json"});
  EXPECT_EQ(setup.exit_code, 0) << setup.standard_error;
  EXPECT_EQ(text_at(parsed(setup), "farm_state"), "missing");
  EXPECT_EQ(texts_at(parsed(setup), "next"),
            (std::vector<std::string>{"fenwold farm init", "fenwold status"}));

  const RunResult init = fenwold({"farm", "init", "--json"});
  ASSERT_EQ(init.exit_code, 0) << init.standard_error;
  EXPECT_EQ(text_at(parsed(init), "state"), "saved");
  const RunResult gaps = fenwold({"farm", "check"});
  EXPECT_EQ(gaps.exit_code, 3);
  // A fresh draft lacks just a location and a delivery method. The commands under Next follow the
  // order of the gaps.
  EXPECT_EQ(gaps.standard_output,
            "Farm not ready yet\n\nMissing\n  Location\n  Delivery method\n\nNext\n"
            "  fenwold farm set location \"San Francisco, CA\"\n"
            "  fenwold farm set delivery pickup\n");
  // A value of blanks counts as empty and is refused as bad input, so this is exit code 2 and not
  // the 3 of an incomplete draft.
  const RunResult blank = fenwold({"farm", "set", "city", " "});
  EXPECT_EQ(blank.exit_code, 2);
  EXPECT_EQ(blank.standard_error, "farm set value must not be empty\n");
  complete_draft();

  const RunResult ready = fenwold({"farm", "check"});
  EXPECT_EQ(ready.exit_code, 0);
  // The summary shows the farm's name and not its display name, and the location line and not the
  // city. The stored word local_delivery is written out for the reader.
  EXPECT_EQ(ready.standard_output,
            "Farm ready to publish\n\nFarm\n  Name      La Huerta Farm\n  Scope     user\n"
            "  Place     Valley Road\n  Delivery  Local Delivery\n\n"
            "Next\n  fenwold farm publish\n");
  const RunResult status_draft = fenwold({"status", "--json"});
  EXPECT_EQ(status_draft.exit_code, 0);
  EXPECT_EQ(text_at(parsed(status_draft), "farm_state"), "draft");
  EXPECT_EQ(texts_at(parsed(status_draft), "next"),
            (std::vector<std::string>{"fenwold farm publish", "fenwold sell add tomatoes"}));

  // Kept for two comparisons: a dry run must leave the file exactly like this, and the real
  // publish may change nothing ahead of the publication table.
  const std::string draft = read_text(farm_toml());
  const RunResult dry_run = fenwold({"--dry-run", "farm", "publish", "--print-event", "--json"});
  EXPECT_EQ(dry_run.exit_code, 0) << dry_run.standard_error;
  EXPECT_EQ(text_at(parsed(dry_run), "state"), "dry_run");
  // An event address starts with its kind, and the six characters compared here are the kind and
  // its colon.
  EXPECT_EQ(text_at(parsed(dry_run), "farm.event.event_addr").substr(0, 6), "30340:");
  EXPECT_EQ(read_text(farm_toml()), draft);
  EXPECT_TRUE(daemon_->jobs().empty());

  // The blanks around the key are trimmed, then a suffix is added per component. The two jobs so
  // get different keys, and the farm record is not mistaken for a repeat of the profile.
  const RunResult published = fenwold({"farm", "publish", "--idempotency-key", " k1 ", "--json"});
  ASSERT_EQ(published.exit_code, 0) << published.standard_output << published.standard_error;
  const json::Value view = parsed(published);
  EXPECT_EQ(text_at(view, "state"), "published");
  EXPECT_EQ(text_at(view, "profile.idempotency_key"), "k1:profile");
  EXPECT_EQ(text_at(view, "farm.idempotency_key"), "k1:farm");
  const std::string profile_id = text_at(view, "profile.event_id");
  const std::string farm_id = text_at(view, "farm.event_id");
  const std::string d_tag = text_at(view, "farm_d_tag");

  // The events are fetched from the relay by the ids the command printed. This shows that they
  // were delivered under those ids, which the command's own report could not prove.
  const auto profile_event = test_support::fetch_delivered_event(relay_->url(), profile_id);
  ASSERT_TRUE(profile_event);
  EXPECT_EQ(profile_event->kind, 0);
  EXPECT_EQ(profile_event->pubkey.to_hex(), session_.signer_pubkey);
  const auto farm_event = test_support::fetch_delivered_event(relay_->url(), farm_id);
  ASSERT_TRUE(farm_event);
  EXPECT_EQ(farm_event->kind, 30340);
  EXPECT_EQ(farm_event->pubkey.to_hex(), session_.signer_pubkey);
  bool d_tag_found = false;
  for (const auto& tag : farm_event->tags) {
    // The tag must have exactly two items, the letter d and the value that the command reported
    // for the farm.
    d_tag_found = d_tag_found || (tag.size() == 2 && tag[0] == "d" && tag[1] == d_tag);
  }
  EXPECT_TRUE(d_tag_found);

  const std::string recorded = read_text(farm_toml());
  EXPECT_NE(recorded.find("profile_event_id = \"" + profile_id + "\""), std::string::npos);
  EXPECT_NE(recorded.find("farm_event_id = \"" + farm_id + "\""), std::string::npos);
  EXPECT_NE(recorded.find("profile_published_at = "), std::string::npos);
  EXPECT_NE(recorded.find("farm_published_at = "), std::string::npos);
  // Compares all text ahead of the publication table, so that recording a publish cannot disturb
  // what the user has entered.
  EXPECT_EQ(recorded.substr(0, draft.find("[publication]")),
            draft.substr(0, draft.find("[publication]")));

  // The same key as before once the blanks are trimmed. The daemon recognises the jobs, and a
  // repeat still counts as success.
  const RunResult again = fenwold({"farm", "publish", "--idempotency-key", "k1"});
  EXPECT_EQ(again.exit_code, 0) << again.standard_error;
  EXPECT_TRUE(again.standard_output.starts_with("farm publish · deduplicated\n\nfarm\n  scope"))
      << again.standard_output;
  const RunResult status_published = fenwold({"status"});
  EXPECT_EQ(status_published.exit_code, 0);
  EXPECT_TRUE(status_published.standard_output.starts_with(
      "Status\n\nReady\n  Resolved account\n  Local market data\n  Relay configuration\n"
      "  Farm published\n\nNext\n  fenwold sell add tomatoes\n\nAccount resolution\n"))
      << status_published.standard_output;
  const RunResult shown = fenwold({"farm", "show", "--json"});
  EXPECT_EQ(text_at(parsed(shown), "document.publication.farm_state"), "published");

  // A refresh keeps what it is not given, and the publication record while
  // the account and the d tag stay; another d tag starts it afresh.
  const RunResult refreshed = fenwold({"farm", "init", "--city", "Dale"});
  ASSERT_EQ(refreshed.exit_code, 0) << refreshed.standard_error;
  const json::Value kept = parsed(fenwold({"farm", "show", "--json"}));
  EXPECT_EQ(text_at(kept, "document.farm.name"), "La Huerta Farm");
  EXPECT_EQ(text_at(kept, "document.farm.location.city"), "Dale");
  EXPECT_EQ(text_at(kept, "document.listing_defaults.location.city"), "Dale");
  EXPECT_EQ(text_at(kept, "document.listing_defaults.delivery_method"), "local_delivery");
  EXPECT_EQ(text_at(kept, "document.selection.farm_d_tag"), d_tag);
  EXPECT_EQ(text_at(kept, "document.publication.farm_event_id"), farm_id);
  // Taken after the refresh, so the refused setup below is measured against the draft as it stands
  // now. A blank name must be noticed before anything is written.
  const std::string refreshed_draft = read_text(farm_toml());
  const RunResult unnamed = fenwold({"farm", "setup", "--name", " ", "--location", "Dale"});
  EXPECT_EQ(unnamed.exit_code, 2);
  EXPECT_EQ(unnamed.standard_error, "farm.name must not be empty\n");
  EXPECT_EQ(read_text(farm_toml()), refreshed_draft);
  ASSERT_EQ(fenwold({"farm", "init", "--farm-d-tag", "AAAAAAAAAAAAAAAAAAAAAQ"}).exit_code, 0);
  const json::Value moved = parsed(fenwold({"farm", "show", "--json"}));
  EXPECT_EQ(text_at(moved, "document.farm.d_tag"), "AAAAAAAAAAAAAAAAAAAAAQ");
  // The earlier events belong to the old tag. Both components go back to unpublished, the profile
  // too, although its own content is unchanged.
  EXPECT_EQ(text_at(moved, "document.publication.farm_state"), "not_published");
  EXPECT_EQ(text_at(moved, "document.publication.profile_state"), "not_published");
}

TEST_F(FarmTest, AFarmRecordTheDaemonCannotTakeLeavesOnlyTheProfileRecorded) {
  ASSERT_NO_FATAL_FAILURE(set_up_seller_with_farm());
  // A session the daemon does not hold: nothing is sent or written.
  const std::string draft = read_text(farm_toml());
  const RunResult no_session =
      fenwold({"farm", "publish", "--signer-session-id", "elsewhere", "--json"});
  EXPECT_EQ(no_session.exit_code, 3) << no_session.standard_error;
  const json::Value refusal = parsed(no_session);
  EXPECT_EQ(text_at(refusal, "state"), "unconfigured");
  EXPECT_EQ(text_at(refusal, "reason"), "requested signer session `elsewhere` was not found");
  // The cause is known before either component is sent, so the profile carries the same reason as
  // the whole run.
  EXPECT_EQ(text_at(refusal, "profile.reason"), text_at(refusal, "reason"));
  EXPECT_EQ(text_at(refusal, "farm.state"), "not_submitted");
  EXPECT_EQ(texts_at(refusal, "actions"),
            (std::vector<std::string>{"set FENWOLD_RPC_BEARER_TOKEN in .env or your shell",
                                      "start fenwoldd with bridge ingress enabled"}));
  EXPECT_EQ(read_text(farm_toml()), draft);

  // The daemon takes the farm record but its job fails before delivery.
  daemon_->fail("bridge.farm.publish",
                DaemonFault::raw_body(
                    R"({"jsonrpc":"2.0","id":"fenwold-sdk-farm-publish","result":{)"
                    R"("deduplicated":false,"job":{"job_id":"job-farm","command":"farm.publish",)"
                    R"("status":"failed","terminal":true,"recovered_after_restart":false,)"
                    R"("signer_mode":"nip46","event_kind":30340,"relay_count":1,)"
                    R"("acknowledged_relay_count":0}}})"));
  const RunResult partial = fenwold({"farm", "publish"});
  // The profile went through and the farm record did not, so the run is partial with exit code 4.
  // The file may then hold the profile's id and time but nothing for the farm.
  EXPECT_EQ(partial.exit_code, 4) << partial.standard_error;
  EXPECT_TRUE(partial.standard_output.starts_with("farm publish · partial\n"))
      << partial.standard_output;
  EXPECT_NE(partial.standard_output.find(
                "\nfarm publish did not complete for both profile and farm record\n"),
            std::string::npos)
      << partial.standard_output;
  const std::string recorded = read_text(farm_toml());
  EXPECT_NE(recorded.find("profile_event_id = "), std::string::npos);
  EXPECT_NE(recorded.find("profile_published_at = "), std::string::npos);
  EXPECT_EQ(recorded.find("farm_event_id"), std::string::npos);
  EXPECT_EQ(recorded.find("farm_published_at"), std::string::npos);
  // The fault stays set over several calls, so this run meets it again and shows the same failure
  // as JSON.
  const RunResult json_view = fenwold({"farm", "publish", "--json"});
  EXPECT_EQ(json_view.exit_code, 4);
  EXPECT_EQ(text_at(parsed(json_view), "farm.state"), "failed");
  EXPECT_EQ(text_at(parsed(json_view), "farm.reason"),
            "daemon publish job failed before relay delivery completed");

  // A daemon that answers the farm record call with an HTTP error: the
  // bridge reports that as the daemon's error, so the run is an error,
  // yet the profile that did go through is still recorded.
  daemon_->clear_faults();
  daemon_->fail("bridge.farm.publish", DaemonFault::http_status(503));
  const RunResult refused = fenwold({"farm", "publish", "--json"});
  // A refused call gives 1, whereas the job that was accepted and then failed gave 4.
  EXPECT_EQ(refused.exit_code, 1) << refused.standard_error;
  const json::Value view = parsed(refused);
  EXPECT_EQ(text_at(view, "state"), "error");
  EXPECT_EQ(text_at(view, "reason"),
            "farm publish did not complete for both profile and farm record");
  EXPECT_EQ(text_at(view, "profile.state"), "published");
  EXPECT_EQ(text_at(view, "farm.state"), "error");
  EXPECT_TRUE(text_at(view, "farm.reason").starts_with("fenwoldd returned http 503"))
      << text_at(view, "farm.reason");
  const std::string rewritten = read_text(farm_toml());
  // The id in the file has to be the one this run reported, so the profile's record is checked
  // against the latest publish.
  EXPECT_NE(rewritten.find("profile_event_id = \"" + text_at(view, "profile.event_id") + "\""),
            std::string::npos)
      << rewritten;
  EXPECT_EQ(rewritten.find("farm_event_id"), std::string::npos);
  EXPECT_EQ(rewritten.find("farm_published_at"), std::string::npos);
}

// The summary of a set names the account's public key from the store
// alone: no account's secret key is read for it, so one that cannot be
// read does not fail a set whose draft is already written.
TEST_F(FarmTest, ASetNamesTheAccountsKeyWithoutReadingAnyKey) {
  create_seller();
  const RunResult init = fenwold({"farm", "init", "--json"});
  ASSERT_EQ(init.exit_code, 0) << init.standard_error;
  // Read while the keys are still intact, to have something to compare with after they are
  // spoiled.
  const std::string pubkey = text_at(parsed(init), "config.selected_account_pubkey");
  const fs::path secrets = home() / ".fenwold" / "secrets" / "shared" / "accounts";
  // The files are overwritten and not removed, so a command that tried to load a key would find
  // one and fail to parse it.
  for (const auto& entry : fs::directory_iterator(secrets)) {
    if (entry.path().string().ends_with(".secret.json")) {
      std::ofstream(entry.path(), std::ios::trunc) << "not a key";
    }
  }
  const RunResult set = fenwold({"farm", "set", "city", "Hill", "--json"});
  EXPECT_EQ(set.exit_code, 0) << set.standard_error;
  EXPECT_EQ(text_at(parsed(set), "config.selected_account_pubkey"), pubkey);
}

TEST_F(FarmTest, ADraftIsReadyOnlyWhenItsFarmRecordCanBePublished) {
  create_seller();
  // No service is started in this test. The draft is complete at this point, so the gaps reported
  // later come from the edits made below.
  ASSERT_EQ(fenwold({"farm", "setup", "--name", "Hill Farm", "--location", "Valley Road",
                     "--country", "US"})
                .exit_code,
            0);
  // The profile keeps its name; the farm record, which the daemon would
  // be sent under its own name, loses it.
  edit_draft("[farm]", "name = \"Hill Farm\"", "name = \"\"");
  const RunResult check = fenwold({"farm", "check", "--json"});
  EXPECT_EQ(check.exit_code, 3);
  // The check looks at the farm record's name, though the summary's config.name still shows the
  // name kept by the profile.
  EXPECT_EQ(texts_at(parsed(check), "missing"), std::vector<std::string>{"Farm name"});
  EXPECT_EQ(text_at(parsed(check), "config.name"), "Hill Farm");
  const RunResult publish = fenwold({"farm", "publish"});
  EXPECT_EQ(publish.exit_code, 3) << publish.standard_error;
  EXPECT_EQ(publish.standard_output,
            "Not ready yet\n\nMissing\n  Farm name\n\nNext\n"
            "  fenwold farm set name \"La Huerta Farm\"\n");
  ASSERT_EQ(fenwold({"farm", "set", "name", "Hill Farm"}).exit_code, 0);

  // A website the profile cannot carry: publish refuses it, so the check
  // does not call the draft ready.
  const RunResult website = fenwold({"farm", "set", "website", "huerta.example", "--json"});
  EXPECT_EQ(website.exit_code, 0);
  EXPECT_EQ(texts_at(parsed(website), "actions"), std::vector<std::string>{"fenwold farm check"});
  const RunResult refused = fenwold({"farm", "publish"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(refused.standard_error,
            "invalid farm profile: invalid URL for website: huerta.example\n");
  const RunResult unready = fenwold({"farm", "check", "--json"});
  EXPECT_EQ(unready.exit_code, 3);
  EXPECT_EQ(text_at(parsed(unready), "state"), "unconfigured");
  // A value that is present but invalid is given as a reason, and not in the list of missing
  // fields, with the very text that publish prints.
  EXPECT_EQ(text_at(parsed(unready), "reason"),
            "invalid farm profile: invalid URL for website: huerta.example");
  // The suggestion holds a placeholder, because the command cannot know the right address.
  EXPECT_EQ(texts_at(parsed(unready), "actions"),
            std::vector<std::string>{"fenwold farm set website <url>"});
  EXPECT_EQ(fenwold({"farm", "check"}).standard_output,
            "Farm not ready yet\n\n"
            "invalid farm profile: invalid URL for website: huerta.example\n\n"
            "Next\n  fenwold farm set website <url>\n");
  const RunResult init = fenwold({"farm", "init", "--json"});
  EXPECT_EQ(texts_at(parsed(init), "actions"), std::vector<std::string>{"fenwold farm check"});
  ASSERT_EQ(fenwold({"farm", "set", "website", "https://huerta.example"}).exit_code, 0);

  // A farm tag with a blank around it, as a hand edit leaves it: the check
  // names the command that sets it again.
  const std::string d_tag =
      text_at(parsed(fenwold({"farm", "show", "--json"})), "document.farm.d_tag");
  // The searched text ends before the closing quote, so the edit just puts a blank behind the
  // opening one. The farm's own d_tag is changed and not the copy in the selection table.
  edit_draft("[farm]", "d_tag = \"" + d_tag, "d_tag = \" " + d_tag);
  const RunResult blank_tag = fenwold({"farm", "check"});
  EXPECT_EQ(blank_tag.exit_code, 3);
  EXPECT_EQ(blank_tag.standard_output,
            "Farm not ready yet\n\ninvalid farm contract: invalid field: d_tag\n\n"
            "Next\n  fenwold farm init --farm-d-tag <farm_d_tag>\n");
  // Setting the tag to its old value again removes the blank, and the draft passes as before.
  ASSERT_EQ(fenwold({"farm", "init", "--farm-d-tag", d_tag}).exit_code, 0);
  EXPECT_EQ(fenwold({"farm", "check"}).exit_code, 0);
  // The dry run succeeds with neither daemon nor relay, so it needs no contact with them.
  const RunResult dry_run = fenwold({"--dry-run", "farm", "publish"});
  EXPECT_EQ(dry_run.exit_code, 0) << dry_run.standard_error;
}

TEST_F(FarmTest, TheTraceNamesWhichOfInitAndSetupSavedTheDraft) {
  create_seller();
  // Both cases run in the same home, so setup meets the draft that init saved before it. The trace
  // must still name the command that was typed.
  const struct {
    std::vector<std::string> arguments;
    std::string command;
  } cases[] = {
      {{"--trace", "farm", "init"}, "farm init"},
      {{"--trace", "farm", "setup", "--name", "Hill Farm", "--location", "Valley Road"},
       "farm setup"},
  };
  for (const auto& entry : cases) {
    const RunResult traced = fenwold(entry.arguments);
    EXPECT_EQ(traced.exit_code, 0) << traced.standard_error;
    EXPECT_NE(traced.standard_output.find("\nTrace\n  Command  " + entry.command + "\n"),
              std::string::npos)
        << traced.standard_output;
  }
}

TEST_F(FarmTest, SetupAndStatusFollowTheAccountTheRelaysAndTheFarm) {
  const std::string relay_command = "fenwold relay list --relay wss://relay.example.com";
  create_seller();
  const RunResult buyer = fenwold({"setup", "buyer"});
  // Setup succeeds without relays and lists them as needing attention. The status below answers 3
  // for the same state, because it judges whether the machine is ready.
  EXPECT_EQ(buyer.exit_code, 0) << buyer.standard_error;
  EXPECT_TRUE(buyer.standard_output.starts_with(
      "Setup saved\n\nReady\n  Resolved account\n  Local market data\n\nNeeds attention\n"
      "  Relay configuration\n\nNext\n  " + relay_command + "\n  fenwold status\n\n"
      "Account resolution\n"))
      << buyer.standard_output;
  const RunResult no_relays = fenwold({"status", "--json"});
  EXPECT_EQ(no_relays.exit_code, 3);
  EXPECT_EQ(text_at(parsed(no_relays), "relay_state"), "unconfigured");
  EXPECT_EQ(texts_at(parsed(no_relays), "next"),
            (std::vector<std::string>{relay_command, "fenwold status"}));

  // Relays are only counted, never contacted.
  extra_.push_back({"FENWOLD_RELAYS", "ws://127.0.0.1:1"});
  const RunResult no_farm = fenwold({"status"});
  // With relays set, a missing farm draft is listed but no longer holds the status back.
  EXPECT_EQ(no_farm.exit_code, 0);
  EXPECT_TRUE(no_farm.standard_output.starts_with(
      "Status\n\nReady\n  Resolved account\n  Local market data\n  Relay configuration\n\n"
      "Needs attention\n  Farm draft\n\nNext\n  fenwold market search tomatoes\n\n"
      "Account resolution\n"))
      << no_farm.standard_output;

  const RunResult configured = fenwold(
      {"farm", "setup", "--name", "Hill Farm", "--location", "Valley Road", "--country", "US"});
  EXPECT_EQ(configured.exit_code, 0) << configured.standard_error;
  // No delivery method was given, and the draft takes pickup by itself. Unlike the fresh draft of
  // an init, it can go on to publishing.
  EXPECT_EQ(configured.standard_output,
            "Farm draft saved\n\nFarm\n  Name      Hill Farm\n  Scope     user\n"
            "  Place     Valley Road\n  Delivery  Pickup\n\nNext\n  fenwold farm check\n"
            "  fenwold farm publish\n");
  const RunResult both = fenwold({"setup", "both", "--json"});
  EXPECT_EQ(both.exit_code, 0);
  EXPECT_EQ(text_at(parsed(both), "role"), "both");
  EXPECT_EQ(text_at(parsed(both), "farm_state"), "draft");
  EXPECT_EQ(texts_at(parsed(both), "needs_attention"),
            std::vector<std::string>{"Farm not yet published"});
  EXPECT_EQ(texts_at(parsed(both), "next"),
            (std::vector<std::string>{"fenwold farm publish", "fenwold market search tomatoes",
                                      "fenwold status"}));

  // A draft for an account this machine does not hold.
  edit_draft("[selection]", "account = \"", "account = \"f");
  // The edit put an f in front of the account id in the draft, so it matches no stored account
  // while the default account still resolves.
  const RunResult foreign = fenwold({"status", "--json"});
  EXPECT_EQ(foreign.exit_code, 0);
  EXPECT_EQ(text_at(parsed(foreign), "farm_state"), "account_missing");
  EXPECT_EQ(texts_at(parsed(foreign), "needs_attention"),
            std::vector<std::string>{"Farm draft account not available locally"});
  // Status has no command to offer here and still ends with 0, whereas the seller's setup below
  // suggests creating an account.
  EXPECT_EQ(texts_at(parsed(foreign), "next"), std::vector<std::string>{});
  const RunResult seller = fenwold({"setup", "seller", "--json"});
  EXPECT_EQ(texts_at(parsed(seller), "next"),
            (std::vector<std::string>{"fenwold account create", "fenwold status"}));
  const RunResult check = fenwold({"farm", "check"});
  EXPECT_EQ(check.exit_code, 3);
  EXPECT_EQ(check.standard_output,
            "Farm not ready yet\n\nMissing\n  Selected account\n\nNext\n"
            "  fenwold account create\n");
  EXPECT_EQ(text_at(parsed(fenwold({"farm", "check", "--json"})), "account_state"), "missing");

  ASSERT_EQ(fenwold({"account", "clear-default"}).exit_code, 0);
  // The account still exists but is no longer the default, so the advice is to list and select one
  // and not to create another.
  const RunResult unresolved = fenwold({"status", "--json"});
  EXPECT_EQ(unresolved.exit_code, 3);
  EXPECT_EQ(texts_at(parsed(unresolved), "next"),
            (std::vector<std::string>{"fenwold account list",
                                      "fenwold account select <selector>"}));
}

TEST_F(FarmTest, EachScopeHasItsOwnDraftAndABrokenOneStopsEveryCommand) {
  create_seller();
  const RunResult workspace = fenwold({"farm", "init", "--scope", "workspace", "--json"});
  ASSERT_EQ(workspace.exit_code, 0) << workspace.standard_error;
  // The workspace's draft lies under work(), apart from the user's under home(). The user's scope
  // therefore stays empty, and a show without a scope answers 3.
  const fs::path workspace_toml =
      work() / "infra" / "local" / "runtime" / "fenwold" / "config" / "apps" / "cli" / "farm.toml";
  EXPECT_EQ(text_at(parsed(workspace), "config.path"), workspace_toml.string());
  EXPECT_EQ(fenwold({"farm", "show", "--scope", "workspace"}).exit_code, 0);
  EXPECT_EQ(fenwold({"farm", "show"}).exit_code, 3);

  // The workspace's draft does not belong in the user's place.
  fs::create_directories(config_dir());
  // The copy carries its scope inside, and that is compared with the place it was found in. A
  // draft moved by hand is refused and not silently used.
  fs::copy_file(workspace_toml, farm_toml());
  const RunResult moved = fenwold({"farm", "show"});
  EXPECT_EQ(moved.exit_code, 2);
  EXPECT_EQ(moved.standard_error,
            "farm config scope `workspace` does not match resolved `user` scope\n");

  std::ofstream(farm_toml(), std::ios::trunc) << "version = 1\nnote = 1\n";
  // Includes init, which could otherwise replace the broken file and lose what the user had in it,
  // and status, which reads the draft without being a farm command.
  const std::vector<std::vector<std::string>> commands = {
      {"farm", "show"}, {"farm", "check"},   {"farm", "set", "city", "Hill"},
      {"farm", "init"}, {"farm", "publish"}, {"status"}};
  for (const auto& command : commands) {
    const RunResult broken = fenwold(command);
    EXPECT_EQ(broken.exit_code, 2) << command.back();
    EXPECT_EQ(broken.standard_output, "") << command.back();
    EXPECT_TRUE(broken.standard_error.starts_with("parse farm config " + farm_toml().string() +
                                                  ": TOML parse error at line 2, column 1\n"))
        << broken.standard_error;
  }
}

TEST_F(FarmTest, ConcurrentSetsOfDifferentFieldsKeepEveryOne) {
  create_seller();
  // The draft must exist before the sets start, since a set without one changes nothing.
  ASSERT_EQ(fenwold({"farm", "init"}).exit_code, 0);
  // The values all differ, so a lost change can be told by searching the file for its text alone.
  const std::vector<std::pair<std::string, std::string>> settings = {
      {"display-name", "Shown Huerta"},
      {"about", "Honey all year"},
      {"website", "https://hill.example"},
      {"location", "Valley Road 7"},
      {"city", "Hilltown"},
      {"region", "North Ridge"},
      {"delivery", "shipping"},
      {"country", "NZ"}};
  std::vector<std::future<RunResult>> sets;
  for (const auto& setting : settings) {
    // The lambda refers to an element of settings. That is sound because settings is declared
    // before the futures and so outlives them, and a future from std::async waits for its thread
    // when it is destroyed.
    sets.push_back(std::async(std::launch::async, [this, &setting] {
      return fenwold({"farm", "set", setting.first, setting.second});
    }));
  }
  // All runs are waited for before the file is read; a set still under way would look like a lost
  // field.
  for (auto& set : sets) {
    const RunResult result = set.get();
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
  }
  const std::string draft = read_text(farm_toml());
  for (const auto& [field, value] : settings) {
    // The quotes belong to the search, so a longer value that merely contains this one does not
    // count.
    EXPECT_NE(draft.find('"' + value + '"'), std::string::npos) << field << " lost:\n" << draft;
  }
}

TEST_F(FarmTest, AFailedWriteLeavesTheOldDraftWhole) {
  create_seller();
  ASSERT_EQ(fenwold({"farm", "init", "--name", "Hill Farm"}).exit_code, 0);
  const std::string before = read_text(farm_toml());
  // Without write permission on the folder no file can be created in it or renamed over the draft,
  // although the draft itself could still be read.
  fs::permissions(config_dir(), fs::perms(0555));
  // Permission bits do not hold back a superuser, so a run with such rights would succeed here and
  // show nothing.
  const RunResult set = run_bound_by_permissions({"farm", "set", "city", "Hill"}, environment());
  // Put back before the checks, so that a failed one does not leave a folder that cannot be
  // cleaned up.
  fs::permissions(config_dir(), fs::perms(0755));
  EXPECT_EQ(set.exit_code, 1);
  EXPECT_EQ(set.standard_error, "failed to write output: Permission denied\n");
  EXPECT_EQ(read_text(farm_toml()), before);
  // No temporary file may be left beside the draft after the failed write.
  for (const auto& entry : fs::directory_iterator(config_dir())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// A set that waits for another command's lock says so once, about a
// second into the wait, and then makes its change.
TEST_F(FarmTest, ASetThatWaitsForTheDraftsLockSaysSo) {
  create_seller();
  ASSERT_EQ(fenwold({"farm", "init", "--name", "Hill Farm"}).exit_code, 0);
  const fs::path lock_path = platform::fs::lock_path_for(farm_toml());
  // The optional gives the lock a moment of release that the test chooses, through reset(), and
  // not just at the end of the scope.
  auto held = std::make_optional(platform::fs::lock_exclusive(lock_path));
  ASSERT_TRUE(held->has_value()) << held->error().message();
  auto set = std::async(std::launch::async,
                        [this] { return fenwold({"farm", "set", "city", "Hilltown"}); });
  // The wait is timed from the point where the other process has opened the lock file, so a slow
  // start does not eat into it. An ASSERT here would return early and destroy the future before
  // the lock, and its destructor would wait for a run that the lock still holds up.
  EXPECT_TRUE(wait_until_opened_elsewhere(lock_path)) << "the set never asked for the lock";
  // Twice the delay leaves room for the notice to appear before the lock is given up.
  std::this_thread::sleep_for(platform::fs::lock_wait_notice_delay * 2);
  held.reset();
  const RunResult result = set.get();
  EXPECT_EQ(result.exit_code, 0);
  // The whole of standard error is compared, so a second notice would fail the test.
  EXPECT_EQ(result.standard_error,
            "waiting for " + farm_toml().string() + ": another fenwold command is changing it\n");
  EXPECT_NE(read_text(farm_toml()).find("city = \"Hilltown\""), std::string::npos);
}

// The daemon took both components, but farm.toml cannot be rewritten (its
// lock is there from an earlier run, its folder is read-only): the run
// fails, and its error names each published component and its job.
TEST_F(FarmTest, AFailedRecordAfterThePublishNamesEachPublishedJob) {
  ASSERT_NO_FATAL_FAILURE(set_up_seller_with_farm());
  const std::string before = read_text(farm_toml());
  // A read-only folder would not let the lock file be created, and the run would then stop before
  // publishing. With the file in place the lock can be taken, and the failure comes at the
  // rewrite.
  std::ofstream(farm_toml().string() + ".lock").flush();
  fs::permissions(config_dir(), fs::perms(0555));
  const RunResult published = run_bound_by_permissions({"farm", "publish"}, environment());
  fs::permissions(config_dir(), fs::perms(0755));
  const std::vector<json::Value> jobs = daemon_->jobs();
  // The two lookups below need both jobs, so the test stops here if one is missing. The profile is
  // sent first and the farm record second, which is the order in the message.
  ASSERT_EQ(jobs.size(), 2u);
  const std::string profile_job = *jobs[0].find("job_id")->if_string();
  const std::string farm_job = *jobs[1].find("job_id")->if_string();
  EXPECT_EQ(published.exit_code, 1);
  // No view is printed for this failure, so the job ids in the error are the user's one trace of
  // what was sent.
  EXPECT_EQ(published.standard_output, "");
  EXPECT_EQ(published.standard_error,
            "failed to write output: Permission denied; farm profile was sent as daemon job " +
                profile_job + " and farm record was sent as daemon job " + farm_job + ", but " +
                farm_toml().string() + " does not record them\n");
  EXPECT_EQ(read_text(farm_toml()), before);
}

// A daemon's error message cannot make lines of its own in the view.
TEST_F(FarmTest, ADaemonErrorMessageStaysOnItsLine) {
  ASSERT_NO_FATAL_FAILURE(set_up_seller_with_farm());
  // The fault is put on the first of the two calls, and its message holds text made to look like
  // further lines of the view.
  daemon_->fail("bridge.profile.publish",
                DaemonFault::rpc_error(-32000, std::string(forged_lines)));
  const RunResult result = fenwold({"farm", "publish"});
  EXPECT_EQ(result.exit_code, 1) << result.standard_error;
  expect_forged_lines_kept_in_one_line(result.standard_output);
}

// The daemon's error page reaches the view as text that can be shown,
// whatever its bytes, and is quoted by its start only.
TEST_F(FarmTest, AnErrorPageOfAnyBytesIsQuotedShortInTheView) {
  ASSERT_NO_FATAL_FAILURE(set_up_seller_with_farm());
  // The byte 0xff cannot occur in UTF-8 text, and the blank after it ends the hex escape. The tail
  // of 1048576 letters makes the page far longer than any view should be.
  const std::string page = "oops \xff end " + std::string(1 << 20, 'e');
  // Both calls get the same page, so both components would quote it in the one view whose length
  // is measured below.
  daemon_->fail("bridge.profile.publish", DaemonFault::http_status(500, page));
  daemon_->fail("bridge.farm.publish", DaemonFault::http_status(500, page));
  const RunResult refused = fenwold({"farm", "publish"});
  EXPECT_EQ(refused.exit_code, 1) << refused.standard_error;
  // The bad byte has become the replacement character U+FFFD, and the text around it is kept.
  EXPECT_NE(refused.standard_output.find("fenwoldd returned http 500: oops \uFFFD end eee"),
            std::string::npos)
      << refused.standard_output;
  // The limit is for the whole view with all its quotes, so a page passed on in full would exceed
  // it many times over.
  EXPECT_LT(refused.standard_output.size(), 4096u) << refused.standard_output;
}

}  // namespace
}  // namespace fenwold::e2e
