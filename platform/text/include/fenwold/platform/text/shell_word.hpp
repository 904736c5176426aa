#pragma once

#include <string>
#include <string_view>

namespace fenwold::platform::text {

// `value` as one word of a POSIX shell command line, for a line the user
// may paste: unchanged when it is not empty and holds only ASCII letters,
// digits and `-_./:@%+=,`, otherwise in single quotes with each `'` written
// `'\''`, so no character of it can end the word, start another command or
// expand. Control, bidirectional and invisible characters inside the quotes
// are then escaped as escape_control_characters does, line feeds included,
// so the line shows what it holds and stays one line.
std::string shell_word(std::string_view value);

}  // namespace fenwold::platform::text
