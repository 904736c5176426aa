#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

namespace fenwold_nostr::testing {

// Runs `task` on `io` until it finishes and returns its result; throws when
// it has not finished after `limit`, so a hung relay fails the test.
template <class T>
T run_task(boost::asio::io_context& io, boost::asio::awaitable<T> task,
           std::chrono::seconds limit = std::chrono::seconds(60)) {
  std::optional<T> result;
  boost::asio::co_spawn(
      io,
      [&result, task = std::move(task)]() mutable -> boost::asio::awaitable<void> {
        result.emplace(co_await std::move(task));
      },
      boost::asio::detached);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!result && std::chrono::steady_clock::now() < deadline) {
    if (io.stopped()) {
      io.restart();
    }
    io.run_one_for(deadline - std::chrono::steady_clock::now());
  }
  if (!result) {
    throw std::runtime_error("the task did not finish in time");
  }
  return std::move(*result);
}

}  // namespace fenwold_nostr::testing
