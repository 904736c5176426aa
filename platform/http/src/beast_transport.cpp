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
#include <boost/asio/experimental/awaitable_operators.hpp>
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
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "exchange.hpp"
#include "fenwold/platform/http/connection_setup.hpp"
#include "fenwold/platform/openssl/openssl_library.hpp"
#include "reply_parser.hpp"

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

namespace {

// Asio's check of the peer's name, which on its own leaves OpenSSL to
// report a mismatch as an unspecified failure: the check records the cause
// on the certificate, so the refusal can name it.
class HostCheck {
 public:
  explicit HostCheck(const std::string& host) : check_(host) {}

  bool operator()(bool preverified, asio::ssl::verify_context& context) const {
    if (check_(preverified, context)) {
      return true;
    }
    X509_STORE_CTX* store = context.native_handle();
    // The chain was good up to here, so the name is what failed.
    if (preverified && X509_STORE_CTX_get_error_depth(store) == 0) {
      X509_STORE_CTX_set_error(store, X509_V_ERR_HOSTNAME_MISMATCH);
    }
    return false;
  }

 private:
  asio::ssl::host_name_verification check_;
};

std::string certificate_problem(long verified, const std::string& host) {
  if (verified == X509_V_OK) {
    return {};
  }
  if (verified == X509_V_ERR_HOSTNAME_MISMATCH) {
    return fmt::format("certificate does not match host {}", host);
  }
  return X509_verify_cert_error_string(verified);
}

}  // namespace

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
    stream.set_verify_callback(HostCheck(host), error);
  }
  if (error) {
    co_return std::unexpected(SetupFailure{Step::Verification, error});
  }
  co_await stream.async_handshake(asio::ssl::stream_base::client, redirect(error));
  if (error) {
    co_return std::unexpected(SetupFailure{
        Step::Handshake, error,
        certificate_problem(SSL_get_verify_result(stream.native_handle()), host)});
  }
  co_return std::expected<void, SetupFailure>{};
}

}  // namespace connection_setup

namespace {

using Clock = std::chrono::steady_clock;
using Kind = HttpError::Kind;
using Exchanged = std::expected<Response, HttpError>;
using connection_setup::SetupFailure;

struct Deadlines {
  Clock::time_point connected;  // for the connection and the TLS handshake
  Clock::time_point replied;    // for all of the exchange
};

// Where in the exchange a failure struck: before the final status arrived
// the request counts as not sent.
enum class Phase { Sending, AwaitingStatus, ReadingBody };

std::string timed_out(const PostRequest& request) {
  return fmt::format("timed out after {} ms", request.total_timeout.count());
}

std::string reply_too_large() {
  return fmt::format("reply too large: the body is over {} MiB", reply_body_limit >> 20);
}

// What was wrong with a reply the parser refused, or none when the error
// is not the reply's fault.
std::optional<std::string> reply_fault(const error_code& error, Phase phase) {
  if (error == wire::error::header_limit) return "the reply's headers were too large";
  if (error == wire::error::buffer_overflow) {
    return "a chunk or trailer line of the reply was too large";
  }
  if (error == wire::error::bad_chunk || error == wire::error::bad_chunk_extension) {
    return "the reply's chunked body was malformed";
  }
  if (error.category() == wire::make_error_code(wire::error::bad_version).category() &&
      error != wire::error::end_of_stream && error != wire::error::partial_message) {
    return phase == Phase::ReadingBody ? "the reply's body was malformed"
                                       : "the reply was not http";
  }
  return std::nullopt;
}

bool is_closed(const error_code& error) {
  return error == wire::error::end_of_stream || error == wire::error::partial_message ||
         error == asio::ssl::error::stream_truncated;
}

HttpError transfer_failure(Phase phase, const error_code& error) {
  if (error == wire::error::body_limit) {
    return HttpError(Kind::Read, reply_too_large());
  }
  const Kind kind = phase == Phase::ReadingBody ? Kind::Read : Kind::Send;
  if (auto fault = reply_fault(error, phase)) {
    return HttpError(kind, std::move(*fault));
  }
  switch (phase) {
    case Phase::Sending:
      return HttpError(kind, "connection failed while sending");
    case Phase::AwaitingStatus:
      if (is_closed(error)) return HttpError(kind, "connection closed without a reply");
      return HttpError(kind, "connection failed while receiving");
    case Phase::ReadingBody:
      if (is_closed(error)) {
        return HttpError(kind, "connection closed before the whole body arrived");
      }
      return HttpError(kind, "connection failed while receiving");
  }
  return HttpError(kind, "connection failed while receiving");
}

HttpError setup_failure(const SetupFailure& failure) {
  using Step = SetupFailure::Step;
  switch (failure.step) {
    case Step::Resolve:
      return HttpError(Kind::Send, "could not resolve host");
    case Step::Connect:
      return HttpError(Kind::Send, "connection refused");
    case Step::ServerName:
      return HttpError(Kind::Setup, "could not set up tls: the server name was refused");
    case Step::Verification:
      return HttpError(Kind::Setup,
                       fmt::format("could not set up tls: {}", failure.error.message()));
    case Step::Handshake:
      if (!failure.certificate_problem.empty()) {
        return HttpError(Kind::Send, fmt::format("the server's tls certificate was not trusted: {}",
                                                 failure.certificate_problem));
      }
      return HttpError(Kind::Send, "tls handshake failed");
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

// Waits until `deadline`, then closes the connection, so that whatever the
// operations on it are doing fails at once, however fast the peer talks.
template <class Stream>
asio::awaitable<void> close_at(Stream& stream, Clock::time_point deadline) {
  asio::steady_timer timer(co_await asio::this_coro::executor, deadline);
  error_code error;
  co_await timer.async_wait(redirect(error));
  if (!error) {
    beast::get_lowest_layer(stream).close();
  }
}

// Runs `steps` on `stream` until they end or `deadline` passes; at the
// deadline the connection is closed and the answer is none.
template <class Stream, class Outcome>
asio::awaitable<std::optional<Outcome>> within(Stream& stream, Clock::time_point deadline,
                                               asio::awaitable<Outcome> steps) {
  using namespace asio::experimental::awaitable_operators;
  auto outcome = co_await (std::move(steps) || close_at(stream, deadline));
  if (outcome.index() != 0) {
    co_return std::nullopt;
  }
  co_return std::move(std::get<0>(outcome));
}

asio::awaitable<std::expected<void, SetupFailure>> open(beast::tcp_stream& stream,
                                                        const Endpoint& endpoint,
                                                        Clock::time_point deadline) {
  co_return co_await connection_setup::connect(stream, endpoint.host, endpoint.port, deadline);
}

asio::awaitable<std::expected<void, SetupFailure>> open(connection_setup::TlsStream& stream,
                                                        const Endpoint& endpoint,
                                                        Clock::time_point deadline) {
  auto connected = co_await connection_setup::connect(beast::get_lowest_layer(stream),
                                                      endpoint.host, endpoint.port, deadline);
  if (!connected) {
    co_return connected;
  }
  co_return co_await connection_setup::handshake(stream, endpoint.host);
}

// Writes the request and reads replies until the final (not 1xx) one has
// arrived whole, noting in `phase` how far it got. The buffer holds only
// what the parser has not taken yet (the head, a chunk line, the
// trailers), so its cap bounds those.
template <class Stream>
asio::awaitable<Exchanged> send_and_read(Stream& stream, const Message& message,
                                         Phase& phase) {
  error_code error;
  co_await wire::async_write(stream, message, redirect(error));
  if (error) {
    co_return std::unexpected(transfer_failure(phase, error));
  }
  beast::flat_buffer buffer(reply_header_limit);
  for (;;) {
    phase = Phase::AwaitingStatus;
    ReplyParser reply(reply_header_limit, reply_body_limit);
    co_await wire::async_read_header(stream, buffer, reply, redirect(error));
    if (error) {
      co_return std::unexpected(transfer_failure(phase, error));
    }
    if (reply.status() / 100 == 1) {
      continue;
    }
    phase = Phase::ReadingBody;
    co_await wire::async_read(stream, buffer, reply, redirect(error));
    // Servers often close a TLS connection without notice; that ends a body
    // that runs to the end of the connection as a plain close does.
    if (error == asio::ssl::error::stream_truncated && reply.need_eof()) {
      reply.put_eof(error);
    }
    if (error) {
      co_return std::unexpected(transfer_failure(phase, error));
    }
    co_return Response{static_cast<long>(reply.status()), std::move(reply.body())};
  }
}

// The whole exchange on a stream not yet connected, each stage within its
// own deadline.
template <class Stream>
asio::awaitable<Exchanged> exchange_over(Stream& stream, const Endpoint& endpoint,
                                         const Message& message, const PostRequest& request,
                                         Deadlines deadlines) {
  auto opened =
      co_await within(stream, deadlines.connected, open(stream, endpoint, deadlines.connected));
  if (!opened) {
    co_return std::unexpected(HttpError(Kind::Send, timed_out(request)));
  }
  if (!*opened) {
    if (opened->error().error == beast::error::timeout) {
      co_return std::unexpected(HttpError(Kind::Send, timed_out(request)));
    }
    co_return std::unexpected(setup_failure(opened->error()));
  }
  Phase phase = Phase::Sending;
  auto exchanged =
      co_await within(stream, deadlines.replied, send_and_read(stream, message, phase));
  if (!exchanged) {
    co_return std::unexpected(
        HttpError(phase == Phase::ReadingBody ? Kind::Read : Kind::Send, timed_out(request)));
  }
  co_return std::move(*exchanged);
}

asio::awaitable<Exchanged> exchange_plain(const Endpoint& endpoint, const Message& message,
                                          const PostRequest& request, Deadlines deadlines) {
  beast::tcp_stream stream(co_await asio::this_coro::executor);
  co_return co_await exchange_over(stream, endpoint, message, request, deadlines);
}

asio::awaitable<Exchanged> exchange_tls(const Endpoint& endpoint, const Message& message,
                                        const PostRequest& request, Deadlines deadlines) {
  auto context = connection_setup::client_tls_context();
  if (!context) {
    co_return std::unexpected(
        HttpError(Kind::Setup, fmt::format("could not set up tls: {}", context.error())));
  }
  connection_setup::TlsStream stream(co_await asio::this_coro::executor, **context);
  co_return co_await exchange_over(stream, endpoint, message, request, deadlines);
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
