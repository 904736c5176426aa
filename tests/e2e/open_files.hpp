#pragma once

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace fenwold::e2e {

// A process other than this one that has `path` open, if any.
inline std::optional<pid_t> opener_of(const std::filesystem::path& path) {
  const std::string self = std::to_string(::getpid());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    const bool numeric = std::all_of(pid.begin(), pid.end(), [](unsigned char character) {
      return std::isdigit(character) != 0;
    });
    if (pid == self || !numeric) continue;
    std::error_code unreadable;
    for (const auto& fd : std::filesystem::directory_iterator(entry.path() / "fd", unreadable)) {
      std::error_code gone;
      if (std::filesystem::read_symlink(fd.path(), gone) == path) return std::stoi(pid);
    }
  }
  return std::nullopt;
}

// Whether a process other than this one has `path` open.
inline bool opened_elsewhere(const std::filesystem::path& path) {
  return opener_of(path).has_value();
}

// Waits, for at most 30 s, until another process has `path` open; whether
// one did.
inline bool wait_until_opened_elsewhere(const std::filesystem::path& path) {
  for (int attempt = 0; attempt < 3000; ++attempt) {
    if (opened_elsewhere(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace fenwold::e2e
