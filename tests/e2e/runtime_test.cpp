#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/json/reader.hpp"
#include "fenwold_runner.hpp"
#include "file_text.hpp"
#include "managed_runtime.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>
#include <fenwold_runtime_manager/testing/archive_builder.hpp>

namespace fenwold::e2e {
namespace {

namespace fs = std::filesystem;
namespace json = platform::json;
using namespace std::chrono_literals;
using fenwold_runtime_manager::testing::ArchiveEntry;
using platform::fs::testing::permissions_of;

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// A port on 127.0.0.1 that nothing listened on a moment ago.
std::uint16_t free_port() {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  ::bind(socket, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(socket);
  return ntohs(address.sin_port);
}

bool accepts_connections(std::uint16_t port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool connected =
      ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(socket);
  return connected;
}

bool listening_within(std::uint16_t port, std::chrono::milliseconds limit) {
  for (auto waited = 0ms; waited < limit; waited += 50ms) {
    if (accepts_connections(port)) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// Alive and not a zombie waiting to be reaped.
bool alive(pid_t pid) {
  const std::string stat = read_text(fs::path("/proc") / std::to_string(pid) / "stat");
  const std::size_t end = stat.rfind(") ");
  return end != std::string::npos && stat.size() > end + 2 && stat[end + 2] != 'Z';
}

// Every regular file below `folder` whose content holds `text`.
std::vector<fs::path> files_holding(const fs::path& folder, const std::string& text) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && !entry.is_symlink() && contains(read_text(entry.path()), text)) {
      found.push_back(entry.path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// A tmpfs of `size` mounted over `folder` while it lives, when this test
// may mount one (as root).
class SmallTmpfs {
 public:
  SmallTmpfs(fs::path folder, const char* size) : folder_(std::move(folder)) {
    fs::create_directories(folder_);
    const std::string options = std::string("size=") + size;
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

fs::path packed_daemon_archive() {
  return fs::temp_directory_path() /
         ("fenwold-e2e-daemon-" + std::to_string(::getpid()) + ".tar.gz");
}

std::string text_at(const json::Value& value, std::string_view key) {
  const json::Value* member = value.find(key);
  return member != nullptr && member->if_string() != nullptr ? *member->if_string() : "";
}

class RuntimeTest : public FenwoldTest {
 protected:
  // Every daemon a test started is ended here, by its pid, when its
  // command line still names this test's folders (a script's names its
  // interpreter first).
  ~RuntimeTest() override {
    for (const pid_t pid : started_) {
      if (contains(read_text(fs::path("/proc") / std::to_string(pid) / "cmdline"),
                   home().string())) {
        ::kill(-pid, SIGKILL);  // a daemon leads its own group
        ::kill(pid, SIGKILL);
      }
    }
  }

  fs::path shared(std::string_view root) const { return runtime_manager_folder(home(), root); }
  fs::path cache() const { return daemon_cache(home()); }
  fs::path install_dir(std::string_view instance = "local") const {
    return shared("data") / "installs/fenwoldd" / instance;
  }
  fs::path state_dir(std::string_view instance = "local") const {
    return shared("data") / "state/fenwoldd" / instance;
  }
  fs::path logs_dir(std::string_view instance = "local") const {
    return shared("logs") / "fenwoldd" / instance;
  }
  fs::path run_dir(std::string_view instance = "local") const {
    return shared("run") / "fenwoldd" / instance;
  }
  fs::path secrets_dir(std::string_view instance = "local") const {
    return shared("secrets") / "fenwoldd" / instance;
  }
  std::vector<fs::path> instance_folders(std::string_view instance) const {
    return {install_dir(instance), state_dir(instance), logs_dir(instance), run_dir(instance),
            secrets_dir(instance)};
  }
  fs::path pid_file() const { return run_dir() / "runtime.pid"; }
  fs::path instance_lock() const { return install_dir().string() + ".lock"; }
  // What lies beside the install folder, it included, in name order.
  std::vector<fs::path> beside_install() const {
    std::vector<fs::path> found{fs::directory_iterator(install_dir().parent_path()), {}};
    std::sort(found.begin(), found.end());
    return found;
  }
  fs::path token_file() const { return secrets_dir() / "bridge-bearer-token.txt"; }
  fs::path settings_file() const { return state_dir() / "config.toml"; }

  // The only archive of the cache: `entries`, under the name the resolver
  // gives.
  void cache_archive(const std::vector<ArchiveEntry>& entries) const {
    fs::remove_all(cache());
    fs::create_directories(cache());
    ASSERT_TRUE(fenwold_runtime_manager::testing::write_tar_gz(cache() / daemon_archive_name, entries));
  }

  // The daemon double as "bin/fenwoldd"; packed once for all tests, since
  // the program is large.
  void cache_daemon_archive() const {
    static const bool packed = [] {
      std::atexit([] { fs::remove(packed_daemon_archive()); });
      return fenwold_runtime_manager::testing::write_tar_gz(
          packed_daemon_archive(),
          {{"bin", AE_IFDIR},
           {"bin/fenwoldd", AE_IFREG, read_text(FENWOLD_TEST_DAEMON_PROGRAM), "", "", 0755}});
    }();
    ASSERT_TRUE(packed);
    fs::remove_all(cache());
    fs::create_directories(cache());
    fs::copy_file(packed_daemon_archive(), cache() / daemon_archive_name);
  }

  // Every run logs at trace level into a folder of HOME, so that a token
  // written to a log would be found there.
  RunResult run_checked(std::vector<std::string> arguments, int exit_code,
                        std::vector<process::EnvironmentVariable> environment = {}) {
    environment.push_back({"FENWOLD_LOG_DIR", (home() / "client-logs").string()});
    environment.push_back({"FENWOLD_LOG_FILTER", "trace"});
    RunResult result = run(arguments, std::move(environment));
    EXPECT_EQ(result.exit_code, exit_code)
        << arguments.at(1) << "\n" << result.standard_output << result.standard_error;
    if (!token_.empty()) {
      EXPECT_FALSE(contains(result.standard_output + result.standard_error, token_));
    }
    return result;
  }

  json::Value json_of(std::vector<std::string> arguments, int exit_code,
                      std::vector<process::EnvironmentVariable> environment = {}) {
    arguments.insert(arguments.begin(), "--json");
    const RunResult result =
        run_checked(std::move(arguments), exit_code, std::move(environment));
    auto value = json::parse(result.standard_output);
    EXPECT_TRUE(value.has_value()) << result.standard_output << result.standard_error;
    return value.value_or(json::Value());
  }

  void install() {
    const json::Value installed = json_of({"runtime", "install", "fenwoldd"}, 0);
    EXPECT_EQ(text_at(installed, "state"), "configured");
    token_ = read_text(token_file());
  }

  void set_port(std::uint16_t port, std::string_view instance = "local") {
    const json::Value set =
        json_of({"runtime", "config", "set", "fenwoldd", "config.rpc.addr",
                 "127.0.0.1:" + std::to_string(port), "--instance", std::string(instance)},
                0);
    EXPECT_EQ(text_at(set, "state"), "configured");
  }

  // Runs `runtime start` (or restart) and remembers the pid it wrote.
  pid_t start(std::string_view action = "start",
              std::vector<process::EnvironmentVariable> environment = {},
              std::string_view instance = "local") {
    const RunResult started = run_checked(
        {"runtime", std::string(action), "fenwoldd", "--instance", std::string(instance)}, 0,
        std::move(environment));
    const pid_t pid = static_cast<pid_t>(
        std::stol("0" + read_text(run_dir(instance) / "runtime.pid")));
    EXPECT_GT(pid, 0) << started.standard_output;
    started_.push_back(pid);
    return pid;
  }

  // `rpc status` against the endpoint the registry records for the
  // instance, with the token read from the file the record names; the
  // endpoint must be the one on `port`.
  RunResult rpc_status_of_the_registered_instance(std::uint16_t port) {
    const json::Value status = json_of({"runtime", "status", "fenwoldd"}, 0);
    const json::Value* record = status.find("instance_record");
    EXPECT_NE(record, nullptr);
    const json::Value none;
    const std::string endpoint = text_at(record != nullptr ? *record : none, "health_endpoint");
    EXPECT_EQ(endpoint, "http://127.0.0.1:" + std::to_string(port));
    const std::string token =
        read_text(text_at(record != nullptr ? *record : none, "secret_material_ref"));
    EXPECT_EQ(token, token_);
    return run_checked({"rpc", "status"}, 0,
                       {{"FENWOLD_RPC_URL", endpoint}, {"FENWOLD_RPC_BEARER_TOKEN", token}});
  }

  std::string token_;
  std::vector<pid_t> started_;
};

TEST_F(RuntimeTest, InstallStartInspectReconfigureRestartStopAndUninstall) {
  cache_daemon_archive();
  install();
  EXPECT_EQ(token_.size(), 48u);
  EXPECT_EQ(token_.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(permissions_of(token_file()), 0600);
  EXPECT_EQ(permissions_of(settings_file()), 0600);
  EXPECT_TRUE(contains(read_text(settings_file()), "bearer_token = \"" + token_ + "\""));

  const std::uint16_t first_port = free_port();
  set_port(first_port);
  EXPECT_EQ(permissions_of(settings_file()), 0600);
  const pid_t first = start();
  ASSERT_TRUE(listening_within(first_port, 10s)) << read_text(logs_dir() / "stderr.log");
  EXPECT_TRUE(contains(rpc_status_of_the_registered_instance(first_port).standard_output,
                       "rpc · ready"));
  // The write plane resolves to the managed instance through the registry
  // and the token file, and shows neither the token nor its absence.
  const json::Value shown = json_of({"config", "show"}, 0);
  const json::Value* write_plane = shown.find("write_plane");
  ASSERT_NE(write_plane, nullptr);
  EXPECT_EQ(text_at(*write_plane, "state"), "configured");
  EXPECT_EQ(text_at(*write_plane, "provenance"), "managed_default");
  EXPECT_TRUE(contains(text_at(*write_plane, "detail"),
                       "http://127.0.0.1:" + std::to_string(first_port)));

  const json::Value status = json_of({"runtime", "status", "fenwoldd"}, 0);
  EXPECT_EQ(text_at(status, "health_state"), "running");
  EXPECT_EQ(text_at(status, "health_source"), "process_probe");
  const json::Value* record = status.find("instance_record");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(text_at(*record, "secret_material_ref"), token_file().string());
  EXPECT_EQ(text_at(*record, "installed_version"), "0.3.1");
  EXPECT_EQ(text_at(*record, "health_endpoint"), "http://127.0.0.1:" + std::to_string(first_port));
  EXPECT_EQ(text_at(*record, "binary_path"), (install_dir() / "bin/fenwoldd").string());

  const RunResult human_status = run_checked({"runtime", "status", "fenwoldd"}, 0);
  EXPECT_TRUE(contains(human_status.standard_output, "runtime · fenwoldd · status\n\n"));
  EXPECT_TRUE(contains(human_status.standard_output, "  health state                 running\n"));
  EXPECT_FALSE(contains(human_status.standard_output, "source:"));

  const json::Value logs = json_of({"runtime", "logs", "fenwoldd"}, 0);
  EXPECT_EQ(text_at(logs, "state"), "ready");
  EXPECT_EQ(*logs.find("stdout_log_present")->if_bool(), true);
  EXPECT_EQ(text_at(logs, "stdout_log_path"), (logs_dir() / "stdout.log").string());
  const json::Value config = json_of({"runtime", "config", "show", "fenwoldd"}, 0);
  EXPECT_EQ(text_at(config, "config_path"), settings_file().string());
  EXPECT_EQ(*config.find("config_present")->if_bool(), true);
  EXPECT_EQ(run_checked({"runtime", "logs", "fenwoldd"}, 0).standard_output,
            "runtime · fenwoldd · logs\n\n"
            "runtime logs\n"
            "  runtime          fenwoldd\n"
            "  instance         local\n"
            "  instance source  bootstrap_default\n"
            "  group            active_managed_target\n"
            "  state            ready\n"
            "  stdout present   yes\n"
            "  stderr present   yes\n"
            "  stdout log       " + (logs_dir() / "stdout.log").string() + "\n"
            "  stderr log       " + (logs_dir() / "stderr.log").string() + "\n\n"
            "detail: runtime logs report the managed stdout/stderr locations for the active "
            "managed instance\n");
  EXPECT_EQ(run_checked({"runtime", "config", "show", "fenwoldd"}, 0).standard_output,
            "runtime · fenwoldd · config\n\n"
            "runtime config\n"
            "  runtime                    fenwoldd\n"
            "  instance                   local\n"
            "  instance source            bootstrap_default\n"
            "  group                      active_managed_target\n"
            "  state                      ready\n"
            "  config present             yes\n"
            "  config format              toml\n"
            "  config path                " + settings_file().string() + "\n"
            "  requires bootstrap secret  yes\n"
            "  requires config bootstrap  yes\n"
            "  requires signer provider   no\n\n"
            "detail: runtime config show reports the managed config location without mutating "
            "bindings\n");

  const RunResult again = run_checked({"runtime", "start", "fenwoldd"}, 0);
  EXPECT_TRUE(contains(again.standard_output, "is already running from"));
  EXPECT_EQ(std::stol(read_text(pid_file())), first);

  // A second install replaces the files under the running daemon, which
  // keeps running and is still the instance's process for the restart.
  install();
  EXPECT_TRUE(alive(first));
  const std::uint16_t second_port = free_port();
  set_port(second_port);
  const pid_t second = start("restart");
  EXPECT_NE(second, first);
  EXPECT_FALSE(alive(first));
  ASSERT_TRUE(listening_within(second_port, 10s)) << read_text(logs_dir() / "stderr.log");
  EXPECT_FALSE(accepts_connections(first_port));
  EXPECT_TRUE(contains(rpc_status_of_the_registered_instance(second_port).standard_output,
                       "rpc · ready"));

  const json::Value stopped = json_of({"runtime", "stop", "fenwoldd"}, 0);
  EXPECT_EQ(text_at(stopped, "detail"), "stopped managed fenwoldd instance `local`");
  EXPECT_FALSE(alive(second));
  EXPECT_FALSE(fs::exists(pid_file()));
  const json::Value already = json_of({"runtime", "stop", "fenwoldd"}, 0);
  EXPECT_EQ(text_at(already, "detail"), "managed fenwoldd instance `local` was already stopped");
  EXPECT_FALSE(text_at(*json_of({"runtime", "status", "fenwoldd"}, 0).find("instance_record"),
                       "last_stopped_at")
                   .empty());

  // After every run above, logs included, the token is in its two files
  // and nowhere else.
  std::vector<fs::path> holders{settings_file(), token_file()};
  std::sort(holders.begin(), holders.end());
  EXPECT_EQ(files_holding(home(), token_), holders);

  // A second instance of the daemon outlives the uninstall of the first.
  EXPECT_EQ(text_at(json_of({"runtime", "install", "fenwoldd", "--instance", "other"}, 0), "state"),
            "configured");
  const RunResult uninstalled = run_checked({"runtime", "uninstall", "fenwoldd"}, 0);
  EXPECT_TRUE(contains(uninstalled.standard_output, "runtime · fenwoldd · uninstall\n"));
  EXPECT_TRUE(contains(uninstalled.standard_output,
                       "detail: uninstalled managed fenwoldd instance `local` and removed " +
                           install_dir().parent_path().string() + "\n"));
  for (const fs::path& folder : instance_folders("local")) {
    EXPECT_FALSE(fs::exists(folder)) << folder;
  }
  for (const fs::path& folder : instance_folders("other")) {
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
  }
  EXPECT_TRUE(fs::is_regular_file(install_dir("other") / "bin/fenwoldd"));
  const json::Value other =
      json_of({"runtime", "status", "fenwoldd", "--instance", "other"}, 0);
  EXPECT_EQ(text_at(other, "state"), "configured");
  EXPECT_NE(other.find("instance_record"), nullptr);
  EXPECT_TRUE(fs::exists(cache() / daemon_archive_name));
  EXPECT_TRUE(fs::exists(shared("config") / "instances.toml"));
  const json::Value gone = json_of({"runtime", "status", "fenwoldd"}, 0);
  EXPECT_EQ(text_at(gone, "state"), "not_installed");
  EXPECT_EQ(gone.find("instance_record"), nullptr);
}

TEST_F(RuntimeTest, ADaemonThatIgnoresTerminateIsKilled) {
  cache_daemon_archive();
  install();
  const std::uint16_t port = free_port();
  set_port(port);
  const pid_t pid = start("start", {{"FENWOLD_TEST_DAEMON_IGNORE_TERM", "1"}});
  ASSERT_TRUE(listening_within(port, 10s));
  const json::Value stopped = json_of({"runtime", "stop", "fenwoldd"}, 0);
  EXPECT_EQ(text_at(stopped, "state"), "stopped");
  EXPECT_FALSE(alive(pid));
}

// No pid file content makes stop, start or status signal a process that
// is not the instance's own daemon.
TEST_F(RuntimeTest, PidFilesNeverSignalAnotherProcess) {
  cache_daemon_archive();
  install();
  const int null_device = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  auto held = process::start_detached({.program = "/bin/sleep", .arguments = {"300"}},
                                      null_device, null_device);
  ::close(null_device);
  ASSERT_TRUE(held.has_value() && held->release().has_value());
  const pid_t bystander = held->pid();
  struct Case {
    std::string contents;
    int stop_exit;
  };
  const Case cases[] = {{"0", 0},          {"4294967295", 0}, {"2147483648", 0},
                        {std::to_string(bystander), 0},     {std::to_string(::getpid()), 0},
                        {"-1", 1},         {"garbage", 1}};
  for (const Case& row : cases) {
    fs::create_directories(run_dir());
    std::ofstream(pid_file()) << row.contents;
    EXPECT_EQ(text_at(json_of({"runtime", "status", "fenwoldd"}, 0), "health_state"), "stopped")
        << row.contents;
    const RunResult stopped = run_checked({"runtime", "stop", "fenwoldd"}, row.stop_exit);
    if (row.stop_exit == 1) {
      EXPECT_TRUE(contains(stopped.standard_error, "parse pid file")) << stopped.standard_error;
    } else {
      EXPECT_TRUE(contains(stopped.standard_output, "was already stopped")) << row.contents;
    }
    EXPECT_TRUE(alive(bystander)) << row.contents;
  }
  // A pid file naming a live process that is not the daemon does not pass
  // for a running instance: start runs the daemon anew.
  const std::uint16_t port = free_port();
  set_port(port);
  std::ofstream(pid_file()) << bystander;
  const RunResult started = run_checked({"runtime", "start", "fenwoldd"}, 0);
  EXPECT_TRUE(
      contains(started.standard_output, "detail: started managed fenwoldd instance `local`"))
      << started.standard_output;
  const pid_t daemon = static_cast<pid_t>(std::stol("0" + read_text(pid_file())));
  started_.push_back(daemon);
  EXPECT_NE(daemon, bystander);
  EXPECT_TRUE(listening_within(port, 10s));
  // Uninstalling a running daemon stops it first.
  run_checked({"runtime", "uninstall", "fenwoldd"}, 0);
  EXPECT_FALSE(alive(daemon));
  EXPECT_FALSE(fs::exists(install_dir()));
  EXPECT_TRUE(alive(bystander));
  ::kill(bystander, SIGKILL);
  ::waitpid(bystander, nullptr, 0);
}

// A daemon shipped as a script runs under its interpreter's name; the
// start time kept beside the pid file still tells it is the instance's.
TEST_F(RuntimeTest, AScriptDaemonIsSeenRunningAndStoppedWithTerminate) {
  cache_archive({{"fenwoldd", AE_IFREG,
                  "#!/bin/sh\ntrap 'echo terminated; exit 0' TERM\n"
                  "while :; do sleep 0.05; done\n",
                  "", "", 0755}});
  install();
  const pid_t pid = start();
  EXPECT_EQ(text_at(json_of({"runtime", "status", "fenwoldd"}, 0), "health_state"), "running");
  const json::Value again = json_of({"runtime", "start", "fenwoldd"}, 0);
  EXPECT_TRUE(contains(text_at(again, "detail"), "is already running from"))
      << text_at(again, "detail");
  EXPECT_EQ(std::stol(read_text(pid_file())), pid);
  const json::Value stopped = json_of({"runtime", "stop", "fenwoldd"}, 0);
  EXPECT_EQ(text_at(stopped, "detail"), "stopped managed fenwoldd instance `local`");
  EXPECT_FALSE(alive(pid));
  EXPECT_EQ(read_text(logs_dir() / "stdout.log"), "terminated\n");
}

// A pid file naming another instance's daemon (one whose install folder
// name begins with this one's), beside no start time or a start time that
// differs from the daemon's, is stale: the daemon is not stopped.
TEST_F(RuntimeTest, APidFileNamingAnotherInstancesDaemonIsStale) {
  cache_daemon_archive();
  install();
  const std::string neighbour = "local-neighbour";
  run_checked({"runtime", "install", "fenwoldd", "--instance", neighbour}, 0);
  const std::uint16_t port = free_port();
  set_port(port, neighbour);
  const pid_t daemon = start("start", {}, neighbour);
  ASSERT_TRUE(listening_within(port, 10s));
  for (const char* start_time : {"", "1"}) {
    SCOPED_TRACE(start_time);
    std::ofstream(pid_file()) << daemon;
    fs::remove(run_dir() / "runtime.start-time");
    if (*start_time != '\0') std::ofstream(run_dir() / "runtime.start-time") << start_time;
    EXPECT_EQ(text_at(json_of({"runtime", "status", "fenwoldd"}, 0), "health_state"), "stopped");
    EXPECT_EQ(text_at(json_of({"runtime", "stop", "fenwoldd"}, 0), "detail"),
              "managed fenwoldd instance `local` was already stopped");
    EXPECT_FALSE(fs::exists(pid_file()));
    EXPECT_TRUE(alive(daemon));
  }
  EXPECT_EQ(text_at(json_of({"runtime", "status", "fenwoldd", "--instance", neighbour}, 0),
                    "health_state"),
            "running");
  run_checked({"runtime", "stop", "fenwoldd", "--instance", neighbour}, 0);
  EXPECT_FALSE(alive(daemon));
}

TEST_F(RuntimeTest, HostileArchivesLeaveTheWorkingInstallation) {
  cache_daemon_archive();
  install();
  const fs::path binary = install_dir() / "bin/fenwoldd";
  const std::string installed = read_text(binary);
  const fs::path outside = home().parent_path() / "outside";
  const std::string daemon = "#!/bin/sh\n";
  const std::vector<std::vector<ArchiveEntry>> hostile{
      {{"fenwoldd", AE_IFREG, daemon, "", "", 0755},
       {"../../../../../../../../outside", AE_IFREG, "x"}},
      {{"fenwoldd", AE_IFREG, daemon, "", "", 0755}, {outside.string(), AE_IFREG, "x"}},
      {{"link", AE_IFLNK, "", outside.string()}, {"fenwoldd", AE_IFREG, daemon, "", "", 0755}},
      {{"up", AE_IFLNK, "", "../../.."}, {"fenwoldd", AE_IFREG, daemon, "", "", 0755}},
      {{"fenwoldd", AE_IFREG, daemon, "", "", 0755}, {"copy", AE_IFREG, "", "", "fenwoldd"}},
      {{"device", AE_IFCHR}, {"fenwoldd", AE_IFREG, daemon, "", "", 0755}},
      {{"pipe", AE_IFIFO}, {"fenwoldd", AE_IFREG, daemon, "", "", 0755}},
      {{"readme", AE_IFREG, "no binary here"}},
  };
  for (std::size_t index = 0; index < hostile.size(); ++index) {
    cache_archive(hostile[index]);
    const RunResult refused = run_checked({"runtime", "install", "fenwoldd"}, 1);
    EXPECT_EQ(refused.standard_output, "") << index;
    EXPECT_FALSE(fs::exists(outside)) << index;
    EXPECT_EQ(read_text(binary), installed) << index;
  }

  std::string noise;
  for (std::uint32_t state = 1; noise.size() < 256 * 1024;) {
    state = state * 1103515245u + 12345u;
    noise.push_back(static_cast<char>(state >> 24));
  }
  cache_archive({{"fenwoldd", AE_IFREG, daemon, "", "", 0755}, {"noise", AE_IFREG, noise}});
  const std::string whole = read_text(cache() / daemon_archive_name);
  std::ofstream(cache() / daemon_archive_name, std::ios::binary | std::ios::trunc)
      << whole.substr(0, whole.size() / 2);
  const RunResult truncated = run_checked({"runtime", "install", "fenwoldd"}, 1);
  EXPECT_TRUE(contains(truncated.standard_error, "unpack archive")) << truncated.standard_error;
  EXPECT_EQ(read_text(binary), installed);
  EXPECT_EQ(beside_install(), std::vector<fs::path>({install_dir(), instance_lock()}));

  const std::uint16_t port = free_port();
  set_port(port);
  start();
  EXPECT_TRUE(listening_within(port, 10s));
  run_checked({"runtime", "stop", "fenwoldd"}, 0);
}

// A disk that fills up while the binary is unpacked fails the install;
// the installation and the registry stay as they were.
TEST_F(RuntimeTest, AnInstallLargerThanTheFreeSpaceChangesNothing) {
  const SmallTmpfs small(install_dir().parent_path().parent_path(), "1m");
  if (!small.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string daemon = "#!/bin/sh\n";
  cache_archive({{"fenwoldd", AE_IFREG, daemon, "", "", 0755}});
  install();
  const fs::path registry = shared("config") / "instances.toml";
  const std::string registered = read_text(registry);

  cache_archive({{"fenwoldd", AE_IFREG, std::string(2 << 20, 'z'), "", "", 0755}});
  const RunResult full = run_checked({"runtime", "install", "fenwoldd"}, 1);
  EXPECT_EQ(full.standard_output, "");
  EXPECT_EQ(full.standard_error.rfind("runtime manager error: unpack archive " +
                                          (cache() / daemon_archive_name).string() + ": ",
                                      0),
            0u)
      << full.standard_error;
  EXPECT_EQ(read_text(install_dir() / "fenwoldd"), daemon);
  EXPECT_EQ(read_text(registry), registered);
  EXPECT_EQ(beside_install(), std::vector<fs::path>({install_dir(), instance_lock()}));
}

// HOME, or any folder above the install folder, may be a symlink; an
// archive that leads out through a link of its own is still refused.
TEST_F(RuntimeTest, AnInstallUnderALinkedHomeWorks) {
  const std::string daemon = "#!/bin/sh\n";
  cache_archive({{"fenwoldd", AE_IFREG, daemon, "", "", 0755}});
  const fs::path linked = home().parent_path() / "linked-home";
  fs::create_directory_symlink(home(), linked);
  const std::vector<process::EnvironmentVariable> under_link{{"HOME", linked.string()}};
  const RunResult installed =
      run_checked({"--json", "runtime", "install", "fenwoldd"}, 0, under_link);
  EXPECT_TRUE(contains(installed.standard_output, "\"state\": \"configured\""));
  EXPECT_EQ(read_text(install_dir() / "fenwoldd"), daemon);

  cache_archive({{"up", AE_IFLNK, "", "../../.."}, {"up/escaped", AE_IFREG, "x"},
                 {"fenwoldd", AE_IFREG, "#!/bin/sh\nexit 1\n", "", "", 0755}});
  run_checked({"runtime", "install", "fenwoldd"}, 1, under_link);
  EXPECT_EQ(read_text(install_dir() / "fenwoldd"), daemon);
  EXPECT_FALSE(fs::exists(install_dir().parent_path().parent_path() / "escaped"));
}

// Commands on one instance run one after the other: eight installs at
// once all succeed and leave one whole installation and one registry
// record; of four starts at once one starts the daemon.
TEST_F(RuntimeTest, CommandsOnOneInstanceRunOneAtATime) {
  const std::string daemon = "#!/bin/sh\ntrap 'exit 0' TERM\nwhile :; do sleep 0.05; done\n";
  cache_archive({{"fenwoldd", AE_IFREG, daemon, "", "", 0755}});
  const auto at_once = [&](const std::vector<std::string>& arguments, int count) {
    std::vector<RunResult> results(static_cast<std::size_t>(count));
    std::vector<std::thread> runs;
    for (RunResult& result : results) {
      runs.emplace_back([&] { result = run(arguments); });
    }
    for (std::thread& running : runs) running.join();
    return results;
  };
  for (const RunResult& installed : at_once({"runtime", "install", "fenwoldd"}, 8)) {
    EXPECT_EQ(installed.exit_code, 0) << installed.standard_error;
  }
  EXPECT_EQ(read_text(install_dir() / "fenwoldd"), daemon);
  EXPECT_EQ(beside_install(), std::vector<fs::path>({install_dir(), instance_lock()}));
  const std::string registry = read_text(shared("config") / "instances.toml");
  EXPECT_EQ(registry.find("instance_id = \"local\""),
            registry.rfind("instance_id = \"local\""));
  EXPECT_NE(registry.find("instance_id = \"local\""), std::string::npos) << registry;

  int started = 0;
  int already = 0;
  for (const RunResult& start : at_once({"runtime", "start", "fenwoldd"}, 4)) {
    EXPECT_EQ(start.exit_code, 0) << start.standard_error;
    started += contains(start.standard_output, "detail: started managed") ? 1 : 0;
    already += contains(start.standard_output, "is already running from") ? 1 : 0;
  }
  EXPECT_EQ(started, 1);
  EXPECT_EQ(already, 3);
  const pid_t pid = static_cast<pid_t>(std::stol("0" + read_text(pid_file())));
  started_.push_back(pid);
  run_checked({"runtime", "stop", "fenwoldd"}, 0);
  EXPECT_FALSE(alive(pid));
}

// A daemon shipped as a wrapper script that runs the real daemon without
// exec: stop signals the group the script leads, so both end, and the
// next start runs one daemon, not a second beside a leftover.
TEST_F(RuntimeTest, AWrapperScriptDaemonIsStoppedWithTheDaemonItRuns) {
  cache_archive({{"bin", AE_IFDIR},
                 {"bin/fenwoldd", AE_IFREG,
                  "#!/bin/sh\n\"$(dirname \"$0\")/real-fenwoldd\" \"$@\"\n", "", "", 0755},
                 {"bin/real-fenwoldd", AE_IFREG, read_text(FENWOLD_TEST_DAEMON_PROGRAM), "", "",
                  0755}});
  install();
  const std::uint16_t port = free_port();
  set_port(port);
  for (int round = 0; round < 2; ++round) {
    const pid_t wrapper = start();
    ASSERT_TRUE(listening_within(port, 10s)) << read_text(logs_dir() / "stderr.log");
    EXPECT_EQ(text_at(json_of({"runtime", "stop", "fenwoldd"}, 0), "detail"),
              "stopped managed fenwoldd instance `local`");
    EXPECT_FALSE(alive(wrapper));
    EXPECT_FALSE(accepts_connections(port));
  }
}

// A disk that is full when the start time and pid file are written fails
// the start, and the daemon never runs: nothing is left that the instance
// does not know.
TEST_F(RuntimeTest, AFullDiskAtThePidFileLeavesNoProcess) {
  const std::string daemon = "#!/bin/sh\ntouch \"$HOME/ran\"\nexec sleep 300\n";
  cache_archive({{"fenwoldd", AE_IFREG, daemon, "", "", 0755}});
  install();
  fs::create_directories(run_dir());
  {
    const SmallTmpfs small(run_dir(), "8k");
    if (!small.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    std::ofstream fill(run_dir() / "fill", std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), block.size()) && fill.flush()) {
    }
    const RunResult full = run_checked({"runtime", "start", "fenwoldd"}, 1);
    EXPECT_TRUE(full.standard_error.starts_with("runtime manager error: write pid file " +
                                                run_dir().string()))
        << full.standard_error;
    EXPECT_TRUE(contains(full.standard_error, "No space left on device")) << full.standard_error;
    EXPECT_EQ(text_at(json_of({"runtime", "status", "fenwoldd"}, 0), "health_state"), "stopped");
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(fs::exists(home() / "ran"));
  // With room again, the next start runs the daemon.
  start();
  EXPECT_EQ(text_at(json_of({"runtime", "status", "fenwoldd"}, 0), "health_state"), "running");
  run_checked({"runtime", "stop", "fenwoldd"}, 0);
}

// A token file that disagrees with the settings, as a kill between their
// two writes leaves it, is an incomplete install: start and the write-plane
// resolution say so and what mends it, and nothing is started.
TEST_F(RuntimeTest, ATokenFileThatDisagreesWithTheSettingsIsAnIncompleteInstall) {
  cache_daemon_archive();
  install();
  const std::string incomplete =
      "managed fenwoldd instance `local` has an incomplete install: its bearer token file and "
      "settings file disagree; run `fenwold runtime install fenwoldd --instance local` to mend it";
  const std::string other_token(48, 'a');
  std::ofstream(token_file(), std::ios::trunc) << other_token;
  const json::Value shown = json_of({"config", "show"}, 0);
  const json::Value* write_plane = shown.find("write_plane");
  ASSERT_NE(write_plane, nullptr);
  EXPECT_EQ(text_at(*write_plane, "state"), "unconfigured");
  EXPECT_EQ(text_at(*write_plane, "detail"), incomplete);
  fs::remove(token_file());
  for (const char* action : {"start", "restart"}) {
    const json::Value refused = json_of({"runtime", action, "fenwoldd"}, 3);
    EXPECT_EQ(text_at(refused, "state"), "not_installed") << action;
    EXPECT_EQ(text_at(refused, "detail"), incomplete) << action;
    EXPECT_FALSE(fs::exists(pid_file())) << action;
  }

  install();
  const std::uint16_t port = free_port();
  set_port(port);
  start();
  ASSERT_TRUE(listening_within(port, 10s));
  EXPECT_TRUE(
      contains(rpc_status_of_the_registered_instance(port).standard_output, "rpc · ready"));
  run_checked({"runtime", "stop", "fenwoldd"}, 0);
}

// An install removes the staging folders an earlier killed install left
// beside the install folder, so an instance whose folder would read as one
// is refused before anything is written.
TEST_F(RuntimeTest, AnInstanceIdThatNamesAStagingFolderIsRefused) {
  cache_daemon_archive();
  for (const std::string id : {"local.unpack-ABCDEF", "local.previous-xyz123", "a.unpack-"}) {
    const RunResult refused = run_checked({"runtime", "install", "fenwoldd", "--instance", id}, 1);
    EXPECT_EQ(refused.standard_error,
              "runtime manager error: instance id `" + id +
                  "` may not hold `.unpack-` or `.previous-`, which name an install's staging "
                  "folders\n");
    for (const fs::path& folder : instance_folders(id)) {
      EXPECT_FALSE(fs::exists(folder)) << folder;
    }
  }
}

// Whether the daemon runs, and the signals that stop it, are asked of the
// system itself: with no command to be found on PATH, status still sees
// the daemon and stop still ends it.
TEST_F(RuntimeTest, StatusAndStopNeedNoCommandOnThePath) {
  cache_archive({{"fenwoldd", AE_IFREG, "#!/bin/sh\nexec /bin/sleep 300\n", "", "", 0755}});
  install();
  for (const std::string path : {"/nonexistent", ""}) {
    SCOPED_TRACE("PATH=" + path);
    const std::vector<process::EnvironmentVariable> no_commands{{"PATH", path}};
    const pid_t pid = start("start", no_commands);
    const json::Value status = json_of({"runtime", "status", "fenwoldd"}, 0, no_commands);
    EXPECT_EQ(text_at(status, "health_state"), "running");
    EXPECT_EQ(text_at(status, "health_source"), "process_probe");
    EXPECT_TRUE(contains(
        run_checked({"runtime", "start", "fenwoldd"}, 0, no_commands).standard_output,
        "is already running from"));
    EXPECT_EQ(text_at(json_of({"runtime", "stop", "fenwoldd"}, 0, no_commands), "detail"),
              "stopped managed fenwoldd instance `local`");
    EXPECT_FALSE(alive(pid));
    EXPECT_FALSE(fs::exists(pid_file()));
  }
}

// A damaged settings or token file, whatever the damage, stops the start
// before the daemon would read it, naming the file, its cause and the
// mend; `runtime config show` shows it as damaged with the same words.
TEST_F(RuntimeTest, ADamagedDaemonFileStopsTheStartAndShowsAsDamaged) {
  cache_archive({{"fenwoldd", AE_IFREG, "#!/bin/sh\nexec /bin/sleep 300\n", "", "", 0755}});
  install();
  const std::string settings = read_text(settings_file());
  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string text = settings;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const auto write = [](const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  };
  std::string random_bytes(4096, '\0');
  std::mt19937 generator(46);
  for (char& byte : random_bytes) byte = static_cast<char>(generator());
  const std::string deeply_nested =
      "[metadata]\nname = " + std::string(100'000, '[') + std::string(100'000, ']') + "\n";
  const bool root = ::geteuid() == 0;
  using Damage = std::function<void(const fs::path&)>;
  const Damage folder = [](const fs::path& path) { fs::create_directory(path); };
  const Damage link_loop = [](const fs::path& path) {
    fs::create_symlink(path.filename().string() + ".other", path);
    fs::create_symlink(path.filename(), path.string() + ".other");
  };
  const Damage dangling_link = [](const fs::path& path) {
    fs::create_symlink(path.filename().string() + ".other", path);
  };
  const Damage fifo = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
  // A scratch node of the null device, in this test's own folder.
  const Damage device = [](const fs::path& path) {
    ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
  };
  const auto sized = [&](std::uintmax_t size) {
    return Damage([&write, size](const fs::path& path) {
      write(path, "");
      fs::resize_file(path, size);
    });
  };
  const auto holding = [&](std::string text) {
    return Damage([&write, text](const fs::path& path) { write(path, text); });
  };
  const struct {
    const char* name;
    fs::path file;
    Damage damage;
    std::string cause;  // empty: the reader's words, whatever they are
    bool needs_root = false;
  } cases[] = {
      {"empty settings", settings_file(), holding(""), "missing field `metadata`"},
      {"truncated settings", settings_file(), holding(settings.substr(0, settings.size() / 2)), ""},
      {"settings of random bytes", settings_file(), holding(random_bytes), ""},
      {"settings that are not UTF-8", settings_file(),
       holding(replaced("name = \"fenwoldd\"", "name = \"fen\xff" "woldd\"")), ""},
      {"settings that are a folder", settings_file(), folder, "Is a directory"},
      {"settings in a link loop", settings_file(), link_loop, "Too many levels of symbolic links"},
      {"settings behind a dangling link", settings_file(), dangling_link,
       "symbolic link to a missing file"},
      {"settings that are a FIFO", settings_file(), fifo, "not a regular file"},
      {"settings that are a device", settings_file(), device, "not a regular file", true},
      {"settings of 1 GiB", settings_file(), sized(std::uintmax_t{1} << 30),
       "file is larger than 16 MiB"},
      {"settings of 17 MB", settings_file(), sized(17'000'000), "file is larger than 16 MiB"},
      {"deeply nested settings", settings_file(), holding(deeply_nested),
       "recursion limit exceeded"},
      {"settings of wrong types", settings_file(),
       holding(replaced("addr = \"127.0.0.1:7070\"", "addr = 7070")), "invalid type"},
      {"a token file that is a folder", token_file(), folder, "Is a directory"},
      {"a token file in a link loop", token_file(), link_loop,
       "Too many levels of symbolic links"},
      {"a token file behind a dangling link", token_file(), dangling_link,
       "symbolic link to a missing file"},
      {"a token file that is a FIFO", token_file(), fifo, "not a regular file"},
      {"a token file that is a device", token_file(), device, "not a regular file", true},
      {"a token file of 1 GiB", token_file(), sized(std::uintmax_t{1} << 30),
       "file is larger than 16 MiB"},
  };
  const std::string mend =
      "; remove it and run `fenwold runtime install fenwoldd --instance local` to write it anew";
  for (const auto& row : cases) {
    if (row.needs_root && !root) continue;
    SCOPED_TRACE(row.name);
    const std::string file_kind =
        row.file == settings_file() ? "settings file" : "bearer token file";
    for (const fs::path& path : {settings_file(), token_file()}) {
      fs::remove_all(path);
      fs::remove_all(path.string() + ".other");
    }
    write(settings_file(), settings);
    write(token_file(), token_);
    fs::remove(row.file);
    row.damage(row.file);
    for (const char* action : {"start", "restart"}) {
      const json::Value refused = json_of({"runtime", action, "fenwoldd"}, 3);
      const std::string detail = text_at(refused, "detail");
      EXPECT_TRUE(detail.starts_with("managed fenwoldd instance `local` has a damaged " +
                                     file_kind + " " + row.file.string() + ": "))
          << detail;
      EXPECT_TRUE(detail.ends_with(mend)) << detail;
      EXPECT_TRUE(contains(detail, row.cause)) << detail;
      EXPECT_FALSE(fs::exists(pid_file()));
      const json::Value shown = json_of({"runtime", "config", "show", "fenwoldd"}, 3);
      EXPECT_EQ(text_at(shown, "state"), "damaged");
      EXPECT_EQ(text_at(shown, "detail"), detail);
    }
  }
  // The files written anew, the daemon starts.
  for (const fs::path& path : {settings_file(), token_file()}) fs::remove_all(path);
  install();
  EXPECT_EQ(text_at(json_of({"runtime", "config", "show", "fenwoldd"}, 0), "state"), "ready");
  start();
  run_checked({"runtime", "stop", "fenwoldd"}, 0);
}

// Config sets of different keys at once run one after the other: none
// loses an update, and the settings, the token file, "instance.toml" and
// the registry agree afterwards.
TEST_F(RuntimeTest, ConcurrentConfigSetsOfDifferentKeysLoseNoUpdate) {
  cache_archive({{"fenwoldd", AE_IFREG, "#!/bin/sh\n", "", "", 0755}});
  install();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const std::string n = std::to_string(round);
    const std::string port = std::to_string(7100 + round);
    const std::string token = std::string(47, 'c') + n;
    const std::vector<std::pair<std::string, std::string>> sets{
        {"metadata.name", "daemon-" + n},
        {"config.logs_dir", (home() / ("logs-" + n)).string()},
        {"config.rpc.addr", "127.0.0.1:" + port},
        {"config.bridge.state_path", (home() / ("jobs-" + n + ".json")).string()},
        {"config.bridge.bearer_token", token}};
    std::vector<RunResult> results(sets.size());
    std::vector<std::thread> runs;
    for (std::size_t at = 0; at < sets.size(); ++at) {
      runs.emplace_back([&, at] {
        results[at] =
            run({"runtime", "config", "set", "fenwoldd", sets[at].first, sets[at].second});
      });
    }
    for (std::thread& running : runs) running.join();
    for (const RunResult& result : results) {
      EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    }
    const std::string written = read_text(settings_file());
    for (const auto& [key, value] : sets) {
      const std::string leaf = key.substr(key.rfind('.') + 1);
      EXPECT_TRUE(contains(written, leaf + " = \"" + value + "\"")) << key << "\n" << written;
    }
    EXPECT_EQ(read_text(token_file()), token);
    const std::string endpoint = "health_endpoint = \"http://127.0.0.1:" + port + "\"";
    EXPECT_TRUE(contains(read_text(state_dir() / "instance.toml"), endpoint));
    EXPECT_TRUE(contains(read_text(shared("config") / "instances.toml"), endpoint));
  }
}

// A HOME whose path is not UTF-8 cannot be written into the settings and
// the registry: the install refuses before its first write and leaves
// nothing behind, not even its lock file.
TEST_F(RuntimeTest, AnInstallThatCannotRecordItsPathsWritesNothing) {
  const fs::path odd_home = home().parent_path() / "home-\xff";
  const fs::path archive = daemon_cache(odd_home) / daemon_archive_name;
  fs::create_directories(archive.parent_path());
  ASSERT_TRUE(fenwold_runtime_manager::testing::write_tar_gz(
      archive, {{"fenwoldd", AE_IFREG, "#!/bin/sh\n", "", "", 0755}}));
  const auto everything = [&] {
    std::vector<fs::path> found{fs::recursive_directory_iterator(odd_home), {}};
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<fs::path> before = everything();
  const std::vector<process::EnvironmentVariable> odd{{"HOME", odd_home.string()}};
  const RunResult refused = run_checked({"runtime", "install", "fenwoldd"}, 2, odd);
  EXPECT_TRUE(refused.standard_error.starts_with("serialize managed fenwoldd config "))
      << refused.standard_error;
  EXPECT_EQ(everything(), before);
}

TEST_F(RuntimeTest, RefusalsAndErrorsExitByTheirKind) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string state;
  };
  const Case cases[] = {
      {{"runtime", "start", "fenwoldd"}, 3, "not_installed"},
      {{"runtime", "stop", "fenwoldd"}, 3, "not_installed"},
      {{"runtime", "restart", "fenwoldd"}, 3, "not_installed"},
      {{"runtime", "uninstall", "fenwoldd"}, 3, "not_installed"},
      {{"runtime", "config", "set", "fenwoldd", "metadata.name", "x"}, 3, "not_installed"},
      {{"runtime", "start", "sirl"}, 5, "unsupported"},
      {{"runtime", "install", "pemb"}, 5, "unsupported"},
      {{"runtime", "config", "set", "ulvo", "metadata.name", "x"}, 5, "unsupported"},
      {{"runtime", "logs", "sirl"}, 5, "unsupported"},
      {{"runtime", "config", "show", "ulvo"}, 5, "unsupported"},
      {{"runtime", "stop", "pemb"}, 5, "unsupported"},
      {{"runtime", "restart", "ulvo"}, 5, "unsupported"},
      {{"runtime", "uninstall", "sirl"}, 5, "unsupported"},
      {{"runtime", "start", "nothing"}, 3, "unknown_runtime"},
      {{"runtime", "status", "nothing"}, 3, "unknown_runtime"},
      {{"runtime", "logs", "nothing"}, 3, "unknown_runtime"},
      {{"runtime", "config", "show", "nothing"}, 3, "unknown_runtime"},
      {{"runtime", "config", "set", "nothing", "metadata.name", "x"}, 3, "unknown_runtime"},
      {{"runtime", "status", "sirl"}, 0, "defined_not_active"},
      {{"runtime", "status", "fenwoldd"}, 0, "not_installed"},
      {{"runtime", "logs", "fenwoldd"}, 0, "ready"},
      {{"runtime", "config", "show", "fenwoldd"}, 0, "not_installed"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(text_at(json_of(row.arguments, row.exit_code), "state"), row.state)
        << row.arguments.at(1) << " " << row.arguments.at(2);
  }
  const RunResult restart = run_checked({"--json", "runtime", "restart", "fenwoldd"}, 3);
  EXPECT_TRUE(contains(restart.standard_output, "\"action\": \"stop\""));

  const RunResult no_cache = run_checked({"runtime", "install", "fenwoldd"}, 2);
  EXPECT_EQ(no_cache.standard_error, "no cached fenwoldd artifact found under " +
                                         cache().string() +
                                         " for target aarch64-apple-darwin.tar.gz\n");
  const RunResult bad_instance =
      run_checked({"runtime", "uninstall", "fenwoldd", "--instance", ".."}, 1);
  EXPECT_EQ(bad_instance.standard_output, "");
  const RunResult ndjson = run_checked({"--ndjson", "runtime", "status", "fenwoldd"}, 2);
  EXPECT_EQ(ndjson.standard_error, "`runtime status` does not support --ndjson\n");
  EXPECT_EQ(run_checked({"--ndjson", "runtime", "start", "fenwoldd"}, 2).standard_error,
            "`runtime start` does not support --ndjson\n");
  // Quiet output has no one-line form of its own: it is the whole text.
  EXPECT_EQ(run_checked({"--quiet", "runtime", "status", "fenwoldd"}, 0).standard_output,
            run_checked({"runtime", "status", "fenwoldd"}, 0).standard_output);

  cache_daemon_archive();
  install();
  const std::string secret = "0123456789secret-token-value";
  const RunResult refused = run_checked(
      {"runtime", "config", "set", "sirl", "config.bridge.bearer_token", secret}, 5);
  EXPECT_FALSE(contains(refused.standard_output, secret));
  const RunResult key =
      run_checked({"runtime", "config", "set", "fenwoldd", "Metadata.Name", "x"}, 2);
  EXPECT_TRUE(
      contains(key.standard_error, "unsupported managed fenwoldd config key `Metadata.Name`"));
  const RunResult set = run_checked(
      {"runtime", "config", "set", "fenwoldd", "config.bridge.bearer_token", secret}, 0);
  EXPECT_FALSE(contains(set.standard_output, secret));
  EXPECT_TRUE(contains(set.standard_output, "runtime · fenwoldd · config set\n"));
  EXPECT_EQ(read_text(token_file()), secret);
  EXPECT_EQ(permissions_of(token_file()), 0600);
  EXPECT_FALSE(contains(run_checked({"--json", "runtime", "status", "fenwoldd"}, 0).standard_output,
                        secret));
  // Given on the command line, the token still reaches no log.
  std::vector<fs::path> holders{settings_file(), token_file()};
  std::sort(holders.begin(), holders.end());
  EXPECT_EQ(files_holding(home(), secret), holders);
}

// A state file that is a link to a FIFO or a device is refused where it
// would be written, and what the link leads to stays what it was. The
// nodes are scratch ones in the test's folder, never the system's own.
TEST_F(RuntimeTest, AStateFileLinkedToASpecialFileIsNeverReplaced) {
  struct Write {
    fs::path file;
    std::vector<std::string> command;
  };
  cache_daemon_archive();
  install();
  const Write writes[] = {
      {state_dir() / "instance.toml", {"runtime", "install", "fenwoldd"}},
      {state_dir() / "instance.toml",
       {"runtime", "config", "set", "fenwoldd", "metadata.name", "x"}},
      {run_dir() / "runtime.start-time", {"runtime", "start", "fenwoldd"}},
  };
  const std::pair<const char*, mode_t> kinds[] = {{"fifo", S_IFIFO}, {"device", S_IFCHR}};
  for (const auto& [name, kind] : kinds) {
    const fs::path special = work() / name;
    if (::mknod(special.c_str(), kind | 0600, kind == S_IFCHR ? makedev(1, 3) : 0) != 0) {
      ASSERT_EQ(errno, EPERM);
      GTEST_SKIP() << "only root makes device nodes (the FIFO was checked)";
    }
    for (const Write& write : writes) {
      SCOPED_TRACE(std::string(name) + " at " + write.file.filename().string() + " by " +
                   write.command.at(1));
      const fs::path kept = write.file.string() + ".kept";
      const bool existed = fs::exists(write.file);
      if (existed) fs::rename(write.file, kept);
      fs::create_symlink(special, write.file);
      const RunResult refused = run_checked(write.command, 1);
      EXPECT_TRUE(contains(refused.standard_error, write.file.string() + ": not a regular file"))
          << refused.standard_error;
      struct stat status {};
      ASSERT_EQ(::lstat(special.c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & S_IFMT, kind);
      EXPECT_TRUE(fs::is_symlink(write.file));
      EXPECT_FALSE(fs::exists(pid_file()));
      fs::remove(write.file);
      if (existed) fs::rename(kept, write.file);
      // A refused config set leaves its unfinished mark; repeating it is
      // the mend, so the next row's start is refused for its own file.
      if (write.command.at(1) == "config") run_checked(write.command, 0);
    }
  }
}

// Under a umask that would open everything to everyone, nothing the write
// commands create may be changed by another user, and the secrets and
// their folders stay the owner's alone.
TEST_F(RuntimeTest, UnderAnOpenUmaskNothingCreatedIsOpenToOthers) {
  cache_daemon_archive();
  // What the test itself made for the install is not under test.
  for (fs::path folder = cache(); folder != home(); folder = folder.parent_path()) {
    fs::permissions(folder, fs::perms(0755));
  }
  fs::permissions(cache() / daemon_archive_name, fs::perms(0644));
  const std::vector<process::EnvironmentVariable> file_vault = {
      {"FENWOLD_ACCOUNT_HOST_VAULT_AVAILABLE", "0"}};
  const mode_t previous = ::umask(0);
  for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
           {"account", "create"},
           {"local", "init"},
           {"farm", "init"},
           {"farm", "set", "city", "Hill"},
           {"listing", "new"},
           {"listing", "new", "--output", "drafts/listing.toml"},
           {"runtime", "install", "fenwoldd"},
           {"runtime", "config", "set", "fenwoldd", "config.rpc.addr",
            "127.0.0.1:" + std::to_string(free_port())},
       }) {
    run_checked(command, 0, file_vault);
  }
  start("start", file_vault);
  run_checked({"local", "backup", "--output", "saved/backup.json"}, 0, file_vault);
  run_checked({"runtime", "stop", "fenwoldd"}, 0, file_vault);
  ::umask(previous);

  std::size_t secrets = 0;
  for (const fs::path& top : {home(), work()}) {
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
      if (entry.is_symlink()) continue;
      const mode_t mode = permissions_of(entry.path());
      EXPECT_EQ(mode & 022, 0u) << entry.path() << " " << std::oct << mode;
      if (contains(entry.path().string(), "/secrets/") || entry.path().filename() == "secrets") {
        ++secrets;
        EXPECT_EQ(mode, entry.is_directory() ? 0700u : 0600u) << entry.path();
      }
    }
  }
  EXPECT_GT(secrets, 0u);
  EXPECT_TRUE(fs::exists(work() / "saved/backup.json"));
  EXPECT_TRUE(fs::exists(work() / "drafts/listing.toml"));
}

}  // namespace
}  // namespace fenwold::e2e
