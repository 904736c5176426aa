/*
 * Pins the exact text that `commands::render_output_to` produces for a relay list as human text,
 * JSON and NDJSON. `relay_list` builds the command output, `settings` picks format and verbosity,
 * and `rendered` runs both through an in-memory writer and returns the text. Other tests swap in a
 * writer that fails or one that counts, to check error reporting and the number of writes. The
 * last test works on a JSON tree directly and does not render.
 */
#include "commands/render_output.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/command_output.hpp"
#include "fenwold/platform/json/writer.hpp"
#include "output/json_output.hpp"

namespace fenwold::cli {
namespace {

using commands::relay::RelayListView;
using output::OutputConfig;
using output::Verbosity;
using output::CommandOutcome;
using commands::CommandOutput;
using error::RuntimeError;

CommandOutput relay_list(std::vector<std::string> urls) {
  RelayListView view{
      .state = urls.empty() ? services::relay::RelayReadiness::unconfigured
                            : services::relay::RelayReadiness::configured,
      .source = urls.empty() ? "defaults · local first" : "cli flags · local first",
      .publish_policy = "any",
      .count = urls.size(),
  };
  // Only the empty list gets a reason and an action, which is why the JSON expected for two relays
  // has neither key.
  if (urls.empty()) {
    view.reason = "no relays are configured for this operator session";
    view.actions = {"fenwold relay ls --relay wss://relay.example.com"};
  }
  for (std::string& url : urls) {
    view.relays.push_back({.url = std::move(url), .read = true, .write = true});
  }
  // The loop moved the strings out but left the vector's length alone, so `empty()` still tells
  // the two cases apart.
  return {commands::relay::RelayList{std::move(view)},
          urls.empty() ? CommandOutcome::Unconfigured : CommandOutcome::Success};
}

OutputConfig settings(OutputFormat format,
                      output::Verbosity verbosity = output::Verbosity::Normal) {
  return {.format = format, .verbosity = verbosity};
}

// Every output here is `relay list`'s, which the trace names by its alias.
constexpr std::string_view relay_list_name = "relay ls";

std::string rendered(const CommandOutput& output, const OutputConfig& config) {
  output::TextWriter writer;
  const auto result = commands::render_output_to(writer, output, relay_list_name, config);
  // This has to be an EXPECT, because gtest's ASSERT macros need a function returning void. After
  // a failure the text written so far is still returned for the caller to compare.
  EXPECT_TRUE(result) << result.error().message();
  return writer.text();
}

// Accepts `good_writes` writes, then fails every write with EBADF.
class FailingWriter final : public output::OutputWriter {
 public:
  explicit FailingWriter(int good_writes) : good_writes_(good_writes) {}
  std::expected<void, std::error_code> write(std::string_view) override {
    // The count drops on failing calls too. Starting from 1, the first write sees 1 and passes,
    // the second sees 0 and fails, and later ones see negative numbers and fail as well.
    if (good_writes_-- > 0) {
      return {};
    }
    return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
  }

 private:
  int good_writes_;
};

const std::string two_relays_text =
    "2 relays\n"
    "\n"
    "wss://a.example\n"
    "  Read   Yes\n"
    "  Write  Yes\n"
    "\n"
    "wss://b.example\n"
    "  Read   Yes\n"
    "  Write  Yes\n";

// Appended to the relay text at Verbose and Trace; the leading newline gives the blank line
// between the blocks.
const std::string two_relays_details =
    "\n"
    "Details\n"
    "  Source          cli flags · local first\n"
    "  Relay count     2\n"
    "  Publish policy  any\n";

// Also the source of the Trace expectation, whose loop needs the final newline kept.
const std::string two_relays_json =
    "{\n"
    "  \"state\": \"configured\",\n"
    "  \"source\": \"cli flags · local first\",\n"
    "  \"publish_policy\": \"any\",\n"
    "  \"count\": 2,\n"
    "  \"relays\": [\n"
    "    {\n"
    "      \"url\": \"wss://a.example\",\n"
    "      \"read\": true,\n"
    "      \"write\": true\n"
    "    },\n"
    "    {\n"
    "      \"url\": \"wss://b.example\",\n"
    "      \"read\": true,\n"
    "      \"write\": true\n"
    "    }\n"
    "  ]\n"
    "}\n";

// Quiet and Normal give the same text, Verbose adds the details block, and Trace further adds the
// command name and the whole JSON view.
TEST(RenderOutput, WritesRelaysAsHumanTextAtEveryVerbosity) {
  const CommandOutput output = relay_list({"wss://a.example", "wss://b.example"});
  EXPECT_EQ(rendered(output, settings(OutputFormat::Human, output::Verbosity::Quiet)),
            two_relays_text);
  EXPECT_EQ(rendered(output, settings(OutputFormat::Human)), two_relays_text);
  EXPECT_EQ(rendered(output, settings(OutputFormat::Human, output::Verbosity::Verbose)),
            two_relays_text + two_relays_details);

  std::string trace = two_relays_text + two_relays_details + "\nTrace\n  Command  relay ls\n";
  std::string_view json = two_relays_json;
  // Indents each JSON line by two spaces to match the trace block. Every line, the last included,
  // must end in a newline: without one `find` returns npos, `end + 1` wraps to 0 and the loop
  // never advances.
  while (!json.empty()) {
    const std::size_t end = json.find('\n');
    trace += "  " + std::string(json.substr(0, end)) + "\n";
    json.remove_prefix(end + 1);
  }
  EXPECT_EQ(rendered(output, settings(OutputFormat::Human, output::Verbosity::Trace)), trace);
}

// The sentence after the heading is the view's `reason`, and the line under `Next` is its action.
TEST(RenderOutput, WritesTheNotReadyTextWithoutRelays) {
  EXPECT_EQ(rendered(relay_list({}), settings(OutputFormat::Human)),
            "Not ready yet\n"
            "\n"
            "no relays are configured for this operator session\n"
            "\n"
            "Missing\n"
            "  Relay configuration\n"
            "\n"
            "Next\n"
            "  fenwold relay ls --relay wss://relay.example.com\n");
}

TEST(RenderOutput, NamesOneRelayInTheSingular) {
  EXPECT_EQ(rendered(relay_list({"wss://a.example"}), settings(OutputFormat::Human)),
            "1 relay\n\nwss://a.example\n  Read   Yes\n  Write  Yes\n");
}

TEST(RenderOutput, WritesTheViewAsPrettyJsonWhateverTheVerbosity) {
  const CommandOutput output = relay_list({"wss://a.example", "wss://b.example"});
  EXPECT_EQ(rendered(output, settings(OutputFormat::Json)), two_relays_json);
  EXPECT_EQ(rendered(output, settings(OutputFormat::Json, output::Verbosity::Verbose)),
            two_relays_json);
  EXPECT_EQ(rendered(output, settings(OutputFormat::Json, output::Verbosity::Quiet)),
            two_relays_json);
  // An empty `relays` is still written as `[]`, whereas `reason` and `actions` show up only when
  // they hold something.
  EXPECT_EQ(rendered(relay_list({}), settings(OutputFormat::Json)),
            "{\n"
            "  \"state\": \"unconfigured\",\n"
            "  \"source\": \"defaults · local first\",\n"
            "  \"publish_policy\": \"any\",\n"
            "  \"count\": 0,\n"
            "  \"reason\": \"no relays are configured for this operator session\",\n"
            "  \"relays\": [],\n"
            "  \"actions\": [\n"
            "    \"fenwold relay ls --relay wss://relay.example.com\"\n"
            "  ]\n"
            "}\n");
}

// NDJSON carries the relays alone, without state, count or reason, so an empty list yields an
// empty string. Trace verbosity adds nothing to it.
TEST(RenderOutput, WritesOneCompactLinePerRelayAndNothingWithoutRelays) {
  EXPECT_EQ(rendered(relay_list({"wss://a.example", "wss://b.example"}),
                     settings(OutputFormat::Ndjson, output::Verbosity::Trace)),
            "{\"url\":\"wss://a.example\",\"read\":true,\"write\":true}\n"
            "{\"url\":\"wss://b.example\",\"read\":true,\"write\":true}\n");
  EXPECT_EQ(rendered(relay_list({}), settings(OutputFormat::Ndjson)), "");
}

TEST(RenderOutput, EscapesControlCharactersOfOutsideTextInHumanOutputOnly) {
  const CommandOutput output = relay_list({"wss://a.example/\x1b[2J\x1b]0;owned\x07"});
  EXPECT_EQ(rendered(output, settings(OutputFormat::Human)),
            "1 relay\n\nwss://a.example/\\u{1b}[2J\\u{1b}]0;owned\\u{7}\n"
            "  Read   Yes\n  Write  Yes\n");
  EXPECT_EQ(rendered(output, settings(OutputFormat::Ndjson)),
            "{\"url\":\"wss://a.example/\\u001b[2J\\u001b]0;owned\\u0007\","
            "\"read\":true,\"write\":true}\n");
  // Trace holds the URL twice, in the relay text and in the JSON block. No raw ESC may remain in
  // either, and the JSON escape must keep its single backslash instead of being escaped again.
  const std::string trace =
      rendered(output, settings(OutputFormat::Human, output::Verbosity::Trace));
  EXPECT_EQ(trace.find('\x1b'), std::string::npos);
  EXPECT_NE(trace.find("\"url\": \"wss://a.example/\\u001b[2J"), std::string::npos);
}

// The same write error becomes `Io` for human text but `Json` for both JSON formats, with a
// matching message prefix.
TEST(RenderOutput, ReportsAFailedWriteByWhatWasBeingWritten) {
  struct Case {
    OutputFormat format;
    // Zero in each row: the output goes out in one write, so the first write is the one that has
    // to fail.
    int good_writes;
    error::RuntimeError::Kind kind;
    std::string message;
  };
  const Case cases[] = {
      {OutputFormat::Human, 0, error::RuntimeError::Kind::Io,
       "failed to write output: Bad file descriptor"},
      {OutputFormat::Json, 0, error::RuntimeError::Kind::Json,
       "failed to serialize json output: Bad file descriptor"},
      {OutputFormat::Ndjson, 0, error::RuntimeError::Kind::Json,
       "failed to serialize json output: Bad file descriptor"},
  };
  const CommandOutput output = relay_list({"wss://a.example"});
  for (const Case& c : cases) {
    // A new writer for each row, since its count is used up by writing.
    FailingWriter writer(c.good_writes);
    const auto result =
        commands::render_output_to(writer, output, relay_list_name, settings(c.format));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), c.kind);
    EXPECT_EQ(result.error().message(), c.message);
  }
}

// Counts the writes and keeps what they wrote.
class CountingWriter final : public output::OutputWriter {
 public:
  std::expected<void, std::error_code> write(std::string_view part) override {
    ++writes;
    text.append(part);
    return {};
  }
  int writes = 0;
  std::string text{};
};

TEST(RenderOutput, WritesTheWholeOutputInOneWrite) {
  const CommandOutput output = relay_list({"wss://a.example", "wss://b.example"});
  for (const OutputFormat format :
       {OutputFormat::Human, OutputFormat::Json, OutputFormat::Ndjson}) {
    CountingWriter writer;
    ASSERT_TRUE(commands::render_output_to(writer, output, relay_list_name, settings(format)));
    EXPECT_EQ(writer.writes, 1) << writer.text;
    // Matching the full rendering shows that the single write held everything, not just a first
    // part.
    EXPECT_EQ(writer.text, rendered(output, settings(format)));
  }
}

TEST(RenderOutput, LeavesOutEmptyActionListsAtAnyDepth) {
  namespace json = platform::json;
  // Covers an empty `actions` at the top and one inside an object within an array; both must go.
  // The empty `kept` stays because only the key `actions` is affected, and `other.actions` stays
  // because it has an entry.
  json::Value value(json::Object{
      {"actions", json::Value(json::Array{})},
      {"inner", json::Value(json::Array{json::Value(json::Object{
                    {"actions", json::Value(json::Array{})},
                    {"kept", json::Value(json::Array{})},
                })})},
      {"other", json::Value(json::Object{{"actions", json::Value(json::Array{"x"})}})},
  });
  output::drop_empty_actions(value);
  EXPECT_EQ(json::write_compact(value), R"({"inner":[{"kept":[]}],"other":{"actions":["x"]}})");
}

}  // namespace
}  // namespace fenwold::cli
