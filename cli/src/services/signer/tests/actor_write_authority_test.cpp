/*
 * Checks how an actor's write obtains its signer authority, using fake sirl programs in place of
 * the real one. A result has two layers: the outer one tells whether resolution succeeded, the
 * inner optional whether a signer session is named at all. The refusals are compared by kind and
 * full message, and the last test reads the authority back from JSON.
 */
#include "services/signer/actor_write_authority.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/json/json.hpp"
#include "fake_programs.hpp"

namespace fenwold::services::signer {
namespace {

using Kind = ActorWriteAuthorityError::Kind;

// `program` selects the fake executable and so what the status command answers. Passing nullopt as
// `account` leaves the binding without any reference to choose a session by.
fenwold::config::RuntimeConfig sirl_config(std::string program,
                                           std::optional<std::string> account) {
  fenwold::config::RuntimeConfig config;
  config.signer = fenwold::config::SignerMode::Sirl;
  config.sirl_executable = testing::fake_sirl(program);
  config.capability_bindings.push_back({
      .capability_id = "signer.remote_nip46",
      .provider_runtime_id = "sirl",
      .binding_model = "session_authorized_remote_signer",
      .target = "default",
      .managed_account_ref = std::move(account),
  });
  return config;
}

TEST(ResolveActorWriteAuthority, LocalModeHasNoAuthorityAndRunsNothing) {
  fenwold::config::RuntimeConfig config;
  // A path that cannot be run: if local mode tried to start it, there would be no successful
  // result to assert on.
  config.sirl_executable = "/nonexistent/sirl";
  const auto authority = resolve_actor_write_authority(config, "farm", "aaaa");
  ASSERT_TRUE(authority.has_value());
  // Having no authority is a valid answer in local mode, not an error.
  EXPECT_FALSE(authority->has_value());
}

TEST(ResolveActorWriteAuthority, AReadyBindingForTheActorsKeyNamesItsSession) {
  // The actor key is given in upper case on purpose: `AAAA` has to match the signer key `aaaa`,
  // and the authority carries the signer's lower-case form.
  const auto authority =
      resolve_actor_write_authority(sirl_config("sessions", "aaaa"), "seller", "AAAA");
  ASSERT_TRUE(authority.has_value()) << authority.error().message();
  EXPECT_EQ(*authority, (ActorWriteSignerAuthority{"sirl", "aaaa", "conn-a"}));
}

struct RefusalCase {
  fenwold::config::RuntimeConfig config;
  std::string actor_key;
  Kind kind;
  std::string message;
};

TEST(ResolveActorWriteAuthority, RefusesWhatCannotSignForTheActor) {
  // NotReady covers a binding that resolves to another key or to several sessions; Unavailable
  // covers no matching session and a failing status command. The role passed in, `buyer`, shows up
  // in the first message.
  const RefusalCase cases[] = {
      {sirl_config("sessions", "aaaa"), "aaab", Kind::NotReady,
       "configured sirl signer binding resolves signer pubkey `aaaa` instead of buyer pubkey "
       "`aaab`"},
      {sirl_config("sessions", std::nullopt), "aaaa", Kind::NotReady,
       "multiple authorized remote signer sessions expose `sign_event`; set managed_account_ref "
       "or signer_session_ref"},
      {sirl_config("sessions", "zzzz"), "zzzz", Kind::Unavailable,
       "no authorized remote signer session currently matches managed account `zzzz`"},
      {sirl_config("fails", "aaaa"), "aaaa", Kind::Unavailable,
       "sirl status command exited with status code 3: signer store is locked"},
  };
  for (const RefusalCase& refusal : cases) {
    const auto authority =
        resolve_actor_write_authority(refusal.config, "buyer", refusal.actor_key);
    // ASSERT leaves the test at the first case that unexpectedly succeeds, because the next line
    // may only ask for an error when there is one.
    ASSERT_FALSE(authority.has_value()) << refusal.message;
    EXPECT_EQ(authority.error(), ActorWriteAuthorityError(refusal.kind, refusal.message));
  }
}

TEST(ActorWriteSignerAuthorityJson, ReadsTheDaemonsSessionEntry) {
  namespace json = platform::json;
  // The unknown key `x` must be ignored, and a null session id must read as absent.
  const auto present = json::from_json<std::optional<ActorWriteSignerAuthority>>(
      R"({"provider_runtime_id":"sirl","account_identity_id":"aa","provider_signer_session_id":null,"x":1})");
  ASSERT_TRUE(present.has_value()) << present.error().message();
  EXPECT_EQ(*present, (ActorWriteSignerAuthority{"sirl", "aa", std::nullopt}));
  const auto absent = json::from_json<std::optional<ActorWriteSignerAuthority>>("null");
  ASSERT_TRUE(absent.has_value());
  EXPECT_FALSE(absent->has_value());
  const auto missing =
      json::from_json<ActorWriteSignerAuthority>(R"({"provider_signer_session_id":"s"})");
  ASSERT_FALSE(missing.has_value());
  // rfind with position 0 is a prefix test, so the parser may append further detail to the
  // message.
  EXPECT_EQ(missing.error().message().rfind("missing field `provider_runtime_id`", 0), 0u);
}

}  // namespace
}  // namespace fenwold::services::signer
