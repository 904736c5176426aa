#pragma once

#include <curl/curl.h>

#include <expected>
#include <string>

namespace fenwold::platform::http {

// The libcurl calls a request makes. The library is opened the first time
// a request is sent, not when the program starts: most commands never speak
// HTTP, and libcurl brings a few dozen shared libraries of its own.
struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

// libcurl, opened and globally initialised once for the whole process; the
// error says what could not be loaded.
std::expected<const CurlLibrary*, std::string> curl_library();

}  // namespace fenwold::platform::http
