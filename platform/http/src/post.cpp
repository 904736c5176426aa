#include "fenwold/platform/http/post.hpp"

#include <memory>
#include <string_view>

#include <fmt/format.h>

#include "curl_library.hpp"

namespace fenwold::platform::http {
namespace {

using Kind = HttpError::Kind;

struct EasyCleanup {
  const CurlLibrary* curl;
  void operator()(CURL* handle) const { curl->easy_cleanup(handle); }
};
struct ListCleanup {
  const CurlLibrary* curl;
  void operator()(curl_slist* list) const { curl->slist_free_all(list); }
};

// What the transfer has seen so far; the status line tells a failure to
// send from a failure to read.
struct Transfer {
  std::string body;
  bool headers_complete = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<Transfer*>(user)->body.append(data, size * count);
  return size * count;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  const std::string_view line(data, size * count);
  // The blank line after the headers of a final (not 1xx) reply.
  if (line == "\r\n" || line == "\n") {
    static_cast<Transfer*>(user)->headers_complete = true;
  } else if (line.starts_with("HTTP/")) {
    static_cast<Transfer*>(user)->headers_complete = false;
  }
  return size * count;
}

bool holds_control_character(std::string_view text) {
  for (unsigned char byte : text) {
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
      return true;
    }
  }
  return false;
}

// Our own words for the failures a caller can meet; curl's own texts name
// hosts and ports, which the callers already show in their own form.
std::string describe(const CurlLibrary& curl, CURLcode code,
                     std::chrono::milliseconds total_timeout) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "unsupported url scheme";
    case CURLE_URL_MALFORMAT:
      return "invalid url";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "could not resolve host";
    case CURLE_COULDNT_CONNECT:
      return "connection refused";
    case CURLE_OPERATION_TIMEDOUT:
      return fmt::format("timed out after {} ms", total_timeout.count());
    case CURLE_GOT_NOTHING:
      return "connection closed without a reply";
    case CURLE_SEND_ERROR:
      return "connection failed while sending";
    case CURLE_RECV_ERROR:
      return "connection failed while receiving";
    case CURLE_PARTIAL_FILE:
      return "connection closed before the whole body arrived";
    case CURLE_WEIRD_SERVER_REPLY:
      return "the reply was not http";
    case CURLE_SSL_CONNECT_ERROR:
      return "tls handshake failed";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "the server's tls certificate was not trusted";
    default:
      return curl.easy_strerror(code);
  }
}

}  // namespace

std::expected<Response, HttpError> post(const PostRequest& request) {
  auto loaded = curl_library();
  if (!loaded) {
    return std::unexpected(HttpError(Kind::Build, loaded.error()));
  }
  const CurlLibrary& curl = **loaded;
  std::unique_ptr<CURL, EasyCleanup> handle(curl.easy_init(), EasyCleanup{&curl});
  if (!handle) {
    return std::unexpected(HttpError(Kind::Build, "could not create an http handle"));
  }
  // Without "Expect:" curl waits for "100 Continue" before a large body.
  std::unique_ptr<curl_slist, ListCleanup> headers(curl.slist_append(nullptr, "Expect:"),
                                                   ListCleanup{&curl});
  for (const Header& header : request.headers) {
    // A line break in a value would start a header of the peer's choosing.
    if (holds_control_character(header.name) || holds_control_character(header.value)) {
      return std::unexpected(
          HttpError(Kind::Build, "a request header holds a control character"));
    }
    const std::string line = header.name + ": " + header.value;
    curl_slist* grown = curl.slist_append(headers.get(), line.c_str());
    if (grown == nullptr) {
      return std::unexpected(HttpError(Kind::Build, "could not hold the request headers"));
    }
    (void)headers.release();  // `grown` is the same list, one line longer
    headers.reset(grown);
  }

  Transfer transfer;
  CURL* easy = handle.get();
  const bool prepared =
      curl.easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_PROXY, "") == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                       static_cast<long>(request.connect_timeout.count())) == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                       static_cast<long>(request.total_timeout.count())) == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size())) == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data()) == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK &&
      curl.easy_setopt(easy, CURLOPT_HEADERDATA, &transfer) == CURLE_OK;
  if (!prepared) {
    return std::unexpected(HttpError(Kind::Build, "could not prepare the http request"));
  }

  const CURLcode code = curl.easy_perform(easy);
  if (code != CURLE_OK) {
    const Kind kind = transfer.headers_complete ? Kind::Read : Kind::Send;
    return std::unexpected(HttpError(kind, describe(curl, code, request.total_timeout)));
  }
  long status = 0;
  curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  return Response{status, std::move(transfer.body)};
}

}  // namespace fenwold::platform::http
