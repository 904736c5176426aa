#pragma once

#include <expected>
#include <string>
#include <utility>

namespace fenwold::platform::openssl {

// Why the system's OpenSSL could not be opened; the text names the library
// ("could not load libssl.so.3: …", "libssl.so.3 lacks SSL_new").
class LibraryUnavailable {
 public:
  explicit LibraryUnavailable(std::string text) : text_(std::move(text)) {}

  const std::string& message() const { return text_; }

 private:
  std::string text_;
};

// The program's OpenSSL calls are served by the system's shared libcrypto
// and libssl, opened the first time one of their functions is called and
// kept for the life of the process: most commands use neither, and loading
// them at start would cost every command their relocations. A call made
// while a library cannot be opened answers with OpenSSL's failure value
// (zero or null), so a caller asks first, to report why.

// Opens libcrypto.so.3 once for the whole process; later calls return the
// first answer.
std::expected<void, LibraryUnavailable> open_crypto();

// Opens libssl.so.3, and libcrypto.so.3 beneath it, in the same way.
std::expected<void, LibraryUnavailable> open_ssl();

}  // namespace fenwold::platform::openssl
