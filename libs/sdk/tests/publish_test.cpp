/*
 * Runs the typed publish clients against a test daemon over HTTP and, for the successful farm, a
 * test relay. The first test follows a farm from the call to the signed event on the relay and
 * then repeats it to see the daemon deduplicate. The second makes the daemon misbehave in one way
 * after another and compares the full error text. The third covers calls that must be refused
 * before a request leaves the client. The expected strings are exact, so a change of wording or of
 * the request layout shows up here.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/nostr/event_verification.hpp"
#include "fenwold_sdk/client.hpp"
#include "fenwold_test_daemon/test_daemon.hpp"
#include "fenwold_test_relay/test_relay.hpp"

namespace fenwold_sdk::client {
namespace {

using namespace std::chrono_literals;
using fenwold::test_support::DaemonFault;
using fenwold::test_support::TestDaemon;
using fenwold::test_support::TestRelay;
namespace nostr = fenwold::platform::nostr;

// The fields given as empty braces appear as null in the request body that the first test
// compares.
fenwold_events::farm::FenwoldFarm sample_farm() {
  return {.d_tag = "AAAAAAAAAAAAAAAAAAAAAA", .name = "Hollow Lane", .about = "eggs",
          .website = {}, .picture = {}, .banner = {}, .location = {}, .tags = {}};
}

// A custom environment has no default endpoint and reads no variables, so the tests can reach only
// the daemon passed in. Transport and signer mode keep their defaults, which publish accepts.
// Relays are left out because this transport never resolves them.
FenwoldSdkConfig daemon_config(const std::string& endpoint) {
  return {.environment = config::SdkEnvironment::custom,
          .fenwoldd = {endpoint},
          .bearer_token = "test-bridge-token",
          .timeout_ms = 10000};
}

TEST(FenwolddPublish, AFarmIsSignedByTheSessionAndLandsOnTheRelay) {
  // The relay has to run first, since the daemon is started with its URL.
  auto relay = TestRelay::start_real();
  ASSERT_TRUE(relay) << relay.error();
  auto daemon = TestDaemon::start({.relays = {relay->url()}});
  ASSERT_TRUE(daemon) << daemon.error();
  const auto session = (*daemon)->add_session({.role = "farm"});

  auto client = FenwoldSdkClient::from_config(daemon_config((*daemon)->url()));
  ASSERT_TRUE(client);
  auto options = SdkFenwolddPublishOptions::from_signer_session_ref(session.session_id)
                     .with_signer_authority({"sirl", "acct-1", std::nullopt});
  // The same options, and so the same key, are used again for the second publish at the end of the
  // test.
  options.idempotency_key = "farm-key";
  auto receipt = FarmClient(*client).publish_farm_via_fenwoldd_with_options(sample_farm(), options);
  ASSERT_TRUE(receipt) << receipt.error().message();
  const auto& transport = std::get<SdkTransportReceipt::Fenwoldd>(receipt->transport.value);
  EXPECT_EQ(transport.job_status, "published");
  EXPECT_EQ(transport.signer_session_id, session.session_id);
  // The daemon was given one relay, so one acknowledgement means that all of them accepted the
  // event.
  EXPECT_EQ(transport.acknowledged_relay_count, 1u);
  EXPECT_FALSE(transport.deduplicated);
  EXPECT_EQ(receipt->event_kind, 30340u);
  // Asserted rather than expected, because the id is dereferenced below to fetch the event.
  ASSERT_TRUE(receipt->event_id);

  // Taken before the second publish, so exactly one request is expected.
  const auto received = (*daemon)->received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].authorization, "Bearer test-bridge-token");
  // Compares the raw bytes: keys are sorted at every level and there is no white space. Empty farm
  // fields are written as null, while the empty third member of the signer authority is left out.
  // The session id is spliced in because the daemon supplies it at run time.
  EXPECT_EQ(received[0].body,
            R"({"id":"fenwold-sdk-farm-publish","jsonrpc":"2.0","method":"bridge.farm.publish",)"
            R"("params":{"farm":{"about":"eggs","banner":null,"d_tag":"AAAAAAAAAAAAAAAAAAAAAA",)"
            R"("location":null,"name":"Hollow Lane","picture":null,"tags":null,"website":null},)"
            R"("idempotency_key":"farm-key","kind":30340,)"
            R"("signer_authority":{"account_identity_id":"acct-1","provider_runtime_id":"sirl"},)"
            R"("signer_session_id":")" + session.session_id + R"("}})");

  // Reads the event back from the relay, so the test does not rest on the receipt alone. The
  // public key must be that of the session, and the signature must verify.
  const auto event = fenwold::test_support::fetch_delivered_event(relay->url(), *receipt->event_id);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->pubkey.to_hex(), session.signer_pubkey);
  EXPECT_EQ(event->kind, 30340);
  EXPECT_TRUE(nostr::verify_event(*event).has_value());

  // Same farm and same idempotency key: the daemon answers with the first event id and marks the
  // reply as deduplicated.
  auto again = FarmClient(*client).publish_farm_via_fenwoldd_with_options(sample_farm(), options);
  ASSERT_TRUE(again);
  EXPECT_TRUE(std::get<SdkTransportReceipt::Fenwoldd>(again->transport.value).deduplicated);
  EXPECT_EQ(again->event_id, receipt->event_id);
}

// Each case sets one fault on the farm method and expects the exact message. Together they cover
// the HTTP status, the JSON-RPC envelope, decoding, the timeout and the size limit.
TEST(FenwolddPublish, EachFailureGivesItsText) {
  auto daemon = TestDaemon::start({});
  ASSERT_TRUE(daemon) << daemon.error();
  const auto session = (*daemon)->add_session({});
  const std::string method = "bridge.farm.publish";
  struct Case {
    std::optional<DaemonFault> fault;
    std::string message;
  };
  // A job with the fields the decoder needs, so that a case fails only for its own reason. It is
  // 175 characters long. In the case without `deduplicated`, 17 characters come before it, so the
  // brace that closes the result object is at column 193, where the missing field is noticed.
  const std::string job =
      R"({"job_id":"j","command":"c","status":"s","terminal":true,"recovered_after_restart":false,)"
      R"("signer_mode":"nip46","event_kind":30340,"relay_count":1,"acknowledged_relay_count":0})";
  // A reply must hold exactly one of result and error: both together fail even though the result
  // is complete, and two nulls count as neither. The 401 case has a well-formed RPC error in its
  // body but is reported by its status.
  const Case cases[] = {
      {DaemonFault::http_status(401, R"({"error":{"code":-32001,"message":"no"}})"),
       R"(fenwoldd returned http 401: {"error":{"code":-32001,"message":"no"}})"},
      {DaemonFault::raw_body(R"({"result":{"deduplicated":false,"job":)" + job +
                             R"(},"error":{"code":7,"message":"both"}})"),
       "fenwoldd bridge.farm.publish returned result and error: 7 both"},
      {DaemonFault::rpc_error(-32001, "token expired"),
       "fenwoldd bridge.farm.publish failed -32001: token expired"},
      {DaemonFault::raw_body(R"({"result":null,"error":null})"),
       "fenwoldd bridge.farm.publish returned neither result nor error"},
      {DaemonFault::raw_body(""),
       "decode fenwoldd bridge.farm.publish response: "
       "EOF while parsing a value at line 1 column 0"},
      {DaemonFault::raw_body(R"({"result":{"job":)" + job + "}}"),
       "decode fenwoldd bridge.farm.publish response: missing field `deduplicated` at line 1 "
       "column 193"},
      {DaemonFault::stall_for(3s),
       "send fenwoldd bridge.farm.publish request: timed out after 1000 ms"},
      // Bytes that are not UTF-8 become text that can be shown.
      {DaemonFault::http_status(500, "oops \xff end"),
       "fenwoldd returned http 500: oops \uFFFD end"},
      // A huge error page is quoted by its start only.
      {DaemonFault::http_status(500, std::string(1 << 20, 'e')),
       "fenwoldd returned http 500: " + std::string(120, 'e') + "\u2026"},
      {DaemonFault::raw_body(std::string(9 << 20, ' ')),
       "read fenwoldd response body: reply too large: the body is over 8 MiB"},
  };
  // Short enough for the stall, long enough for every other exchange on a
  // loaded machine.
  FenwoldSdkConfig config = daemon_config((*daemon)->url());
  // The stall lasts 3 s, so a limit of 1000 ms is sure to run out first. The number also appears
  // in the expected timeout message.
  config.timeout_ms = 1000;
  auto client = FenwoldSdkClient::from_config(config);
  ASSERT_TRUE(client);
  const auto options = SdkFenwolddPublishOptions::from_signer_session_ref(session.session_id);
  // One client serves all the cases, so a failed call must not affect the next one.
  for (const Case& item : cases) {
    (*daemon)->fail(method, *item.fault);
    auto receipt =
        FarmClient(*client).publish_farm_via_fenwoldd_with_options(sample_farm(), options);
    ASSERT_FALSE(receipt) << item.message;
    EXPECT_EQ(receipt.error().message(), item.message);
  }
  (*daemon)->clear_faults();
  // With the faults cleared the same client succeeds, which shows that the earlier failures came
  // from the faults and not from the setup.
  auto plain = FarmClient(*client).publish_farm_via_fenwoldd_with_options(sample_farm(), options);
  ASSERT_TRUE(plain) << plain.error().message();
  // These options carry neither a key nor an authority, so their names must not appear in the body
  // at all, not even with null.
  EXPECT_EQ((*daemon)->received().back().body.find("idempotency_key"), std::string::npos);
  EXPECT_EQ((*daemon)->received().back().body.find("signer_authority"), std::string::npos);
}

// The clients themselves are created without error in all three cases. The refusal comes only when
// something is published.
TEST(FenwolddPublish, RefusedModesAndBadTokensSendNothing) {
  auto daemon = TestDaemon::start({});
  ASSERT_TRUE(daemon) << daemon.error();
  const auto options = SdkFenwolddPublishOptions::from_signer_session_ref("s");

  // Both the transport and the signer mode would be refused here. The message expected below names
  // the transport, which fixes the order of the two checks. The local environment provides a relay
  // without an explicit list.
  FenwoldSdkConfig relay_direct{.environment = config::SdkEnvironment::local,
                                .transport = config::SdkTransportMode::RelayDirect,
                                .signer_mode = config::SdkSignerMode::draft_only};
  FenwoldSdkConfig draft_only = daemon_config((*daemon)->url());
  draft_only.signer_mode = config::SdkSignerMode::draft_only;
  FenwoldSdkConfig line_feed = daemon_config((*daemon)->url());
  // The line feed is a control byte, so the whole token is refused when the Authorization header
  // is built. Otherwise the text after it could be read as a header of its own.
  line_feed.bearer_token = "abc\nX-Injected: 1";

  auto direct = FenwoldSdkClient::from_config(relay_direct);
  ASSERT_TRUE(direct);
  EXPECT_EQ(FarmClient(*direct).publish_farm_via_fenwoldd_with_options(sample_farm(), options)
                .error()
                .message(),
            "farm.publish_via_fenwoldd requires a different sdk transport mode than RelayDirect");
  auto drafts = FenwoldSdkClient::from_config(draft_only);
  ASSERT_TRUE(drafts);
  // An empty listing is enough, because the signer mode is refused before the daemon is contacted.
  EXPECT_EQ(ListingClient(*drafts)
                .publish_listing_via_fenwoldd_with_options(
                    fenwold_events::listing::FenwoldListing{}, options)
                .error()
                .message(),
            "listing.publish_via_fenwoldd requires signer mode `nip46` for Fenwoldd transport, "
            "got `draft_only`");
  auto injected = FenwoldSdkClient::from_config(line_feed);
  ASSERT_TRUE(injected);
  EXPECT_EQ(FarmClient(*injected).publish_farm_via_fenwoldd_with_options(sample_farm(), options)
                .error()
                .message(),
            "invalid fenwoldd bearer token header: failed to parse header value");
  // Two of the three clients point at this daemon, so an empty record shows that their refusals
  // came before any request.
  EXPECT_TRUE((*daemon)->received().empty());
}

}  // namespace
}  // namespace fenwold_sdk::client
