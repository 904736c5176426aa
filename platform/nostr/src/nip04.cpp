/*
 * Encrypts and decrypts NIP-04 direct messages. Both directions derive the same AES key from one
 * side's secret and the other side's public key, then run one shared cipher routine. The payload
 * is the base64 ciphertext, the separator and the base64 initialisation vector. NIP-04 carries no
 * authentication code, so decryption notices a wrong key or damage only through the padding and
 * the UTF-8 check.
 */
#include "fenwold/platform/nostr/nip04.hpp"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <secp256k1.h>
#include <secp256k1_ecdh.h>

#include "base64.hpp"
#include "fenwold/platform/openssl/openssl_library.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/secret/secret_bytes.hpp"
#include "fenwold/platform/secret/secure_random.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "secp256k1_context.hpp"

namespace fenwold::platform::nostr {
namespace {

constexpr std::string_view iv_separator = "?iv=";
constexpr std::size_t iv_size = 16;
constexpr std::size_t aes_block_size = 16;

struct MessageRow {
  Nip04Error::Kind kind;
  std::string_view text;
};

// A kind needs a row here to have any text, since message() returns an empty string for a kind it
// cannot find.
constexpr std::array<MessageRow, 7> messages{{
    {Nip04Error::Kind::InvalidPublicKey, "public key is not a point of secp256k1"},
    {Nip04Error::Kind::MalformedPayload, "payload is not `<base64>?iv=<base64>`"},
    {Nip04Error::Kind::InvalidIv, "initialisation vector is not 16 bytes"},
    {Nip04Error::Kind::DecryptionFailed, "wrong key or corrupted ciphertext"},
    {Nip04Error::Kind::NotUtf8, "decrypted text is not valid UTF-8"},
    {Nip04Error::Kind::RandomUnavailable, "secure random source is unavailable"},
    {Nip04Error::Kind::CipherFailed, "AES-256-CBC is unavailable"},
}};

// NIP-04 keys AES with the bare x coordinate of the shared point, unhashed.
int copy_x_coordinate(unsigned char* output, const unsigned char* x32,
                      const unsigned char*, void*) {
  // Supplied in place of libsecp256k1's default, which would hash the point with SHA-256 and give
  // a key other NIP-04 clients could not use.
  std::memcpy(output, x32, 32);
  return 1;
}

// The shared AES key, in wiped memory.
std::expected<secret::SecretBytes, Nip04Error> shared_key(const SecretKey& secret,
                                                  const PublicKey& other) {
  // An x-only key stands for the point with even y, as BIP-340 reads it.
  std::array<std::uint8_t, 33> compressed{0x02};
  // The 0x02 byte in front marks an even y. The choice does not affect the key: negating a point
  // changes y but leaves the x coordinate of the product the same.
  std::memcpy(compressed.data() + 1, other.bytes().data(), PublicKey::size);
  secp256k1_pubkey point;
  const secp256k1_context* context = secret_key_context();
  // Parsing fails when no curve point has this x coordinate, which 32 arbitrary bytes do not rule
  // out.
  if (secp256k1_ec_pubkey_parse(context, &point, compressed.data(),
                                compressed.size()) != 1) {
    return std::unexpected(Nip04Error(Nip04Error::Kind::InvalidPublicKey));
  }
  secret::SecretBytes key(32);
  if (secp256k1_ecdh(context, key.data(), &point, secret.bytes().data(),
                     copy_x_coordinate, nullptr) != 1) {
    return std::unexpected(Nip04Error(Nip04Error::Kind::InvalidPublicKey));
  }
  return key;
}

using CipherContext =
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-256-CBC with PKCS#7 padding in the direction `encrypt` says. Failing
// to finish a decryption means the padding was wrong: a wrong key or a
// damaged ciphertext.
std::expected<std::vector<std::uint8_t>, Nip04Error> run_cipher(
    const secret::SecretBytes& key, std::span<const std::uint8_t> iv,
    std::span<const std::uint8_t> input, bool encrypt) {
  // Comes before any EVP call, and the reason for a failure is kept as the cause shown after the
  // message.
  if (auto opened = openssl::open_crypto(); !opened) {
    return std::unexpected(Nip04Error(Nip04Error::Kind::CipherFailed, opened.error().message()));
  }
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr,
                                    key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    return std::unexpected(Nip04Error(Nip04Error::Kind::CipherFailed));
  }
  // PKCS#7 adds 1 to 16 bytes when encrypting, a whole block if the input is already aligned: 16
  // bytes become 32. The spare block leaves room for that.
  std::vector<std::uint8_t> output(input.size() + aes_block_size);
  int written = 0;
  if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                       static_cast<int>(input.size())) != 1) {
    return std::unexpected(Nip04Error(Nip04Error::Kind::DecryptionFailed));
  }
  int final_written = 0;
  // The last block is written right behind what the update produced, so the offset must be
  // `written` and not the input size.
  if (EVP_CipherFinal_ex(context.get(), output.data() + written,
                         &final_written) != 1) {
    // After a failed decryption the buffer may already hold decrypted blocks, so it is wiped
    // before being given up.
    secret::wipe(output);
    return std::unexpected(Nip04Error(encrypt ? Nip04Error::Kind::CipherFailed
                                              : Nip04Error::Kind::DecryptionFailed));
  }
  // Cuts off the unused tail. Decrypting 32 bytes that held 20 bytes of text leaves 20, the
  // padding being removed by the final call.
  output.resize(static_cast<std::size_t>(written + final_written));
  return output;
}

}  // namespace

std::string Nip04Error::message() const {
  for (const MessageRow& row : messages) {
    if (row.kind == kind_) {
      return cause_.empty() ? std::string(row.text) : fmt::format("{}: {}", row.text, cause_);
    }
  }
  return {};
}

// Encrypting the same text twice gives different payloads, because each call draws a new
// initialisation vector.
std::expected<std::string, Nip04Error> nip04_encrypt(
    const SecretKey& sender_secret, const PublicKey& recipient,
    std::string_view plaintext) {
  auto key = shared_key(sender_secret, recipient);
  FENWOLD_TRY(key);
  std::array<std::uint8_t, iv_size> iv{};
  // CBC needs an unpredictable vector for each message, so a failing random source ends the call
  // instead of leaving the zeros in place.
  if (!secret::fill_secure_random(iv)) {
    return std::unexpected(Nip04Error(Nip04Error::Kind::RandomUnavailable));
  }
  const auto ciphertext = run_cipher(
      *key, iv,
      {reinterpret_cast<const std::uint8_t*>(plaintext.data()), plaintext.size()},
      true);
  FENWOLD_TRY(ciphertext);
  return encode_base64(*ciphertext) + std::string(iv_separator) +
         encode_base64(iv);
}

std::expected<std::string, Nip04Error> nip04_decrypt(
    const SecretKey& recipient_secret, const PublicKey& sender,
    std::string_view payload) {
  // The question mark is not in the base64 alphabet, so the first match is the real boundary. With
  // a match at 24, the ciphertext is the first 24 characters and the vector starts at 28.
  const std::size_t separator = payload.find(iv_separator);
  if (separator == std::string_view::npos) {
    return std::unexpected(Nip04Error(Nip04Error::Kind::MalformedPayload));
  }
  const auto ciphertext = decode_base64(payload.substr(0, separator));
  const auto iv = decode_base64(payload.substr(separator + iv_separator.size()));
  if (!ciphertext || !iv) {
    return std::unexpected(Nip04Error(Nip04Error::Kind::MalformedPayload));
  }
  // OpenSSL reads 16 bytes from the vector's pointer without being told its length, so a shorter
  // one must be refused before the cipher runs.
  if (iv->size() != iv_size) {
    return std::unexpected(Nip04Error(Nip04Error::Kind::InvalidIv));
  }
  auto key = shared_key(recipient_secret, sender);
  FENWOLD_TRY(key);
  auto plaintext = run_cipher(*key, *iv, *ciphertext, false);
  FENWOLD_TRY(plaintext);
  std::string decrypted(plaintext->begin(), plaintext->end());
  // The text has been copied into the string, so this intermediate buffer is wiped before it is
  // freed.
  secret::wipe(*plaintext);
  // A wrong key can by chance yield valid padding; the resulting bytes are then usually caught
  // here.
  if (!text::is_valid_utf8(decrypted)) {
    return std::unexpected(Nip04Error(Nip04Error::Kind::NotUtf8));
  }
  return decrypted;
}

}  // namespace fenwold::platform::nostr
