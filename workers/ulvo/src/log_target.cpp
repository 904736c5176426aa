#include "ulvo/log_target.hpp"

#include <fenwold_log/logging.hpp>

namespace ulvo::log {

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
