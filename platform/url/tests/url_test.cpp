/*
 * Feeds tables of input text to Url::parse and compares the outcome: accepted input by its exact
 * normalised serialization, refused input by its UrlErrorKind. Further tests read the accessors of
 * parsed URLs and the message of each error kind. The tests share no state, so a new case is one
 * more row in the table whose rule it shows.
 */
#include "fenwold/platform/url/url.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace fenwold::platform::url {
namespace {

struct NormalisationCase {
  std::string_view input;
  std::string_view serialization;
};

// Checks the rows in the half-open range from begin to end. The ASSERT leaves this function on the
// first input that fails to parse, so later rows go unchecked, while a wrong serialization is
// reported and the loop goes on.
void expect_serializations(const NormalisationCase* begin,
                           const NormalisationCase* end) {
  for (const NormalisationCase* c = begin; c != end; ++c) {
    const auto url = Url::parse(c->input);
    // Must come before url is dereferenced below. The streamed text is evaluated only when the
    // assertion fails, which is the one case where url.error() has something to return.
    ASSERT_TRUE(url.has_value())
        << testing::PrintToString(c->input) << ": " << url.error().message();
    EXPECT_EQ(url->serialization(), c->serialization)
        << testing::PrintToString(c->input);
  }
}

// A port is dropped only when it is the default of its own scheme: 443 goes from https, but https
// with 80 keeps it. Ports compare as numbers, so 0080 counts as 80. Spaces and control characters
// are trimmed at the ends, tabs and line breaks are removed anywhere, and an empty path becomes
// "/".
TEST(UrlParse, WebUrlsAreNormalised) {
  const NormalisationCase cases[] = {
      {"https://Example.COM", "https://example.com/"},
      {"HTTPS://EXAMPLE.COM/Path", "https://example.com/Path"},
      {"  https://example.com/a  ", "https://example.com/a"},
      {"\x01https://example.com\x1f", "https://example.com/"},
      {"\t\nhttps://exa\tmple.com/a\nb\r", "https://example.com/ab"},
      {"https://example.com:443/x", "https://example.com/x"},
      {"http://example.com:80", "http://example.com/"},
      {"http://example.com:8080", "http://example.com:8080/"},
      {"https://example.com:80/", "https://example.com:80/"},
      {"ws://relay.example:80", "ws://relay.example/"},
      {"wss://relay.example:443/", "wss://relay.example/"},
      {"ftp://files.example:21/f", "ftp://files.example/f"},
      {"http://h:/", "http://h/"},
      {"http://h:0080/", "http://h/"},
      {"http://127.0.0.1:7070", "http://127.0.0.1:7070/"},
      {"https://example.com?q=1", "https://example.com/?q=1"},
      {"https://example.com#top", "https://example.com/#top"},
      {"https://h/?a='b'", "https://h/?a=%27b%27"},
      {"http://%41.com", "http://a.com/"},
  };
  expect_serializations(std::begin(cases), std::end(cases));
}

// In /a/./b/../c the single dot vanishes and the double dot takes b with it, leaving /a/c.
// Percent-encoded dots count as dots, a double dot at the root stays there, and an empty segment,
// as in /a//b, is kept.
TEST(UrlParse, PathDotSegmentsAreResolved) {
  const NormalisationCase cases[] = {
      {"http://h/a/./b/../c", "http://h/a/c"},
      {"http://h/a/%2E%2e/b", "http://h/b"},
      {"http://h/a/..", "http://h/"},
      {"http://h/..", "http://h/"},
      {"http://h/a/.", "http://h/a/"},
      {"http://h/a//b", "http://h/a//b"},
      {"foo://Host/a/../b", "foo://Host/b"},
      {"foo:/a/../b", "foo:/b"},
      // A host-less path may not start with "//", or it would read back as
      // a host.
      {"foo:/.//x", "foo:/.//x"},
      {"foo:/a/..//x", "foo:/.//x"},
  };
  expect_serializations(std::begin(cases), std::end(cases));
}

// An empty password loses its colon, and wholly empty credentials lose the "@" too. In IPv6 the
// longest run of zero groups is shortened, the first one on a tie, and a single zero group is left
// alone. A dotted tail becomes two hex groups: 1.2 is 0x01 and 0x02, hence 102, and 3.4 gives 304.
TEST(UrlParse, CredentialsAndHostAddressesAreWrittenInStandardForm) {
  const NormalisationCase cases[] = {
      {"http://User:Pass@H/", "http://User:Pass@h/"},
      {"http://u:@h", "http://u@h/"},
      {"http://@h", "http://h/"},
      {"http://:p@h", "http://:p@h/"},
      {"http://a=b;c@h", "http://a%3Db%3Bc@h/"},
      {"http://[::FFFF:1.2.3.4]:80/", "http://[::ffff:102:304]/"},
      {"http://[2001:DB8:0:0:1:0:0:1]/", "http://[2001:db8::1:0:0:1]/"},
      {"http://[0:0:0:0:0:0:0:1]", "http://[::1]/"},
      {"http://[1:0:0:2:0:0:0:3]", "http://[1:0:0:2::3]/"},
      {"http://[1:2:3:4:5:6:7:0]", "http://[1:2:3:4:5:6:7:0]/"},
      {"foo://[::1]:0010", "foo://[::1]:10"},
  };
  expect_serializations(std::begin(cases), std::end(cases));
}

// For https the number of slashes after the colon does not matter, and backslashes count as
// slashes. The file scheme differs: it may have an empty host, and localhost is turned into that
// empty host.
TEST(UrlParse, SpecialSchemesTakeTheHostAfterAnySlashes) {
  const NormalisationCase cases[] = {
      {"https:example.com", "https://example.com/"},
      {"https:///example.com/x", "https://example.com/x"},
      {"https:\\\\example.com\\a\\b", "https://example.com/a/b"},
      {"file:///tmp/x", "file:///tmp/x"},
      {"file://localhost/tmp", "file:///tmp"},
      {"file:/tmp/x", "file:///tmp/x"},
      {"file://Host/x", "file://host/x"},
      {"file:", "file:///"},
  };
  expect_serializations(std::begin(cases), std::end(cases));
}

// The scheme is still lowered, as MAILTO shows, but the host keeps its capitals, port 80 stays
// because foo has no default, no "/" is added for an empty path, and quotes in the query are not
// encoded.
TEST(UrlParse, OtherSchemesKeepHostAndPathAsWritten) {
  const NormalisationCase cases[] = {
      {"mailto:Someone@Example.COM", "mailto:Someone@Example.COM"},
      {"MAILTO:x", "mailto:x"},
      {"foo://Host:80/x", "foo://Host:80/x"},
      {"foo://h", "foo://h"},
      {"foo://h/?a='b'", "foo://h/?a='b'"},
      {"nostr:npub1example", "nostr:npub1example"},
      {"urn:ISBN:1", "urn:ISBN:1"},
      {"web+demo:x", "web+demo:x"},
      {"a:", "a:"},
  };
  expect_serializations(std::begin(cases), std::end(cases));
}

struct RefusalCase {
  std::string_view input;
  UrlErrorKind kind;
};

// The kind depends on how far the input gets. Text without a valid scheme counts as relative, and
// 1http fails because a scheme must start with a letter. Port 65536 is one above the largest
// 16-bit value. The host with an encoded non-ASCII letter is reported as international, whereas
// the same letter as raw bytes is a syntax error.
TEST(UrlParse, RefusesWhatIsNotAnAbsoluteUrl) {
  const RefusalCase cases[] = {
      {"", UrlErrorKind::RelativeUrlWithoutBase},
      {"   ", UrlErrorKind::RelativeUrlWithoutBase},
      {"example.com", UrlErrorKind::RelativeUrlWithoutBase},
      {"/path/only", UrlErrorKind::RelativeUrlWithoutBase},
      {"images/banner.png", UrlErrorKind::RelativeUrlWithoutBase},
      {"not a url", UrlErrorKind::RelativeUrlWithoutBase},
      {"1http://x", UrlErrorKind::RelativeUrlWithoutBase},
      {"http://", UrlErrorKind::EmptyHost},
      {"https:", UrlErrorKind::EmptyHost},
      {"http://:80/", UrlErrorKind::EmptyHost},
      {"http://u@/", UrlErrorKind::EmptyHost},
      {"foo://:80", UrlErrorKind::EmptyHost},
      {"http://h:65536/", UrlErrorKind::InvalidPort},
      {"http://h:99999999999999999999/", UrlErrorKind::InvalidPort},
      {"http://a%20b.com/", UrlErrorKind::InvalidDomainCharacter},
      {"file://u@h/", UrlErrorKind::InvalidDomainCharacter},
      {"file://h:80/", UrlErrorKind::InvalidDomainCharacter},
      {"http://[v1.x]/", UrlErrorKind::InvalidIpv6Address},
      {"http://ex%C3%A4mple.com/", UrlErrorKind::UnsupportedInternationalHost},
      {"http://0x7f.1/", UrlErrorKind::UnsupportedIpv4Form},
      {"http://127.1/", UrlErrorKind::UnsupportedIpv4Form},
      {"http://01.2.3.4/", UrlErrorKind::UnsupportedIpv4Form},
      // Text that would need percent-encoding is not repaired.
      {"http://h/a b", UrlErrorKind::InvalidSyntax},
      {"http://h/100%", UrlErrorKind::InvalidSyntax},
      {"http://ex\xC3\xA4mple.com/", UrlErrorKind::InvalidSyntax},
  };
  for (const RefusalCase& c : cases) {
    const auto url = Url::parse(c.input);
    // The serialization in the message is read only when parsing unexpectedly succeeded, so the
    // dereference there always has a value.
    ASSERT_FALSE(url.has_value())
        << testing::PrintToString(c.input) << " gave " << url->serialization();
    EXPECT_EQ(url.error(), UrlError(c.kind)) << testing::PrintToString(c.input);
  }
}

// The accessors return the normalised text, not the input: the host is lowered and the dot segment
// is gone. 8443 is not the default for https, so both port accessors report it.
TEST(UrlParse, ExposesTheNormalisedParts) {
  const auto url = Url::parse("HTTPS://User@Example.COM:8443/a/./b?x=1#f");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->serialization(), "https://User@example.com:8443/a/b?x=1#f");
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_TRUE(url->has_host());
  EXPECT_EQ(url->host(), "example.com");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->port_or_known_default(), 8443);
  EXPECT_EQ(url->path(), "/a/b");
  EXPECT_EQ(url->query(), "x=1");
}

// port() tells only what the serialization carries, so it is empty here, while
// port_or_known_default() falls back to the scheme's 443.
TEST(UrlParse, DefaultPortsAreKnownButNotWritten) {
  const auto relay = Url::parse("WSS://relay.example");
  ASSERT_TRUE(relay.has_value());
  EXPECT_EQ(relay->scheme(), "wss");
  EXPECT_TRUE(relay->has_host());
  EXPECT_EQ(relay->port(), std::nullopt);
  EXPECT_EQ(relay->port_or_known_default(), 443);
  EXPECT_EQ(relay->path(), "/");
  EXPECT_EQ(relay->query(), std::nullopt);

  // A bare "?" gives a query that is present but empty, which must stay distinct from the nullopt
  // of a URL without one.
  const auto empty_query = Url::parse("http://h/?");
  ASSERT_TRUE(empty_query.has_value());
  EXPECT_EQ(empty_query->query(), "");
  EXPECT_EQ(empty_query->port_or_known_default(), 80);
}

// The text after the "@" belongs to the path here, so example.com must not be reported as a host.
TEST(UrlParse, HostlessUrlsReportNoHostOrPort) {
  const auto url = Url::parse("mailto:someone@example.com");
  ASSERT_TRUE(url.has_value());
  EXPECT_FALSE(url->has_host());
  EXPECT_EQ(url->host(), "");
  EXPECT_EQ(url->port_or_known_default(), std::nullopt);
  EXPECT_EQ(url->path(), "someone@example.com");
}

// Pairs the enumerators by name with their text, so a message table that no longer follows the
// enum's order fails here.
TEST(UrlError, DescribesEachKind) {
  const std::pair<UrlErrorKind, std::string_view> cases[] = {
      {UrlErrorKind::RelativeUrlWithoutBase, "relative URL without a base"},
      {UrlErrorKind::InvalidSyntax, "invalid URL syntax"},
      {UrlErrorKind::EmptyHost, "empty host"},
      {UrlErrorKind::InvalidPort, "invalid port number"},
      {UrlErrorKind::InvalidDomainCharacter, "invalid domain character"},
      {UrlErrorKind::InvalidIpv6Address, "invalid IPv6 address"},
      {UrlErrorKind::UnsupportedInternationalHost,
       "international domain names are not supported"},
      {UrlErrorKind::UnsupportedIpv4Form,
       "IPv4 addresses in shorthand or non-decimal form are not supported"},
  };
  for (const auto& [kind, message] : cases) {
    EXPECT_EQ(UrlError(kind).message(), message);
  }
}

}  // namespace
}  // namespace fenwold::platform::url
