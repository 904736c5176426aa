#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/secret/hex.hpp"
#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold/platform/nostr/schnorr.hpp"

namespace fenwold::platform::nostr {
namespace {

template <std::size_t N>
std::array<std::uint8_t, N> bytes_of(std::string_view hex) {
  std::array<std::uint8_t, N> bytes{};
  EXPECT_TRUE(secret::decode_hex(hex, bytes)) << hex;
  return bytes;
}

Signature signature_of(std::string_view hex) {
  return Signature(bytes_of<Signature::size>(hex));
}

struct SigningVector {
  int index;
  const char* secret_key;
  const char* public_key;
  const char* aux_random;
  const char* message;
  const char* signature;
};

// BIP-340 test vectors 0 to 3.
constexpr SigningVector signing_vectors[] = {
    {0, "0000000000000000000000000000000000000000000000000000000000000003",
     "F9308A019258C31049344F85F89D5229B531C845836F99B08601F113BCE036F9",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "E907831F80848D1069A5371B402410364BDF1C5F8307B0084C55F1CE2DCA8215"
     "25F66A4A85EA8B71E482A74F382D2CE5EBEEE8FDB2172F477DF4900D310536C0"},
    {1, "B7E151628AED2A6ABF7158809CF4F3C762E7160F38B4DA56A784D9045190CFEF",
     "DFF1D77F2A671C5F36183726DB2341BE58FEAE1DA2DECED843240F7B502BA659",
     "0000000000000000000000000000000000000000000000000000000000000001",
     "243F6A8885A308D313198A2E03707344A4093822299F31D0082EFA98EC4E6C89",
     "6896BD60EEAE296DB48A229FF71DFE071BDE413E6D43F917DC8DCF8C78DE3341"
     "8906D11AC976ABCCB20B091292BFF4EA897EFCB639EA871CFA95F6DE339E4B0A"},
    {2, "C90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B14E5C9",
     "DD308AFEC5777E13121FA72B9CC1B7CC0139715309B086C960E18FD969774EB8",
     "C87AA53824B4D7AE2EB035A2B5BBBCCC080E76CDC6D1692C4B0B62D798E6D906",
     "7E2D58D8B3BCDF1ABADEC7829054F90DDA9805AAB56C77333024B9D0A508B75C",
     "5831AAEED7B44BB74E5EAB94BA9D4294C49BCF2A60728D8B4C200F50DD313C1B"
     "AB745879A5AD954A72C45A91C3A51D3C7ADEA98D82F8481E0E1E03674A6F3FB7"},
    {3, "0B432B2677937381AEF05BB02A66ECD012773062CF3FA2549E44F58ED2401710",
     "25D1DFF95105F5253C4022F628A996AD3A0D95FBF21D468A1B33F8C160D8F517",
     "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
     "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
     "7EB0509757E246F19449885651611CB965ECC1A187DD51B64FDA1EDC9637D5EC"
     "97582B9CB13DB3933705B32BA982AF5AF25FD78881EBB32771FC5922EFC66EA3"},
};

TEST(Bip340, SigningVectorsGiveTheirKeysAndSignatures) {
  for (const SigningVector& v : signing_vectors) {
    SCOPED_TRACE(v.index);
    const Keys keys(*SecretKey::parse(v.secret_key));
    EXPECT_EQ(keys.public_key(), *PublicKey::parse(v.public_key));
    const auto message = bytes_of<32>(v.message);
    const Signature signature =
        sign_schnorr(keys, message, bytes_of<32>(v.aux_random));
    EXPECT_EQ(signature, signature_of(v.signature));
    EXPECT_TRUE(verify_schnorr(keys.public_key(), message, signature));
  }
}

TEST(Bip340, VerificationAcceptsVector4AndRefusesAlteredInput) {
  // Vector 4: a valid signature whose R has leading zero bytes.
  const PublicKey vector4_key = *PublicKey::parse(
      "D69C3509BB99E412E68B0FE8544E72837DFA30746D8BE2AA65975F29D22DC7B9");
  const auto vector4_message = bytes_of<32>(
      "4DF3C3F68FCC83B27E9D42C90431A72499F17875C81A599B566C9889B9696703");
  const Signature vector4_signature = signature_of(
      "00000000000000000000003B78CE563F89A0ED9414F5AA28AD0D96D6795F9C63"
      "76AFB1548AF603B3EB45C9F8207DEE1060CB71C04E80F593060B07D28308D7F4");
  EXPECT_TRUE(verify_schnorr(vector4_key, vector4_message, vector4_signature));

  const SigningVector& v = signing_vectors[1];
  const PublicKey key = *PublicKey::parse(v.public_key);
  const auto message = bytes_of<32>(v.message);
  const auto signature_bytes = bytes_of<64>(v.signature);
  ASSERT_TRUE(verify_schnorr(key, message, Signature(signature_bytes)));

  auto flipped_message = message;
  flipped_message[31] ^= 0x01;
  auto flipped_r = signature_bytes;
  flipped_r[0] ^= 0x01;
  auto flipped_s = signature_bytes;
  flipped_s[63] ^= 0x01;
  // The x coordinate of vector 5, which is not on the curve.
  const PublicKey off_curve = *PublicKey::parse(
      "EEFDEA4CDB677750A420FEE807EACF21EB9898AE79B9768766E4FAA04A2D4A34");
  const PublicKey other_key = *PublicKey::parse(signing_vectors[2].public_key);

  EXPECT_FALSE(verify_schnorr(key, flipped_message, Signature(signature_bytes)));
  EXPECT_FALSE(verify_schnorr(key, message, Signature(flipped_r)));
  EXPECT_FALSE(verify_schnorr(key, message, Signature(flipped_s)));
  EXPECT_FALSE(verify_schnorr(other_key, message, Signature(signature_bytes)));
  EXPECT_FALSE(verify_schnorr(off_curve, message, Signature(signature_bytes)));
}

// Verification keeps the keys it parsed last: with more authors than are
// kept, each key still takes its own signatures and no other's, and a key
// off the curve is refused wherever it comes.
TEST(Bip340, VerifiesAcrossMoreAuthorsThanAreKeptParsed) {
  constexpr std::string_view digits = "0123456789abcdef";
  const auto message = bytes_of<32>(signing_vectors[1].message);
  const auto no_aux = bytes_of<32>(signing_vectors[0].aux_random);
  const PublicKey off_curve = *PublicKey::parse(
      "EEFDEA4CDB677750A420FEE807EACF21EB9898AE79B9768766E4FAA04A2D4A34");
  std::vector<PublicKey> authors;
  std::vector<Signature> signatures;
  for (std::size_t author = 1; author <= 20; ++author) {
    const std::string secret =
        std::string(62, '0') + digits[author >> 4] + digits[author & 0xF];
    const Keys keys(*SecretKey::parse(secret));
    authors.push_back(keys.public_key());
    signatures.push_back(sign_schnorr(keys, message, no_aux));
  }
  for (int round = 0; round < 3; ++round) {
    for (std::size_t author = 0; author < authors.size(); ++author) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", author " << author);
      const PublicKey& next = authors[(author + 1) % authors.size()];
      EXPECT_TRUE(verify_schnorr(authors[author], message, signatures[author]));
      EXPECT_FALSE(verify_schnorr(next, message, signatures[author]));
      EXPECT_FALSE(verify_schnorr(off_curve, message, signatures[author]));
    }
  }
}

}  // namespace
}  // namespace fenwold::platform::nostr
