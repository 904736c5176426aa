#pragma once

#include <expected>
#include <string>
#include <string_view>

// Where the SDK's local environment puts the relay and the daemon when
// nothing names them explicitly: its defaults, or the environment's
// overrides of them.
namespace fenwold::services::workflow {

// The first relay URL ("ws://127.0.0.1:8080" by default). An empty relay
// list fails with `empty_list_message`, which each caller words itself; an
// SDK error fails with "resolve canonical localhost relay url: {}".
std::expected<std::string, std::string> canonical_local_relay_url(
    std::string_view empty_list_message);

// The daemon endpoint ("http://127.0.0.1:7070" by default). An SDK error
// fails with "resolve canonical localhost fenwoldd endpoint: {}".
std::expected<std::string, std::string> canonical_local_fenwoldd_url();

}  // namespace fenwold::services::workflow
