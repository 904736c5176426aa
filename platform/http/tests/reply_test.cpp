#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/http/post.hpp"
#include "fenwold/platform/http/testing/scripted_peer.hpp"

namespace fenwold::platform::http {
namespace {

using namespace std::chrono_literals;
using testing::reply_endlessly;
using testing::reply_with;
using testing::ScriptedPeer;

std::string url_of(const ScriptedPeer& peer) {
  return "http://127.0.0.1:" + std::to_string(peer.port()) + "/rpc";
}

TEST(ReplyReading, EveryFramingOfABodyIsReadWhole) {
  const std::string largest(reply_body_limit, 'x');
  struct Case {
    std::string name;
    std::string reply;
    long status;
    std::string body;
  };
  const Case cases[] = {
      {"interim reply first",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 200, "ok"},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n1\r\nc\r\n0\r\n\r\n",
       200, "abc"},
      {"to the close", "HTTP/1.1 503 Busy\r\nConnection: close\r\n\r\nuntil the end", 503,
       "until the end"},
      {"largest", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(largest.size()) +
                      "\r\n\r\n" + largest,
       200, largest},
      // Not kept, so not held to a size of its own: only the header cap.
      {"one header of 80 KiB",
       "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(80 << 10, 'p') +
           "\r\nContent-Length: 2\r\n\r\nok",
       200, "ok"},
      {"trailers", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                   "2;note=x\r\nok\r\n0\r\nX-Checked: yes\r\n\r\n",
       200, "ok"},
  };
  for (const Case& item : cases) {
    ScriptedPeer peer(reply_with(item.reply, true));
    // Time enough for the large body on a loaded machine.
    auto response = post({.url = url_of(peer), .total_timeout = 60s});
    ASSERT_TRUE(response) << item.name << ": " << response.error().message();
    EXPECT_EQ(response->status, item.status) << item.name;
    EXPECT_TRUE(response->body == item.body) << item.name;
  }
}

TEST(ReplyReading, AReplyThatStopsShortFailsWhereItStopped) {
  struct Case {
    std::string name;
    std::string reply;
    bool then_close;
    HttpError::Kind kind;
    std::string message;
  };
  const Case cases[] = {
      {"nothing", "", true, HttpError::Kind::Send, "connection closed without a reply"},
      {"not http", "SSH-2.0-OpenSSH_9.2\r\n", true, HttpError::Kind::Send,
       "the reply was not http"},
      {"half a head", "HTTP/1.1 200 OK\r\nContent-", false, HttpError::Kind::Send,
       "timed out after 300 ms"},
      {"half a body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab", false,
       HttpError::Kind::Read, "timed out after 300 ms"},
      {"half a chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", true,
       HttpError::Kind::Read, "connection closed before the whole body arrived"},
  };
  for (const Case& item : cases) {
    ScriptedPeer peer(reply_with(item.reply, item.then_close));
    const auto started = std::chrono::steady_clock::now();
    auto response = post({.url = url_of(peer), .total_timeout = 300ms});
    ASSERT_FALSE(response) << item.name;
    EXPECT_EQ(response.error().kind(), item.kind) << item.name;
    EXPECT_EQ(response.error().message(), item.message) << item.name;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << item.name;
  }
}

// A peer faster than the client is cut off by the deadline all the same.
TEST(ReplyReading, AReplyThatNeverEndsIsCutOffAtTheDeadline) {
  struct Case {
    std::string name;
    std::string head;
    std::string unit;  // sent over and over
    HttpError::Kind kind;
  };
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const Case cases[] = {
      {"interim replies", "", "HTTP/1.1 100 Continue\r\n\r\n", HttpError::Kind::Send},
      // Long extensions keep the body far below its cap.
      {"one-byte chunks", chunked, "1;" + std::string(1000, 'e') + "\r\nx\r\n",
       HttpError::Kind::Read},
  };
  for (const Case& item : cases) {
    ScriptedPeer peer(reply_endlessly(item.head, item.unit));
    const auto started = std::chrono::steady_clock::now();
    auto response = post({.url = url_of(peer), .total_timeout = 300ms});
    ASSERT_FALSE(response) << item.name;
    EXPECT_EQ(response.error().kind(), item.kind) << item.name;
    EXPECT_EQ(response.error().message(), "timed out after 300 ms") << item.name;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << item.name;
  }
}

// Every part of a reply has a cap, and a reply over one says which.
TEST(ReplyReading, AReplyOverACapIsRefusedForWhatWasTooLarge) {
  struct Case {
    std::string name;
    std::string head;
    std::string unit;  // sent over and over; none for a reply that ends
    HttpError::Kind kind;
    std::string message;
  };
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string too_large = "reply too large: the body is over 8 MiB";
  const Case cases[] = {
      {"a body to the close", "HTTP/1.1 200 OK\r\n\r\n", std::string(64 << 10, 'x'),
       HttpError::Kind::Read, too_large},
      {"a declared length", "HTTP/1.1 500 Oops\r\nContent-Length: 536870912\r\n\r\n", "",
       HttpError::Kind::Read, too_large},
      {"chunks", chunked, "4000\r\n" + std::string(0x4000, 'x') + "\r\n",
       HttpError::Kind::Read, too_large},
      {"headers", "HTTP/1.1 200 OK\r\n", "X-More: yes\r\n", HttpError::Kind::Send,
       "the reply's headers were too large"},
      {"one header", "HTTP/1.1 200 OK\r\nX-Padding: ", std::string(4096, 'p'),
       HttpError::Kind::Send, "the reply's headers were too large"},
      {"trailers", chunked + "0\r\n", "X-More: yes\r\n", HttpError::Kind::Read,
       "a chunk or trailer line of the reply was too large"},
      {"a chunk extension", chunked + "5;ext=", std::string(4096, 'e'), HttpError::Kind::Read,
       "a chunk or trailer line of the reply was too large"},
      {"a chunk size", chunked + "1ffffffffffffffffffff\r\n", "", HttpError::Kind::Read,
       "the reply's chunked body was malformed"},
  };
  for (const Case& item : cases) {
    ScriptedPeer peer(item.unit.empty() ? reply_with(item.head, false)
                                        : reply_endlessly(item.head, item.unit));
    auto response = post({.url = url_of(peer), .total_timeout = 60s});
    ASSERT_FALSE(response) << item.name;
    EXPECT_EQ(response.error().kind(), item.kind) << item.name;
    EXPECT_EQ(response.error().message(), item.message) << item.name;
  }
}

}  // namespace
}  // namespace fenwold::platform::http
