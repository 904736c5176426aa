// fenwoldd's stand-in as a program of its own, for tests that install and
// start it as the managed runtime: it reads the settings file named by
// `--config`, serves the daemon double on the host and port of
// [config.rpc] addr with the bearer token of [config.bridge], and runs until
// TERM or INT. With FENWOLD_TEST_DAEMON_IGNORE_TERM set it ignores TERM, so
// only KILL ends it.
#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "fenwold/platform/toml/reader.hpp"
#include "fenwold_test_daemon/test_daemon.hpp"

namespace {

namespace json = fenwold::platform::json;
using fenwold::test_support::TestDaemon;
using fenwold::test_support::TestDaemonOptions;

const json::Value* at(const json::Value& root, std::initializer_list<std::string_view> keys) {
  const json::Value* value = &root;
  for (std::string_view key : keys) {
    value = value->find(key);
    if (value == nullptr) return nullptr;
  }
  return value;
}

std::optional<std::string> text_at(const json::Value& root,
                                   std::initializer_list<std::string_view> keys) {
  const json::Value* value = at(root, keys);
  if (value == nullptr || value->if_string() == nullptr) return std::nullopt;
  return *value->if_string();
}

int fail(std::string_view message) {
  std::fprintf(stderr, "fenwoldd double: %.*s\n", static_cast<int>(message.size()),
               message.data());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> config_path;
  for (int index = 1; index + 1 < argc; ++index) {
    if (std::string_view(argv[index]) == "--config") config_path = argv[index + 1];
  }
  if (!config_path) return fail("--config is required");
  std::ifstream file(*config_path);
  std::stringstream text;
  text << file.rdbuf();
  if (!file) return fail("cannot read the settings file");
  auto document = fenwold::platform::toml::parse(text.str());
  if (!document) return fail("the settings file is not TOML");

  const std::optional<std::string> addr = text_at(document->root(), {"config", "rpc", "addr"});
  const std::size_t colon = addr ? addr->rfind(':') : std::string::npos;
  std::uint16_t port = 0;
  if (colon == std::string::npos ||
      std::from_chars(addr->data() + colon + 1, addr->data() + addr->size(), port).ec !=
          std::errc{}) {
    return fail("[config.rpc] addr must be host:port");
  }

  // Signals are taken by sigwait below, never by the server's threads.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  if (std::getenv("FENWOLD_TEST_DAEMON_IGNORE_TERM") != nullptr) {
    ::signal(SIGTERM, SIG_IGN);
  } else {
    sigaddset(&stop_signals, SIGTERM);
  }
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  auto daemon = TestDaemon::start(TestDaemonOptions{
      .bearer_token = text_at(document->root(), {"config", "bridge", "bearer_token"}),
      .port = port});
  if (!daemon) return fail(daemon.error());
  std::printf("fenwoldd double listening on 127.0.0.1:%u\n", static_cast<unsigned>(port));
  std::fflush(stdout);
  int received = 0;
  sigwait(&stop_signals, &received);
  return 0;
}
