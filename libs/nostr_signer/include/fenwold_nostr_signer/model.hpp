#pragma once

#include <string>

namespace fenwold_nostr_signer::model {

// A text identifier of the signer model; its text form is the wrapped text.
template <class Tag>
class SignerModelId {
 public:
  SignerModelId() = default;
  explicit SignerModelId(std::string text) : text_(std::move(text)) {}

  const std::string& as_str() const { return text_; }

  friend bool operator==(const SignerModelId&, const SignerModelId&) = default;

 private:
  std::string text_;
};

struct ConnectionIdTag {};
struct RequestIdTag {};
struct WorkflowIdTag {};

// A signer session's connection; any text is accepted.
using FenwoldNostrSignerConnectionId = SignerModelId<ConnectionIdTag>;
using FenwoldNostrSignerRequestId = SignerModelId<RequestIdTag>;
using FenwoldNostrSignerWorkflowId = SignerModelId<WorkflowIdTag>;

}  // namespace fenwold_nostr_signer::model
