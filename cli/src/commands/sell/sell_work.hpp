#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "commands/sell/sell_family.hpp"
#include "commands/sell/sell_views.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "error/runtime_error.hpp"

// The sell commands that work on the local draft file only.
namespace fenwold::commands::sell {

// The key of a product name: ASCII letters lower-cased and digits kept,
// every run of anything else one "-", no "-" at either end. Empty when the
// name has no ASCII letter or digit.
std::string product_key_of(std::string_view product);

// The product name split at everything but ASCII letters and digits, each
// piece with its first letter capitalised, joined by single blanks.
std::string title_of(std::string_view product);

// `sell add`: a new draft from the product name and the expressions,
// never over an existing file.
std::expected<SellAddView, error::RuntimeError> sell_add(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const SellAddArgs& args);

std::expected<SellShowView, error::RuntimeError> sell_show(const std::filesystem::path& file);

// `sell check`: `listing validate` in the seller's words.
std::expected<SellCheckView, error::RuntimeError> sell_check(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const std::filesystem::path& file);

// `sell reprice` and `sell restock` change the draft only after it was read
// and the new value accepted, and rewrite it whole under the draft's change
// lock. A dry run answers "dry_run" with the change it would make and
// leaves the draft as it is.
std::expected<SellDraftMutationView, error::RuntimeError> sell_reprice(
    const fenwold::config::RuntimeConfig& config, const SellRepriceArgs& args);
std::expected<SellDraftMutationView, error::RuntimeError> sell_restock(
    const fenwold::config::RuntimeConfig& config, const SellRestockArgs& args);

// The sell form of a listing publish, update or archive, under the sell
// label ("publish", "update", "pause"); the draft is read again for its
// product key, and a draft that cannot be read only loses it.
SellMutationView sell_mutation_from_listing(services::listing::ListingMutationView view,
                                            const std::filesystem::path& file,
                                            std::string_view label);

}  // namespace fenwold::commands::sell
