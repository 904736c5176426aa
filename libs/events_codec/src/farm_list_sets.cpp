/*
 * Builds list sets around a farm: its members, owners, workers and plots, plus the farms someone
 * belongs to. The three key sets share one helper and differ only in the suffix of their
 * identifier, while plots are stored as addresses instead of keys. Each builder stops at the first
 * bad value and returns its error, so a set never comes back with entries left out.
 */
#include <fmt/format.h>
#include <fenwold/platform/text/white_space.hpp>

#include "fenwold/platform/result/try.hpp"
#include "fenwold_events_codec/farm/list_sets.hpp"
#include "fenwold_events_codec/plot/encode.hpp"
#include "required_field.hpp"

namespace fenwold_events_codec::farm::list_sets {

using error::EventEncodeError;
using fenwold::platform::text::trim_white_space;
using fenwold_events::list::FenwoldListEntry;
using fenwold_events::list_set::FenwoldListSet;

namespace {

using Entries = std::vector<FenwoldListEntry>;

// The farm's list set with this suffix, identifier first, then the keys.
std::expected<FenwoldListSet, EventEncodeError> farm_key_list_set(
    std::string_view farm_d_tag, std::string_view suffix,
    std::vector<std::string> pubkeys) {
  // The identifier is checked before the keys, so a bad farm d tag is reported ahead of a blank
  // key.
  auto id = farm_list_set_id(farm_d_tag, suffix);
  FENWOLD_TRY(id);
  auto entries = list_entries(std::move(pubkeys));
  FENWOLD_TRY(entries);
  FenwoldListSet list_set;
  list_set.d_tag = std::move(*id);
  list_set.entries = std::move(*entries);
  return list_set;
}

}  // namespace

std::expected<std::string, EventEncodeError> farm_list_set_id(
    std::string_view farm_d_tag, std::string_view suffix) {
  // Trimmed before the check, so " AAAAAAAAAAAAAAAAAAAAAA " with suffix "members" gives
  // "farm:AAAAAAAAAAAAAAAAAAAAAA:members".
  const std::string_view d_tag = trim_white_space(farm_d_tag);
  FENWOLD_TRY(required_field::require_d_tag(d_tag, "farm_id"));
  return fmt::format("farm:{}:{}", d_tag, suffix);
}

std::expected<Entries, EventEncodeError> list_entries(
    std::vector<std::string> texts) {
  Entries entries;
  entries.reserve(texts.size());
  for (const std::string& text : texts) {
    const std::string_view trimmed = trim_white_space(text);
    // One blank text refuses the whole list instead of being skipped; an empty list passes and
    // gives no entries.
    if (trimmed.empty()) {
      return std::unexpected(
          EventEncodeError::EmptyRequiredField{"entry.values"});
    }
    // Copied, since trimmed only views text; order and duplicates are kept.
    entries.push_back(FenwoldListEntry{"p", {std::string(trimmed)}});
  }
  return entries;
}

std::expected<FenwoldListSet, EventEncodeError> farm_members_list_set(
    std::string_view farm_d_tag, std::vector<std::string> pubkeys) {
  return farm_key_list_set(farm_d_tag, "members", std::move(pubkeys));
}

std::expected<FenwoldListSet, EventEncodeError> farm_owners_list_set(
    std::string_view farm_d_tag, std::vector<std::string> pubkeys) {
  return farm_key_list_set(farm_d_tag, "members.owners", std::move(pubkeys));
}

std::expected<FenwoldListSet, EventEncodeError> farm_workers_list_set(
    std::string_view farm_d_tag, std::vector<std::string> pubkeys) {
  return farm_key_list_set(farm_d_tag, "members.workers", std::move(pubkeys));
}

std::expected<FenwoldListSet, EventEncodeError> farm_plots_list_set(
    std::string_view farm_d_tag, std::string_view plots_author_pubkey,
    std::vector<std::string> plot_d_tags) {
  FenwoldListSet list_set;
  list_set.entries.reserve(plot_d_tags.size());
  // Plots are addressed before the farm d tag is checked, the reverse of the key sets, so a bad
  // plot or author key is reported first. With no plots the author key is not examined.
  for (const std::string& plot_d_tag : plot_d_tags) {
    auto address = plot::encode::plot_address(plots_author_pubkey, plot_d_tag);
    FENWOLD_TRY(address);
    list_set.entries.push_back(FenwoldListEntry{"a", {std::move(*address)}});
  }
  auto id = farm_list_set_id(farm_d_tag, "plots");
  FENWOLD_TRY(id);
  list_set.d_tag = std::move(*id);
  return list_set;
}

std::expected<FenwoldListSet, EventEncodeError> member_of_farms_list_set(
    std::vector<std::string> pubkeys) {
  auto entries = list_entries(std::move(pubkeys));
  FENWOLD_TRY(entries);
  FenwoldListSet list_set;
  // A fixed identifier: no farm d tag goes into it, so only a blank key can make this builder
  // fail.
  list_set.d_tag = "member_of.farms";
  list_set.entries = std::move(*entries);
  return list_set;
}

}  // namespace fenwold_events_codec::farm::list_sets
