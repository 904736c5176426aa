#include "fenwold/platform/nostr/sha256.hpp"

#include <sodium.h>

#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace fenwold::platform::nostr {
namespace {

using Digest = std::array<std::uint8_t, 32>;

Digest sha256_sodium(std::string_view bytes) {
  static_assert(sizeof(Digest) == crypto_hash_sha256_BYTES);
  Digest digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  return digest;
}

#if defined(__x86_64__)

constexpr std::size_t block_size = 64;

alignas(16) constexpr std::uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
    0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
    0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
    0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
    0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
    0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
    0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2};

bool has_sha_instructions() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
    return false;
  }
  const bool ssse3_and_sse41 = (ecx & bit_SSSE3) != 0 && (ecx & bit_SSE4_1) != 0;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) {
    return false;
  }
  return ssse3_and_sse41 && (ebx & bit_SHA) != 0;
}

// Runs the compression function over `blocks` whole blocks. The state is
// kept as the instructions want it: ABEF and CDGH.
__attribute__((target("sha,ssse3,sse4.1"))) void compress(__m128i& abef, __m128i& cdgh,
                                                          const std::uint8_t* data,
                                                          std::size_t blocks) {
  const __m128i big_endian = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  for (; blocks != 0; --blocks, data += block_size) {
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    __m128i words[4];
    for (int group = 0; group < 16; ++group) {
      __m128i& now = words[group % 4];
      if (group < 4) {
        now = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group)), big_endian);
      } else {
        const __m128i& last = words[(group + 3) % 4];
        const __m128i& before_last = words[(group + 2) % 4];
        now = _mm_sha256msg2_epu32(
            _mm_add_epi32(_mm_sha256msg1_epu32(now, words[(group + 1) % 4]),
                          _mm_alignr_epi8(last, before_last, 4)),
            last);
      }
      __m128i scheduled = _mm_add_epi32(
          now, _mm_load_si128(reinterpret_cast<const __m128i*>(&round_constants[4 * group])));
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, scheduled);
      scheduled = _mm_shuffle_epi32(scheduled, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, scheduled);
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }
}

__attribute__((target("sha,ssse3,sse4.1"))) Digest sha256_instructions(std::string_view bytes) {
  // The initial hash value, as ABEF and CDGH.
  __m128i abef = _mm_set_epi32(0x6a09e667, 0xbb67ae85, 0x510e527f, 0x9b05688c);
  __m128i cdgh = _mm_set_epi32(0x3c6ef372, 0xa54ff53a, 0x1f83d9ab, 0x5be0cd19);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t whole = bytes.size() / block_size;
  compress(abef, cdgh, data, whole);

  // The rest, the 0x80 byte, zeros and the length in bits, big-endian.
  std::uint8_t tail[2 * block_size] = {};
  const std::size_t rest = bytes.size() % block_size;
  std::memcpy(tail, data + whole * block_size, rest);
  tail[rest] = 0x80;
  const std::size_t tail_blocks = rest + 1 + 8 > block_size ? 2 : 1;
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (int index = 0; index < 8; ++index) {
    tail[tail_blocks * block_size - 1 - index] = static_cast<std::uint8_t>(bits >> (8 * index));
  }
  compress(abef, cdgh, tail, tail_blocks);

  // Back to ABCD and EFGH, each word big-endian.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  const __m128i dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  const __m128i hgfe = _mm_alignr_epi8(dchg, feba, 8);
  const __m128i big_endian = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  Digest digest{};
  _mm_storeu_si128(reinterpret_cast<__m128i*>(digest.data()), _mm_shuffle_epi8(dcba, big_endian));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(digest.data() + 16),
                   _mm_shuffle_epi8(hgfe, big_endian));
  return digest;
}

#endif

}  // namespace

std::array<std::uint8_t, 32> sha256(std::string_view bytes) {
#if defined(__x86_64__)
  static const bool instructions = has_sha_instructions();
  if (instructions) {
    return sha256_instructions(bytes);
  }
#endif
  return sha256_sodium(bytes);
}

}  // namespace fenwold::platform::nostr
