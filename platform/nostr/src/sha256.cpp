/*
 * Computes SHA-256 by the method that suits the processor best. The processor's features decide
 * which implementations are listed, in order of preference and with libsodium last; sha256 takes
 * the first on its first call and keeps it. The two x86-64 classes hold just the running hash
 * state and share padded_digest, which feeds them the whole blocks, then the padded tail, and then
 * asks for the digest. Their functions are built for instructions the processor may lack, so they
 * may run only after the matching feature flag was found set.
 */
#include "fenwold/platform/nostr/sha256.hpp"

#include <sodium.h>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace fenwold::platform::nostr {
namespace {

Sha256Digest sha256_sodium(std::string_view bytes) {
  // libsodium writes this many bytes through the bare pointer, so a digest type of another size
  // must not compile.
  static_assert(sizeof(Sha256Digest) == crypto_hash_sha256_BYTES);
  Sha256Digest digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  return digest;
}

#if defined(__x86_64__)

constexpr std::size_t block_size = 64;

// They are read four at a time with aligned loads, which fault on an address that is not a
// multiple of 16.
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

// The order that turns each 32-bit word of a block from big-endian.
__m128i big_endian_words() {
  // The lowest index is 3, so byte 0 of the result is byte 3 of the source: 01 02 03 04 in memory
  // becomes the word 0x01020304. Being its own inverse, the same order also serves to write the
  // digest.
  return _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
}

// Group `group` of a block's sixteen words, four of them, from big-endian.
__attribute__((target("ssse3"))) __m128i block_words(const std::uint8_t* block, int group) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * group)),
                          big_endian_words());
}

struct ProcessorFeatures {
  bool sha = false;
  bool avx2_and_bmi = false;  // BMI1 and BMI2
};

// Reads the extended control register only once the processor says it can.
__attribute__((target("xsave"))) ProcessorFeatures processor_features() {
  ProcessorFeatures features;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
    return features;
  }
  const bool ssse3_and_sse41 = (ecx & bit_SSSE3) != 0 && (ecx & bit_SSE4_1) != 0;
  // An AVX instruction faults, even on a processor that has it, unless the operating system has
  // enabled saving these registers.
  const bool avx_state_saved = (ecx & bit_OSXSAVE) != 0 && (ecx & bit_AVX) != 0 &&
                               (_xgetbv(0) & 0x6) == 0x6;  // the SSE and AVX registers
  // This overwrites ecx, so the bits of leaf 1 must be read before it. Without leaf 7 both flags
  // stay false.
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) {
    return features;
  }
  features.sha = ssse3_and_sse41 && (ebx & bit_SHA) != 0;
  features.avx2_and_bmi = avx_state_saved && (ebx & bit_AVX2) != 0 && (ebx & bit_BMI) != 0 &&
                          (ebx & bit_BMI2) != 0;
  return features;
}

// Pads `bytes` (the 0x80 byte, zeros and the length in bits, big-endian)
// and runs `State`'s compression over every block.
template <class State>
Sha256Digest padded_digest(std::string_view bytes) {
  State state;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t whole = bytes.size() / block_size;
  // The state carries over between the two calls of compress, so whole blocks are hashed in place
  // and just the remainder is copied.
  state.compress(data, whole);

  std::uint8_t tail[2 * block_size] = {};
  const std::size_t rest = bytes.size() % block_size;
  if (rest != 0) {  // an empty view may hold no pointer at all
    std::memcpy(tail, data + whole * block_size, rest);
  }
  tail[rest] = 0x80;
  // The 0x80 byte and the eight length bytes must fit behind the rest: 55 bytes make exactly 64
  // and one block, 56 make 65 and need a second.
  const std::size_t tail_blocks = rest + 1 + 8 > block_size ? 2 : 1;
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (int index = 0; index < 8; ++index) {
    // The lowest byte of the count goes last: a message of 3 bytes has 24 bits, so tail[63]
    // becomes 0x18 and the seven bytes before it stay zero.
    tail[tail_blocks * block_size - 1 - index] = static_cast<std::uint8_t>(bits >> (8 * index));
  }
  state.compress(tail, tail_blocks);
  return state.digest();
}

// The processor's SHA instructions, which keep the state as ABEF and CDGH.
class ShaInstructions {
 public:
  __attribute__((target("sha,ssse3,sse4.1"))) void compress(const std::uint8_t* data,
                                                            std::size_t blocks) {
    for (; blocks != 0; --blocks, data += block_size) {
      const __m128i abef_before = abef_;
      const __m128i cdgh_before = cdgh_;
      __m128i words[4];
      // Each group is four rounds. The four vectors form a ring in which slot group % 4 still
      // holds the words of four groups before: for group 4, now is group 0, before_last group 2
      // and last group 3.
      for (int group = 0; group < 16; ++group) {
        __m128i& now = words[group % 4];
        if (group < 4) {
          now = block_words(data, group);
        } else {
          const __m128i& last = words[(group + 3) % 4];
          const __m128i& before_last = words[(group + 2) % 4];
          // msg1 adds sigma0 of W[t-15] to W[t-16], the alignr supplies W[t-7], and msg2 adds
          // sigma1 of W[t-2], including for the last two words, which depend on the first two.
          now = _mm_sha256msg2_epu32(
              _mm_add_epi32(_mm_sha256msg1_epu32(now, words[(group + 1) % 4]),
                            _mm_alignr_epi8(last, before_last, 4)),
              last);
        }
        __m128i scheduled = _mm_add_epi32(
            now, _mm_load_si128(reinterpret_cast<const __m128i*>(&round_constants[4 * group])));
        // The instruction does two rounds and returns the new ABEF, while the old ABEF becomes the
        // new CDGH. The variables therefore swap roles after this call, and the second call swaps
        // them back.
        cdgh_ = _mm_sha256rnds2_epu32(cdgh_, abef_, scheduled);
        // The rounds read their two inputs from the low half, so the upper two words are moved
        // down.
        scheduled = _mm_shuffle_epi32(scheduled, 0x0E);
        abef_ = _mm_sha256rnds2_epu32(abef_, cdgh_, scheduled);
      }
      abef_ = _mm_add_epi32(abef_, abef_before);
      cdgh_ = _mm_add_epi32(cdgh_, cdgh_before);
    }
  }

  // Back to ABCD and EFGH, each word big-endian.
  __attribute__((target("ssse3,sse4.1"))) Sha256Digest digest() const {
    // These names list lanes from highest to lowest: dcba has A in the lowest lane, which is
    // stored first, as the digest requires.
    const __m128i feba = _mm_shuffle_epi32(abef_, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh_, 0xB1);
    const __m128i dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    const __m128i hgfe = _mm_alignr_epi8(dchg, feba, 8);
    const __m128i big_endian = big_endian_words();
    Sha256Digest digest{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(digest.data()),
                     _mm_shuffle_epi8(dcba, big_endian));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(digest.data() + 16),
                     _mm_shuffle_epi8(hgfe, big_endian));
    return digest;
  }

 private:
  // The initial hash value.
  __m128i abef_ = _mm_set_epi32(0x6a09e667, 0xbb67ae85, 0x510e527f, 0x9b05688c);
  __m128i cdgh_ = _mm_set_epi32(0x3c6ef372, 0xa54ff53a, 0x1f83d9ab, 0x5be0cd19);
};

// Without SHA instructions: the message schedule four words at a time in
// vector registers, each group computed while the rounds four groups before
// it run, and the rounds with BMI's rotations and and-nots, which leave
// their sources alone. About three fifths of libsodium's time.
class VectorSchedule {
 public:
  __attribute__((target("avx2,bmi,bmi2"))) void compress(const std::uint8_t* data,
                                                     std::size_t blocks) {
    for (; blocks != 0; --blocks, data += block_size) {
      // The aligned stores of store_scheduled need this alignment.
      alignas(16) std::uint32_t scheduled[64];
      __m128i words[4];
      for (int group = 0; group < 4; ++group) {
        words[group] = block_words(data, group);
        store_scheduled(scheduled, group, words[group]);
      }
      // These are copies: state_ keeps the values from before the block, which are added back
      // after the last round.
      auto [a, b, c, d, e, f, g, h] = state_;
#pragma GCC unroll 16
      for (int group = 0; group < 16; ++group) {
        // Group 0 computes scheduled[16..19] while rounds 0 to 3 run. Group 11 fills the last four
        // entries, so the remaining groups have nothing to prepare.
        if (group < 12) {
          __m128i& oldest = words[group % 4];
          oldest = next_words(oldest, words[(group + 1) % 4], words[(group + 2) % 4],
                              words[(group + 3) % 4]);
          store_scheduled(scheduled, group + 4, oldest);
        }
#pragma GCC unroll 4
        for (int round = 4 * group; round < 4 * group + 4; ++round) {
          // The and-not term picks the bit of f where e is 1 and that of g where e is 0. The
          // scheduled word already includes the round constant.
          const std::uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) +
                                   ((e & f) ^ (~e & g)) + scheduled[round];
          // The last term is the majority of a, b and c: where a and b agree their common bit
          // stands, and where they differ c decides.
          const std::uint32_t t2 =
              (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (c & (a ^ b)));
          // The order matters: each variable must be passed on before it is overwritten, and e
          // needs d before d takes c.
          h = g;
          g = f;
          f = e;
          e = d + t1;
          d = c;
          c = b;
          b = a;
          a = t1 + t2;
        }
      }
      state_ = {state_[0] + a, state_[1] + b, state_[2] + c, state_[3] + d,
                state_[4] + e, state_[5] + f, state_[6] + g, state_[7] + h};
    }
  }

  Sha256Digest digest() const {
    Sha256Digest digest{};
    for (std::size_t word = 0; word < state_.size(); ++word) {
      // x86 stores the low byte first, so without the swap 0x6a09e667 would be written as 67 e6 09
      // 6a.
      const std::uint32_t big_endian = __builtin_bswap32(state_[word]);
      std::memcpy(digest.data() + 4 * word, &big_endian, 4);
    }
    return digest;
  }

 private:
  // Group `group` of the schedule, with its round constants added.
  __attribute__((target("avx2"))) static void store_scheduled(std::uint32_t (&scheduled)[64],
                                                              int group, __m128i words) {
    const __m128i constants =
        _mm_load_si128(reinterpret_cast<const __m128i*>(&round_constants[4 * group]));
    _mm_store_si128(reinterpret_cast<__m128i*>(&scheduled[4 * group]),
                    _mm_add_epi32(words, constants));
  }

  __attribute__((target("avx2"))) static __m128i rotate_right(__m128i words, int count) {
    // AVX2 has no rotation for 32-bit lanes, so the bits shifted out on the right are brought back
    // by a left shift.
    return _mm_or_si128(_mm_srli_epi32(words, count), _mm_slli_epi32(words, 32 - count));
  }

  // W[t..t+3] from W[t-16..t-1], given as four groups of four.
  __attribute__((target("avx2"))) static __m128i next_words(__m128i minus16, __m128i minus12,
                                                            __m128i minus8, __m128i minus4) {
    // Shifting a pair of neighbouring groups by one word gives W[t-15..t-12] here and W[t-7..t-4]
    // below.
    const __m128i minus15 = _mm_alignr_epi8(minus12, minus16, 4);
    const __m128i minus7 = _mm_alignr_epi8(minus4, minus8, 4);
    const __m128i sigma0 = _mm_xor_si128(
        _mm_xor_si128(rotate_right(minus15, 7), rotate_right(minus15, 18)),
        _mm_srli_epi32(minus15, 3));
    const __m128i partial = _mm_add_epi32(_mm_add_epi32(minus16, sigma0), minus7);
    // sigma1 needs W[t-2] and W[t-1] for the first two words, and the first
    // two words themselves for the last two.
    const __m128i low = _mm_add_epi32(partial, _mm_move_epi64(sigma1(
                                                   _mm_unpackhi_epi64(minus4, minus4))));
    // The first two words are final in low. Their sigma1 is moved to the upper lanes, with zeros
    // below, so the addition completes the last two and leaves the first two unchanged.
    return _mm_add_epi32(low, _mm_slli_si128(sigma1(_mm_unpacklo_epi64(low, low)), 8));
  }

  __attribute__((target("avx2"))) static __m128i sigma1(__m128i words) {
    return _mm_xor_si128(_mm_xor_si128(rotate_right(words, 17), rotate_right(words, 19)),
                         _mm_srli_epi32(words, 10));
  }

  // The initial hash value.
  std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
};

#endif

// The order is the preference, since sha256 takes the front entry. libsodium is added
// unconditionally, so the list is never empty.
std::vector<Sha256Implementation> implementations_here() {
  std::vector<Sha256Implementation> here;
#if defined(__x86_64__)
  const ProcessorFeatures features = processor_features();
  if (features.sha) {
    here.push_back({"SHA instructions", &padded_digest<ShaInstructions>});
  }
  if (features.avx2_and_bmi) {
    here.push_back({"AVX2 and BMI", &padded_digest<VectorSchedule>});
  }
#endif
  here.push_back({"libsodium", &sha256_sodium});
  return here;
}

}  // namespace

std::span<const Sha256Implementation> sha256_implementations() {
  // Built once and not changed afterwards, so the returned span stays valid across calls.
  static const std::vector<Sha256Implementation> here = implementations_here();
  return here;
}

Sha256Digest sha256(std::string_view bytes) {
  static const auto fastest = sha256_implementations().front().digest;
  return fastest(bytes);
}

}  // namespace fenwold::platform::nostr
