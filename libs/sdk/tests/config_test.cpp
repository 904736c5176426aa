/*
 * Pins the order in which relay URLs and the daemon endpoint are chosen, and the exact error
 * texts. The tests change real process environment variables through the fixture and then call the
 * resolvers directly, with no network involved. Within a test the variables build up from step to
 * step, so the order of the set calls and the expectations matters.
 */
#include "fenwold_sdk/config.hpp"

#include <stdlib.h>

#include <gtest/gtest.h>

namespace fenwold_sdk::config {
namespace {

using Strings = std::vector<std::string>;

// Sets the variables for one test and clears every variable read here.
class SdkConfigTest : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so a variable left set would change the result
  // of later tests. A variable newly read by the resolvers has to be added to this list.
  void TearDown() override {
    for (const char* name :
         {"NOSTR_RS_RELAY_PUBLIC_SCHEME", "NOSTR_RS_RELAY_PUBLIC_HOST",
          "NOSTR_RS_RELAY_PUBLIC_PORT", "FENWOLDD_RPC_URL", "FENWOLDD_RPC_HOST",
          "FENWOLDD_RPC_PORT"}) {
      ::unsetenv(name);
    }
  }
  // The last argument allows overwriting, which lets a test give the same variable several values
  // in turn.
  void set(const char* name, const char* value) { ::setenv(name, value, 1); }
};

// All three relay variables are set to a valid address while the cases run in the local
// environment. An explicit list must win over them, even when it ends in an error.
TEST_F(SdkConfigTest, ExplicitRelaysAreTrimmedCheckedAndKeptOnce) {
  const std::pair<Strings, std::expected<Strings, std::string>> cases[] = {
      {{" \u00a0wss://a ", "wss://a", "ws://b"}, Strings{"wss://a", "ws://b"}},
      {{"wss://a/", "wss://a"}, Strings{"wss://a/", "wss://a"}},
      {{"ws://"}, Strings{"ws://"}},
      {{"wss://a", "http://b", ""},
       std::unexpected("relay url must use ws or wss, got `http://b`")},
      {{"WSS://a"}, std::unexpected("relay url must use ws or wss, got `WSS://a`")},
      {{"   "}, std::unexpected("relay url must not be empty")},
  };
  set("NOSTR_RS_RELAY_PUBLIC_SCHEME", "wss");
  set("NOSTR_RS_RELAY_PUBLIC_HOST", "10.0.0.5");
  set("NOSTR_RS_RELAY_PUBLIC_PORT", "7777");
  for (const auto& [urls, expected] : cases) {
    auto resolved = RelayConfig{urls}.resolved_urls(SdkEnvironment::local);
    if (expected) {
      // A failed resolution becomes the list `failed`, so the test shows a mismatch rather than
      // reading a value that is not there.
      EXPECT_EQ(resolved.value_or(Strings{"failed"}), *expected);
    } else {
      // Must stop the test here, because error() may be read only when there is no value.
      ASSERT_FALSE(resolved);
      EXPECT_EQ(resolved.error().message(), expected.error());
    }
  }
}

TEST_F(SdkConfigTest, LocalRelaysComeFromAllThreeVariablesOrTheDefault) {
  set("NOSTR_RS_RELAY_PUBLIC_SCHEME", "wss");
  set("NOSTR_RS_RELAY_PUBLIC_HOST", "10.0.0.5");
  set("NOSTR_RS_RELAY_PUBLIC_PORT", "7777");
  EXPECT_EQ(RelayConfig{}.resolved_urls(SdkEnvironment::local), Strings{"wss://10.0.0.5:7777"});
  // The variables are still set, but production does not read them.
  EXPECT_EQ(RelayConfig{}.resolved_urls(SdkEnvironment::production)->size(), 1u);
  EXPECT_TRUE(
      RelayConfig{}.resolved_urls(SdkEnvironment::production)->front().starts_with("wss://"));
  set("NOSTR_RS_RELAY_PUBLIC_PORT", "  ");
  // A blank port counts as missing, and then scheme and host are ignored too.
  EXPECT_EQ(RelayConfig{}.resolved_urls(SdkEnvironment::local), Strings{"ws://127.0.0.1:8080"});
  set("NOSTR_RS_RELAY_PUBLIC_PORT", "7777");
  set("NOSTR_RS_RELAY_PUBLIC_SCHEME", "http");
  // A complete set with a wrong scheme is an error and does not lead to the default.
  EXPECT_EQ(RelayConfig{}.resolved_urls(SdkEnvironment::local).error().message(),
            "relay url must use ws or wss, got `http://10.0.0.5:7777`");
  // Custom ignores the variables as well, so it has no relays to offer.
  EXPECT_EQ(RelayConfig{}.resolved_urls(SdkEnvironment::custom).error().message(),
            "custom sdk environment requires explicit relay urls");
}

TEST_F(SdkConfigTest, TheEndpointIsExplicitThenFromTheLocalVariablesThenTheDefault) {
  for (SdkEnvironment environment : {SdkEnvironment::production, SdkEnvironment::staging,
                                     SdkEnvironment::local, SdkEnvironment::custom}) {
    // An explicit endpoint is trimmed and used in all four environments, and an explicit empty one
    // is an error in all four.
    EXPECT_EQ(FenwolddConfig{" https://h/jsonrpc "}.resolved_endpoint(environment),
              "https://h/jsonrpc");
    EXPECT_EQ(FenwolddConfig{""}.resolved_endpoint(environment).error().message(),
              "fenwoldd endpoint must not be empty");
  }
  EXPECT_TRUE(FenwolddConfig{}.resolved_endpoint(SdkEnvironment::staging)->ends_with("/jsonrpc"));
  EXPECT_EQ(FenwolddConfig{}.resolved_endpoint(SdkEnvironment::local), "http://127.0.0.1:7070");
  set("FENWOLDD_RPC_HOST", "0.0.0.0");
  // The host alone is not enough, so the result is still the default. Adding the port in the next
  // step switches to the built address.
  EXPECT_EQ(FenwolddConfig{}.resolved_endpoint(SdkEnvironment::local), "http://127.0.0.1:7070");
  set("FENWOLDD_RPC_PORT", "9000");
  EXPECT_EQ(FenwolddConfig{}.resolved_endpoint(SdkEnvironment::local), "http://0.0.0.0:9000");
  set("FENWOLDD_RPC_URL", "ftp://h");
  // Host and port are still valid here, but the URL variable comes first and its error is final.
  EXPECT_EQ(FenwolddConfig{}.resolved_endpoint(SdkEnvironment::local).error().message(),
            "fenwoldd endpoint must use http or https, got `ftp://h`");
  EXPECT_EQ(FenwolddConfig{}.resolved_endpoint(SdkEnvironment::custom).error().message(),
            "custom sdk environment requires an explicit fenwoldd endpoint");
}

TEST_F(SdkConfigTest, ACustomConfigWithOnlyAnEndpointFailsOnlyOnItsRelays) {
  // The relay list is left empty, which has no fallback in a custom environment.
  const FenwoldSdkConfig config{.environment = SdkEnvironment::custom,
                                .fenwoldd = {"http://127.0.0.1:9/rpc"}};
  EXPECT_EQ(config.resolved_fenwoldd_endpoint(), "http://127.0.0.1:9/rpc");
  EXPECT_FALSE(config.resolved_relay_urls());
}

}  // namespace
}  // namespace fenwold_sdk::config
