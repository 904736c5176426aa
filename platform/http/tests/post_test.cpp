#include "fenwold/platform/http/post.hpp"
#include "fenwold/platform/http/display_url.hpp"

#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

namespace fenwold::platform::http {
namespace {

using namespace std::chrono_literals;

// A server on 127.0.0.1 for one test; a handler that stalls waits until the
// test ends.
class PostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.status = 201;
      response.set_content(request.get_header_value("Authorization") + "|" + request.body,
                           "text/plain");
    });
    server_.Post("/redirect", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/echo");
    });
    server_.Post("/stall", [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, 10s, [this] { return stopping_; });
      response.set_content("late", "text/plain");
    });
    server_.Post("/truncated", [](const httplib::Request&, httplib::Response& response) {
      response.set_content_provider(
          100, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write("{\"res", 5);
            return false;  // closes the connection with 95 bytes owed
          });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }

  void TearDown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
};

TEST_F(PostTest, ReturnsTheStatusAndBodyOfTheReplyAndSendsTheHeaders) {
  auto response = post({.url = url("/echo"),
                        .headers = {{"Authorization", "Bearer t\tok"}},
                        .body = std::string(5000, 'b')});
  ASSERT_TRUE(response) << response.error().message();
  EXPECT_EQ(response->status, 201);
  EXPECT_EQ(response->body, "Bearer t\tok|" + std::string(5000, 'b'));
}

TEST_F(PostTest, ARedirectIsAReplyNotFollowed) {
  auto response = post({.url = url("/redirect")});
  ASSERT_TRUE(response) << response.error().message();
  EXPECT_EQ(response->status, 302);
}

TEST_F(PostTest, AProxyFromTheEnvironmentIsNotUsed) {
  ::setenv("http_proxy", "http://127.0.0.1:1", 1);
  ::setenv("HTTP_PROXY", "http://127.0.0.1:1", 1);
  auto response = post({.url = url("/echo")});
  ::unsetenv("http_proxy");
  ::unsetenv("HTTP_PROXY");
  ASSERT_TRUE(response) << response.error().message();
  EXPECT_EQ(response->status, 201);
}

TEST_F(PostTest, FailuresAreToldApartByWhereTheyHappened) {
  struct Case {
    std::string url;
    std::vector<Header> headers;
    HttpError::Kind kind;
    std::string message;
  };
  const Case cases[] = {
      {"http://127.0.0.1:1/", {}, HttpError::Kind::Send, "connection refused"},
      {url("/stall"), {}, HttpError::Kind::Send, "timed out after 300 ms"},
      {url("/truncated"), {}, HttpError::Kind::Read,
       "connection closed before the whole body arrived"},
      {url("/echo"), {{"Authorization", "Bearer a\r\nX-Injected: 1"}}, HttpError::Kind::Build,
       "a request header holds a control character"},
      {"ftp://127.0.0.1/", {}, HttpError::Kind::Send, "unsupported url scheme"},
      {"not a url", {}, HttpError::Kind::Send, "invalid url"},
  };
  for (const Case& item : cases) {
    const auto started = std::chrono::steady_clock::now();
    auto response = post({.url = item.url, .headers = item.headers, .total_timeout = 300ms});
    ASSERT_FALSE(response) << item.url;
    EXPECT_EQ(response.error().kind(), item.kind) << item.url;
    EXPECT_EQ(response.error().message(), item.message) << item.url;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << item.url;
  }
}

TEST_F(PostTest, CredentialsInTheUrlAuthoriseOnlyARequestWithoutItsOwn) {
  const std::string credentialed =
      "http://user:p%40ss@127.0.0.1:" + std::to_string(port_) + "/echo";
  auto implied = post({.url = credentialed});
  ASSERT_TRUE(implied) << implied.error().message();
  EXPECT_EQ(implied->body, "Basic dXNlcjpwQHNz|");
  auto own = post({.url = credentialed, .headers = {{"authorization", "Bearer t"}}});
  ASSERT_TRUE(own) << own.error().message();
  EXPECT_EQ(own->body, "Bearer t|");
}

TEST_F(PostTest, AHostNameIsLookedUp) {
  auto response = post({.url = "http://localhost:" + std::to_string(port_) + "/echo",
                        .body = "named"});
  ASSERT_TRUE(response) << response.error().message();
  EXPECT_EQ(response->body, "|named");
}

TEST(DisplayUrl, DropsOnlyTheUserPart) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"http://user:secret@127.0.0.1:7070/rpc", "http://127.0.0.1:7070/rpc"},
      {"https://token@host", "https://host"},
      {"http://host/path@x", "http://host/path@x"},
      {"http://a@b@host:1?q=@", "http://host:1?q=@"},
      {"no scheme@all", "no scheme@all"},
      // Refused URLs are shown as well.
      {"http://user:pw@127.0.0.1:99999/", "http://127.0.0.1:99999/"},
      {"ftp://user:pw@host/", "ftp://host/"},
      {"http://user:pw@exa mple.com/", "http://exa mple.com/"},
      {"http:user:pw@host/", "http:host/"},
      {"https:\\\\user:pw@host\\x", "https:\\\\host\\x"},
  };
  for (const auto& [url, shown] : cases) {
    EXPECT_EQ(display_url(url), shown) << url;
  }
}

}  // namespace
}  // namespace fenwold::platform::http
