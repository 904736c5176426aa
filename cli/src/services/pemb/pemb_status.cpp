/*
 * Decides which search-service program to use, asks it for its status and has it rewrite queries.
 * Both exchanges take the same path: resolve_runtime_client yields a client or a finished status,
 * encode_request and run_request carry the request, and interpret_reply decodes the answer. They
 * differ in how they treat trouble: the status path turns each failure into a reason for the user,
 * while the rewrite path drops it and returns nothing, so a search can go on with the query as
 * typed.
 */
#include "services/pemb/pemb_status.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/text/white_space.hpp"

namespace fenwold::services::pemb {
namespace {

using Kind = PembClientError::Kind;

constexpr std::string_view status_source = "pemb status control request · local first";
constexpr std::string_view status_label = "pemb status control request";
// Sent as both request id and trace id. The status reply must echo the request id exactly,
// including its case.
constexpr std::string_view status_request_id = "cli-doctor-pemb-status";
constexpr std::string_view rewrite_request_id = "cli-find-query-rewrite";
// Version of the reply envelope. It is compared separately from protocol_version, which the
// service reports inside its output, though both are 1 now.
constexpr std::uint64_t wire_version = 1;
constexpr std::uint64_t protocol_version = 1;

// The result is for messages only. Bytes that are not UTF-8 are replaced, so it may no longer name
// the file; the client keeps the original path.
std::string display(const std::filesystem::path& path) {
  return platform::text::to_lossy_utf8(path.native());
}

// Words a failure for the status view. Detail, code and message were already escaped by the client
// where they hold the service's own words, so they are inserted as they stand.
std::string failure_reason(const PembClientError& error, std::string_view executable) {
  switch (error.kind) {
    case Kind::NotFound:
      return fmt::format("pemb executable was not found at {}", executable);
    case Kind::Spawn:
      return fmt::format("failed to start pemb control request at {}: {}", executable,
                         error.detail);
    case Kind::WriteStdin:
      return fmt::format("failed to write pemb control request stdin: {}", error.detail);
    case Kind::Wait:
    case Kind::ReadOutput:
      return fmt::format("failed to capture pemb status control output: {}", error.detail);
    case Kind::TimedOut:
      return fmt::format("pemb status control request timed out after {}ms", error.deadline_ms);
    case Kind::TooLarge:
      return fmt::format("pemb status control reply is too large: more than {} bytes",
                         error.reply_limit);
    case Kind::Exited:
      // No exit code means a signal ended the child. In both cases the colon and detail are added
      // only if the child wrote something to standard error.
      if (error.exit_code) {
        return error.detail.empty()
                   ? fmt::format("{} exited with status code {}", status_label, *error.exit_code)
                   : fmt::format("{} exited with status code {}: {}", status_label,
                                 *error.exit_code, error.detail);
      }
      return error.detail.empty() ? fmt::format("{} terminated by signal", status_label)
                                  : fmt::format("{} terminated by signal: {}", status_label,
                                                error.detail);
    case Kind::InvalidUtf8:
      return fmt::format("pemb status output was not valid UTF-8: {}", error.detail);
    case Kind::InvalidJson:
      return fmt::format("pemb status output was not valid JSON: {}", error.detail);
    case Kind::Remote:
      // Only the code is shown. A refusal without one leaves the switch and shares the general
      // sentence at the end with MissingOutput.
      if (error.code) {
        return fmt::format("pemb status control request returned error code {}", *error.code);
      }
      break;
    case Kind::MissingOutput:
      break;
  }
  return "pemb status control request returned an invalid error response";
}

// The checks of an accepted status reply, in order; none when all pass.
std::optional<std::string> status_check_failure(const PembSuccess<PembStatusOutput>& reply) {
  // The envelope is checked before its content, and the first failure is the one reported: a reply
  // with both a wrong version and a wrong id names the version.
  if (reply.version != wire_version) {
    return fmt::format("pemb status response version {} is incompatible with cli expected {}",
                       reply.version, wire_version);
  }
  if (reply.request_id != status_request_id) {
    return std::string("pemb status response did not preserve the control request id");
  }
  const std::uint64_t reported = reply.output.build_identity.protocol_version;
  if (reported != protocol_version) {
    return fmt::format("pemb protocol version {} is incompatible with cli expected {}", reported,
                       protocol_version);
  }
  if (!reply.output.enabled_execution_modes.deterministic) {
    return std::string("pemb deterministic execution is unavailable");
  }
  return std::nullopt;
}

}  // namespace

PembStatusView disabled_status(std::string_view executable) {
  return {PembState::disabled, std::string(status_source), std::string(executable),
          "disabled by config"};
}

PembStatusView unavailable_status(std::string_view executable, std::string reason,
                                  std::optional<std::uint64_t> protocol_version,
                                  std::optional<bool> deterministic_available) {
  // The protocol version and deterministic flag stay empty unless a reply was decoded, so a view
  // can show what a rejected service reported.
  return {PembState::unavailable, std::string(status_source), std::string(executable),
          std::move(reason),      protocol_version,           deterministic_available};
}

ClientOrStatus resolve_client(const config::PembConfig& settings) {
  const std::string shown = display(settings.executable);
  // Comes before the path check, so a service that is switched off reads as disabled even when its
  // path is empty.
  if (!settings.enabled) return disabled_status(shown);
  if (settings.executable.empty()) {
    return unavailable_status(shown, "pemb executable path is not configured");
  }
  return PembClient(settings.executable);
}

ClientOrStatus resolve_runtime_client(const config::RuntimeConfig& config) {
  // The main switch wins over the bindings: an explicit endpoint cannot turn a disabled service
  // on.
  if (!config.pemb.enabled) return disabled_status(display(config.pemb.executable));
  for (const config::CapabilityBindingConfig& binding : config.capability_bindings) {
    if (binding.capability_id != "inference.pemb_stdio") continue;
    if (binding.target_kind == config::CapabilityTargetKind::ExplicitEndpoint) {
      // The target replaces the configured executable and goes through the same checks, so an
      // empty target gives the "not configured" reason.
      return resolve_client({.enabled = true, .executable = binding.target});
    }
    // Returns here without trying later bindings or the configured executable. The view shows the
    // configured path, while the reason names the binding's target.
    return unavailable_status(
        display(config.pemb.executable),
        fmt::format("configured pemb binding target `{}` uses unsupported target_kind "
                    "`managed_instance`; use `explicit_endpoint` for `inference.pemb_stdio`",
                    binding.target));
  }
  return resolve_client(config.pemb);
}

PembStatusView resolve_runtime_status(const config::RuntimeConfig& config) {
  ClientOrStatus resolved = resolve_runtime_client(config);
  if (auto* status = std::get_if<PembStatusView>(&resolved)) return std::move(*status);
  // Refers into resolved, which must therefore live until the exchange is over.
  const PembClient& client = std::get<PembClient>(resolved);
  const std::string shown = display(client.executable());

  const std::string request = encode_request({
      .request_id = std::string(status_request_id),
      .trace_id = std::string(status_request_id),
      .capability = "sys.status",
      .input = platform::json::Value(platform::json::Object{}),
  });
  auto run = client.run_request(request, 2);
  if (!run) return unavailable_status(shown, failure_reason(run.error(), shown));
  auto reply = interpret_reply<PembStatusOutput>(run->standard_output);
  if (!reply) return unavailable_status(shown, failure_reason(reply.error(), shown));

  // Read before the checks so that a refused reply still shows its values, such as protocol 2
  // beside the reason that it is incompatible.
  const std::uint64_t reported = reply->output.build_identity.protocol_version;
  const bool deterministic = reply->output.enabled_execution_modes.deterministic;
  if (std::optional<std::string> failure = status_check_failure(*reply)) {
    return unavailable_status(shown, std::move(*failure), reported, deterministic);
  }
  // The text can be fixed because the checks have just proved protocol 1 and deterministic true.
  // Raising protocol_version means changing this wording as well.
  return {PembState::ready, std::string(status_source), shown,
          "healthy · protocol 1 · deterministic available", reported, deterministic};
}

std::optional<PembQueryRewriteOutput> rewrite_query(const config::RuntimeConfig& config,
                                                    std::string_view query) {
  // Returns before a client is resolved, so a blank query starts no child.
  if (platform::text::is_blank(query)) return std::nullopt;
  ClientOrStatus resolved = resolve_runtime_client(config);
  const PembClient* client = std::get_if<PembClient>(&resolved);
  // Disabled and unavailable are treated alike here; the status and its reason are dropped.
  if (client == nullptr) return std::nullopt;
  const std::string request = encode_request({
      .request_id = std::string(rewrite_request_id),
      .trace_id = std::string(rewrite_request_id),
      .capability = "query_rewrite",
      .context = PembRequestContext{.consumer = "fenwold-cli",
                                    .execution_mode_preference = "deterministic"},
      .input = platform::json::to_value(PembQueryRewriteRequest{std::string(query)}),
  });
  auto run = client->run_request(request, 4);
  if (!run) return std::nullopt;
  // Only decoding and the ok flag are tested. The envelope's version and request id, which the
  // status path compares, do not matter here.
  auto reply = interpret_reply<PembQueryRewriteOutput>(run->standard_output);
  if (!reply) return std::nullopt;
  return std::move(reply->output);
}

}  // namespace fenwold::services::pemb
