// Everything of this layer that instantiates Beast and Asio templates, in
// one translation unit: they dominate the build's compile time. The
// connection set-up here is shared with the relays' WebSocket opener.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <fmt/format.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include "exchange.hpp"
#include "fenwold/platform/http/connection_setup.hpp"
#include "fenwold/platform/openssl/openssl_library.hpp"

namespace fenwold::platform::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace wire = boost::beast::http;
using boost::system::error_code;

namespace {

auto redirect(error_code& error) { return asio::redirect_error(asio::use_awaitable, error); }

}  // namespace

namespace connection_setup {

std::expected<std::unique_ptr<asio::ssl::context>, std::string> client_tls_context() {
  if (auto opened = openssl::open_ssl(); !opened) {
    return std::unexpected(opened.error().message());
  }
  try {
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
    context->set_default_verify_paths();
    context->set_verify_mode(asio::ssl::verify_peer);
    return context;
  } catch (const std::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

namespace {

using Endpoints = asio::ip::tcp::resolver::results_type;

// One name lookup, run on a thread of its own: getaddrinfo cannot be
// interrupted, so a lookup still running at the deadline is left to finish
// alone and then reports to no one.
struct Lookup {
  std::mutex mutex;
  bool abandoned = false;  // guarded by `mutex`
  // Touched only on the waiting coroutine's executor.
  asio::steady_timer* waiter = nullptr;
  bool done = false;
  error_code error;
  Endpoints endpoints;
};

asio::awaitable<std::expected<Endpoints, error_code>> look_up(
    const std::string& host, std::uint16_t port, std::chrono::steady_clock::time_point deadline) {
  const auto executor = co_await asio::this_coro::executor;
  asio::steady_timer timer(executor, deadline);
  auto lookup = std::make_shared<Lookup>();
  lookup->waiter = &timer;
  try {
    std::thread([lookup, executor, host, service = std::to_string(port)] {
      asio::io_context own;
      asio::ip::tcp::resolver resolver(own);
      error_code error;
      Endpoints endpoints = resolver.resolve(host, service, error);
      const std::lock_guard lock(lookup->mutex);
      if (lookup->abandoned) return;
      asio::post(executor, [lookup, error, endpoints = std::move(endpoints)]() mutable {
        if (lookup->waiter == nullptr) return;
        lookup->done = true;
        lookup->error = error;
        lookup->endpoints = std::move(endpoints);
        lookup->waiter->cancel();
      });
    }).detach();
  } catch (const std::system_error& failure) {
    co_return std::unexpected(failure.code());
  }
  error_code ignored;
  co_await timer.async_wait(redirect(ignored));
  {
    const std::lock_guard lock(lookup->mutex);
    lookup->abandoned = true;
  }
  lookup->waiter = nullptr;
  if (!lookup->done) {
    co_return std::unexpected(beast::error::timeout);
  }
  if (lookup->error) {
    co_return std::unexpected(lookup->error);
  }
  co_return std::move(lookup->endpoints);
}

}  // namespace

asio::awaitable<std::expected<void, SetupFailure>> connect(
    beast::tcp_stream& stream, const std::string& host, std::uint16_t port,
    std::chrono::steady_clock::time_point deadline) {
  using Step = SetupFailure::Step;
  error_code error;
  const asio::ip::address address = asio::ip::make_address(host, error);
  if (!error) {
    co_await stream.async_connect(asio::ip::tcp::endpoint(address, port), redirect(error));
  } else {
    auto endpoints = co_await look_up(host, port, deadline);
    if (!endpoints) {
      co_return std::unexpected(SetupFailure{Step::Resolve, endpoints.error()});
    }
    error.clear();
    co_await stream.async_connect(*endpoints, redirect(error));
  }
  if (error) {
    co_return std::unexpected(SetupFailure{Step::Connect, error});
  }
  co_return std::expected<void, SetupFailure>{};
}

asio::awaitable<std::expected<void, SetupFailure>> handshake(TlsStream& stream,
                                                             const std::string& host) {
  using Step = SetupFailure::Step;
  // SNI, so that hosts serving several names present the right certificate.
  if (SSL_set_tlsext_host_name(stream.native_handle(), host.c_str()) != 1) {
    co_return std::unexpected(SetupFailure{Step::ServerName, {}});
  }
  error_code error;
  stream.set_verify_mode(asio::ssl::verify_peer, error);
  if (!error) {
    stream.set_verify_callback(asio::ssl::host_name_verification(host), error);
  }
  if (error) {
    co_return std::unexpected(SetupFailure{Step::Verification, error});
  }
  co_await stream.async_handshake(asio::ssl::stream_base::client, redirect(error));
  if (error) {
    const bool rejected = SSL_get_verify_result(stream.native_handle()) != X509_V_OK;
    co_return std::unexpected(SetupFailure{Step::Handshake, error, rejected});
  }
  co_return std::expected<void, SetupFailure>{};
}

}  // namespace connection_setup

namespace {

using Clock = std::chrono::steady_clock;
using Kind = HttpError::Kind;
using Exchanged = std::expected<Response, HttpError>;
using connection_setup::SetupFailure;

// Headers of a reply larger than this are not a daemon's.
constexpr std::size_t header_limit = 100 * 1024;

struct Deadlines {
  Clock::time_point connected;  // for the connection and the TLS handshake
  Clock::time_point replied;    // for all of the exchange
};

// Where in the reply a failure struck: before the final status arrived the
// request counts as not sent.
enum class Phase { Sending, AwaitingStatus, ReadingBody };

bool is_timeout(const error_code& error) { return error == beast::error::timeout; }

bool is_closed(const error_code& error) {
  return error == wire::error::end_of_stream || error == wire::error::partial_message ||
         error == asio::ssl::error::stream_truncated;
}

bool is_malformed(const error_code& error) {
  return error.category() == wire::make_error_code(wire::error::bad_version).category();
}

std::string timed_out(const PostRequest& request) {
  return fmt::format("timed out after {} ms", request.total_timeout.count());
}

HttpError transfer_failure(Phase phase, const error_code& error, const PostRequest& request) {
  const Kind kind = phase == Phase::ReadingBody ? Kind::Read : Kind::Send;
  if (is_timeout(error)) {
    return HttpError(kind, timed_out(request));
  }
  switch (phase) {
    case Phase::Sending:
      return HttpError(kind, "connection failed while sending");
    case Phase::AwaitingStatus:
      if (is_closed(error)) return HttpError(kind, "connection closed without a reply");
      if (is_malformed(error)) return HttpError(kind, "the reply was not http");
      return HttpError(kind, "connection failed while receiving");
    case Phase::ReadingBody:
      if (is_closed(error)) {
        return HttpError(kind, "connection closed before the whole body arrived");
      }
      return HttpError(kind, "connection failed while receiving");
  }
  return HttpError(kind, "connection failed while receiving");
}

HttpError setup_failure(const SetupFailure& failure, const PostRequest& request) {
  using Step = SetupFailure::Step;
  if (is_timeout(failure.error)) {
    return HttpError(Kind::Send, timed_out(request));
  }
  switch (failure.step) {
    case Step::Resolve:
      return HttpError(Kind::Send, "could not resolve host");
    case Step::Connect:
      return HttpError(Kind::Send, "connection refused");
    case Step::ServerName:
    case Step::Verification:
      return HttpError(Kind::Build, "could not set up tls");
    case Step::Handshake:
      return HttpError(Kind::Send, failure.certificate_rejected
                                       ? "the server's tls certificate was not trusted"
                                       : "tls handshake failed");
  }
  return HttpError(Kind::Send, "tls handshake failed");
}

using Message = wire::request<wire::string_body>;

Message request_message(const Endpoint& endpoint, const PostRequest& request,
                        const std::optional<Header>& extra) {
  Message message(wire::verb::post, endpoint.target, 11);
  message.set(wire::field::host, endpoint.host_header);
  for (const Header& header : request.headers) {
    message.insert(header.name, header.value);
  }
  if (extra) {
    message.insert(extra->name, extra->value);
  }
  message.body() = request.body;
  message.prepare_payload();
  return message;
}

// Writes the request and reads replies until the final (not 1xx) one has
// arrived whole.
template <class Stream>
asio::awaitable<Exchanged> send_and_read(Stream& stream, const Message& message,
                                         const PostRequest& request, Clock::time_point deadline) {
  beast::get_lowest_layer(stream).expires_at(deadline);
  error_code error;
  co_await wire::async_write(stream, message, redirect(error));
  if (error) {
    co_return std::unexpected(transfer_failure(Phase::Sending, error, request));
  }
  beast::flat_buffer buffer;
  for (;;) {
    wire::response_parser<wire::string_body> reply;
    reply.header_limit(header_limit);
    reply.body_limit(boost::none);
    co_await wire::async_read_header(stream, buffer, reply, redirect(error));
    if (error) {
      co_return std::unexpected(transfer_failure(Phase::AwaitingStatus, error, request));
    }
    const unsigned status = reply.get().result_int();
    if (status / 100 == 1) {
      continue;
    }
    co_await wire::async_read(stream, buffer, reply, redirect(error));
    // Servers often close a TLS connection without notice; that ends a body
    // that runs to the end of the connection as a plain close does.
    if (error == asio::ssl::error::stream_truncated && reply.need_eof()) {
      reply.put_eof(error);
    }
    if (error) {
      co_return std::unexpected(transfer_failure(Phase::ReadingBody, error, request));
    }
    co_return Response{static_cast<long>(status), std::move(reply.get().body())};
  }
}

asio::awaitable<Exchanged> exchange_plain(const Endpoint& endpoint, const Message& message,
                                          const PostRequest& request, Deadlines deadlines) {
  beast::tcp_stream stream(co_await asio::this_coro::executor);
  stream.expires_at(deadlines.connected);
  if (auto connected = co_await connection_setup::connect(stream, endpoint.host, endpoint.port,
                                                          deadlines.connected);
      !connected) {
    co_return std::unexpected(setup_failure(connected.error(), request));
  }
  co_return co_await send_and_read(stream, message, request, deadlines.replied);
}

asio::awaitable<Exchanged> exchange_tls(const Endpoint& endpoint, const Message& message,
                                        const PostRequest& request, Deadlines deadlines) {
  auto context = connection_setup::client_tls_context();
  if (!context) {
    co_return std::unexpected(HttpError(Kind::Build, "could not set up tls"));
  }
  connection_setup::TlsStream stream(co_await asio::this_coro::executor, **context);
  beast::get_lowest_layer(stream).expires_at(deadlines.connected);
  if (auto connected = co_await connection_setup::connect(
          beast::get_lowest_layer(stream), endpoint.host, endpoint.port, deadlines.connected);
      !connected) {
    co_return std::unexpected(setup_failure(connected.error(), request));
  }
  if (auto shaken = co_await connection_setup::handshake(stream, endpoint.host); !shaken) {
    co_return std::unexpected(setup_failure(shaken.error(), request));
  }
  co_return co_await send_and_read(stream, message, request, deadlines.replied);
}

}  // namespace

std::expected<Response, HttpError> exchange(const Endpoint& endpoint, bool secure,
                                            const PostRequest& request,
                                            const std::optional<Header>& extra) {
  const Clock::time_point started = Clock::now();
  const Deadlines deadlines{started + std::min(request.connect_timeout, request.total_timeout),
                            started + request.total_timeout};
  std::optional<Exchanged> outcome;
  try {
    const Message message = request_message(endpoint, request, extra);
    asio::io_context io(1);
    asio::co_spawn(io,
                   secure ? exchange_tls(endpoint, message, request, deadlines)
                          : exchange_plain(endpoint, message, request, deadlines),
                   [&outcome](std::exception_ptr failure, Exchanged exchanged) {
                     if (!failure) outcome = std::move(exchanged);
                   });
    io.run();
  } catch (const std::exception&) {
    outcome.reset();
  }
  if (!outcome) {
    return std::unexpected(HttpError(Kind::Build, "could not run the http request"));
  }
  return std::move(*outcome);
}

}  // namespace fenwold::platform::http
