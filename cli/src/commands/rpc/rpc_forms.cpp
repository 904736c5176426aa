/*
 * Turns the two daemon views into terminal text, written piece by piece into an output buffer.
 * Every write yields a `Rendered` step that is tested before the next one, so the first failure
 * ends the output and is what the caller receives. Status is laid out as blocks of pairs, sessions
 * as a title followed by a table or a reason, and both finish with the view's actions.
 */
#include "commands/rpc/rpc_family.hpp"

#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "output/terminal_text.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::rpc {
namespace {

std::string decimal(std::uint64_t value) { return std::to_string(value); }

// Only the ready state reads the count: 1 gives "rpc · 1 session", while 0 or 2 gives "sessions".
std::string sessions_title(const services::daemon::RpcSessionsView& view) {
  switch (view.state) {
    case services::daemon::RpcSessionsState::ready:
      return fmt::format("rpc · {} session{}", view.count, view.count == 1 ? "" : "s");
    case services::daemon::RpcSessionsState::empty:
      return "rpc · no public sessions";
    case services::daemon::RpcSessionsState::unavailable:
      return "rpc · sessions unavailable";
    case services::daemon::RpcSessionsState::unconfigured:
      return "rpc · sessions unconfigured";
    case services::daemon::RpcSessionsState::error:
      return "rpc · sessions error";
  }
  // Getting here is undefined behaviour, so a state added to the enum needs its own case above.
  std::unreachable();
}

}  // namespace

}  // namespace fenwold::commands::rpc

namespace fenwold::output {

Rendered AlternativeForm<commands::rpc::RpcStatus>::render(
    OutputBuffer& buffer, const services::daemon::RpcStatusView& view) {
  const std::string_view state = platform::json::word_of(view.state);
  Rendered step = buffer.append(fmt::format("rpc · {}\n\n", state));
  std::vector<PairRow> rpc_rows{{"url", view.url}, {"status", state}};
  push_present(rpc_rows, "auth mode", view.auth_mode);
  push_present(rpc_rows, "signer mode", view.signer_mode);
  push_present(rpc_rows, "default signer", view.default_signer_mode);
  if (step) step = render_pairs(buffer, "rpc", rpc_rows);

  // These rows own their text because `decimal` returns a new string that nothing in the view
  // keeps alive.
  std::vector<OwnedPairRow> bridge_rows;
  push_present(bridge_rows, "bridge enabled", view.bridge_enabled, yes_no);
  push_present(bridge_rows, "bridge ready", view.bridge_ready, yes_no);
  push_present(bridge_rows, "relay count", view.relay_count, commands::rpc::decimal);
  push_present(bridge_rows, "retained jobs", view.retained_jobs, commands::rpc::decimal);
  push_present(bridge_rows, "job retention", view.job_status_retention, commands::rpc::decimal);
  // With no bridge value present the whole block is left out, heading included.
  if (step && !bridge_rows.empty()) step = render_owned_pairs(buffer, "bridge", bridge_rows);

  if (step) step = render_reason_source_actions(buffer, view.reason, view.source, view.actions);
  return step;
}

Rendered AlternativeForm<commands::rpc::RpcSessions>::render(
    OutputBuffer& buffer, const services::daemon::RpcSessionsView& view) {
  Rendered step = buffer.append(commands::rpc::sessions_title(view) + "\n\n");
  // The session list, not the state, decides on the table. A reason is printed only when the list
  // is empty.
  if (step && !view.sessions.empty()) {
    Table table{.headers = {"session", "role", "auth", "authorized", "relays", "expires"}};
    for (const services::daemon::RpcSessionView& session : view.sessions) {
      table.rows.push_back({session.session_id, session.role, yes_no(session.auth_required),
                            yes_no(session.authorized), commands::rpc::decimal(session.relay_count),
                            session.expires_in_secs ? fmt::format("{}s", *session.expires_in_secs)
                                                    : std::string("n/a")});
    }
    step = render_table(buffer, table);
    if (step) step = buffer.append("\n");
  } else if (step && view.reason) {
    step = buffer.append(one_line_value(*view.reason) + "\n\n");
  }
  if (step) step = buffer.append(fmt::format("rpc url: {}\nsource: {}\n", view.url, view.source));
  if (step) step = render_actions(buffer, view.actions);
  return step;
}

}  // namespace fenwold::output
