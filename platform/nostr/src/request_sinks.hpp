#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <boost/asio/any_io_executor.hpp>

#include "fenwold/platform/nostr/event.hpp"
#include "wake_signal.hpp"

namespace fenwold::platform::nostr {

// Where the relays of one fetch put their answers; slot i belongs to the
// i-th relay asked.
class FetchSink {
 public:
  FetchSink(boost::asio::any_io_executor executor, std::size_t relay_count)
      : wake(executor), slots_(relay_count) {}

  // Keeps an event the first time its id is seen.
  void add(Event event) {
    if (seen_.insert(event.id).second) {
      events_.push_back(std::move(event));
    }
  }
  // The relay in `slot` has answered completely (no failure) or failed.
  void finish(std::size_t slot, std::optional<std::string> failure) {
    if (!slots_[slot].finished) {
      slots_[slot] = {true, std::move(failure)};
      wake.notify();
    }
  }

  bool all_finished() const {
    for (const Slot& slot : slots_) {
      if (!slot.finished) {
        return false;
      }
    }
    return true;
  }
  bool finished(std::size_t slot) const { return slots_[slot].finished; }
  const std::optional<std::string>& failure(std::size_t slot) const {
    return slots_[slot].failure;
  }
  std::vector<Event>& events() { return events_; }

  WakeSignal wake;

 private:
  struct Slot {
    bool finished = false;
    std::optional<std::string> failure;
  };
  std::vector<Slot> slots_;
  std::set<EventId> seen_;
  std::vector<Event> events_;
};

// Where the relays of one send put their OK answers.
class SendSink {
 public:
  struct Answer {
    bool accepted = false;
    std::string message;  // the relay's, or why no answer came
  };

  SendSink(boost::asio::any_io_executor executor, std::size_t relay_count)
      : wake(executor), answers_(relay_count) {}

  void answer(std::size_t slot, Answer answer) {
    if (!answers_[slot]) {
      answers_[slot] = std::move(answer);
      wake.notify();
    }
  }

  bool all_answered() const {
    for (const auto& answer : answers_) {
      if (!answer) {
        return false;
      }
    }
    return true;
  }
  const std::optional<Answer>& answer(std::size_t slot) const {
    return answers_[slot];
  }

  WakeSignal wake;

 private:
  std::vector<std::optional<Answer>> answers_;
};

}  // namespace fenwold::platform::nostr
