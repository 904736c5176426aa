/*
 * Renders the sirl signer's status as plain text, from a summary table down to sessions and
 * custody identities. The status function drives the others, handing them the same buffer. Each
 * step is guarded by the previous result, so writing stops at the first failure and that failure
 * is returned.
 */
#include "forms/sirl_status_human.hpp"

#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "output/layout.hpp"
#include "output/terminal_text.hpp"
#include "output/value_texts.hpp"

namespace fenwold::forms {

using services::sirl::LocalSignerStatusView;
using services::sirl::SirlCustodyIdentityView;
using services::sirl::SirlRemoteSessionView;
using services::sirl::SirlStatusView;

namespace {

// Opens with a line break of its own, so consecutive sessions are set apart without help from the
// caller.
output::Rendered render_remote_session(output::OutputBuffer& buffer,
                                       const SirlRemoteSessionView& session) {
  output::Rendered step = buffer.append(output::filled(
      "\nsirl remote session {}\n  signer id: {}\n  signer npub: {}\n  user id: {}\n"
      "  user npub: {}\n  relay count: {}\n",
      session.connection_id, session.signer_identity.id, session.signer_identity.public_key_npub,
      session.user_identity.id, session.user_identity.public_key_npub, session.relay_count));
  // A session without permissions gets no permissions line, rather than an empty one.
  if (step && !session.permissions.empty()) {
    const std::string permissions = fmt::format("{}", fmt::join(session.permissions, ", "));
    step = buffer.append(output::filled("  permissions: {}\n", permissions));
  }
  return step;
}

}  // namespace

// The title and the resolved line come first, then a line for each optional text that is present.
// No blank line is added before or after; spacing is up to the caller.
output::Rendered render_sirl_custody_identity(output::OutputBuffer& buffer, std::string_view title,
                                              const SirlCustodyIdentityView& identity) {
  output::Rendered step = buffer.append(
      output::filled("{}\n  resolved: {}\n", title, output::yes_no(identity.resolved)));
  // Pointers to the optionals let one loop handle the five fields without copying their strings.
  // They point into `identity`, which outlives the array.
  const std::pair<std::string_view, const std::optional<std::string>*> lines[] = {
      {"selected account id", &identity.selected_account_id},
      {"selected account state", &identity.selected_account_state},
      {"identity id", &identity.identity_id},
      {"public key hex", &identity.public_key_hex},
      {"error", &identity.error},
  };
  for (const auto& [label, value] : lines) {
    if (step && value->has_value()) {
      // The first dereference reaches the optional, the second its string; the check above makes
      // the second one valid.
      step = buffer.append(output::filled("  {}: {}\n", label, **value));
    }
  }
  return step;
}

// The block is a single append, so there is one result to return. The booleans are shown as yes or
// no.
output::Rendered render_local_signer(output::OutputBuffer& buffer, std::string_view title,
                                     const LocalSignerStatusView& local) {
  return buffer.append(output::filled(
      "{}\n  account id: {}\n  public key hex: {}\n  public key npub: {}\n  availability: {}\n"
      "  secret backed: {}\n  backend: {}\n  used fallback: {}\n",
      title, local.account_id, local.public_identity.public_key_hex,
      local.public_identity.public_key_npub, local.availability,
      output::yes_no(local.secret_backed), local.backend, output::yes_no(local.used_fallback)));
}

output::Rendered render_sirl_status(output::OutputBuffer& buffer, const SirlStatusView& view,
                                    bool stand_alone) {
  // When embedded, nothing is written before the table, so the default-constructed result has to
  // count as success for the table to be rendered.
  output::Rendered step;
  if (stand_alone) {
    step = buffer.append(output::filled("sirl · {}\n\n", platform::json::word_of(view.state)));
  }
  // Held in a local that outlives `rows`, so the row may refer to its text.
  const std::string session_count = std::to_string(view.remote_session_count);
  std::vector<output::PairRow> rows{{"executable", view.executable},
                                    {"status", platform::json::word_of(view.state)},
                                    {"ready", output::yes_no(view.ready)}};
  // Pushed between the fixed rows to keep its place right after "ready" and before the session
  // count.
  if (view.service_status) {
    rows.push_back({"service status", *view.service_status});
  }
  // The count comes from the view's own field, not from the length of `remote_sessions`.
  rows.push_back({"remote session count", session_count});
  if (step) step = output::render_pairs(buffer, "sirl", rows);
  // `reason` and `reasons` are independent: a view with both gets both lines, even if the same
  // text is in each. For the reasons a, b and c the second line reads "reasons: a | b | c".
  if (step && view.reason) {
    step = buffer.append(output::filled("reason: {}\n", *view.reason));
  }
  if (step && !view.reasons.empty()) {
    const std::string reasons = fmt::format("{}", fmt::join(view.reasons, " | "));
    step = buffer.append(output::filled("reasons: {}\n", reasons));
  }
  if (step) step = buffer.append(output::filled("source: {}\n", view.source));
  // This block does not start with a line break, unlike a remote session, so one is written first.
  if (step && view.local_signer) {
    step = buffer.append("\n");
    if (step) step = render_local_signer(buffer, "sirl local signer", *view.local_signer);
  }
  // After a failure the loop still runs through the remaining sessions but writes nothing, which
  // preserves the failed result.
  for (const SirlRemoteSessionView& session : view.remote_sessions) {
    if (step) step = render_remote_session(buffer, session);
  }
  // One blank line precedes the custody group, and its identities follow each other without a gap.
  // Signer and user are shown even when unresolved; the discovery app appears only if the view has
  // one.
  if (step && view.custody) {
    step = buffer.append("\n");
    if (step) {
      step = render_sirl_custody_identity(buffer, "sirl custody signer", view.custody->signer);
    }
    if (step) step = render_sirl_custody_identity(buffer, "sirl custody user", view.custody->user);
    if (step && view.custody->discovery_app) {
      step = render_sirl_custody_identity(buffer, "sirl custody discovery app",
                                          *view.custody->discovery_app);
    }
  }
  return step;
}

}  // namespace fenwold::forms
