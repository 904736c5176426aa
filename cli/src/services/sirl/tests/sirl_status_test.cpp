/*
 * Runs resolve_status against real child processes and checks the view that comes back. Named
 * fakes from fake_sirl act out failures, a hang, oversized output and well-formed answers, while
 * the document tests write a small shell script that prints the JSON under test. The last test
 * skips the process and parses SirlStatusPayload directly, to pin where null is accepted. The
 * tests touch process-wide state, namely the environment and files in the temporary directory
 * named after this process's id, and they tidy up after themselves as they go.
 */
#include "services/sirl/sirl_status.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/json/json.hpp"
#include "services/sirl/sirl_payload.hpp"
#include "fake_programs.hpp"
#include "fenwold/platform/process/testing/process_ended.hpp"

namespace fenwold::services::sirl {
namespace {

using fenwold::platform::process::testing::process_ended;
using testing::fake_sirl;

struct FailureCase {
  std::string program;
  std::string reason;
};

TEST(ResolveStatus, EveryFailureIsAnUnavailableViewWithItsReason) {
  const std::string missing = "/nonexistent/fenwold/sirl";
  // The rows cover a path and a bare name that do not exist, exits with and without a message on
  // the way out, death by signal, an unusable document, and a file that exists but may not be
  // executed. A document lacking a required field is reported under the same "not valid JSON" text
  // as a syntax error.
  const FailureCase cases[] = {
      {missing, "sirl executable was not found at " + missing},
      {"fenwold-no-such-sirl-program",
       "sirl executable was not found at fenwold-no-such-sirl-program"},
      {fake_sirl("fails"), "sirl status command exited with status code 3: signer store is locked"},
      {fake_sirl("fails-silently"), "sirl status command exited with status code 3"},
      {fake_sirl("killed"), "sirl status command terminated by signal"},
      {fake_sirl("not-json"),
       "sirl status output was not valid JSON: missing field `ready` at line 1 column 15"},
      {"/dev/null", "failed to start sirl status command at /dev/null: Permission denied"},
  };
  for (const FailureCase& failure : cases) {
    // Names the program in any failure message, since all the rows share the same expectations
    // below.
    SCOPED_TRACE(failure.program);
    const SirlStatusView view = resolve_status(failure.program);
    EXPECT_EQ(view.executable, failure.program);
    EXPECT_EQ(view.state, SirlState::unavailable);
    EXPECT_EQ(view.reason, failure.reason);
    EXPECT_EQ(view.source, "sirl status command · local first");
    EXPECT_EQ(view.service_status, std::nullopt);
    EXPECT_FALSE(view.ready);
    EXPECT_TRUE(view.reasons.empty());
    EXPECT_EQ(view.remote_session_count, 0u);
    EXPECT_FALSE(view.custody.has_value());
  }
}

// An empty path has a state of its own rather than counting as a failed run, and outcome_of turns
// it into a different outcome.
TEST(ResolveStatus, AnEmptyPathIsUnconfiguredAndStartsNothing) {
  const SirlStatusView view = resolve_status("");
  EXPECT_EQ(view.state, SirlState::unconfigured);
  EXPECT_EQ(view.reason, "sirl executable path is not configured");
  EXPECT_EQ(view.executable, "");
}

TEST(ResolveStatus, AHangingCommandIsKilledWithWhatItStarted) {
  // The process id in the name keeps test processes that run at the same time from sharing the
  // file.
  const std::filesystem::path pid_file =
      std::filesystem::temp_directory_path() / ("fenwold-sirl-pids-" + std::to_string(::getpid()));
  ::setenv("FENWOLD_FAKE_SIRL_PIDS", pid_file.c_str(), 1);
  // The child inherits this process's environment, so the variable must be set before the call; it
  // is removed right after so that later fakes do not see it.
  const SirlStatusView view = resolve_status(fake_sirl("sleeps"));
  ::unsetenv("FENWOLD_FAKE_SIRL_PIDS");
  EXPECT_EQ(view.state, SirlState::unavailable);
  EXPECT_EQ(view.reason, "sirl status command timed out after 1000ms");
  std::ifstream pids(pid_file);
  std::string script_pid;
  std::string sleep_pid;
  // Stops the test here if the fake did not record both ids, because std::stoi throws on an empty
  // string.
  ASSERT_TRUE(pids >> script_pid >> sleep_pid);
  EXPECT_TRUE(process_ended(std::stoi(script_pid)));
  // The sleep is a process the script started itself, so killing only the direct child would leave
  // it running and fail this check.
  EXPECT_TRUE(process_ended(std::stoi(sleep_pid)));
  std::filesystem::remove(pid_file);
}

TEST(ResolveStatus, AReadyDocumentIgnoresStandardErrorAndUnknownKeys) {
  const SirlStatusView view = resolve_status(fake_sirl("ready"));
  EXPECT_EQ(view.state, SirlState::ready);
  EXPECT_EQ(view.reason, std::nullopt);
  EXPECT_EQ(view.service_status, "ok");
  EXPECT_TRUE(view.ready);
  EXPECT_EQ(view.remote_session_count, 0u);
  EXPECT_TRUE(view.remote_sessions.empty());
  EXPECT_FALSE(view.local_signer.has_value());
  EXPECT_FALSE(view.custody.has_value());
}

// A pipe holds a limited amount, 64 KiB by default on Linux, and a writer blocks once it is full.
// The first reason alone is 100000 bytes, so the output has to be drained while the child runs;
// waiting for its exit first would end in the timeout. It is still well under the output limit.
TEST(ResolveStatus, ADocumentLargerThanAPipeIsReadWhole) {
  const SirlStatusView view = resolve_status(fake_sirl("large"));
  EXPECT_EQ(view.state, SirlState::degraded);
  ASSERT_EQ(view.reasons.size(), 2u);
  EXPECT_EQ(view.reasons[0].size(), 100000u);
  EXPECT_EQ(view.reason, view.reasons[0]);
  EXPECT_EQ(view.reasons[1], "second");
}

// The limit is 1024 * 1024 = 1048576 bytes, the number in the message. The reason also shows that
// the size limit, not the one-second timeout, ended the run.
TEST(ResolveStatus, ADocumentThatNeverEndsIsCutOffAtTheOutputLimit) {
  const SirlStatusView view = resolve_status(fake_sirl("floods"));
  EXPECT_EQ(view.state, SirlState::unavailable);
  EXPECT_EQ(view.reason, "sirl status command output is too large: more than 1048576 bytes");
}

TEST(ResolveStatus, SessionsCarryTheirPermissionTextsAndCustodyItsIdentities) {
  const SirlStatusView view = resolve_status(fake_sirl("sessions"));
  EXPECT_EQ(view.state, SirlState::ready);
  EXPECT_EQ(view.remote_session_count, 3u);
  ASSERT_EQ(view.remote_sessions.size(), 3u);
  const SirlRemoteSessionView& first = view.remote_sessions[0];
  EXPECT_EQ(first.connection_id, "conn-a");
  EXPECT_EQ(first.signer_identity.public_key_npub, "npub1a");
  EXPECT_EQ(first.relay_count, 1u);
  EXPECT_EQ(first.permissions, (std::vector<std::string>{"get_public_key", "sign_event:30402"}));
  EXPECT_EQ(view.remote_sessions[2].permissions,
            (std::vector<std::string>{"ping", "get_public_key"}));
  ASSERT_TRUE(view.custody.has_value());
  EXPECT_TRUE(view.custody->signer.resolved);
  EXPECT_EQ(view.custody->signer.identity_id, "aaaa");
  EXPECT_FALSE(view.custody->user.resolved);
  EXPECT_FALSE(view.custody->discovery_app.has_value());
}

// Documents printed by a throw-away fake.
struct DocumentCase {
  std::string document;
  std::string state;
  std::optional<std::string> reason;
  std::uint64_t remote_session_count = 0;
};

// One complete session object with no relays, joined into the lists below. Repeating it is enough,
// because only the number of entries matters there.
const std::string session =
    R"({"connection_id":"c","signer_identity":{"id":"a","public_key_hex":"a","public_key_npub":"n"},)"
    R"("user_identity":{"id":"a","public_key_hex":"a","public_key_npub":"n"},"relays":[],"permissions":""})";

// A true `ready` wins over any status word. Otherwise exactly "degraded" gives degraded and other
// words, "Degraded" included, give unavailable. The reason is the first listed one, or else a
// sentence quoting the status word. An explicit session count wins over the list's length: 5 with
// one session listed stays 5, and two sessions without a count give 2.
TEST(SirlStatusDocument, StateReasonAndCountFollowTheDocument) {
  const DocumentCase cases[] = {
      {R"({"status":"degraded","ready":false})", "degraded",
       "sirl reported service status `degraded`"},
      {R"({"status":"degraded","ready":false,"reasons":["first","second"]})", "degraded", "first"},
      {R"({"status":"ready","ready":false})", "unavailable",
       "sirl reported service status `ready`"},
      {R"({"status":"Degraded","ready":false})", "unavailable",
       "sirl reported service status `Degraded`"},
      {R"({"status":"degraded","ready":true})", "ready", std::nullopt},
      {R"({"status":"ok","ready":true,"signer_backend":{"remote_sessions":[)" + session + "," +
           session + "]}}",
       "ready", std::nullopt, 2},
      {R"({"status":"ok","ready":true,"signer_backend":{"remote_session_count":5,"remote_sessions":[)" +
           session + "]}}",
       "ready", std::nullopt, 5},
  };
  for (const DocumentCase& expected : cases) {
    SCOPED_TRACE(expected.document);
    // Parsing the document on its own first separates a mistake in the JSON from a wrong mapping;
    // resolve_status would report both through its view.
    const auto payload = platform::json::from_json<SirlStatusPayload>(expected.document);
    ASSERT_TRUE(payload.has_value()) << payload.error().message();
    const std::filesystem::path script =
        std::filesystem::temp_directory_path() / ("fenwold-sirl-doc-" + std::to_string(::getpid()));
    {
      // The inner scope closes the file before it is run, so the text is flushed and no write
      // handle remains open. The quoted 'JSON' marker stops the shell from expanding anything in
      // the document.
      std::ofstream out(script);
      out << "#!/bin/sh\ncat <<'JSON'\n" << expected.document << "\nJSON\n";
    }
    // A newly created file has no execute permission, and the script cannot be started without it.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const SirlStatusView view = resolve_status(script);
    std::filesystem::remove(script);
    EXPECT_EQ(platform::json::word_of(view.state), expected.state);
    EXPECT_EQ(view.reason, expected.reason);
    EXPECT_EQ(view.remote_session_count, expected.remote_session_count);
  }
}

TEST(SirlStatusDocument, RefusesNullWhereARecordIsRequired) {
  const std::string documents[] = {
      R"({"status":"ok","ready":true,"custody":null})",
      R"({"status":"ok","ready":true,"reasons":null})",
      R"({"status":"ok","ready":true,"signer_backend":null})",
      R"({"status":"ok","ready":true,"custody":{"signer":null}})",
      R"({"status":"ok","ready":true,"signer_backend":{"remote_sessions":[)" +
          session.substr(0, session.size() - 15) + R"("permissions":[]}]}})",
  };
  for (const std::string& document : documents) {
    EXPECT_FALSE(platform::json::from_json<SirlStatusPayload>(document).has_value()) << document;
  }
  // Null is accepted for the members that may be absent. A user entry whose only key is a null
  // error counts as empty, as if nothing had been said about it.
  const auto nullable = platform::json::from_json<SirlStatusPayload>(
      R"({"status":"ok","ready":true,"signer_backend":{"local_signer":null},)"
      R"("custody":{"discovery_app":null,"user":{"error":null}}})");
  ASSERT_TRUE(nullable.has_value()) << nullable.error().message();
  EXPECT_FALSE(nullable->signer_backend.local_signer.has_value());
  EXPECT_TRUE(nullable->custody.user.is_empty());
}

}  // namespace
}  // namespace fenwold::services::sirl
