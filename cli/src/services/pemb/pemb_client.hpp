#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/text/control_escape.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "services/pemb/pemb_protocol.hpp"

namespace fenwold::services::pemb {

// Why one exchange with the search service failed; the caller words it.
struct PembClientError {
  enum class Kind {
    NotFound,      // the executable does not exist
    Spawn,         // it could not be started otherwise
    WriteStdin,    // the request could not be written
    Wait,          // the child could not be followed
    ReadOutput,    // its output could not be read
    TimedOut,      // the deadline passed; the child was killed and reaped
    TooLarge,      // the reply passed its limit; the child was killed and reaped
    Exited,        // a non-zero exit or a signal
    InvalidUtf8,   // standard output is not UTF-8
    InvalidJson,   // standard output is not one reply record
    MissingOutput, // "ok" true without "output"
    Remote,        // "ok" false
  };

  Kind kind;
  std::string detail{};                 // the system, decoder or JSON text; trimmed stderr
  std::optional<int> exit_code{};       // Exited by a normal exit
  std::uint64_t deadline_ms = 0;        // TimedOut
  std::size_t reply_limit = 0;          // TooLarge: the bytes an output may hold
  std::optional<std::string> code{};    // Remote
  std::optional<std::string> message{}; // Remote
};

// An accepted reply.
template <class Output>
struct PembSuccess {
  std::uint64_t version = 0;
  std::string request_id{};
  std::optional<std::string> trace_id{};
  Output output{};
  std::optional<platform::json::Value> meta{};
};

// What a child that exited with 0 wrote.
struct PembRun {
  std::string standard_output;
  std::string standard_error;
};

// One search-service program. Each exchange is a fresh child: the request
// line on its standard input, which is then closed, both output pipes read
// while it runs, and at the deadline, or once an output passes the reply
// limit, its process group killed and reaped.
class PembClient {
 public:
  explicit PembClient(std::filesystem::path executable) : executable_(std::move(executable)) {}

  const std::filesystem::path& executable() const { return executable_; }

  // Runs the child with no arguments, this process's environment and a
  // `PATH` lookup for a bare name.
  std::expected<PembRun, PembClientError> run_request(std::string_view request,
                                                      std::uint64_t deadline_seconds) const;

 private:
  std::filesystem::path executable_;
};

// Reads a child's standard output as one reply over Output.
template <class Output>
std::expected<PembSuccess<Output>, PembClientError> interpret_reply(std::string_view output) {
  using Kind = PembClientError::Kind;
  if (auto valid = platform::text::validate_utf8(output); !valid) {
    return std::unexpected(PembClientError{Kind::InvalidUtf8, valid.error().message()});
  }
  auto reply = platform::json::from_json<PembWireResponse<Output>>(output);
  if (!reply) {
    return std::unexpected(PembClientError{Kind::InvalidJson, reply.error().message()});
  }
  if (!reply->ok) {
    PembClientError remote{Kind::Remote};
    if (reply->error) {
      // The service's words join reasons: each is made one inert line here.
      const auto inert = [](const std::optional<std::string>& said) -> std::optional<std::string> {
        if (!said) return std::nullopt;
        return platform::text::escape_control_characters(*said,
                                                         platform::text::LineFeeds::Escape);
      };
      remote.code = inert(reply->error->code);
      remote.message = inert(reply->error->message);
    }
    return std::unexpected(std::move(remote));
  }
  if (!reply->output) {
    return std::unexpected(PembClientError{Kind::MissingOutput});
  }
  return PembSuccess<Output>{reply->version, std::move(reply->request_id),
                             std::move(reply->trace_id), std::move(*reply->output),
                             std::move(reply->meta)};
}

}  // namespace fenwold::services::pemb
