/*
 * Judges an order draft and describes its submitted job. inspect_document ties the parts together:
 * it fills in the listing and seller, gathers the issues through collect_issues, gets the job from
 * submission_job_view and derives the draft state from both. Problems in the draft are returned as
 * a list of field and message pairs, not as errors. The daemon is asked only when the caller wants
 * a live lookup and a bearer token is configured.
 */
#include "commands/order/order_checks.hpp"

#include <fmt/format.h>

#include "services/daemon/daemon_failure.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_events_codec/d_tag.hpp"
#include "services/daemon/client.hpp"

namespace fenwold::commands::order {
namespace {

namespace text = platform::text;

constexpr std::uint32_t public_listing_kind = 30402;

// The length of 26 is the 4-character prefix plus 22 characters, which must pass the base64url
// check. The size test runs first, so substr(4) never starts past the end.
bool is_order_id(std::string_view order_id) {
  return order_id.size() == 26 && order_id.starts_with("ord_") &&
         fenwold_events_codec::d_tag::is_d_tag_base64url(order_id.substr(4));
}

// An empty or unparsable address ends the check, since the later tests need its parsed kind and
// seller. Those two tests are independent, so one address can yield both issues.
void check_listing(const OrderDraft& order, std::vector<OrderIssueView>& issues) {
  const std::string_view address = text::trim_white_space(order.listing_addr);
  if (address.empty()) {
    issues.push_back(issue("order.listing_addr", "listing_addr is required before order submit"));
    return;
  }
  auto parsed = parse_listing_addr(address);
  if (!parsed) {
    issues.push_back(
        issue("order.listing_addr", fmt::format("listing_addr is invalid: {}", parsed.error())));
    return;
  }
  if (parsed->kind != public_listing_kind) {
    issues.push_back(
        issue("order.listing_addr", "listing_addr must reference a public NIP-99 listing"));
  }
  // A blank seller_pubkey is no conflict; inspect_document then takes the seller from the address.
  if (!text::is_blank(order.seller_pubkey) && order.seller_pubkey != parsed->seller_pubkey) {
    issues.push_back(issue("order.seller_pubkey",
                           "seller_pubkey must match listing_addr seller when both are set"));
  }
}

void check_items(const OrderDraft& order, std::vector<OrderIssueView>& issues) {
  if (order.items.empty()) {
    issues.push_back(
        issue("order.items", "at least one order item is required before order submit"));
    return;
  }
  // Both tests run for each item and the index counts from zero: a second item with a blank bin
  // and count 0 yields order.items[1].bin_id and order.items[1].bin_count.
  for (std::size_t index = 0; index < order.items.size(); ++index) {
    const OrderDraftItem& item = order.items[index];
    if (text::is_blank(item.bin_id)) {
      issues.push_back(
          issue(fmt::format("order.items[{}].bin_id", index), "bin_id must not be empty"));
    }
    if (item.bin_count == 0) {
      issues.push_back(issue(fmt::format("order.items[{}].bin_count", index),
                             "bin_count must be greater than zero"));
    }
  }
}

// Builds the view from the draft's own record without asking the daemon. A record with no state
// word counts as recorded.
OrderJobView recorded_job_view(std::string job_id, const OrderDraftSubmission& record) {
  return {.job_id = std::move(job_id),
          .state = record.state ? OrderJobStatus::of_word(*record.state) : OrderJobState::recorded,
          .command = record.command,
          .signer_mode = record.signer_mode,
          .signer_session_id = record.signer_session_id,
          .event_id = record.event_id,
          .event_addr = record.event_addr};
}

// Asks the daemon for the job and separates three outcomes: the call failed, the daemon answered
// without a job, or it returned one. job_id is moved only after the lookup, because each outcome
// still needs it.
OrderJobView live_job_view(const fenwold::config::RuntimeConfig& config, std::string job_id,
                           const OrderDraftSubmission& record) {
  auto found = services::daemon::bridge_job(config, job_id);
  if (!found) {
    const services::daemon::DaemonFailure failure =
        services::daemon::classify_daemon_failure(found.error().kind());
    // On a failed call only the id, the mapped state and the error message are filled in; the
    // recorded details are left out.
    return {.job_id = std::move(job_id),
            .state = services::daemon::as_view_state<OrderJobState>(failure.state),
            .reason = found.error().message()};
  }
  if (!*found) {
    // The recorded command, signer and event details stay visible, but the state is overridden
    // because the recorded one no longer holds.
    OrderJobView view = recorded_job_view(std::move(job_id), record);
    view.state = OrderJobState::missing;
    view.reason = "recorded job id was not found in fenwoldd";
    return view;
  }
  // The first dereference opens the call's result, the second the job inside it; both were checked
  // above.
  const services::daemon::JobDetailView& daemon_job = **found;
  return {.job_id = std::move(job_id),
          .state = OrderJobStatus::of_word(daemon_job.state),
          .command = daemon_job.command,
          .signer_mode = daemon_job.signer,
          .signer_session_id = daemon_job.signer_session_id,
          .event_id = daemon_job.event_id,
          .event_addr = daemon_job.event_addr};
}

}  // namespace

OrderIssueView issue(std::string field, std::string message) {
  return {.field = std::move(field), .message = std::move(message)};
}

// Runs every check without stopping at the first problem, so the user sees all of them at once. An
// empty list is what inspect_document takes as ready.
std::vector<OrderIssueView> collect_issues(const OrderDraftDocument& document) {
  std::vector<OrderIssueView> issues;
  if (document.version != draft_version) {
    issues.push_back(issue("version", "version must be 1"));
  }
  if (document.kind != draft_kind) {
    issues.push_back(issue("kind", fmt::format("kind must be `{}`", draft_kind)));
  }
  if (!is_order_id(document.order.order_id)) {
    issues.push_back(issue("order.order_id", "order_id must look like `ord_<base64url>`"));
  }
  check_listing(document.order, issues);
  check_items(document.order, issues);
  // Either a buyer account or a buyer_pubkey is enough; an account id made only of white space
  // counts as absent.
  const bool has_account =
      document.buyer_account_id && !text::is_blank(*document.buyer_account_id);
  if (!has_account && text::is_blank(document.order.buyer_pubkey)) {
    issues.push_back(
        issue("buyer_account_id", "buyer account or buyer_pubkey is required before order submit"));
  }
  return issues;
}

// Returns nothing when there is no submission or its job id is blank after trimming, which callers
// read as not submitted. Without a bearer token a live lookup falls back to the recorded details.
std::optional<OrderJobView> submission_job_view(const fenwold::config::RuntimeConfig& config,
                                                const OrderDraftDocument& document,
                                                bool live_lookup) {
  if (!document.submission) {
    return std::nullopt;
  }
  std::string job_id(text::trim_white_space(document.submission->job_id));
  if (job_id.empty()) {
    return std::nullopt;
  }
  if (live_lookup && config.rpc.bearer_token) {
    return live_job_view(config, std::move(job_id), *document.submission);
  }
  return recorded_job_view(std::move(job_id), *document.submission);
}

OrderDraftInspection inspect_document(const fenwold::config::RuntimeConfig& config,
                                      const OrderDraftDocument& document, bool live_lookup) {
  OrderDraftInspection inspection;
  inspection.listing_addr = non_empty_string(document.order.listing_addr);
  std::optional<FenwoldTradeListingAddress> parsed;
  if (inspection.listing_addr) {
    // A parse failure is dropped here because collect_issues reports it; the parsed address serves
    // only to supply a missing seller.
    if (auto address = parse_listing_addr(*inspection.listing_addr)) {
      parsed = std::move(*address);
    }
  }
  inspection.seller_pubkey = non_empty_string(document.order.seller_pubkey);
  if (!inspection.seller_pubkey && parsed) {
    inspection.seller_pubkey = parsed->seller_pubkey;
  }
  inspection.issues = collect_issues(document);
  inspection.job = submission_job_view(config, document, live_lookup);
  // A job outranks the issues: a submitted draft with two issues is still submitted, with both
  // listed. Only the ready branch sets ready_for_submit.
  if (inspection.job) {
    inspection.state = OrderDraftState::submitted;
  } else if (inspection.issues.empty()) {
    inspection.state = OrderDraftState::ready;
    inspection.ready_for_submit = true;
  } else {
    inspection.state = OrderDraftState::draft;
  }
  return inspection;
}

// Blank text becomes nullopt; other text is returned untrimmed, so " a " keeps its spaces.
std::optional<std::string> non_empty_string(std::string value) {
  if (text::is_blank(value)) {
    return std::nullopt;
  }
  return value;
}

// Reduces the parser's error to its message, which check_listing places in the issue text.
std::expected<FenwoldTradeListingAddress, std::string> parse_listing_addr(std::string_view value) {
  auto parsed = FenwoldTradeListingAddress::parse(value);
  if (!parsed) {
    return std::unexpected(parsed.error().message());
  }
  return std::move(*parsed);
}

}  // namespace fenwold::commands::order
