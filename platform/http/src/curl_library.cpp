/*
 * Binds libcurl at run time: open_curl loads the library, fills a table of function pointers by
 * name and runs the global initialisation. curl_library keeps the one result and lends out a
 * pointer to it, which callers must not free. A failure is kept too, so later calls get the same
 * error without another attempt.
 */
#include "curl_library.hpp"

#include <dlfcn.h>

#include <type_traits>

#include <fmt/format.h>

#include "fenwold/platform/result/try.hpp"

namespace fenwold::platform::http {
namespace {

// The soname of the libcurl whose headers the build uses.
constexpr const char* library_name = "libcurl.so.4";

std::expected<CurlLibrary, std::string> open_curl() {
  // RTLD_NOW makes an unresolved symbol fail here, not in the middle of a request.
  void* library = ::dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return std::unexpected(fmt::format("could not load {}: {}", library_name, ::dlerror()));
  }
  const char* missing = nullptr;
  auto take = [&](const char* name, auto& function) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
        ::dlsym(library, name));
    // Later lookups still run, but the first name not found is the one reported.
    if (function == nullptr && missing == nullptr) {
      missing = name;
    }
  };
  decltype(&curl_global_init) global_init = nullptr;
  CurlLibrary curl{};
  take("curl_global_init", global_init);
  take("curl_easy_init", curl.easy_init);
  take("curl_easy_cleanup", curl.easy_cleanup);
  take("curl_easy_setopt", curl.easy_setopt);
  take("curl_easy_perform", curl.easy_perform);
  take("curl_easy_getinfo", curl.easy_getinfo);
  take("curl_easy_strerror", curl.easy_strerror);
  take("curl_slist_append", curl.slist_append);
  take("curl_slist_free_all", curl.slist_free_all);
  if (missing != nullptr) {
    return std::unexpected(fmt::format("{} lacks {}", library_name, missing));
  }
  // Must follow the check above, since global_init is null when its lookup failed.
  if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    return std::unexpected(fmt::format("could not initialise {}", library_name));
  }
  return curl;
}

}  // namespace

std::expected<const CurlLibrary*, std::string> curl_library() {
  // Opened once, on first use, and kept for the life of the process.
  static const std::expected<CurlLibrary, std::string> loaded = open_curl();
  FENWOLD_TRY(loaded);
  return &*loaded;
}

}  // namespace fenwold::platform::http
