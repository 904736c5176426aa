/*
 * Pins down how the daemon's answers for a profile event and a farm event become component views,
 * one overall state, follow-up actions and stored publication stamps. Small builders make the
 * inputs: a valid draft, and components that were answered, refused or merely previewed. The
 * FarmPublishOutcome tests pass these to the functions that build a whole publish view, while the
 * FarmPublishParts tests check single components, idempotency keys, previews and refusals. States
 * are compared by their written word, so changing a word breaks these tests even when the logic
 * stays the same. Where stored results are checked, a real config file in a temporary folder is
 * written, updated and loaded again.
 */
#include <gtest/gtest.h>

#include <fenwold/platform/fs/testing/temp_folder.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/farm/farm_config.hpp"
#include "commands/farm/farm_publish_outcome.hpp"
#include "commands/farm/farm_publish_parts.hpp"
#include "fenwold/platform/clock/clock.hpp"

namespace fenwold::commands::farm {

using services::farm::FarmConfigDocument;
using services::farm::FarmConfigScope;
using services::farm::FarmConfigFile;
using services::farm::load;
using services::farm::resolve_file;
using services::farm::ResolvedFarmConfig;
using services::farm::write;

namespace {

using services::daemon::BridgeEventPublishResult;
using services::daemon::DaemonRpcError;

// Shared by the selection and the farm in draft(), and repeated in the expected event addresses,
// which are joined as kind:author:d_tag.
constexpr const char* d_tag = "AAAAAAAAAAAAAAAAAAAAAA";
constexpr const char* author = "ab12";
constexpr std::uint64_t published_at = 1'700'000'000;
// Stands at published_at, so a stored publication time can be compared exactly instead of within a
// tolerance.
const platform::clock::SetClock publish_clock{platform::clock::TimePoint{} +
                                              std::chrono::seconds(published_at)};

// A document that publish_refusal accepts, so a test that spoils one field knows the refusal comes
// from that field. It sets no publication data, which means any stamp found later was put there by
// the call under test.
FarmConfigDocument draft() {
  FarmConfigDocument document;
  document.selection = {FarmConfigScope::User, "acct", d_tag};
  document.profile.name = "Hill Farm";
  document.farm.d_tag = d_tag;
  document.farm.name = "Hill Farm";
  document.listing_defaults.delivery_method = "pickup";
  document.listing_defaults.location.primary = "Road";
  document.listing_defaults.location.country = "US";
  return document;
}

BridgeEventPublishResult reply(std::string status, bool deduplicated = false) {
  // The initialisers run in the order written, so job_id copies the status before job_status moves
  // it away. Swapping the two would build the id from a moved-from string. A status of "failed"
  // gives the id "job-failed".
  return {.job_id = "job-" + status,
          .job_status = std::move(status),
          .signer_mode = "nip46",
          .event_id = "event-1",
          .deduplicated = deduplicated};
}

// The word a state is written as.
std::string_view word(FarmPublishState state) { return platform::json::word_of(state); }
// Component states take their word from the output layer, the other two overloads from the JSON
// one; overload resolution lets the tests write word(...) for all three.
std::string_view word(const FarmPublishComponentStatus& state) { return output::word_of(state); }
std::string_view word(services::daemon::DaemonFailureState state) {
  return platform::json::word_of(state);
}

// Uses the farm method and kind even where a test puts the result in the profile slot, so only the
// status and the deduplicated flag tell two answered components apart. The default arguments ask
// for no job or event view.
FarmPublishComponentView answered(std::string status, bool deduplicated = false) {
  return result_component(farm_publish_method, farm_event_kind,
                          reply(std::move(status), deduplicated), {}, std::nullopt);
}

// A component whose daemon call failed with the given kind. It has neither an idempotency key nor
// a preview, leaving the kind as the one thing that varies.
FarmPublishComponentView refused(DaemonRpcError::Kind kind) {
  return daemon_error_component({}, std::nullopt, DaemonRpcError(kind, "refused"), std::nullopt);
}

// A component built from a preview alone, without any daemon reply. It stands for an event that
// was not sent, such as the farm event after the profile has failed.
FarmPublishComponentView skipped() {
  return preview_component(farm_publish_method, farm_event_kind, std::nullopt, {},
                           FarmPublishEventView{.kind = farm_event_kind});
}

// Each row gives a profile and a farm component, the expected overall word, and whether each half
// leaves a stamp in the config file. One deduplicated half is enough to make the whole
// "deduplicated". A published profile with an unavailable farm is "partial", but an Unauthorized
// or Rejected farm outranks that and gives "unconfigured" or "error". The last row separates state
// from storage: two accepted jobs read as "published", yet nothing is recorded for them.
TEST(FarmPublishOutcome, TheOverallStateDecidesTheReasonAndWhatIsRecorded) {
  using Kind = DaemonRpcError::Kind;
  const struct {
    FarmPublishComponentView profile;
    FarmPublishComponentView farm;
    std::string state;
    bool profile_recorded;
    bool farm_recorded;
  } cases[] = {
      {answered("published"), answered("published"), "published", true, true},
      {answered("published", true), answered("published"), "deduplicated", true, true},
      {answered("published"), answered("failed"), "partial", true, false},
      {answered("published"), refused(Kind::Unavailable), "partial", true, false},
      {answered("failed"), skipped(), "unavailable", false, false},
      {answered("published"), refused(Kind::Unauthorized), "unconfigured", true, false},
      {answered("published"), refused(Kind::Rejected), "error", true, false},
      {answered("accepted"), answered("accepted"), "published", false, false},
  };
  for (const auto& entry : cases) {
    // A new folder for each row keeps the stamps of one row from showing up in the next.
    platform::fs::testing::TempFolder folder;
    fenwold::config::RuntimeConfig config;
    // The paths must be set before resolve_file, which derives the location of the user-scope file
    // from them.
    config.paths.profile = "interactive_user";
    config.paths.app_config_path = folder.path() / "config.toml";
    const FarmConfigFile file = resolve_file(config.paths, FarmConfigScope::User).value();
    // Puts the unpublished draft on disk first, so the later load finds a document even in the
    // rows where nothing gets recorded.
    ASSERT_TRUE(write(file, draft()).has_value());
    ResolvedFarmConfig resolved{draft(), file};

    const auto view = persist_publication_and_view(config, publish_clock, {}, resolved, author,
                                                   entry.profile, entry.farm);
    ASSERT_TRUE(view.has_value()) << view.error().message();
    EXPECT_EQ(word(view->state), entry.state);
    // An "unconfigured" overall view is expected to carry no reason here, although it is no
    // success either. The daemon_error_publish_view test below does expect one for the same word.
    const bool incomplete = entry.state == "partial" || entry.state == "unavailable" ||
                            entry.state == "error";
    EXPECT_EQ(view->reason.has_value(), incomplete) << entry.state;
    // Read back from disk rather than from `resolved`, so the checks cover what was really saved
    // and not just the copy in memory.
    const auto stored = load(file).value()->document.publication;
    EXPECT_EQ(stored.profile_published_at.has_value(), entry.profile_recorded) << entry.state;
    if (entry.profile_recorded) {
      EXPECT_EQ(stored.profile_published_at, published_at) << entry.state;
    }
    // The event id and the time of a component are recorded together or not at all.
    EXPECT_EQ(stored.profile_event_id.has_value(), entry.profile_recorded) << entry.state;
    EXPECT_EQ(stored.farm_published_at.has_value(), entry.farm_recorded) << entry.state;
    EXPECT_EQ(stored.farm_event_id.has_value(), entry.farm_recorded) << entry.state;
    // Both halves of one publish share a single stamp.
    if (entry.profile_recorded && entry.farm_recorded) {
      EXPECT_EQ(stored.profile_published_at, stored.farm_published_at);
    }
  }
}

// Follow-up commands depend on which components have a job id. Both jobs get a `job get` line,
// profile first, and the farm job also gets a `job watch` line.
TEST(FarmPublishOutcome, ActionsNameTheJobsOrTheDaemon) {
  platform::fs::testing::TempFolder folder;
  fenwold::config::RuntimeConfig config;
  config.paths.app_config_path = folder.path() / "config.toml";
  // The farm file is placed in the temporary folder, so anything the call saves stays inside it.
  ResolvedFarmConfig resolved{draft(), {FarmConfigScope::User, folder.path() / "farm.toml"}};
  auto profile = answered("published");
  auto farm = answered("published");
  // Without this both components would have the id "job-published", and the expected list could
  // not show which command belongs to which job.
  farm.job_id = "job-farm";
  EXPECT_EQ(persist_publication_and_view(config, publish_clock, {}, resolved, author, profile, farm)
                ->actions,
            (std::vector<std::string>{"fenwold job get job-published", "fenwold job get job-farm",
                                      "fenwold job watch job-farm"}));
  // With two previews there is no job to name, so the advice falls back to the daemon's status
  // command. The overall word is still "published", which therefore does not prove that anything
  // was sent.
  const auto none = persist_publication_and_view(config, publish_clock, {}, resolved, author,
                                                 skipped(), skipped());
  EXPECT_EQ(none->actions, std::vector<std::string>{"fenwold rpc status"});
  EXPECT_EQ(word(none->state), "published");
}

// Both events prepared for `author`, as publish has them before it sends.
PreparedPublish prepared_draft() {
  // The previews are moved into the result next to fixed keys, one for each component, so no key
  // has to be derived for these tests.
  auto previews = build_publish_previews(draft(), author);
  EXPECT_TRUE(previews.has_value());
  return {author, std::move(*previews), "k:profile", "k:farm"};
}

// The component argument says where publishing stopped. That component takes the error's state and
// reason, the other stays "not_submitted", and the overall view repeats the state of the one that
// failed.
TEST(FarmPublishOutcome, FailuresBeforeAnythingIsSentNameTheirComponentAndHints) {
  const ResolvedFarmConfig resolved{draft(), {FarmConfigScope::User, "/h/farm.toml"}};
  // With print_job set, the failed component is expected to have a job view, which the test reads
  // below.
  const FarmPublishArgs args{.signer_session_id = "s1", .print_job = true};
  const PreparedPublish prepared = prepared_draft();

  const auto session = daemon_error_publish_view(
      args, resolved, prepared, DaemonRpcError(DaemonRpcError::Kind::Unauthorized, "no token"),
      PublishComponent::Profile);
  EXPECT_EQ(word(session.state), "unconfigured");
  EXPECT_EQ(session.reason, "no token");
  EXPECT_EQ(session.actions, (std::vector<std::string>{
                                 "set FENWOLD_RPC_BEARER_TOKEN in .env or your shell",
                                 "start fenwoldd with bridge ingress enabled"}));
  EXPECT_EQ(word(session.profile.state), "unconfigured");
  EXPECT_EQ(session.profile.reason, "no token");
  // The job itself reads "not_submitted" while its component reads "unconfigured", because no job
  // was ever handed to the daemon. After a failed submission, daemon_error_component gives the job
  // the error's state instead.
  EXPECT_EQ(output::word_of(session.profile.job->state), "not_submitted");
  EXPECT_EQ(word(session.farm.state), "not_submitted");
  EXPECT_EQ(session.farm.reason, "not submitted");
  EXPECT_EQ(session.requested_signer_session_id, "s1");
  EXPECT_FALSE(session.dry_run);

  // The same failure placed on the farm swaps the roles: the profile is now the one left
  // "not_submitted", and the overall state follows the farm.
  const auto farm_session = daemon_error_publish_view(
      args, resolved, prepared, DaemonRpcError(DaemonRpcError::Kind::Unavailable, "down"),
      PublishComponent::Farm);
  EXPECT_EQ(word(farm_session.state), "unavailable");
  EXPECT_EQ(word(farm_session.profile.state), "not_submitted");
  EXPECT_EQ(word(farm_session.farm.state), "unavailable");
  EXPECT_EQ(farm_session.actions,
            std::vector<std::string>{"start fenwoldd and verify the rpc url"});
  // The hints follow the error kind: Unauthorized gave the token and ingress hints, Unavailable
  // the reach hint, and Unexpected points to the response contract.
  EXPECT_EQ(daemon_error_publish_view(args, resolved, prepared,
                                      DaemonRpcError(DaemonRpcError::Kind::Unexpected, "odd"),
                                      PublishComponent::Profile)
                .actions,
            std::vector<std::string>{"inspect the daemon rpc response contract"});

  using AuthorityKind = services::signer::ActorWriteAuthorityError::Kind;
  // A signer authority error belongs to no single component, so the view takes no component
  // argument and both halves get the same state and reason.
  const services::signer::ActorWriteAuthorityError gone(AuthorityKind::Unavailable, "gone");
  const auto unavailable = binding_error_publish_view(args, resolved, prepared, gone);
  EXPECT_EQ(word(unavailable.state), "unavailable");
  EXPECT_EQ(unavailable.actions,
            (std::vector<std::string>{
                "fenwold sirl status",
                "verify FENWOLD_SIRL_EXECUTABLE and signer.remote_nip46 binding"}));
  for (const auto* component : {&unavailable.profile, &unavailable.farm}) {
    EXPECT_EQ(word(component->state), "unavailable");
    EXPECT_EQ(component->reason, "gone");
  }
  // NotReady maps to "unconfigured" and suggests checking the signer and its sessions, whereas
  // Unavailable above points to the executable and the binding.
  const auto not_ready = binding_error_publish_view(
      args, resolved, prepared,
      services::signer::ActorWriteAuthorityError(AuthorityKind::NotReady, "wait"));
  EXPECT_EQ(word(not_ready.state), "unconfigured");
  EXPECT_EQ(not_ready.actions, (std::vector<std::string>{"fenwold --signer sirl signer status",
                                                         "fenwold rpc sessions"}));
}

TEST(FarmPublishParts, ResultsBecomeComponents) {
  const FarmPublishArgs printing{.signer_session_id = "s1", .print_job = true, .print_event = true};
  const FarmPublishEventView preview{.kind = farm_event_kind,
                                     .author = author,
                                     .content = "{}",
                                     .event_addr = "30340:ab12:" + std::string(d_tag)};
  // The reply is both failed and deduplicated, and failure wins: the state is "failed" and a fixed
  // reason is filled in.
  const auto failed = result_component(farm_publish_method, farm_event_kind, reply("failed", true),
                                       printing, preview);
  EXPECT_EQ(word(failed.state), "failed");
  EXPECT_EQ(failed.job_status, "failed");
  EXPECT_EQ(failed.reason, "daemon publish job failed before relay delivery completed");
  EXPECT_EQ(failed.event_addr, preview.event_addr);
  ASSERT_TRUE(failed.job && failed.event);
  // The session id comes from the arguments, as the reply built here carries none.
  EXPECT_EQ(failed.job->requested_signer_session_id, "s1");
  // The event view merges two sources: the id comes from the daemon's reply, the content from the
  // preview.
  EXPECT_EQ(failed.event->event_id, "event-1");
  EXPECT_EQ(failed.event->content, "{}");

  // Deduplication replaces the state but not the raw status, so a queued job reads "deduplicated"
  // with job_status "queued". Empty arguments leave out the job and event views even though the
  // reply has an event id.
  const auto deduplicated = result_component(profile_publish_method, profile_event_kind,
                                             reply("queued", true), {}, std::nullopt);
  EXPECT_EQ(word(deduplicated.state), "deduplicated");
  EXPECT_TRUE(deduplicated.deduplicated);
  EXPECT_EQ(deduplicated.job_status, "queued");
  EXPECT_FALSE(deduplicated.job || deduplicated.event || deduplicated.reason);

  // The key is passed through unchanged, and both the component and its job take the state of the
  // error.
  const auto error = daemon_error_component(
      printing, "k:farm", DaemonRpcError(DaemonRpcError::Kind::Unavailable, "down"), preview);
  EXPECT_EQ(word(error.state), "unavailable");
  EXPECT_EQ(error.reason, "down");
  EXPECT_EQ(output::word_of(error.job->state), "unavailable");
  EXPECT_EQ(error.idempotency_key, "k:farm");

  // Of the kinds listed, those about setup, including a method the daemon does not know, become
  // "unconfigured". Only Unavailable keeps its own word, and the others fall to "error".
  const struct {
    DaemonRpcError::Kind kind;
    std::string state;
  } states[] = {{DaemonRpcError::Kind::Unconfigured, "unconfigured"},
                {DaemonRpcError::Kind::Unauthorized, "unconfigured"},
                {DaemonRpcError::Kind::MethodNotFound, "unconfigured"},
                {DaemonRpcError::Kind::JobNotFound, "error"},
                {DaemonRpcError::Kind::Unexpected, "error"},
                {DaemonRpcError::Kind::Rejected, "error"},
                {DaemonRpcError::Kind::Unavailable, "unavailable"}};
  for (const auto& entry : states) {
    EXPECT_EQ(word(daemon_error_state_reason(DaemonRpcError(entry.kind, "m")).state),
              entry.state);
  }
}

TEST(FarmPublishParts, KeysAndPreviews) {
  // The caller's key is trimmed and then suffixed with the component name, so " k1 " becomes
  // "k1:profile". The suffix keeps the two events of one publish from sharing a key.
  EXPECT_EQ(component_idempotency_key({.idempotency_key = " k1 "}, "profile").value(),
            "k1:profile");
  // A missing key is a success without a value, while a blank one is an error. The two must stay
  // distinct, or a mistyped key would silently turn idempotency off.
  EXPECT_EQ(component_idempotency_key({}, "farm").value(), std::nullopt);
  EXPECT_EQ(component_idempotency_key({.idempotency_key = " "}, "farm").error().message(),
            "idempotency_key must not be empty");

  const auto previews = build_publish_previews(draft(), author);
  ASSERT_TRUE(previews.has_value()) << previews.error().message();
  EXPECT_EQ(previews->profile.kind, 0u);
  // The profile event has no address, while the farm event gets one built from its kind, the
  // author and the d_tag.
  EXPECT_EQ(previews->profile.event_addr, std::nullopt);
  EXPECT_EQ(previews->farm.event_addr, "30340:ab12:" + std::string(d_tag));

  // What readiness asks: the same refusals, each with the command that
  // fixes its field where there is one, or none.
  EXPECT_FALSE(publish_refusal(draft()).has_value());
  // Each row spoils one field of a fresh draft and gives the exact message and the suggested
  // command. The d_tag row shows that a leading space is refused, not trimmed away. The geohash
  // row has no fix, so callers must cope with a refusal that names no command.
  const struct {
    std::function<void(FarmConfigDocument&)> change;
    std::string message;
    std::optional<std::string> fix;
  } refusals[] = {
      {[](auto& d) { d.profile.banner = "banner.png"; },
       "invalid farm profile: invalid URL for banner: banner.png",
       "fenwold farm set banner <url>"},
      {[](auto& d) { d.profile.website = "huerta.example"; },
       "invalid farm profile: invalid URL for website: huerta.example",
       "fenwold farm set website <url>"},
      {[](auto& d) { d.profile.picture = "me.png"; },
       "invalid farm profile: invalid URL for picture: me.png", "fenwold farm set picture <url>"},
      {[](auto& d) { d.farm.d_tag = " " + std::string(d_tag); },
       "invalid farm contract: invalid field: d_tag",
       "fenwold farm init --farm-d-tag <farm_d_tag>"},
      {[](auto& d) { d.farm.location.emplace().gcs.emplace().geohash = " "; },
       "invalid farm contract: empty required field: location.gcs.geohash", std::nullopt},
  };
  for (const auto& entry : refusals) {
    FarmConfigDocument document = draft();
    entry.change(document);
    const auto refusal = publish_refusal(document);
    ASSERT_TRUE(refusal.has_value()) << entry.message;
    EXPECT_EQ(refusal->message, entry.message);
    EXPECT_EQ(refusal->fix, entry.fix) << entry.message;
  }

  // The farm name stays blank for both checks. On its own it yields the contract error; once the
  // website is bad too, the profile error is reported instead, which shows that the profile is
  // validated first.
  FarmConfigDocument unnamed = draft();
  unnamed.farm.name = " ";
  EXPECT_EQ(build_publish_previews(unnamed, author).error().message(),
            "invalid farm contract: empty required field: name");
  unnamed.profile.website = "not a url";
  EXPECT_TRUE(build_publish_previews(unnamed, author).error().message().starts_with(
      "invalid farm profile: "));
}

}  // namespace
}  // namespace fenwold::commands::farm
