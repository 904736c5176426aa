/*
 * Answers configuration lookups from a map and from values held in the object. The path resolver
 * takes its home from the same map, so a HOME given to the constructor shows up both as a variable
 * and in the resolved paths. Variables and directory are set at construction, while the terminal
 * flags and the clock are public so that a test can change them afterwards.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "config/environment.hpp"
#include "fenwold/platform/clock/clock.hpp"

namespace fenwold::config::testing {

// An environment made of a few variables, a current directory and a path
// resolver over HOME, so a configuration resolves without touching this
// process.
class FakeEnvironment final : public Environment {
 public:
  using Variables = std::map<std::string, std::string, std::less<>>;

  explicit FakeEnvironment(Variables variables = {},
                           std::filesystem::path current_dir = "/nonexistent/work")
      : variables_(std::move(variables)), current_dir_(std::move(current_dir)) {}

  std::optional<std::string> var(std::string_view name) const override {
    // The map's transparent std::less<> lets find take the string_view without building a string.
    // A variable set to empty text comes back as an empty string, not as nullopt.
    auto found = variables_.find(name);
    if (found == variables_.end()) {
      return std::nullopt;
    }
    return found->second;
  }

  std::expected<std::filesystem::path, error::RuntimeError> current_dir() const override {
    return current_dir_;
  }

  fenwold_runtime_paths::FenwoldPathResolver path_resolver() const override {
    fenwold_runtime_paths::FenwoldHostEnvironment host;
    // Without HOME in the map, `host.home` keeps its default value.
    if (auto home = var("HOME")) {
      host.home = *home;
    }
    // The platform is fixed to Linux, so the paths do not depend on the system that runs the
    // tests.
    return {host, fenwold_runtime_paths::FenwoldHostPlatform::Linux};
  }

  bool stdin_is_tty() const override { return stdin_tty; }
  bool stdout_is_tty() const override { return stdout_tty; }
  const platform::clock::Clock& clock() const override { return set_clock; }

  bool stdin_tty = false;
  bool stdout_tty = false;
  // Starts at the system time read once, when the object is made. clock() hands out a reference to
  // this member, so the environment must outlive whoever keeps it.
  platform::clock::SetClock set_clock{platform::clock::SystemClock().now()};

 private:
  Variables variables_;
  std::filesystem::path current_dir_;
};

}  // namespace fenwold::config::testing
