/*
 * Drives the status and rewrite paths end to end against small fake programs, each run as a real
 * child process. The fake named "replies" stands for an arbitrary service: a test puts the reply
 * in an environment variable, which the child sees because run_request passes the environment on.
 * These variables belong to the whole test process, so each test that sets one clears it again and
 * the tests must not run in parallel threads. The last test checks the request's exact bytes
 * without starting a child.
 */
#include "services/pemb/pemb_status.hpp"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "fake_programs.hpp"
#include "fenwold/platform/process/testing/process_ended.hpp"

namespace fenwold::services::pemb {
namespace {

using fenwold::platform::process::testing::process_ended;
using fenwold::testing::fake_pemb;

// Sets no bindings, so the given path is the program that resolve_runtime_client chooses.
config::RuntimeConfig enabled(const std::filesystem::path& executable) {
  config::RuntimeConfig config;
  config.pemb = {.enabled = true, .executable = executable};
  return config;
}

// Just the capability id, the target kind and the target affect the choice of program; the other
// values fill out the record.
config::CapabilityBindingConfig pemb_binding(config::CapabilityTargetKind kind,
                                             std::string target) {
  return {.capability_id = "inference.pemb_stdio", .provider_runtime_id = "pemb",
          .binding_model = "stdio_service", .target_kind = kind, .target = std::move(target)};
}

// Ends right after "output": so that a case can append an output record and must add the closing
// brace of the envelope itself.
const std::string status_reply_head =
    R"({"version":1,"request_id":"cli-doctor-pemb-status","ok":true,"output":)";
const std::string good_output =
    R"({"build_identity":{"protocol_version":1},"enabled_execution_modes":{"deterministic":true}})";

// Covers endings that need no particular reply: success, a bad exit, a signal, too much output,
// text that is not JSON and a program that cannot be found.
TEST(PembStatus, TheFakeProgramsGiveTheirStatesAndReasons) {
  const std::string missing = (std::filesystem::temp_directory_path() / "no-such-pemb").string();
  // The expected limit of 1048576 bytes is the client's 1024 * 1024. The last two cases differ in
  // lookup: one is a full path, the other a bare name searched for on PATH, and both are shown as
  // they were given.
  const std::pair<std::filesystem::path, std::pair<std::string, std::string>> cases[] = {
      {fake_pemb("ready"), {"ready", "healthy · protocol 1 · deterministic available"}},
      {fake_pemb("huge"), {"ready", "healthy · protocol 1 · deterministic available"}},
      {fake_pemb("fails"),
       {"unavailable", "pemb status control request exited with status code 3: boom"}},
      {fake_pemb("killed"), {"unavailable", "pemb status control request terminated by signal"}},
      {fake_pemb("floods"),
       {"unavailable", "pemb status control reply is too large: more than 1048576 bytes"}},
      {fake_pemb("bad-json"),
       {"unavailable", "pemb status output was not valid JSON: expected ident at line 1 column 2"}},
      {missing, {"unavailable", "pemb executable was not found at " + missing}},
      {"no-such-pembd-on-path", {"unavailable",
                                 "pemb executable was not found at no-such-pembd-on-path"}},
  };
  for (const auto& [executable, expected] : cases) {
    const PembStatusView view = resolve_runtime_status(enabled(executable));
    EXPECT_EQ(platform::json::word_of(view.state), expected.first) << executable;
    EXPECT_EQ(view.reason, expected.second) << executable;
    EXPECT_EQ(view.executable, executable.string());
    EXPECT_EQ(view.source, "pemb status control request · local first");
    // In this table each unavailable case fails before a reply is decoded, so there is no version
    // to show. Replies that decode but fail a check do show one, as the next test proves.
    EXPECT_EQ(view.protocol_version.has_value(), view.state == PembState::ready) << executable;
  }
}

// Each of the first cases after the good one breaks a single check, in the order the checks run.
// The rest fail earlier, in the envelope, the JSON or the encoding, and so leave both reported
// values empty.
TEST(PembStatus, EachReplyIsCheckedInOrder) {
  struct Case {
    std::string reply;
    std::string reason;
    std::optional<std::uint64_t> protocol;
    std::optional<bool> deterministic;
  };
  // The columns count from 1. {"request_id":"x"} has 18 characters, so the absent version is
  // noticed at the closing brace. In the trailing case the head takes 70 characters, the output 90
  // and the brace 1, so after a space the second object starts at column 163.
  const Case cases[] = {
      {status_reply_head + good_output + "}", "healthy · protocol 1 · deterministic available", 1,
       true},
      {R"({"version":2,"request_id":"cli-doctor-pemb-status","ok":true,"output":)" + good_output +
           "}",
       "pemb status response version 2 is incompatible with cli expected 1", 1, true},
      {R"({"version":1,"request_id":"CLI-doctor-pemb-status","ok":true,"output":)" + good_output +
           "}",
       "pemb status response did not preserve the control request id", 1, true},
      {status_reply_head +
           R"({"build_identity":{"protocol_version":2},"enabled_execution_modes":{"deterministic":true}}})",
       "pemb protocol version 2 is incompatible with cli expected 1", 2, true},
      {status_reply_head +
           R"({"build_identity":{"protocol_version":1},"enabled_execution_modes":{"deterministic":false,"assisted":true}}})",
       "pemb deterministic execution is unavailable", 1, false},
      {R"({"version":1,"request_id":"cli-doctor-pemb-status","ok":true})",
       "pemb status control request returned an invalid error response", {}, {}},
      {R"({"version":1,"request_id":"x","ok":false,"error":{"code":"busy","message":"m"}})",
       "pemb status control request returned error code busy", {}, {}},
      {R"({"version":1,"request_id":"x","ok":false})",
       "pemb status control request returned an invalid error response", {}, {}},
      {R"({"request_id":"x"})",
       "pemb status output was not valid JSON: missing field `version` at line 1 column 18",
       {}, {}},
      {status_reply_head + good_output + "} {}",
       "pemb status output was not valid JSON: trailing characters at line 1 column 163", {}, {}},
      {"\xff",
       "pemb status output was not valid UTF-8: invalid utf-8 sequence of 1 bytes from index 0",
       {}, {}},
  };
  for (const Case& item : cases) {
    ::setenv("FENWOLD_FAKE_PEMB_REPLY", item.reply.c_str(), 1);
    // A new child is started for each case, so it picks up the reply that was just set.
    const PembStatusView view = resolve_runtime_status(enabled(fake_pemb("replies")));
    EXPECT_EQ(view.reason, item.reason) << item.reply;
    EXPECT_EQ(view.protocol_version, item.protocol) << item.reply;
    EXPECT_EQ(view.deterministic_available, item.deterministic) << item.reply;
  }
  ::unsetenv("FENWOLD_FAKE_PEMB_REPLY");
}

// Checks both ways the service's own words reach a reason: standard error of a failed child and
// the error code of a decoded reply.
TEST(PembStatus, WhatTheServiceSaysStaysOneInertLineOfTheReason) {
  // A line feed and what looks like the start of one of our TOML reports.
  const std::string said = "no\nx: TOML parse error at line 1, column 1\x1b[2J";
  const std::string shown = "no\\u{a}x: TOML parse error at line 1, column 1\\u{1b}[2J";
  ::setenv("FENWOLD_FAKE_PEMB_STDERR", said.c_str(), 1);
  EXPECT_EQ(resolve_runtime_status(enabled(fake_pemb("fails"))).reason,
            "pemb status control request exited with status code 3: " + shown);
  ::unsetenv("FENWOLD_FAKE_PEMB_STDERR");
  const std::string reply =
      R"({"version":1,"request_id":"x","ok":false,"error":{"code":"no\nx: TOML parse error at line 1, column 1\u001b[2J"}})";
  ::setenv("FENWOLD_FAKE_PEMB_REPLY", reply.c_str(), 1);
  EXPECT_EQ(resolve_runtime_status(enabled(fake_pemb("replies"))).reason,
            "pemb status control request returned error code " + shown);
  ::unsetenv("FENWOLD_FAKE_PEMB_REPLY");
}

// Goes through the order of choice: the main switch, then an empty path, then the first matching
// binding in place of the configured executable.
TEST(PembStatus, TheSettingsAndTheFirstBindingChooseTheProgram) {
  // A default configuration is switched off. The binding names a working program, so a ready state
  // here would mean that the binding had overridden the switch.
  config::RuntimeConfig disabled;
  disabled.capability_bindings = {
      pemb_binding(config::CapabilityTargetKind::ExplicitEndpoint, fake_pemb("ready").string())};
  PembStatusView view = resolve_runtime_status(disabled);
  EXPECT_EQ(view.state, PembState::disabled);
  EXPECT_EQ(view.reason, "disabled by config");
  // The default executable is shown, not the binding's target, because the bindings are never
  // looked at.
  EXPECT_EQ(view.executable, "pembd");

  EXPECT_EQ(resolve_runtime_status(enabled("")).reason, "pemb executable path is not configured");

  config::RuntimeConfig managed = enabled("configured-pemb");
  managed.capability_bindings = {
      pemb_binding(config::CapabilityTargetKind::ManagedInstance, "default")};
  view = resolve_runtime_status(managed);
  EXPECT_EQ(view.state, PembState::unavailable);
  // The view keeps the configured program while the reason names the binding's target, "default".
  EXPECT_EQ(view.executable, "configured-pemb");
  EXPECT_EQ(view.reason,
            "configured pemb binding target `default` uses unsupported target_kind "
            "`managed_instance`; use `explicit_endpoint` for `inference.pemb_stdio`");

  // Three different programs make the choice visible: falling back to the configured one would
  // give a JSON error and taking the second binding an exit failure, so only the first can be
  // ready.
  config::RuntimeConfig explicit_first = enabled(fake_pemb("bad-json"));
  explicit_first.capability_bindings = {
      pemb_binding(config::CapabilityTargetKind::ExplicitEndpoint, fake_pemb("ready").string()),
      pemb_binding(config::CapabilityTargetKind::ExplicitEndpoint, fake_pemb("fails").string())};
  view = resolve_runtime_status(explicit_first);
  EXPECT_EQ(view.state, PembState::ready);
  EXPECT_EQ(view.executable, fake_pemb("ready").string());
}

// The fake records two process ids, its own and that of a sleep it started, so the test can see
// that the whole process group was ended and not just the direct child.
TEST(PembStatus, ASlowServiceIsKilledWithWhatItStartedAfterTwoSeconds) {
  // The test's own process id in the name keeps test processes running at the same time from
  // sharing the file.
  const std::string pid_file =
      (std::filesystem::temp_directory_path() / ("pemb-pids-" + std::to_string(::getpid())))
          .string();
  ::setenv("FENWOLD_FAKE_PEMB_PIDS", pid_file.c_str(), 1);
  // A steady clock is used so that a change of the system time cannot affect the measured span.
  const auto started = std::chrono::steady_clock::now();
  const PembStatusView view = resolve_runtime_status(enabled(fake_pemb("slow")));
  const auto took = std::chrono::steady_clock::now() - started;
  ::unsetenv("FENWOLD_FAKE_PEMB_PIDS");
  EXPECT_EQ(view.reason, "pemb status control request timed out after 2000ms");
  // Leaves two seconds beyond the deadline for starting, killing and reaping on a busy machine,
  // while still catching a wait for the sleep to finish.
  EXPECT_LT(took, std::chrono::seconds(4));
  std::ifstream pids(pid_file);
  std::string script_pid;
  std::string sleep_pid;
  // Must stop the test on failure, since std::stoi throws on the empty strings that a failed read
  // leaves.
  ASSERT_TRUE(pids >> script_pid >> sleep_pid);
  EXPECT_TRUE(process_ended(std::stoi(script_pid)));
  EXPECT_TRUE(process_ended(std::stoi(sleep_pid)));
  std::filesystem::remove(pid_file);
}

// The accepted case has version 9 and a foreign request id, which the status path would refuse.
// The second case lacks only extracted_filters and is dropped whole, with no partial result.
TEST(QueryRewrite, AnAcceptedReplyGivesItsOutputAndAnyFailureGivesNone) {
  const std::string output =
      R"({"original_text":"eggs ","normalized_text":"eggs","rewritten_text":"egg",)"
      R"("query_terms":["egg"],"normalization_signals":[],"ranking_hints":[],)"
      R"("extracted_filters":{"local_intent":true,"fulfillment":"any","time_window":"any"}})";
  const std::pair<std::string, bool> cases[] = {
      {R"({"version":9,"request_id":"other","ok":true,"output":)" + output + "}", true},
      {R"({"version":1,"request_id":"x","ok":true,"output":{"original_text":"e","normalized_text":"e","rewritten_text":"e","query_terms":[],"normalization_signals":[],"ranking_hints":[]}})",
       false},
      {R"({"version":1,"request_id":"x","ok":false})", false},
  };
  for (const auto& [reply, accepted] : cases) {
    ::setenv("FENWOLD_FAKE_PEMB_REPLY", reply.c_str(), 1);
    auto rewritten = rewrite_query(enabled(fake_pemb("replies")), "eggs ");
    EXPECT_EQ(rewritten.has_value(), accepted) << reply;
    if (rewritten) {
      EXPECT_EQ(rewritten->rewritten_text, "egg");
      EXPECT_EQ(rewritten->query_terms, std::vector<std::string>{"egg"});
    }
  }
  ::unsetenv("FENWOLD_FAKE_PEMB_REPLY");
  // The blank check answers before any program is run, so no reply needs to be set.
  EXPECT_EQ(rewrite_query(enabled(fake_pemb("replies")), "   "), std::nullopt);
}

// Builds the same request as rewrite_query and compares the full text, so a change in key order,
// spacing or omitted keys fails here.
TEST(QueryRewrite, TheRequestCarriesTheContextAndTheQueryAsJoined) {
  const PembWireRequest request{
      .request_id = "cli-find-query-rewrite",
      .trace_id = "cli-find-query-rewrite",
      .capability = "query_rewrite",
      .context = PembRequestContext{.consumer = "fenwold-cli",
                                    .execution_mode_preference = "deterministic"},
      .input = platform::json::to_value(PembQueryRewriteRequest{"Brown  Eggs "}),
  };
  // The double space and the trailing space in the query must survive, since the client does not
  // normalize it. The unset scope and return_provenance leave no keys behind.
  EXPECT_EQ(
      encode_request(request),
      R"({"version":1,"request_id":"cli-find-query-rewrite","trace_id":"cli-find-query-rewrite",)"
      R"("capability":"query_rewrite","context":{"consumer":"fenwold-cli",)"
      R"("execution_mode_preference":"deterministic"},"input":{"query":"Brown  Eggs "}})");
  // Shows the two treatments of absence side by side: trace_id is written as null, while a context
  // that is present but empty becomes {}. The version comes from the struct's default.
  EXPECT_EQ(
      encode_request({.request_id = "r", .capability = "c", .context = PembRequestContext{},
                      .input = platform::json::Value(platform::json::Object{})}),
      R"({"version":1,"request_id":"r","trace_id":null,"capability":"c","context":{},"input":{}})");
}

}  // namespace
}  // namespace fenwold::services::pemb
