/*
 * Carries the results of work on a draft to the command's output: one view for a validation and
 * one for a mutation, each written as a JSON record. Every state enum has a table of words, which
 * the codecs near the end take as their template argument. A mutation's status holds either a
 * state of the command's own or a word the daemon reported, so code that reads it must handle
 * both. The schemas leave absent optional values out of the records, so a missing key means there
 * was nothing to report.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "services/daemon/job_views.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"
#include "output/own_or_reported_state.hpp"

// The results of working on a draft file: validating it, and sending it
// to the daemon.
namespace fenwold::services::listing {

// One problem of a draft: the dotted draft field ("product.title"), or
// "toml" for a file that is no draft, or "listing" for the whole record.
struct ListingValidationIssueView {
  std::string field{};
  std::string message{};
  // Absent when the problem has no place in the draft, as for the "listing" field; the key is then
  // left out of the record.
  std::optional<std::uint64_t> line{};  // 1-based line of the draft
  friend bool operator==(const ListingValidationIssueView&,
                         const ListingValidationIssueView&) = default;
};

enum class ListingValidateState { valid, invalid };
// A new enumerator needs a row here, a larger count in the type and a case in `outcome_of`.
inline constexpr platform::json::EnumWords<ListingValidateState, 2> listing_validate_state_words{{
    {ListingValidateState::valid, "valid"},
    {ListingValidateState::invalid, "invalid"},
}};

// An invalid draft is the validation's answer, not its failure.
inline output::CommandOutcome outcome_of(ListingValidateState state) {
  // The switch has no default, so a compiler that warns about unhandled enumerators can point at a
  // newly added one.
  switch (state) {
    case ListingValidateState::valid:
    case ListingValidateState::invalid:
      return output::CommandOutcome::Success;
  }
  // Reaching this is undefined behaviour, so a state must hold a declared enumerator and not a
  // number cast from elsewhere.
  std::unreachable();
}

struct ListingValidateView {
  // Starts as `valid`, the first enumerator, while the flag `valid` starts false; code that fills
  // a view must set both for them to agree.
  ListingValidateState state{};
  std::string source{};
  std::string file{};
  bool valid = false;
  std::optional<std::string> listing_id{};
  std::optional<std::string> seller_pubkey{};
  std::optional<std::string> farm_d_tag{};
  std::vector<ListingValidationIssueView> issues{};  // at most one
  std::vector<std::string> actions{};
};

// A job that was never sent: a dry run, or why the daemon was not reached.
enum class ListingMutationJobState { not_submitted, unconfigured, unavailable, error };
// Spells just the states the command assigns itself; a job the daemon answered for carries the
// daemon's own word, which needs no row here.
inline constexpr platform::json::EnumWords<ListingMutationJobState, 4>
    listing_mutation_job_state_words{{
        {ListingMutationJobState::not_submitted, "not_submitted"},
        {ListingMutationJobState::unconfigured, "unconfigured"},
        {ListingMutationJobState::unavailable, "unavailable"},
        {ListingMutationJobState::error, "error"},
    }};

// One of those, or the daemon's job status as it answered.
using ListingMutationJobStatus = output::OwnOrReportedState<ListingMutationJobState>;

// The daemon job as the command saw it.
using ListingMutationJobView = services::daemon::SentJobView<ListingMutationJobStatus>;

// The unsigned event handed to the daemon.
struct ListingMutationEventView {
  std::uint32_t kind = 0;
  std::string author{};
  std::string content{};
  // One inner list for each tag. Unlike `issues` and `actions`, the list is written even when it
  // is empty.
  std::vector<std::vector<std::string>> tags{};
  // Absent in the preview made before sending; `published_view` fills it from the daemon's reply.
  std::optional<std::string> event_id{};
  // Comes from the seller-side check at first, and gives way to the daemon's address when the
  // reply has one.
  std::string event_addr{};
};

// How a mutation stopped when it reports no job status of the daemon's:
// nothing sent, a deduplicated request, or why the daemon was not reached.
enum class ListingMutationState { dry_run, deduplicated, unconfigured, unavailable, error };
// A dry run is worded differently at the two levels: "dry_run" for the mutation here,
// "not_submitted" for its job.
inline constexpr platform::json::EnumWords<ListingMutationState, 5>
    listing_mutation_state_words{{
        {ListingMutationState::dry_run, "dry_run"},
        {ListingMutationState::deduplicated, "deduplicated"},
        {ListingMutationState::unconfigured, "unconfigured"},
        {ListingMutationState::unavailable, "unavailable"},
        {ListingMutationState::error, "error"},
    }};

// Takes the command's own states only; a status that carries a daemon word has no enumerator to
// pass. Deduplication counts as success because the daemon already has the request.
inline output::CommandOutcome outcome_of(ListingMutationState state) {
  switch (state) {
    case ListingMutationState::dry_run:
    case ListingMutationState::deduplicated:
      return output::CommandOutcome::Success;
    case ListingMutationState::unconfigured:
      return output::CommandOutcome::Unconfigured;
    case ListingMutationState::unavailable:
      return output::CommandOutcome::Unavailable;
    case ListingMutationState::error:
      return output::CommandOutcome::Error;
  }
  std::unreachable();
}

using ListingMutationStatus = output::OwnOrReportedState<ListingMutationState>;

// Whether the daemon took the event: deduplicated, or its job published.
inline bool listing_was_taken(const ListingMutationStatus& state) {
  // `own` is tested first, since the reported word matters only without it. A deduplicated reply
  // gives true, a reported "published" gives true, and a dry run or a failed job, which `mutate`
  // turns into `unavailable`, gives false.
  return state.own ? *state.own == ListingMutationState::deduplicated
                   : state.reported_word == "published";
}

struct ListingMutationView {
  // `base_view` leaves this at its default, so each function that builds on it must set the state.
  ListingMutationStatus state{};
  std::string operation{};  // "publish", "update" or "archive"
  std::string source{};
  std::string file{};
  std::string listing_id{};
  std::string listing_addr{};
  std::string seller_pubkey{};
  std::uint32_t event_kind = 0;
  bool dry_run = false;
  // Kept apart from `state`, because a deduplicated request whose job failed shows `unavailable`
  // there and still sets this flag.
  bool deduplicated = false;
  std::optional<std::string> job_id{};
  // The daemon's word as it came, kept even when `state` holds `deduplicated` or `unavailable`
  // instead.
  std::optional<std::string> job_status{};
  std::optional<std::string> signer_mode{};
  std::optional<std::string> event_id{};
  // Equals `listing_addr` in a dry run, and is absent when the run stops at the signer or the
  // daemon.
  std::optional<std::string> event_addr{};
  std::optional<std::string> idempotency_key{};
  // The session named in the daemon's reply, whereas the next field repeats the one asked for on
  // the command line; the two need not match.
  std::optional<std::string> signer_session_id{};
  std::optional<std::string> requested_signer_session_id{};
  std::optional<std::string> reason{};
  // Filled only when the job was asked for with `print_job`, as `event` is only with
  // `print_event`.
  std::optional<ListingMutationJobView> job{};
  std::optional<ListingMutationEventView> event{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::services::listing

namespace fenwold::platform::json {

// Explicit specialisations must be declared before a use would instantiate the primary template,
// so the codecs stand ahead of the schemas whose records hold these enums.
template <>
struct Codec<services::listing::ListingValidateState>
    : WordEnumCodec<services::listing::ListingValidateState,
                    services::listing::listing_validate_state_words> {};
template <>
struct Codec<services::listing::ListingMutationJobState>
    : WordEnumCodec<services::listing::ListingMutationJobState,
                    services::listing::listing_mutation_job_state_words> {};

template <>
struct Codec<services::listing::ListingMutationState>
    : WordEnumCodec<services::listing::ListingMutationState,
                    services::listing::listing_mutation_state_words> {};

template <>
struct RecordSchema<services::listing::ListingValidationIssueView> {
  using View = services::listing::ListingValidationIssueView;
  static constexpr std::string_view name = "ListingValidationIssueView";
  static constexpr FieldList fields{field("field", &View::field),
                                    field("message", &View::message),
                                    field("line", &View::line).omit_if_absent()};
};

template <>
struct RecordSchema<services::listing::ListingValidateView> {
  using View = services::listing::ListingValidateView;
  static constexpr std::string_view name = "ListingValidateView";
  // Keys are spelled by hand beside their members, so renaming a member leaves the JSON key as it
  // was.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("file", &View::file),
      field("valid", &View::valid),
      field("listing_id", &View::listing_id).omit_if_absent(),
      field("seller_pubkey", &View::seller_pubkey).omit_if_absent(),
      field("farm_d_tag", &View::farm_d_tag).omit_if_absent(),
      field("issues", &View::issues).omit_if_empty(),
      field("actions", &View::actions).omit_if_empty()};
};

template <>
struct RecordSchema<services::listing::ListingMutationEventView> {
  using View = services::listing::ListingMutationEventView;
  static constexpr std::string_view name = "ListingMutationEventView";
  static constexpr FieldList fields{field("kind", &View::kind),
                                    field("author", &View::author),
                                    field("content", &View::content),
                                    field("tags", &View::tags),
                                    field("event_id", &View::event_id).omit_if_absent(),
                                    field("event_addr", &View::event_addr)};
};

template <>
struct RecordSchema<services::listing::ListingMutationView> {
  using View = services::listing::ListingMutationView;
  static constexpr std::string_view name = "ListingMutationView";
  // Rows without an `omit_` call are written in every run, so `dry_run` and `deduplicated` appear
  // even when false.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("operation", &View::operation),
      field("source", &View::source),
      field("file", &View::file),
      field("listing_id", &View::listing_id),
      field("listing_addr", &View::listing_addr),
      field("seller_pubkey", &View::seller_pubkey),
      field("event_kind", &View::event_kind),
      field("dry_run", &View::dry_run),
      field("deduplicated", &View::deduplicated),
      field("job_id", &View::job_id).omit_if_absent(),
      field("job_status", &View::job_status).omit_if_absent(),
      field("signer_mode", &View::signer_mode).omit_if_absent(),
      field("event_id", &View::event_id).omit_if_absent(),
      field("event_addr", &View::event_addr).omit_if_absent(),
      field("idempotency_key", &View::idempotency_key).omit_if_absent(),
      field("signer_session_id", &View::signer_session_id).omit_if_absent(),
      field("requested_signer_session_id", &View::requested_signer_session_id).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("job", &View::job).omit_if_absent(),
      field("event", &View::event).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

}  // namespace fenwold::platform::json
