#include "fenwold/platform/http/display_url.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

namespace fenwold::platform::http {
namespace {

bool is_scheme(std::string_view text) {
  return !text.empty() && std::isalpha(static_cast<unsigned char>(text.front())) &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '+' || c == '-' || c == '.';
         });
}

// Where the authority of `url` begins: after its scheme's ":" and the
// slashes that follow, taken as leniently as the URL parser repairs them
// ("http:host", "http:\\host"); none without a scheme.
std::optional<std::size_t> authority_start(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || !is_scheme(url.substr(0, colon))) {
    return std::nullopt;
  }
  std::size_t start = colon + 1;
  while (start < url.size() && (url[start] == '/' || url[start] == '\\')) {
    ++start;
  }
  return start;
}

}  // namespace

std::string display_url(std::string_view url) {
  const auto start = authority_start(url);
  if (!start) {
    return std::string(url);
  }
  const std::size_t end = std::min(url.find_first_of("/?#\\", *start), url.size());
  const std::size_t at = url.substr(*start, end - *start).rfind('@');
  if (at == std::string_view::npos) {
    return std::string(url);
  }
  std::string shown(url.substr(0, *start));
  shown += url.substr(*start + at + 1);
  return shown;
}

std::vector<std::string> display_urls(std::span<const std::string> urls) {
  std::vector<std::string> shown;
  shown.reserve(urls.size());
  for (const std::string& url : urls) {
    shown.push_back(display_url(url));
  }
  return shown;
}

}  // namespace fenwold::platform::http
