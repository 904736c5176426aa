#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// What the relay pool and its users tell a log about the relays, kept
// readable when a relay repeats itself.
namespace fenwold::platform::nostr {

// At most one line per relay and cause in each window; the next line let
// through says how many like it were held back meanwhile.
class ReportLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::minutes default_window{1};

  explicit ReportLimiter(Clock::duration window = default_window) : window_(window) {}

  // `line` as it is to be reported at `now`, or none when `relay` reported
  // `cause` less than a window ago.
  std::optional<std::string> admit(std::string_view relay, std::string_view cause,
                                   std::string line, Clock::time_point now);

 private:
  struct Reported {
    Clock::time_point at;
    std::size_t held_back = 0;
  };

  Clock::duration window_;
  std::map<std::pair<std::string, std::string>, Reported> reported_;
};

// A wait as a report writes it: "1s", "30s", "1500ms".
std::string delay_text(std::chrono::milliseconds delay);

}  // namespace fenwold::platform::nostr
