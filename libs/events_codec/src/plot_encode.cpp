/*
 * Builds the tag list of a plot event and, separately, the address text of a plot. The tag builder
 * checks the plot's identifying texts before it writes a tag, then appends tags in a fixed order:
 * d, a, p, topics, geohash. The address builder works from two loose texts and trims them first,
 * which the tag builder does not do.
 */
#include <fmt/format.h>
#include <fenwold/platform/text/white_space.hpp>

#include "fenwold/platform/result/try.hpp"
#include "fenwold_events_codec/kinds.hpp"
#include "fenwold_events_codec/plot/encode.hpp"
#include "geohash_tag.hpp"
#include "required_field.hpp"
#include "topic_tags.hpp"

namespace fenwold_events_codec::plot::encode {

using error::EventEncodeError;
using fenwold::platform::text::trim_white_space;
using fenwold_events::plot::FenwoldPlot;

namespace {

// The first failure wins, so a blank name hides a blank farm pubkey.
std::expected<void, EventEncodeError> check_plot(const FenwoldPlot& plot) {
  if (auto valid = required_field::require_d_tag(plot.d_tag, "d_tag"); !valid) {
    return valid;
  }
  if (auto named = required_field::require_not_blank(plot.name, "name");
      !named) {
    return named;
  }
  if (auto author =
          required_field::require_not_blank(plot.farm.pubkey, "farm.pubkey");
      !author) {
    return author;
  }
  return required_field::require_d_tag(plot.farm.d_tag, "farm.d_tag");
}

}  // namespace

std::expected<wire::TagList, EventEncodeError> plot_build_tags(
    const FenwoldPlot& plot) {
  FENWOLD_TRY(check_plot(plot));
  wire::TagList tags;
  push_tag(tags, "d", plot.d_tag);
  // The pubkey goes in as given, inner and outer spaces included, because its check refuses blank
  // text and nothing else.
  push_tag(
      tags, "a",
      fmt::format("{}:{}:{}", kinds::farm, plot.farm.pubkey, plot.farm.d_tag));
  push_tag(tags, "p", plot.farm.pubkey);
  push_topic_tags(tags, plot.tags);
  if (plot.location) {
    FENWOLD_TRY(push_geohash_tag(tags, plot.location->gcs));
  }
  return tags;
}

std::expected<std::string, EventEncodeError> plot_address(
    std::string_view author_pubkey, std::string_view d_tag) {
  // Trimming has to precede the checks: the d-tag rule refuses surrounding white space, so " x "
  // is judged and written as "x".
  const std::string_view author = trim_white_space(author_pubkey);
  const std::string_view plot_d_tag = trim_white_space(d_tag);
  if (auto present =
          required_field::require_not_blank(author, "plot.author_pubkey");
      !present) {
    return std::unexpected(present.error());
  }
  if (auto valid = required_field::require_d_tag(plot_d_tag, "plot.d_tag");
      !valid) {
    return std::unexpected(valid.error());
  }
  return fmt::format("{}:{}:{}", kinds::plot, author, plot_d_tag);
}

}  // namespace fenwold_events_codec::plot::encode
