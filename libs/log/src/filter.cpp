/*
 * Turns a comma-separated text into directives, each a target prefix with a minimum level, and
 * decides from them whether a record passes. A piece that cannot be read is set aside in
 * `ignored_` and does not stop the parse. `enabled` scans the directives in text order, so the
 * order in which they were pushed settles ties between targets of equal length.
 */
#include "fenwold_log/filter.hpp"

#include <array>
#include <utility>

#include "fenwold/platform/text/ascii_case.hpp"

namespace fenwold_log {
namespace {

// The empty optional of "off" means that no level passes.
constexpr std::array<std::pair<std::string_view, std::optional<Level>>, 6> level_words{{
    {"trace", Level::Trace},
    {"debug", Level::Debug},
    {"info", Level::Info},
    {"warn", Level::Warn},
    {"error", Level::Error},
    {"off", std::nullopt},
}};

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Without this check, `substr` would throw on blank text.
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Some(level word) when `text` names a level ("off" gives none inside).
std::optional<std::optional<Level>> level_of(std::string_view text) {
  const std::string word = fenwold::platform::text::ascii_lower(text);
  for (const auto& [name, level] : level_words) {
    if (name == word) {
      return level;
    }
  }
  return std::nullopt;
}

bool is_target(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  for (char character : text) {
    const bool allowed = (character >= 'a' && character <= 'z') ||
                         (character >= 'A' && character <= 'Z') ||
                         (character >= '0' && character <= '9') || character == '_' ||
                         character == ':' || character == '-' || character == '.';
    if (!allowed) {
      return false;
    }
  }
  return true;
}

}  // namespace

Filter Filter::parse(std::string_view text) {
  Filter filter;
  while (true) {
    // Without a comma this is npos, and `substr` takes the rest as the last piece.
    const std::size_t comma = text.find(',');
    const std::string_view piece = trim(text.substr(0, comma));
    if (!piece.empty()) {
      const std::size_t equals = piece.find('=');
      if (equals == std::string_view::npos) {
        // A level word wins over a target of the same spelling: "info" sets the default, while
        // "info=debug" is about targets starting with "info".
        if (auto level = level_of(piece)) {
          filter.directives_.push_back({"", *level});
        } else if (is_target(piece)) {
          filter.directives_.push_back({std::string(piece), Level::Trace});
        } else {
          filter.ignored_.emplace_back(piece);
        }
      } else {
        const std::string_view target = piece.substr(0, equals);
        // Only the ends of the piece were trimmed, so "a = info" is ignored: its target keeps a
        // space.
        const auto level = level_of(piece.substr(equals + 1));
        if (level && is_target(target)) {
          filter.directives_.push_back({std::string(target), *level});
        } else {
          filter.ignored_.emplace_back(piece);
        }
      }
    }
    if (comma == std::string_view::npos) {
      break;
    }
    text.remove_prefix(comma + 1);
  }
  return filter;
}

bool Filter::enabled(Level level, std::string_view target) const {
  const Directive* chosen = nullptr;
  for (const Directive& directive : directives_) {
    // A plain text prefix, not a path segment: "info" also matches "information".
    const bool matches = target.starts_with(directive.target);
    // A later directive for the same target replaces an earlier one.
    if (matches && (chosen == nullptr || directive.target.size() >= chosen->target.size())) {
      chosen = &directive;
    }
  }
  if (chosen == nullptr) {
    return level == Level::Error;
  }
  // An "off" directive has no minimum and so refuses even Error.
  return chosen->minimum && level >= *chosen->minimum;
}

}  // namespace fenwold_log
