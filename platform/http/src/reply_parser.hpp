#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/beast/http/basic_parser.hpp>

namespace fenwold::platform::http {

// Reads one HTTP reply into its status and body, and nothing else: the
// header fields and trailers are acted on by the parser itself where they
// frame the body and are not stored, so no field of any size is ever kept.
// The status line and the header may take `header_limit` bytes, the body
// `body_limit` bytes (a declared length above it fails at once).
class ReplyParser final : public boost::beast::http::basic_parser<false> {
 public:
  ReplyParser(std::uint32_t header_limit, std::uint64_t body_limit) {
    this->header_limit(header_limit);
    this->body_limit(body_limit);
  }

  unsigned status() const { return status_; }
  std::string& body() { return body_; }

 private:
  using error_code = boost::beast::error_code;
  using string_view = boost::beast::string_view;
  using field = boost::beast::http::field;
  using verb = boost::beast::http::verb;

  void on_request_impl(verb, string_view, string_view, int, error_code&) override {}
  void on_response_impl(int code, string_view, int, error_code&) override {
    status_ = static_cast<unsigned>(code);
  }
  void on_field_impl(field, string_view, string_view, error_code&) override {}
  void on_header_impl(error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
  std::size_t on_body_impl(string_view body, error_code&) override {
    body_.append(body.data(), body.size());
    return body.size();
  }
  void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
  std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code&) override {
    body_.append(body.data(), body.size());
    return body.size();
  }
  void on_finish_impl(error_code&) override {}

  unsigned status_ = 0;
  std::string body_;
};

}  // namespace fenwold::platform::http
