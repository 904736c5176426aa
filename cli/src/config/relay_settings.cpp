/*
 * Settles the relay list and publish policy from the flags, the variables and the two
 * configuration files. The policy is checked first; then the sources are tried in falling priority
 * and the first one that supplies a list is used whole, so lists from different sources are not
 * merged. Whichever source wins, its texts pass through the same normalizer, which checks each URL
 * and drops repeats. One bad entry fails the whole resolution instead of being skipped or replaced
 * by a lower source.
 */
#include "config/relay_settings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "cli/cli_args.hpp"
#include "fenwold/platform/http/display_url.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold/platform/url/url.hpp"
#include "config/words.hpp"

namespace fenwold::config {
namespace {

using error::RuntimeError;

// Indexed by the numeric value of RelayConfigSource, so the order must match the enumerators:
// Environment is 1 and gives the second label. A new enumerator needs its label at the same
// position, or source_label reads the wrong entry or past the end.
constexpr std::array<std::string_view, 5> source_labels{
    "cli flags · local first", "environment · local first", "user config · local first",
    "workspace config · local first", "defaults · local first"};

// Returns the trimmed input, not the parser's form of it; parsing serves only as a check. The
// label opens each message so that the user can tell which source to correct.
std::expected<std::string, error::RuntimeError> checked_relay_url(std::string_view text,
                                                                   std::string_view label) {
  const std::string_view url = platform::text::trim_white_space(text);
  if (url.empty()) {
    return std::unexpected(
        error::RuntimeError::message(fmt::format("{} contains an empty relay url", label)));
  }
  // The parser drops tabs and line breaks, but the text is kept as written
  // and later goes into requests, so control characters are refused here.
  if (has_control_character(url)) {
    return std::unexpected(error::RuntimeError::message(fmt::format(
        "{} contains invalid relay url `{}`: control characters are not allowed", label,
        platform::http::display_url(url))));
  }
  const auto parsed = platform::url::Url::parse(url);
  if (!parsed) {
    return std::unexpected(error::RuntimeError::message(fmt::format(
        "{} contains invalid relay url `{}`: {}", label, platform::http::display_url(url),
        parsed.error().message())));
  }
  // Parsing alone is not enough: an http URL can parse and is still refused here.
  const bool websocket = parsed->scheme() == "ws" || parsed->scheme() == "wss";
  if (!websocket || !parsed->has_host() || parsed->host().empty()) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("{} must use websocket relay urls, got `{}`", label,
                    platform::http::display_url(url))));
  }
  return std::string(url);
}

struct UrlsFromSource {
  std::vector<std::string> urls;
  RelayConfigSource source;
};

std::expected<UrlsFromSource, error::RuntimeError> relay_urls(const cli::CliArgs& args,
                                                               const Lookup& lookup,
                                                               const ConfigFiles& files) {
  if (!args.relay.empty()) {
    auto urls = normalize_relay_urls(args.relay, "--relay");
    FENWOLD_TRY(urls);
    return UrlsFromSource{std::move(*urls), RelayConfigSource::CliFlags};
  }
  // Once this variable is found the configuration files are not consulted, even if its content
  // turns out to be unusable.
  if (auto variable = lookup({"FENWOLD_RELAYS"})) {
    std::vector<std::string> pieces;
    std::string_view rest = variable->value;
    while (true) {
      // For "a, ,b" the pieces are "a", a blank that is dropped, and "b". The last round has no
      // comma, and substr with npos then takes all the rest.
      const std::size_t comma = rest.find(',');
      const std::string_view piece = platform::text::trim_white_space(rest.substr(0, comma));
      if (!piece.empty()) {
        pieces.emplace_back(piece);
      }
      // Must come before the prefix is removed: npos + 1 wraps to 0, so nothing would be cut off
      // and the loop would not end.
      if (comma == std::string_view::npos) {
        break;
      }
      rest.remove_prefix(comma + 1);
    }
    if (pieces.empty()) {
      return std::unexpected(error::RuntimeError::message(
          "FENWOLD_RELAYS must contain at least one websocket relay url"));
    }
    auto urls = normalize_relay_urls(pieces, "FENWOLD_RELAYS");
    FENWOLD_TRY(urls);
    return UrlsFromSource{std::move(*urls), RelayConfigSource::Environment};
  }
  // The array order is the precedence, user before workspace. The file members are references, so
  // neither parsed file is copied.
  const struct {
    const std::optional<CliConfigFile>& file;
    std::string_view label;
    RelayConfigSource source;
  } file_sources[] = {
      {files.user, "user config [relay].urls", RelayConfigSource::UserConfig},
      {files.workspace, "workspace config [relay].urls", RelayConfigSource::WorkspaceConfig},
  };
  for (const auto& candidate : file_sources) {
    // Tests that the list is present, not that it has entries. An empty list in the user file
    // therefore wins over the workspace file and yields no relays, with UserConfig as the source.
    if (candidate.file && candidate.file->relay && candidate.file->relay->urls) {
      auto urls = normalize_relay_urls(*candidate.file->relay->urls, candidate.label);
      FENWOLD_TRY(urls);
      return UrlsFromSource{std::move(*urls), candidate.source};
    }
  }
  return UrlsFromSource{{}, RelayConfigSource::Defaults};
}

// Gives back a reference, so the value for an absent file or section is a static that outlives the
// call.
const std::optional<std::string>& publish_policy_of(const std::optional<CliConfigFile>& file) {
  static const std::optional<std::string> none;
  return file && file->relay ? file->relay->publish_policy : none;
}

}  // namespace

std::string_view source_label(RelayConfigSource source) {
  return source_labels[static_cast<std::size_t>(source)];
}

std::string_view to_text(RelayPublishPolicy) { return "any"; }

std::expected<RelayPublishPolicy, error::RuntimeError> parse_relay_publish_policy(
    std::string_view text) {
  const std::string word = config_word(text);
  if (word != "any") {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("[relay].publish_policy must be `any`, got `{}`", word)));
  }
  return RelayPublishPolicy::Any;
}

std::expected<std::vector<std::string>, error::RuntimeError> normalize_relay_urls(
    std::span<const std::string> texts, std::string_view label) {
  std::vector<std::string> kept;
  for (const std::string& text : texts) {
    auto url = checked_relay_url(text, label);
    FENWOLD_TRY(url);
    // Compares the trimmed texts byte for byte, so " x" and "x" become one entry, while spellings
    // that differ in case or a trailing slash both stay.
    if (std::find(kept.begin(), kept.end(), *url) == kept.end()) {
      kept.push_back(std::move(*url));
    }
  }
  return kept;
}

std::expected<RelayConfig, error::RuntimeError> resolve_relay_config(const cli::CliArgs& args,
                                                                      const Lookup& lookup,
                                                                      const ConfigFiles& files) {
  RelayPublishPolicy policy = RelayPublishPolicy::Any;
  const std::optional<std::string>& user_policy = publish_policy_of(files.user);
  // A user policy hides the workspace one completely; an invalid workspace policy then goes
  // unnoticed.
  const std::optional<std::string>& policy_text =
      user_policy ? user_policy : publish_policy_of(files.workspace);
  if (policy_text) {
    auto parsed = parse_relay_publish_policy(*policy_text);
    FENWOLD_TRY(parsed);
    policy = *parsed;
  }
  auto urls = relay_urls(args, lookup, files);
  FENWOLD_TRY(urls);
  return RelayConfig{std::move(urls->urls), policy, urls->source};
}

}  // namespace fenwold::config
