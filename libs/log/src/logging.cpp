/*
 * Keeps one logger for the whole process and sends each admitted record to a daily file, standard
 * output, both or neither. `init_logging` builds the loggers and the filter first and fills the
 * shared State last; `emit` then checks the filter, escapes the text and writes the same line and
 * time to both. The public functions that touch State hold its mutex, so records from several
 * threads are written one at a time. `shutdown_logging` flushes and drops the loggers, after which
 * `write` finds null pointers and does nothing.
 */
#include "fenwold_log/logging.hpp"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <mutex>
#include <system_error>

#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/control_escape.hpp"
#include "fenwold_log/filter.hpp"
#include "utc_daily_file_sink.hpp"
#include "utc_timestamp_flag.hpp"

namespace fenwold_log {
namespace {

using error::Error;

// `%*` is the record's UTC time (UtcTimestampFlag).
constexpr const char* line_pattern = "%* %^%l%$ %v";

// The process-wide logger. Written by init_logging on the main thread
// before any other thread runs and by shutdown_logging at exit.
struct State {
  // Not recursive: a function holding it must not call `enabled` or `emit`.
  std::mutex mutex;
  // Stays true after shutdown, so logging cannot be started a second time.
  bool started = false;
  Filter filter;
  const fenwold::platform::clock::Clock* clock = nullptr;  // the time of each record
  std::shared_ptr<spdlog::logger> file;    // the day's file, written in place
  std::shared_ptr<spdlog::logger> output;  // standard output, written in place
};

State& state() {
  static State instance;
  return instance;
}

spdlog::level::level_enum to_spdlog(Level level) {
  constexpr spdlog::level::level_enum levels[] = {spdlog::level::trace, spdlog::level::debug,
                                                  spdlog::level::info, spdlog::level::warn,
                                                  spdlog::level::err};
  return levels[static_cast<std::size_t>(level)];
}

std::unique_ptr<spdlog::formatter> line_formatter() {
  spdlog::pattern_formatter::custom_flags flags;
  // Binds the `*` in `line_pattern`; it has to be in the map before the constructor compiles the
  // pattern.
  flags['*'] = std::make_unique<UtcTimestampFlag>();
  return std::make_unique<spdlog::pattern_formatter>(
      line_pattern, spdlog::pattern_time_type::utc, spdlog::details::os::default_eol,
      std::move(flags));
}

std::expected<std::shared_ptr<spdlog::logger>, Error> file_logger(
    const std::filesystem::path& directory, const std::string& file_name,
    std::chrono::system_clock::time_point now) {
  if (auto created = fenwold::platform::fs::create_directories(
          directory, fenwold::platform::fs::directory_mode);
      !created) {
    return std::unexpected(Error(Error::Kind::CreateDirectory, created.error().message()));
  }
  // Opening the file now lets a failure reach the caller of `init_logging` instead of showing at
  // the first record.
  auto sink = UtcDailyFileSink::open(directory, file_name, now);
  if (!sink) {
    return std::unexpected(
        Error(Error::Kind::Writer, "failed to create initial log file: " + sink.error()));
  }
  // Written in place under the sink's lock: a short-lived command pays for
  // no queue or thread, and a record is never dropped.
  auto logger = std::make_shared<spdlog::logger>("fenwold", std::move(*sink));
  logger->set_formatter(line_formatter());
  // The Filter has already decided; spdlog's default of info would drop admitted debug and trace
  // records.
  logger->set_level(spdlog::level::trace);
  return logger;
}

std::shared_ptr<spdlog::logger> output_logger(bool colored) {
  // With `always`, colour codes are written even when standard output is a pipe or a file.
  auto sink = std::make_shared<spdlog::sinks::ansicolor_stdout_sink_mt>(
      colored ? spdlog::color_mode::always : spdlog::color_mode::never);
  auto logger = std::make_shared<spdlog::logger>("fenwold.stdout", std::move(sink));
  logger->set_formatter(line_formatter());
  logger->set_level(spdlog::level::trace);
  return logger;
}

std::expected<void, Error> install(const std::shared_ptr<spdlog::logger>& logger) {
  // spdlog throws when a logger of the same name is already registered.
  try {
    spdlog::register_logger(logger);
  } catch (const spdlog::spdlog_ex& refused) {
    return std::unexpected(Error(Error::Kind::TryInit, refused.what()));
  }
  return {};
}

void write(const std::shared_ptr<spdlog::logger>& logger,
           std::chrono::system_clock::time_point time, Level level, std::string_view line) {
  if (logger) {
    logger->log(time, spdlog::source_loc{}, to_spdlog(level),
                spdlog::string_view_t(line.data(), line.size()));
  }
}

}  // namespace

// `floor` rounds down, so a time before 1970 also gets the day it falls in. The zero padding lets
// the names sort by date.
std::string daily_file_name(std::string_view file_name,
                            std::chrono::system_clock::time_point at) {
  // From the clock alone, not gmtime, which reads the local time zone first.
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(at)};
  return fmt::format("{}.{:04}-{:02}-{:02}", file_name, static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

std::optional<std::filesystem::path> LoggingOptions::resolved_current_log_file_path(
    std::chrono::system_clock::time_point now) const {
  if (!directory) {
    return std::nullopt;
  }
  return *directory / daily_file_name(file_name, now);
}

std::expected<void, Error> init_logging(const LoggingOptions& options,
                                        const fenwold::platform::clock::Clock& clock) {
  State& current = state();
  std::unique_lock lock(current.mutex);
  if (current.started) {
    return {};
  }
  std::shared_ptr<spdlog::logger> file;
  if (options.directory) {
    auto made = file_logger(*options.directory, options.file_name, clock.now());
    FENWOLD_TRY(made);
    file = std::move(*made);
  }
  Filter filter = Filter::parse(options.filter);
  // Bad directives are only reported, and on standard error since no logger is in place yet; the
  // rest of the filter still applies.
  for (const std::string& ignored : filter.ignored()) {
    const std::string shown = fenwold::platform::text::escape_control_characters(
        ignored, fenwold::platform::text::LineFeeds::Escape);
    std::fprintf(stderr, "ignoring `%s`: invalid filter directive\n", shown.c_str());
  }
  std::shared_ptr<spdlog::logger> output;
  if (options.stdout_enabled) {
    output = output_logger(options.stdout_colored);
  }
  for (const auto* logger : {&file, &output}) {
    if (*logger) {
      if (auto installed = install(*logger); !installed) {
        // Unregisters a file logger that went in before the output logger was refused; its name
        // would otherwise block a later attempt. This empties spdlog's whole registry.
        spdlog::drop_all();
        return installed;
      }
    }
  }
  // State changes only after the steps that can return an error, so a refused call leaves
  // `started` false and may be repeated.
  current.filter = std::move(filter);
  current.clock = &clock;
  current.file = std::move(file);
  current.output = std::move(output);
  current.started = true;
  // State was constructed before this registration, so at exit the handler runs before State is
  // destroyed.
  std::atexit(shutdown_logging);
  // `emit` below takes the same mutex and would deadlock.
  lock.unlock();

  const auto log_file = options.resolved_current_log_file_path(clock.now());
  emit(Level::Info, "fenwold_log::init",
       fmt::format("logging initialized (file: {}, stdout: {})",
                   log_file ? log_file->string() : "<disabled>", options.stdout_enabled));
  return {};
}

bool enabled(Level level, std::string_view target) {
  State& current = state();
  std::lock_guard lock(current.mutex);
  return current.started && current.filter.enabled(level, target);
}

void emit(Level level, std::string_view target, std::string_view message) {
  State& current = state();
  std::lock_guard lock(current.mutex);
  if (!current.started || !current.filter.enabled(level, target)) {
    return;
  }
  // Records quote outside text (relay events, daemon replies, file names):
  // escaped, one record stays one line and cannot drive a terminal.
  const std::string line = fenwold::platform::text::escape_control_characters(
      fmt::format("{}: {}", target, message), fenwold::platform::text::LineFeeds::Escape);
  // Read once, so both destinations show the same time.
  const auto time = current.clock->now();
  write(current.file, time, level, line);
  write(current.output, time, level, line);
}

void shutdown_logging() {
  State& current = state();
  std::lock_guard lock(current.mutex);
  if (current.file) {
    current.file->flush();
  }
  if (current.output) {
    current.output->flush();
  }
  // With State's references gone, `spdlog::shutdown` releases the registry's, and the sink closes
  // its file when the last one goes.
  current.file.reset();
  current.output.reset();
  spdlog::shutdown();
}

}  // namespace fenwold_log
