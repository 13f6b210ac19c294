// Walks the line feeds of a text, counts its line ends and finds its first
// byte past ASCII, 32 bytes at a time where the processor has AVX2. Each
// gives exactly what a byte-by-byte loop would, in the same order.
#ifndef LEAFMARK_UTIL_BYTE_SCAN_H_
#define LEAFMARK_UTIL_BYTE_SCAN_H_

#include <cstddef>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace leafmark {

struct LineEndCounts {
  std::size_t lineFeeds = 0;
  std::size_t carriageReturns = 0;
  void add(char c) {
    lineFeeds += c == '\n' ? 1 : 0;
    carriageReturns += c == '\r' ? 1 : 0;
  }
};

namespace byte_scan_internal {

constexpr std::size_t kWideBlock = 32;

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

__attribute__((target("avx2,popcnt"))) inline LineEndCounts countLineEndsWide(
    std::string_view text) {
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  const __m256i carriageReturn = _mm256_set1_epi8('\r');
  const std::size_t size = text.size();
  LineEndCounts counts;
  std::size_t at = 0;
  for (; size - at >= kWideBlock; at += kWideBlock) {
    const __m256i block =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + at));
    const auto lineFeeds = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(block, lineFeed)));
    const auto carriageReturns = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(block, carriageReturn)));
    counts.lineFeeds += static_cast<std::size_t>(__builtin_popcount(lineFeeds));
    counts.carriageReturns +=
        static_cast<std::size_t>(__builtin_popcount(carriageReturns));
  }
  for (; at < size; ++at) counts.add(text[at]);
  return counts;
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

// The LFs and CRs of `text`.
inline LineEndCounts countLineEnds(std::string_view text) {
#if defined(__x86_64__)
  if (byte_scan_internal::hasWideBlocks()) {
    return byte_scan_internal::countLineEndsWide(text);
  }
#endif
  LineEndCounts counts;
  for (const char c : text) counts.add(c);
  return counts;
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
