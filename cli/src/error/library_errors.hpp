#pragma once

#include "error/runtime_error.hpp"

namespace fenwold::platform::fs {
class FsError;
}  // namespace fenwold::platform::fs

namespace fenwold_runtime_manager::error {
class FenwoldRuntimeManagerError;
}  // namespace fenwold_runtime_manager::error

namespace fenwold_nostr_accounts::error {
class FenwoldNostrAccountsError;
}  // namespace fenwold_nostr_accounts::error

namespace fenwold::error {

// A library's error as the top-level error of the run, under the prefix of
// its kind; each library error has this one conversion.

// "failed to write output: {cause}".
RuntimeError io_error(const platform::fs::FsError& error);
// "runtime manager error: {cause}".
RuntimeError manager_error(const fenwold_runtime_manager::error::FenwoldRuntimeManagerError& error);
// "accounts error: {cause}".
RuntimeError accounts_error(const fenwold_nostr_accounts::error::FenwoldNostrAccountsError& error);

}  // namespace fenwold::error
