/*
 * Exercises NIP-04 encryption and decryption among three fixed key pairs. A payload is opened with
 * the recipient's secret key and the sender's public key, which works because ECDH gives both
 * sides the same secret. Round trips and a payload made elsewhere cover the good path. The other
 * tests cover a wrong key, malformed payloads, a peer key off the curve and a process that cannot
 * load libcrypto.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold/platform/nostr/nip04.hpp"

namespace fenwold::platform::nostr {
namespace {

Keys keys_of(std::string_view secret_hex) {
  return Keys(*SecretKey::parse(secret_hex));
}

// These keys are built before main() runs, so the restarted child of the death test has them as
// well.
const Keys alice = keys_of(
    "0000000000000000000000000000000000000000000000000000000000000003");
const Keys bob = keys_of(
    "b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfef");
const Keys carol = keys_of(
    "c90fdaa22168c234c4c6628b80dc1cd129024e088a67cc74020bbea63b14e5c9");

TEST(Nip04, RoundTripsBetweenSenderAndRecipient) {
  // AES works in blocks of 16 bytes. The empty and the sixteen-byte text each gain a whole block
  // of padding, while the 12 and 1000 bytes of the others are filled up by 4 and 8.
  for (const std::string& plaintext :
       {std::string(), std::string("exactly sixteen!"), std::string("Grüße 🌍"),
        std::string(1000, 'x')}) {
    SCOPED_TRACE(plaintext.size());
    const auto payload =
        nip04_encrypt(alice.secret_key(), bob.public_key(), plaintext);
    ASSERT_TRUE(payload.has_value()) << payload.error().message();
    EXPECT_NE(payload->find("?iv="), std::string::npos);
    const auto opened =
        nip04_decrypt(bob.secret_key(), alice.public_key(), *payload);
    ASSERT_TRUE(opened.has_value()) << opened.error().message();
    EXPECT_EQ(*opened, plaintext);
  }
}

// A round trip would still pass if both directions shared a mistake; a payload from elsewhere does
// not.
TEST(Nip04, OpensAPayloadWrittenByAnotherImplementation) {
  // Made with @noble/curves ECDH and Node's AES-256-CBC, iv 00..0f.
  const auto opened = nip04_decrypt(
      bob.secret_key(), alice.public_key(),
      "qXC3SZ3CdusrrID0YGKp6JDDWXhjD3c/1iiZ7A873R4=?iv=AAECAwQFBgcICQoLDA0ODw==");
  ASSERT_TRUE(opened.has_value()) << opened.error().message();
  EXPECT_EQ(*opened, R"([["p","x"],["t","ünï"]])");
}

TEST(Nip04, WrongRecipientCannotOpenThePayload) {
  // The text is 44 bytes, three blocks once padded. The more garbage a wrong key yields, the less
  // likely it is to pass as UTF-8 when its padding happens to look valid.
  const auto payload = nip04_encrypt(alice.secret_key(), bob.public_key(),
                                     "a secret for bob, long enough to span blocks");
  ASSERT_TRUE(payload.has_value());
  const auto opened = nip04_decrypt(carol.secret_key(), alice.public_key(), *payload);
  ASSERT_FALSE(opened.has_value());
  // A wrong key leaves bad padding or, rarely, bytes that are not UTF-8.
  EXPECT_TRUE(opened.error().kind() == Nip04Error::Kind::DecryptionFailed ||
              opened.error().kind() == Nip04Error::Kind::NotUtf8)
      << opened.error().message();
}

TEST(Nip04, RefusesMalformedPayloadsWithTheirReason) {
  const auto payload = *nip04_encrypt(alice.secret_key(), bob.public_key(), "hi");
  const std::string ciphertext = payload.substr(0, payload.find("?iv="));
  // A one-block ciphertext whose plaintext is "\xff" and valid padding.
  const auto not_utf8 = *nip04_encrypt(alice.secret_key(), bob.public_key(), "\xff");
  // "abc" is not complete base64, while "AAAA" is, but decodes to three bytes, less than one
  // block, so it fails only at decryption. "AAECAwQ=" decodes to a vector of five bytes.
  // Encrypting accepts the byte 0xff; UTF-8 is checked on opening.
  const struct {
    std::string payload;
    const char* message;
  } cases[] = {
      {ciphertext, "payload is not `<base64>?iv=<base64>`"},
      {ciphertext + "?iv=***", "payload is not `<base64>?iv=<base64>`"},
      {"abc?iv=AAECAwQFBgcICQoLDA0ODw==", "payload is not `<base64>?iv=<base64>`"},
      {ciphertext + "?iv=AAECAwQ=", "initialisation vector is not 16 bytes"},
      {"AAAA?iv=AAECAwQFBgcICQoLDA0ODw==", "wrong key or corrupted ciphertext"},
      {not_utf8, "decrypted text is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    const auto opened = nip04_decrypt(bob.secret_key(), alice.public_key(), c.payload);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().message(), c.message);
  }
}

TEST(Nip04, RefusesAPeerKeyOffTheCurve) {
  // parse() accepts this key although no curve point has it as its x coordinate; the error comes
  // only when the key is used.
  const PublicKey off_curve = *PublicKey::parse(
      "eefdea4cdb677750a420fee807eacf21eb9898ae79b9768766e4faa04a2d4a34");
  const auto payload = nip04_encrypt(alice.secret_key(), off_curve, "hi");
  ASSERT_FALSE(payload.has_value());
  EXPECT_EQ(payload.error().message(), "public key is not a point of secp256k1");
}

// Run in a fresh process that cannot load libcrypto: prints the error and
// exits 0 when encrypting failed. The child's own copy of `folder` goes
// with it.
[[noreturn]] void encrypt_without_libcrypto(const fs::testing::TempFolder& folder) {
  const auto payload = nip04_encrypt(alice.secret_key(), bob.public_key(), "hi");
  // EXPECT_EXIT matches its pattern against the child's stderr, so the message goes there. The
  // temporary string lives until the call has returned, which keeps c_str() valid.
  std::fputs(payload ? "encrypted\n" : (payload.error().message() + "\n").c_str(), stderr);
  fs::testing::exit_removing(folder, payload ? 1 : 0);
}

TEST(Nip04DeathTest, WithoutLibcryptoTheErrorNamesTheLibrary) {
  // The threadsafe style starts the test program again instead of only forking. The loader reads
  // LD_LIBRARY_PATH at program start, so a plain fork would miss the new value.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // This folder must outlive the child, whose loader searches it.
  const fs::testing::TempFolder folder;
  // Opening the stream creates the file, which stays empty, and the temporary closes it at the end
  // of the statement.
  std::ofstream(folder.path() / "libcrypto.so.3").flush();
  // Read by the dynamic loader of the child the death test starts afresh:
  // the empty file is found before the system's library.
  ::setenv("LD_LIBRARY_PATH", folder.path().c_str(), 1);
  // "file too short" is the loader's own complaint about the empty file, which shows that this
  // file was the one found.
  EXPECT_EXIT(encrypt_without_libcrypto(folder), testing::ExitedWithCode(0),
              "^AES-256-CBC is unavailable: could not load libcrypto\\.so\\.3: .*file too short");
  ::unsetenv("LD_LIBRARY_PATH");
}

}  // namespace
}  // namespace fenwold::platform::nostr
