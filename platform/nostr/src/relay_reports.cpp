#include "fenwold/platform/nostr/relay_reports.hpp"

#include <iterator>

#include <fmt/format.h>

namespace fenwold::platform::nostr {

namespace {

// Causes are few per relay, but a relay's reasons are its own text: the
// table forgets what has not come back for a window.
constexpr std::size_t forget_above = 256;

}  // namespace

std::optional<std::string> ReportLimiter::admit(std::string_view relay, std::string_view cause,
                                                std::string line, Clock::time_point now) {
  auto key = std::make_pair(std::string(relay), std::string(cause));
  const auto found = reported_.find(key);
  if (found != reported_.end() && now - found->second.at < window_) {
    ++found->second.held_back;
    return std::nullopt;
  }
  if (found != reported_.end()) {
    const std::size_t held_back = found->second.held_back;
    found->second = {now, 0};
    if (held_back > 0) {
      line += fmt::format(" ({} more like it since the last such line)", held_back);
    }
    return line;
  }
  if (reported_.size() >= forget_above) {
    std::erase_if(reported_, [&](const auto& entry) {
      return now - entry.second.at >= window_;
    });
  }
  reported_.emplace(std::move(key), Reported{now, 0});
  return line;
}

std::string delay_text(std::chrono::milliseconds delay) {
  if (delay.count() % 1000 == 0) {
    return fmt::format("{}s", delay.count() / 1000);
  }
  return fmt::format("{}ms", delay.count());
}

}  // namespace fenwold::platform::nostr
