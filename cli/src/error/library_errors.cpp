/*
 * Converts errors of three libraries into the run's top-level error, keeping just their message
 * text. The full error types are included here because the header only forward-declares them.
 */
#include "error/library_errors.hpp"

#include "fenwold/platform/fs/fs_error.hpp"
#include "fenwold_nostr_accounts/error.hpp"
#include "fenwold_runtime_manager/error.hpp"

namespace fenwold::error {

// The Io kind supplies the "failed to write output: " prefix and exit code 1.
RuntimeError io_error(const platform::fs::FsError& error) {
  return RuntimeError::wrap(RuntimeError::Kind::Io, error.message());
}

RuntimeError manager_error(
    const fenwold_runtime_manager::error::FenwoldRuntimeManagerError& error) {
  return RuntimeError::wrap(RuntimeError::Kind::RuntimeManager, error.message());
}

RuntimeError accounts_error(const fenwold_nostr_accounts::error::FenwoldNostrAccountsError& error) {
  return RuntimeError::wrap(RuntimeError::Kind::Accounts, error.message());
}

}  // namespace fenwold::error
