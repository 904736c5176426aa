#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fenwold::platform::fs::testing {

// Watches a folder, and the folders created under it, and looks at the
// mode of every entry as soon as it appears, is renamed in or changes
// attributes. Entries that vanish before they are looked at are skipped,
// so the watch can miss a moment but never reports a mode nobody set.
class ModeWatch {
 public:
  explicit ModeWatch(const std::filesystem::path& folder)
      : inotify_(::inotify_init1(IN_CLOEXEC)),
        stop_(::eventfd(0, EFD_CLOEXEC)) {
    add_folder(folder);
    thread_ = std::thread([this] { run(); });
  }

  ModeWatch(const ModeWatch&) = delete;
  ModeWatch& operator=(const ModeWatch&) = delete;

  ~ModeWatch() {
    stop();
    ::close(inotify_);
    ::close(stop_);
  }

  // Stops watching after the events already queued have been looked at.
  void stop() {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
      thread_.join();
    }
  }

  // Every regular file seen with the widest permission bits it showed.
  std::map<std::string, mode_t> file_modes() const {
    const std::lock_guard lock(mutex_);
    return file_modes_;
  }

  // Every folder seen with its permission bits.
  std::map<std::string, mode_t> folder_modes() const {
    const std::lock_guard lock(mutex_);
    return folder_modes_;
  }

 private:
  void add_folder(const std::filesystem::path& folder) {
    const int watch = ::inotify_add_watch(
        inotify_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB);
    if (watch >= 0) {
      folders_[watch] = folder;
    }
  }

  void look_at(const std::filesystem::path& entry) {
    struct stat status {};
    if (::lstat(entry.c_str(), &status) != 0) {
      return;
    }
    const mode_t permissions = status.st_mode & 07777;
    if (S_ISDIR(status.st_mode)) {
      {
        const std::lock_guard lock(mutex_);
        folder_modes_[entry.string()] = permissions;
      }
      add_folder(entry);
      // Entries made before the watch was in place are looked at now.
      std::error_code ignored;
      for (const auto& inner :
           std::filesystem::directory_iterator(entry, ignored)) {
        look_at(inner.path());
      }
    } else if (S_ISREG(status.st_mode)) {
      const std::lock_guard lock(mutex_);
      mode_t& widest = file_modes_[entry.string()];
      widest |= permissions;
    }
  }

  void drain() {
    alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
    const ssize_t length = ::read(inotify_, buffer.data(), buffer.size());
    for (ssize_t offset = 0; offset < length;) {
      const auto* event =
          reinterpret_cast<const inotify_event*>(buffer.data() + offset);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const auto folder = folders_.find(event->wd);
      if (folder != folders_.end() && event->len > 0) {
        look_at(folder->second / event->name);
      }
    }
  }

  void run() {
    std::array<pollfd, 2> descriptors{
        {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}}};
    for (;;) {
      if (::poll(descriptors.data(), descriptors.size(), -1) < 0) {
        if (errno == EINTR) {
          continue;
        }
        return;
      }
      if (descriptors[0].revents & POLLIN) {
        drain();
        continue;
      }
      if (descriptors[1].revents & POLLIN) {
        return;
      }
    }
  }

  int inotify_;
  int stop_;
  std::map<int, std::filesystem::path> folders_;  // watch descriptor → folder
  mutable std::mutex mutex_;
  std::map<std::string, mode_t> file_modes_;
  std::map<std::string, mode_t> folder_modes_;
  std::thread thread_;
};

}  // namespace fenwold::platform::fs::testing
