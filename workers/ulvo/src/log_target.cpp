/*
 * Passes each message to fenwold_log at the level its function is named for, under one shared
 * target, so callers need not repeat it.
 */
#include "ulvo/log_target.hpp"

#include <fenwold_log/logging.hpp>

namespace ulvo::log {

void debug(std::string_view message) {
  fenwold_log::emit(fenwold_log::Level::Debug, target, message);
}
void info(std::string_view message) {
  fenwold_log::emit(fenwold_log::Level::Info, target, message);
}
void warn(std::string_view message) {
  fenwold_log::emit(fenwold_log::Level::Warn, target, message);
}
void error(std::string_view message) {
  fenwold_log::emit(fenwold_log::Level::Error, target, message);
}

}  // namespace ulvo::log
