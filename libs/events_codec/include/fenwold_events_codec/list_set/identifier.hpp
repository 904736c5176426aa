#pragma once

#include <string_view>

namespace fenwold_events_codec::list_set {

// The identifier rule of list sets. An identifier that does not begin with
// "farm:", "coop:" or "resource:" (exact bytes) is valid. One that does must
// continue with a d tag, ":" and a rest that is not blank after trimming
// white space; the rest may hold further ":".
bool list_set_base64_id_is_valid(std::string_view identifier);

}  // namespace fenwold_events_codec::list_set
