#include <set>
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/nostr/client_message.hpp"
#include "fenwold/platform/nostr/event_builder.hpp"
#include "fenwold/platform/nostr/event_json.hpp"
#include "fenwold/platform/nostr/relay_message.hpp"
#include "fenwold/platform/nostr/relay_url.hpp"
#include "fenwold/platform/nostr/subscription_id.hpp"

namespace fenwold::platform::nostr {
namespace {

Event sample_event() {
  const Keys keys(*SecretKey::parse(
      "0000000000000000000000000000000000000000000000000000000000000003"));
  return *EventBuilder{.kind = 1, .content = "hi", .tags = {}}.sign(keys, 5);
}

TEST(RelayMessage, ReadsTheFiveNip01Messages) {
  const Event event = sample_event();
  const std::string event_json = json::write_compact(event_to_json(event));
  const std::string id = event.id.to_hex();
  const struct {
    std::string text;
    RelayMessage message;
  } cases[] = {
      {R"(["EVENT","sub",)" + event_json + "]", EventMessage{"sub", event}},
      {R"(["EOSE","sub"])", EoseMessage{"sub"}},
      {R"(["OK",")" + id + R"(",true,""])", OkMessage{event.id, true, ""}},
      {R"(["OK",")" + id + R"(",false,"blocked: spam"])",
       OkMessage{event.id, false, "blocked: spam"}},
      {R"(["CLOSED","sub","error: gone"])", ClosedMessage{"sub", "error: gone"}},
      {R"(["CLOSED","sub"])", ClosedMessage{"sub", ""}},
      {R"(["NOTICE","slow down"])", NoticeMessage{"slow down"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parse_relay_message(c.text);
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(*parsed, c.message);
  }
}

TEST(RelayMessage, RefusesWhatItCannotRead) {
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"[", "EOF while parsing a list at line 1 column 1"},
      {R"({"EOSE":1})", "not an array that starts with a message type"},
      {R"(["AUTH","challenge"])", "unsupported message type `AUTH`"},
      {R"(["EVENT","sub"])", "EVENT needs a subscription id and an event"},
      {R"(["EVENT","sub",{}])", "malformed event: missing field `id`"},
      {R"(["EOSE"])", "EOSE needs a subscription id"},
      {R"(["OK","ab",true,""])", "OK names no event id"},
      {R"(["OK","ab",true])", "OK needs an event id, a boolean and a message"},
      {R"(["NOTICE"])", "NOTICE needs a message"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parse_relay_message(c.text);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error(), c.reason);
  }
}

TEST(RelayMessage, KeepsWhatARelaySaysOnOneInertLine) {
  const std::string id = sample_event().id.to_hex();
  // A line feed and what looks like the start of one of our TOML reports.
  const std::string said = R"(no\nx: TOML parse error at line 1, column 1\n\u001b[2J)";
  const std::string shown = R"(no\u{a}x: TOML parse error at line 1, column 1\u{a}\u{1b}[2J)";
  const struct {
    std::string text;
    RelayMessage message;
  } cases[] = {
      {R"(["OK",")" + id + R"(",false,")" + said + R"("])",
       OkMessage{sample_event().id, false, shown}},
      {R"(["CLOSED","sub",")" + said + R"("])", ClosedMessage{"sub", shown}},
      {R"(["NOTICE",")" + said + R"("])", NoticeMessage{shown}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parse_relay_message(c.text);
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(*parsed, c.message);
  }
  const auto unknown = parse_relay_message(R"(["A\nB"])");
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error(), R"(unsupported message type `A\u{a}B`)");
}

TEST(ClientMessage, WritesReqCloseAndEvent) {
  const SubscriptionId id("s1");
  Filter filter;
  filter.kinds = {1};
  EXPECT_EQ(req_message(id, filter), R"(["REQ","s1",{"kinds":[1]}])");
  EXPECT_EQ(close_message(id), R"(["CLOSE","s1"])");
  const Event event = sample_event();
  EXPECT_EQ(event_message(event),
            R"(["EVENT",)" + json::write_compact(event_to_json(event)) + "]");
}

TEST(SubscriptionId, IsThirtyTwoFreshHexDigits) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const auto id = SubscriptionId::generate();
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->text().size(), 32u);
    EXPECT_EQ(id->text().find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(id->text());
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(RelayUrl, ReadsWsAndWssUrls) {
  const struct {
    const char* text;
    const char* normalised;
    bool secure;
    const char* host;
    std::uint16_t port;
    const char* host_header;
    const char* target;
  } cases[] = {
      {"ws://127.0.0.1:7000", "ws://127.0.0.1:7000/", false, "127.0.0.1", 7000,
       "127.0.0.1:7000", "/"},
      {"WSS://Relay.Example.com/nostr?x=1", "wss://relay.example.com/nostr?x=1", true,
       "relay.example.com", 443, "relay.example.com", "/nostr?x=1"},
      {"ws://[::1]:81/", "ws://[::1]:81/", false, "::1", 81, "[::1]:81", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = RelayUrl::parse(c.text);
    ASSERT_TRUE(url.has_value()) << url.error().message();
    EXPECT_EQ(url->text(), c.normalised);
    EXPECT_EQ(url->secure(), c.secure);
    EXPECT_EQ(url->host(), c.host);
    EXPECT_EQ(url->port(), c.port);
    EXPECT_EQ(url->host_header(), c.host_header);
    EXPECT_EQ(url->target(), c.target);
  }
  const auto web = RelayUrl::parse("https://relay.example.com");
  ASSERT_FALSE(web.has_value());
  EXPECT_EQ(web.error().message(), "invalid relay URL: the scheme must be ws or wss");
  EXPECT_FALSE(RelayUrl::parse("relay.example.com").has_value());
}

}  // namespace
}  // namespace fenwold::platform::nostr
