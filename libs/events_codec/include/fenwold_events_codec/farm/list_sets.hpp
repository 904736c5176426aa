#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <fenwold_events/list.hpp>
#include <fenwold_events/list_set.hpp>

#include "fenwold_events_codec/error/event_encode_error.hpp"

// The list sets of a farm: its members, owners, workers and plots, and the
// farms a member belongs to. Each has empty content and no title,
// description or image; every identifier built here passes the list-set
// identifier rule.
namespace fenwold_events_codec::farm::list_sets {

// "farm:{d tag}:{suffix}", the farm d tag trimmed and the suffix unchanged.
// A blank d tag is EmptyRequiredField "farm_id"; a trimmed one that is not
// a d tag InvalidField "farm_id".
std::expected<std::string, error::EventEncodeError> farm_list_set_id(
    std::string_view farm_d_tag, std::string_view suffix);

// One ["p", text trimmed] entry per text, in order; a blank text fails the
// whole call with EmptyRequiredField "entry.values".
std::expected<std::vector<fenwold_events::list::FenwoldListEntry>,
              error::EventEncodeError>
list_entries(std::vector<std::string> texts);

// "farm:{d tag}:members" with one "p" entry per public key; the identifier
// is checked before the keys.
std::expected<fenwold_events::list_set::FenwoldListSet, error::EventEncodeError>
farm_members_list_set(std::string_view farm_d_tag,
                      std::vector<std::string> pubkeys);

// As farm_members_list_set, suffix "members.owners".
std::expected<fenwold_events::list_set::FenwoldListSet, error::EventEncodeError>
farm_owners_list_set(std::string_view farm_d_tag,
                     std::vector<std::string> pubkeys);

// As farm_members_list_set, suffix "members.workers".
std::expected<fenwold_events::list_set::FenwoldListSet, error::EventEncodeError>
farm_workers_list_set(std::string_view farm_d_tag,
                      std::vector<std::string> pubkeys);

// "farm:{d tag}:plots" with one ["a", plot_address(author, d tag)] entry
// per plot d tag, in order; the plot addresses are checked before the
// identifier.
std::expected<fenwold_events::list_set::FenwoldListSet, error::EventEncodeError>
farm_plots_list_set(std::string_view farm_d_tag,
                    std::string_view plots_author_pubkey,
                    std::vector<std::string> plot_d_tags);

// "member_of.farms" with one "p" entry per public key.
std::expected<fenwold_events::list_set::FenwoldListSet, error::EventEncodeError>
member_of_farms_list_set(std::vector<std::string> pubkeys);

}  // namespace fenwold_events_codec::farm::list_sets
