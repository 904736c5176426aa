/*
 * Turns a draft file into a listing event request for the daemon, or into a preview of it, and
 * reports the result as one view. `mutate` drives the run: `prepare` reads, canonicalizes and
 * checks the draft, then the write authority, the signer session and the publish call follow, each
 * needing what the earlier steps found. Every ending has its own view function, and each starts
 * from `base_view`, so the fields that describe the draft read the same however the run ends.
 * Nothing is kept between runs.
 */
#include "services/listing/mutate_work.hpp"

#include <fmt/format.h>

#include "services/daemon/daemon_failure.hpp"
#include "services/listing/authoring.hpp"
#include "services/listing/draft_canonical.hpp"
#include "services/signer/actor_write_authority.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold_events_codec/listing/encode.hpp"
#include "fenwold_trade/listing/publish.hpp"
#include "services/daemon/publish_bridge.hpp"
#include "services/daemon/signer_session.hpp"
#include "output/suggested_command.hpp"

namespace fenwold::services::listing {

namespace {

using error::RuntimeError;
using services::daemon::bridge_source;
using services::daemon::DaemonRpcError;

// The encoder, the seller-side check, the session lookup and the publish call all take this one
// value, so they cannot disagree on the kind. It also stands in when the reply names none.
constexpr std::uint32_t listing_kind = 30402;
// Only shown in the job view; the call itself goes through `bridge_listing_publish`, so a change
// here alters the report and not the request.
constexpr std::string_view publish_method = "bridge.listing.publish";
constexpr std::string_view seller_role = "seller";

std::string signer_mode_word(const fenwold::config::RuntimeConfig& config) {
  // Any mode other than `Sirl` reads "local", including one added later.
  return config.signer == fenwold::config::SignerMode::Sirl ? "sirl" : "local";
}

// What the routine knows once the draft passed the seller-side check.
struct PreparedListing {
  // Holds the listing after the archive status was applied; this is what gets sent, and the
  // preview is encoded from the same value.
  CanonicalListing canonical;
  std::string listing_addr;
  ListingMutationEventView preview;
};

// The fields every view of one run shares.
ListingMutationView base_view(const cli::ListingMutationArgs& args, ListingOperation operation,
                              const PreparedListing& prepared) {
  // State, actions, reason, job and event stay at their defaults for the caller to fill. The
  // idempotency key is the one given on the command line, which `published_view` later replaces
  // with the daemon's.
  return {.operation = std::string(operation_label(operation)),
          .source = std::string(bridge_source),
          .file = args.file.string(),
          .listing_id = prepared.canonical.listing_id,
          .listing_addr = prepared.listing_addr,
          .seller_pubkey = prepared.canonical.seller_pubkey,
          .event_kind = listing_kind,
          .idempotency_key = args.idempotency_key,
          .requested_signer_session_id = args.signer_session_id};
}

// The job as it stood when nothing reached the daemon, or it refused.
ListingMutationJobView unsent_job(const fenwold::config::RuntimeConfig& config,
                                  const cli::ListingMutationArgs& args,
                                  ListingMutationJobState state) {
  // No job id or used session is set, as there is no reply to take them from; the signer mode
  // comes from the configuration for the same reason.
  return {.rpc_method = std::string(publish_method),
          .state = state,
          .idempotency_key = args.idempotency_key,
          .requested_signer_session_id = args.signer_session_id,
          .signer_mode = signer_mode_word(config)};
}

std::expected<PreparedListing, error::RuntimeError> prepare(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const cli::ListingMutationArgs& args, ListingOperation operation) {
  // The raw text is kept beside the parsed draft because `canonicalize_draft` takes both.
  auto text = read_draft_text(args.file);
  FENWOLD_TRY(text);
  auto draft = parse_listing_draft(*text);
  if (!draft) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("invalid listing draft {}: {}", args.file.string(), draft.error().message())));
  }
  // Resolved only after the draft parsed, so a malformed file is reported ahead of a problem with
  // the account or farm.
  auto context = validation_context(config, environment);
  FENWOLD_TRY(context);
  // The context's values are fallbacks: they count only where the draft leaves its seller or farm
  // blank.
  auto canonical = canonicalize_draft(
      *draft, *text, {.seller_pubkey = context->seller_pubkey, .farm_d_tag = context->farm_d_tag});
  if (!canonical) {
    // The field follows in parentheses, as in "invalid listing draft eggs.toml: missing delivery
    // method (delivery.method)".
    return std::unexpected(error::RuntimeError::message(
        fmt::format("invalid listing draft {}: {} ({})", args.file.string(),
                    canonical.error().message, canonical.error().field)));
  }
  // Must come before encoding and checking, so that the preview, the check and the request all see
  // "archived". Publish and update take the same path through the whole run and differ only in the
  // label their views carry.
  if (operation == ListingOperation::Archive) {
    canonical->listing.availability = fenwold_events::listing::FenwoldListingAvailability::Status{
        fenwold_events::listing::FenwoldListingStatus::Other{"archived"}};
  }
  // The encoded parts feed the preview only, since the publish call is given the listing itself; a
  // listing that cannot be encoded still stops the run here.
  auto parts = fenwold_events_codec::listing::encode::to_wire_parts_with_kind(canonical->listing,
                                                                              listing_kind);
  if (!parts) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("invalid listing contract: {}", parts.error().message())));
  }
  auto checked = fenwold_trade::listing::publish::validate_listing_for_seller(
      canonical->listing, canonical->seller_pubkey, listing_kind);
  if (!checked) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("invalid listing contract: {}", checked.error().message())));
  }
  // The author and address are copied because both are needed again below. The preview has to be
  // built before the next statement moves `canonical` and the address away.
  ListingMutationEventView preview{.kind = listing_kind,
                                   .author = canonical->seller_pubkey,
                                   .content = std::move(parts->content),
                                   .tags = std::move(parts->tags),
                                   .event_addr = checked->listing_addr};
  return PreparedListing{.canonical = std::move(*canonical),
                         .listing_addr = std::move(checked->listing_addr),
                         .preview = std::move(preview)};
}

ListingMutationView dry_run_view(const fenwold::config::RuntimeConfig& config,
                                 const cli::ListingMutationArgs& args, ListingOperation operation,
                                 const PreparedListing& prepared) {
  ListingMutationView view = base_view(args, operation, prepared);
  view.state = ListingMutationState::dry_run;
  view.dry_run = true;
  // Known without the daemon, because the seller-side check already worked out the address.
  view.event_addr = prepared.listing_addr;
  view.reason = "dry run requested; daemon publish skipped";
  if (args.print_job) view.job = unsent_job(config, args, ListingMutationJobState::not_submitted);
  if (args.print_event) view.event = prepared.preview;
  // Suggests the same operation on the same file, so a dry run of an update leads to `fenwold
  // listing update` with the draft's path; other flags are not carried over.
  view.actions = {
      output::suggested_command(fmt::format("fenwold listing {}", operation_label(operation)),
                                {args.file.string()})};
  return view;
}

// The run stops in the failure's state with its next steps, and so does its
// unsent job.
void stop_at(ListingMutationView& view, services::daemon::DaemonFailure failure,
             const fenwold::config::RuntimeConfig& config, const cli::ListingMutationArgs& args) {
  view.state = services::daemon::as_view_state<ListingMutationState>(failure.state);
  // Only the actions are moved out, so `failure.state` can still be read for the job below.
  view.actions = std::move(failure.actions);
  if (args.print_job) {
    view.job = unsent_job(config, args,
                          services::daemon::as_view_state<ListingMutationJobState>(failure.state));
  }
}

ListingMutationView daemon_error_view(const fenwold::config::RuntimeConfig& config,
                                      const cli::ListingMutationArgs& args,
                                      ListingOperation operation, const PreparedListing& prepared,
                                      const DaemonRpcError& error) {
  ListingMutationView view = base_view(args, operation, prepared);
  // Serves both a failed session lookup and a failed publish call, as the two report the same
  // error type.
  stop_at(view, services::daemon::classify_daemon_failure(error.kind()).with_contract_hint(),
          config, args);
  view.reason = error.message();
  if (args.print_event) view.event = prepared.preview;
  return view;
}

ListingMutationView binding_error_view(const fenwold::config::RuntimeConfig& config,
                                       const cli::ListingMutationArgs& args,
                                       ListingOperation operation, const PreparedListing& prepared,
                                       const services::signer::ActorWriteAuthorityError& error) {
  ListingMutationView view = base_view(args, operation, prepared);
  stop_at(view, services::daemon::failure_of(error), config, args);
  view.reason = error.message();
  // Shown even without `print_job`; `daemon_error_view` names the mode in the job only.
  view.signer_mode = signer_mode_word(config);
  if (args.print_event) view.event = prepared.preview;
  return view;
}

ListingMutationView published_view(const cli::ListingMutationArgs& args, ListingOperation operation,
                                   const PreparedListing& prepared,
                                   services::daemon::BridgeEventPublishResult reply) {
  ListingMutationView view = base_view(args, operation, prepared);
  // Tested before deduplication, so a repeated request whose job failed reads `unavailable` and
  // not `deduplicated`, and `listing_was_taken` then gives false.
  if (reply.job_status == "failed") {
    view.state = ListingMutationState::unavailable;
    view.reason = "daemon publish job failed before relay delivery completed";
    view.actions = {output::suggested_command("fenwold job get", {reply.job_id}),
                    "fenwold rpc status"};
  } else {
    // Both arms are spelled as a status because an enumerator and a daemon word share no other
    // type. A fresh job reported as "published" keeps exactly that word.
    view.state = reply.deduplicated ? ListingMutationStatus(ListingMutationState::deduplicated)
                                    : ListingMutationStatus::of_word(reply.job_status);
    view.actions = {output::suggested_command("fenwold job get", {reply.job_id}),
                    output::suggested_command("fenwold job watch", {reply.job_id})};
  }
  view.event_kind = reply.event_kind.value_or(listing_kind);
  view.deduplicated = reply.deduplicated;
  // The fallback means the view has an address from here on, which the event block below relies on
  // when it dereferences it.
  view.event_addr = reply.event_addr.value_or(prepared.listing_addr);
  if (args.print_job) {
    // Copies from the reply, which must still be whole here; the moves come at the end.
    view.job = ListingMutationJobView{.rpc_method = std::string(publish_method),
                                      .state = ListingMutationJobStatus::of_word(reply.job_status),
                                      .job_id = reply.job_id,
                                      .idempotency_key = reply.idempotency_key,
                                      .requested_signer_session_id = args.signer_session_id,
                                      .signer_mode = reply.signer_mode,
                                      .signer_session_id = reply.signer_session_id};
  }
  if (args.print_event) {
    view.event = prepared.preview;
    view.event->event_id = reply.event_id;
    view.event->event_addr = *view.event_addr;
  }
  // These moves stay last: the actions, job and event above all read from `reply`, and would see
  // emptied strings if it were drained earlier.
  view.job_id = std::move(reply.job_id);
  view.job_status = std::move(reply.job_status);
  view.signer_mode = std::move(reply.signer_mode);
  view.event_id = std::move(reply.event_id);
  view.signer_session_id = std::move(reply.signer_session_id);
  view.idempotency_key = std::move(reply.idempotency_key);
  return view;
}

}  // namespace

std::string_view operation_label(ListingOperation operation) {
  switch (operation) {
    case ListingOperation::Publish:
      return "publish";
    case ListingOperation::Update:
      return "update";
    case ListingOperation::Archive:
      // Leaves the switch for the final return, so every path yields a label.
      break;
  }
  return "archive";
}

std::expected<ListingMutationView, error::RuntimeError> mutate(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const cli::ListingMutationArgs& args, ListingOperation operation) {
  auto prepared = prepare(config, environment, args, operation);
  FENWOLD_TRY(prepared);
  // Tested after `prepare`, so a dry run still fails on an invalid draft.
  if (config.output.dry_run) {
    return dry_run_view(config, args, operation, *prepared);
  }
  // Refers into `prepared`, which outlives each use below and is passed on by const reference,
  // never moved.
  const std::string& seller = prepared->canonical.seller_pubkey;
  // Comes first of the three lookups because the session lookup and the publish call both take the
  // authority.
  auto authority = services::signer::resolve_actor_write_authority(config, seller_role, seller);
  if (!authority) {
    return binding_error_view(config, args, operation, *prepared, authority.error());
  }
  auto session = services::daemon::resolve_signer_session_id(
      config, seller_role, seller, listing_kind, args.signer_session_id, *authority);
  if (!session) {
    return daemon_error_view(config, args, operation, *prepared, session.error());
  }
  auto reply =
      services::daemon::bridge_listing_publish(config, prepared->canonical.listing, listing_kind,
                                               args.idempotency_key, *session, *authority);
  if (!reply) {
    return daemon_error_view(config, args, operation, *prepared, reply.error());
  }
  return published_view(args, operation, *prepared, std::move(*reply));
}

}  // namespace fenwold::services::listing
