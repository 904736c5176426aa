/*
 * Tests whether text has the form of an account id: exactly 64 characters, each 0-9 or a-f.
 */
#include "fenwold_nostr_accounts/model.hpp"

#include <algorithm>

namespace fenwold_nostr_accounts::model {

bool is_account_id_text(std::string_view text) {
  return text.size() == 64 && std::ranges::all_of(text, [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace fenwold_nostr_accounts::model
