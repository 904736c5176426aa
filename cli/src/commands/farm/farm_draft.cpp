/*
 * Supplies the steps the farm commands share when they build and save a draft: choosing or
 * checking a farm tag, merging arguments over stored values, carrying the publication record over,
 * and writing the result. Blank text counts as absent in the merging, so it can't replace a stored
 * value. The one piece of shared state is the tag counter; everything else works on what the
 * caller passes in.
 */
#include "commands/farm/farm_draft.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "commands/farm/farm_publish_parts.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_events_codec/d_tag.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::farm {

using services::farm::FarmConfigDocument;
using services::farm::FarmConfigScope;
using services::farm::FarmMissingField;
using services::farm::FarmPublicationStatus;
using services::farm::missing_fields;
using services::farm::to_string;
using services::farm::write;

namespace {

using error::RuntimeError;
using platform::text::non_empty;
using platform::text::trim_white_space;

// Shared by all threads of the process. Relaxed order is enough, since the counter has to give
// distinct numbers and orders no other memory.
std::atomic<std::uint64_t> d_tag_counter{0};

std::optional<std::string> trimmed_text(const std::optional<std::string>& text) {
  return text ? non_empty(*text) : std::nullopt;
}

}  // namespace

std::string generate_d_tag(platform::clock::TimePoint now) {
  return fenwold_events_codec::d_tag::d_tag_from_time(
      platform::clock::unix_nanoseconds(now),
      d_tag_counter.fetch_add(1, std::memory_order_relaxed));
}

// The check runs on the trimmed text and that same text is returned, so surrounding white space is
// accepted but not stored.
std::expected<std::string, error::RuntimeError> required_d_tag(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) {
    return std::unexpected(error::RuntimeError::message("farm_d_tag must not be empty"));
  }
  if (!fenwold_events_codec::d_tag::is_d_tag_base64url(trimmed)) {
    return std::unexpected(
        error::RuntimeError::message("farm_d_tag must be a 22-character base64url identifier"));
  }
  return std::string(trimmed);
}

std::optional<std::string> optional_arg_or_existing(const std::optional<std::string>& argument,
                                                    const std::optional<std::string>& existing) {
  if (auto chosen = trimmed_text(argument)) {
    return chosen;
  }
  return trimmed_text(existing);
}

FarmPublicationStatus publication_for_document(const FarmConfigDocument* existing,
                                               std::string_view account_id,
                                               std::string_view d_tag) {
  // Both comparisons are exact. A null `existing`, another tag or another account starts an empty
  // record, so a publication isn't credited to a different farm or owner.
  if (existing != nullptr && existing->farm.d_tag == d_tag &&
      existing->selection.account == account_id) {
    return existing->publication;
  }
  return {};
}

fenwold_events::farm::FenwoldFarmLocation& ensure_farm_location(FarmConfigDocument& document) {
  // An existing location is left alone, even where the defaults differ from it.
  if (!document.farm.location) {
    const auto& defaults = document.listing_defaults.location;
    fenwold_events::farm::FenwoldFarmLocation location;
    // The primary text alone is trimmed; city, region and country are copied as they stand.
    location.primary = trimmed_text(defaults.primary);
    location.city = defaults.city;
    location.region = defaults.region;
    location.country = defaults.country;
    document.farm.location = std::move(location);
  }
  // The reference points into `document`, so it must not outlive it or a reset of its location.
  return *document.farm.location;
}

std::string human_field_value(cli::FarmFieldArg field, std::string_view value) {
  if (field != cli::FarmFieldArg::Delivery) {
    return std::string(value);
  }
  // Unlike the delivery rows of human text, empty pieces are kept here.
  std::string written;
  std::size_t start = 0;
  while (true) {
    // With no further underscore, `find` gives npos and the minimum turns it into the text's end.
    // For "local_delivery" the pieces are 0 to 5 and 6 to 14; a trailing underscore leaves an
    // empty last piece and so a trailing space.
    const std::size_t end = std::min(value.find('_', start), value.size());
    written += output::capitalize_ascii_word(value.substr(start, end - start));
    if (end == value.size()) {
      return written;
    }
    written += ' ';
    start = end + 1;
  }
}

std::vector<std::string> farm_setup_actions(const FarmConfigDocument& document) {
  std::vector<std::string> actions{"fenwold farm check"};
  if (missing_fields(document).empty() && !publish_refusal(document)) {
    actions.emplace_back("fenwold farm publish");
  }
  return actions;
}

std::expected<FarmSetupView, error::RuntimeError> save_draft_view(
    FarmSetupState state, const services::farm::FarmConfigFile& file, std::string pubkey,
    const FarmConfigDocument& document, std::optional<std::string> reason,
    std::vector<std::string> actions) {
  // Writing comes first, so a failed write returns its error and no view claims a saved draft.
  FENWOLD_TRY(write(file, document));
  return FarmSetupView{
      .state = state,
      .source = std::string(farm_config_source),
      .config = summary_view(file.scope, file.path.string(), document, std::move(pubkey)),
      .reason = std::move(reason),
      .actions = std::move(actions),
  };
}

FarmSetupView missing_selected_account_setup_view() {
  return {
      .state = FarmSetupState::unconfigured,
      .source = std::string(farm_config_source),
      .config = std::nullopt,
      .reason = "choose or create an account before setting up your farm",
      .actions = {"fenwold account create"},
  };
}

}  // namespace fenwold::commands::farm
