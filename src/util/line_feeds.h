// Walks the line feeds of a text, 32 bytes at a time where the processor
// has AVX2, and counts the bytes of one kind the same way. Both visit or
// count exactly what a byte-by-byte loop would, in the same order.
#ifndef LEAFMARK_UTIL_LINE_FEEDS_H_
#define LEAFMARK_UTIL_LINE_FEEDS_H_

#include <cstddef>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace leafmark {
namespace line_feeds_internal {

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

__attribute__((target("avx2,popcnt"))) inline std::size_t countByteWide(
    std::string_view text, char byte) {
  const __m256i wanted = _mm256_set1_epi8(byte);
  const std::size_t size = text.size();
  std::size_t count = 0;
  std::size_t at = 0;
  for (; size - at >= kWideBlock; at += kWideBlock) {
    const __m256i block =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + at));
    const auto mask = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(block, wanted)));
    count += static_cast<std::size_t>(__builtin_popcount(mask));
  }
  for (; at < size; ++at) {
    if (text[at] == byte) ++count;
  }
  return count;
}

inline bool hasWideBlocks() {
  static const bool wide =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return wide;
}
#endif

}  // namespace line_feeds_internal

// Calls visit(offset) for each '\n' of `text`, first to last.
template <typename Visit>
void forEachLineFeed(std::string_view text, Visit visit) {
#if defined(__x86_64__)
  if (line_feeds_internal::hasWideBlocks()) {
    return line_feeds_internal::forEachByteWide(text, '\n', visit);
  }
#endif
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    visit(at);
  }
}

// The number of times `byte` occurs in `text`.
inline std::size_t countByte(std::string_view text, char byte) {
#if defined(__x86_64__)
  if (line_feeds_internal::hasWideBlocks()) {
    return line_feeds_internal::countByteWide(text, byte);
  }
#endif
  std::size_t count = 0;
  for (const char c : text) count += c == byte ? 1 : 0;
  return count;
}

}  // namespace leafmark

#endif  // LEAFMARK_UTIL_LINE_FEEDS_H_
