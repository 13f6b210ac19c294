// Walks over the bytes of a text that a line reader looks for: its line
// feeds, its carriage returns and where they stand, its first byte past
// ASCII; 32 or 64 bytes at a time where the processor has AVX2. Each walk
// gives exactly what a byte-by-byte loop would, in the same order.
#ifndef LEAFMARK_UTIL_BYTE_SCAN_H_
#define LEAFMARK_UTIL_BYTE_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace leafmark {
// What one walk over the line feeds of a text finds on the way.
struct LineFeedWalk {
  std::size_t carriageReturns = 0;  // every '\r'
  std::size_t crLineFeeds = 0;      // the '\r's right before a '\n'
  std::size_t firstNonAscii = 0;    // the first byte past ASCII, or the size
};

namespace byte_scan_internal {

constexpr std::size_t kWideBlock = 32;

// The walk byte by byte from `at`, the byte before it a CR or not; the
// facts found add to `walk`'s.
template <typename Visit>
void walkLineFeedsFrom(std::string_view text, std::size_t at, bool crBefore,
                       Visit& visit, LineFeedWalk* walk) {
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\n') {
      walk->crLineFeeds += crBefore;
      visit(at);
    }
    crBefore = c == '\r';
    walk->carriageReturns += crBefore;
    if (static_cast<unsigned char>(c) >= 0x80 &&
        walk->firstNonAscii == text.size()) {
      walk->firstNonAscii = at;
    }
  }
}

#if defined(__x86_64__)
template <typename Visit>
__attribute__((target("avx2"))) void forEachByteWide(std::string_view text,
                                                     char byte, Visit& visit) {
  const __m256i wanted = _mm256_set1_epi8(byte);
  const std::size_t size = text.size();
  std::size_t at = 0;
  for (; size - at >= kWideBlock; at += kWideBlock) {
    const __m256i block =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + at));
    auto mask = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(block, wanted)));
    for (; mask != 0; mask &= mask - 1) {
      visit(at + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
  }
  for (; at < size; ++at) {
    if (text[at] == byte) visit(at);
  }
}

// The top bit of each byte of a 64-byte pair of blocks, a bit a byte.
__attribute__((target("avx2"))) inline std::uint64_t topBits(__m256i low,
                                                             __m256i high) {
  const auto lowBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(low));
  const auto highBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(high));
  return lowBits | std::uint64_t{highBits} << kWideBlock;
}

// The bytes of a 64-byte pair of blocks that equal `byte`, a bit each.
__attribute__((target("avx2"))) inline std::uint64_t bytesEqual(__m256i low,
                                                                __m256i high,
                                                                __m256i byte) {
  return topBits(_mm256_cmpeq_epi8(low, byte), _mm256_cmpeq_epi8(high, byte));
}

// Two blocks at a time: 64 bytes of line feeds, CRs and high bits, each a
// bit of a word.
template <typename Visit>
__attribute__((target("avx2,popcnt"))) LineFeedWalk walkLineFeedsWide(
    std::string_view text, Visit& visit) {
  constexpr std::size_t kPair = 2 * kWideBlock;
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  const __m256i carriageReturn = _mm256_set1_epi8('\r');
  const std::size_t size = text.size();
  // Counted in locals, which the visits cannot reach, then handed over.
  std::size_t carriageReturns = 0, crLineFeeds = 0, firstHigh = size;
  std::uint64_t crBefore = 0;  // 1 when the last pair ended with a CR
  std::size_t at = 0;
  for (; size - at >= kPair; at += kPair) {
    const char* bytes = text.data() + at;
    const __m256i low =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i high = _mm256_loadu_si256(
        reinterpret_cast<const __m256i*>(bytes + kWideBlock));
    const std::uint64_t crs = bytesEqual(low, high, carriageReturn);
    std::uint64_t lineFeeds = bytesEqual(low, high, lineFeed);
    carriageReturns += static_cast<std::size_t>(__builtin_popcountll(crs));
    crLineFeeds += static_cast<std::size_t>(
        __builtin_popcountll(((crs << 1) | crBefore) & lineFeeds));
    crBefore = crs >> (kPair - 1);
    if (firstHigh == size) {
      const __m256i either = _mm256_or_si256(low, high);
      if (_mm256_movemask_epi8(either) != 0) {
        firstHigh =
            at + static_cast<std::size_t>(__builtin_ctzll(topBits(low, high)));
      }
    }
    for (; lineFeeds != 0; lineFeeds &= lineFeeds - 1) {
      visit(at + static_cast<std::size_t>(__builtin_ctzll(lineFeeds)));
    }
  }
  LineFeedWalk walk;
  walk.carriageReturns = carriageReturns;
  walk.crLineFeeds = crLineFeeds;
  walk.firstNonAscii = firstHigh;
  walkLineFeedsFrom(text, at, crBefore != 0, visit, &walk);
  return walk;
}

__attribute__((target("avx2"))) inline std::size_t firstNonAsciiWide(
    std::string_view text, std::size_t at) {
  const std::size_t size = text.size();
  for (; size - at >= kWideBlock; at += kWideBlock) {
    const __m256i block =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + at));
    const auto highBits = static_cast<unsigned>(_mm256_movemask_epi8(block));
    if (highBits != 0) {
      return at + static_cast<std::size_t>(__builtin_ctz(highBits));
    }
  }
  for (; at < size; ++at) {
    if (static_cast<unsigned char>(text[at]) >= 0x80) return at;
  }
  return size;
}

inline bool hasWideBlocks() {
  static const bool wide =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return wide;
}
#endif

}  // namespace byte_scan_internal

// Calls visit(offset) for each '\n' of `text`, first to last.
template <typename Visit>
void forEachLineFeed(std::string_view text, Visit visit) {
#if defined(__x86_64__)
  if (byte_scan_internal::hasWideBlocks()) {
    return byte_scan_internal::forEachByteWide(text, '\n', visit);
  }
#endif
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    visit(at);
  }
}

// Calls visit(offset) for each '\n' of `text`, first to last, and tells
// what else the same pass found.
template <typename Visit>
LineFeedWalk walkLineFeeds(std::string_view text, Visit visit) {
#if defined(__x86_64__)
  if (byte_scan_internal::hasWideBlocks()) {
    return byte_scan_internal::walkLineFeedsWide(text, visit);
  }
#endif
  LineFeedWalk walk;
  walk.firstNonAscii = text.size();
  byte_scan_internal::walkLineFeedsFrom(text, 0, false, visit, &walk);
  return walk;
}

// The offset of the first byte at or after `from` that is not ASCII, or
// text.size().
inline std::size_t firstNonAscii(std::string_view text, std::size_t from) {
#if defined(__x86_64__)
  if (byte_scan_internal::hasWideBlocks()) {
    return byte_scan_internal::firstNonAsciiWide(text, from);
  }
#endif
  while (from < text.size() && static_cast<unsigned char>(text[from]) < 0x80) {
    ++from;
  }
  return from;
}

}  // namespace leafmark

#endif  // LEAFMARK_UTIL_BYTE_SCAN_H_
