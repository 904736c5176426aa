#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fenwold::error {

// The top-level error of a run. `Message` carries configuration, usage,
// gate and refusal texts and exits with 2; every other kind wraps the
// display text of a component's error under its own prefix and exits
// with 1.
class RuntimeError {
 public:
  enum class Kind {
    Message,
    Logging,
    Accounts,
    ReplicaSql,
    ReplicaSync,
    Json,
    Io,
    RuntimeManager,
    RuntimeDistribution,
    NotImplemented,  // the command's family is not part of this build
  };

  static RuntimeError message(std::string text) { return {Kind::Message, std::move(text)}; }
  // A component's error under `kind`'s prefix; `cause` is that error's own
  // display text.
  static RuntimeError wrap(Kind kind, std::string cause) { return {kind, std::move(cause)}; }
  // `subject` names what is missing, such as "`market search`".
  static RuntimeError not_implemented(std::string subject) {
    return {Kind::NotImplemented, std::move(subject)};
  }

  Kind kind() const { return kind_; }

  // The same error, its text followed by `note`: what the caller knows the
  // failure left behind, such as work that was done before it.
  RuntimeError with_note(std::string_view note) const {
    return {kind_, text_ + std::string(note)};
  }

  // The display text: the message alone, "failed to initialize logging: ",
  // "accounts error: ", "replica sql error: ", "replica sync error: ",
  // "failed to serialize json output: ", "failed to write output: ",
  // "runtime manager error: " or "runtime distribution error: " followed by
  // the cause, or "{subject} is not implemented yet".
  std::string message() const;

  // 2 for `Message`, 1 for every other kind.
  std::uint8_t exit_code() const;

 private:
  RuntimeError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_{};
  std::string text_{};  // the message, the cause or the subject
};

}  // namespace fenwold::error
