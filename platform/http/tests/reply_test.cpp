#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/http/post.hpp"
#include "scripted_peer.hpp"

namespace fenwold::platform::http {
namespace {

using namespace std::chrono_literals;
using testing::reply_with;
using testing::ScriptedPeer;

std::string url_of(const ScriptedPeer& peer) {
  return "http://127.0.0.1:" + std::to_string(peer.port()) + "/rpc";
}

TEST(ReplyReading, EveryFramingOfABodyIsReadWhole) {
  // Larger than the parser's own default limit of 8 MiB.
  const std::string large(12 << 20, 'x');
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
      {"large", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(large.size()) +
                    "\r\n\r\n" + large,
       200, large},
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

}  // namespace
}  // namespace fenwold::platform::http
