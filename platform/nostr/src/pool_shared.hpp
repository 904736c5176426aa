#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ssl/context.hpp>
#include <fmt/format.h>

#include "fenwold/platform/http/display_url.hpp"
#include "fenwold/platform/nostr/relay_reports.hpp"
#include "fenwold/platform/nostr/relay_url.hpp"

#include "notification_hub.hpp"
#include "wake_signal.hpp"

namespace fenwold::platform::nostr {

// What the pool and its relay connections share.
struct PoolShared {
  explicit PoolShared(boost::asio::any_io_executor executor_in)
      : executor(executor_in), hub(executor_in) {}

  // The TLS client context for wss relays, made on first use; none when
  // OpenSSL could not make one (the reason is kept).
  boost::asio::ssl::context* tls_context();
  const std::string& tls_failure() const { return tls_failure_; }

  // Wakes everyone waiting for a connection state to change.
  void status_changed() {
    for (WakeSignal* waiter : status_waiters) {
      waiter->notify();
    }
  }

  // Tells the pool's reporter, if any, of a message or event dropped from
  // `relay`; `cause` groups the reports that are limited together.
  void dropped(const RelayUrl& relay, std::string_view cause, std::string_view what) {
    report(report_drop, relay, cause,
           fmt::format("relay pool: dropped {} from {}", what, http::display_url(relay.text())));
  }
  // The same reporter is told of what only a person can act on: a notice,
  // a refused event. `line` follows "relay pool: {relay} ".
  void relay_said(const RelayUrl& relay, std::string_view cause, std::string_view line) {
    report(report_drop, relay, cause,
           fmt::format("relay pool: {} {}", http::display_url(relay.text()), line));
  }

  // Tells the pool's reporter, if any, that `relay` could not be reached
  // or was lost, why, and when it is tried again.
  void connection_failed(const RelayUrl& relay, std::string_view reason,
                         std::chrono::milliseconds retry_in) {
    report(report_connection_failure, relay, reason,
           fmt::format("relay pool: could not connect to {}: {}; trying again in {}",
                       http::display_url(relay.text()), reason, delay_text(retry_in)));
  }
  void connection_lost(const RelayUrl& relay, std::string_view reason,
                       std::chrono::milliseconds retry_in) {
    report(report_connection_failure, relay, reason,
           fmt::format("relay pool: lost the connection to {}: {}; trying again in {}",
                       http::display_url(relay.text()), reason, delay_text(retry_in)));
  }

  boost::asio::any_io_executor executor;
  NotificationHub hub;
  std::function<void(const std::string&)> report_drop;
  std::function<void(const std::string&)> report_connection_failure;
  std::vector<WakeSignal*> status_waiters;  // registered only while waiting

 private:
  void report(const std::function<void(const std::string&)>& reporter, const RelayUrl& relay,
              std::string_view cause, std::string line) {
    if (!reporter) {
      return;
    }
    if (auto admitted = limiter_.admit(relay.text(), cause, std::move(line),
                                       ReportLimiter::Clock::now())) {
      reporter(*admitted);
    }
  }

  ReportLimiter limiter_;
  std::unique_ptr<boost::asio::ssl::context> tls_;
  std::string tls_failure_;
};

// Registers a waiter for status changes for as long as it lives.
class StatusWaiter {
 public:
  StatusWaiter(PoolShared& shared, WakeSignal& signal)
      : shared_(shared), signal_(&signal) {
    shared_.status_waiters.push_back(signal_);
  }
  ~StatusWaiter() { std::erase(shared_.status_waiters, signal_); }
  StatusWaiter(const StatusWaiter&) = delete;
  StatusWaiter& operator=(const StatusWaiter&) = delete;

 private:
  PoolShared& shared_;
  WakeSignal* signal_;
};

}  // namespace fenwold::platform::nostr
