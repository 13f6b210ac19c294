// Walks the line feeds of a text, counting its carriage returns on the
// way, and finds its first byte past ASCII, 32 bytes at a time where the
// processor has AVX2. Each gives exactly what a byte-by-byte loop would,
// in the same order.
#ifndef LEAFMARK_UTIL_BYTE_SCAN_H_
#define LEAFMARK_UTIL_BYTE_SCAN_H_

#include <cstddef>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace leafmark {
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

template <typename Visit>
__attribute__((target("avx2,popcnt"))) std::size_t
forEachLineFeedCountingCrsWide(std::string_view text, Visit& visit) {
  const __m256i lineFeed = _mm256_set1_epi8('\n');
  const __m256i carriageReturn = _mm256_set1_epi8('\r');
  const std::size_t size = text.size();
  std::size_t carriageReturns = 0;
  std::size_t at = 0;
  for (; size - at >= kWideBlock; at += kWideBlock) {
    const __m256i block =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + at));
    carriageReturns +=
        static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(block, carriageReturn)))));
    auto mask = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(block, lineFeed)));
    for (; mask != 0; mask &= mask - 1) {
      visit(at + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
  }
  for (; at < size; ++at) {
    if (text[at] == '\r') ++carriageReturns;
    if (text[at] == '\n') visit(at);
  }
  return carriageReturns;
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

// Calls visit(offset) for each '\n' of `text`, first to last, and gives
// the number of '\r's, in one pass.
template <typename Visit>
std::size_t forEachLineFeedCountingCrs(std::string_view text, Visit visit) {
#if defined(__x86_64__)
  if (byte_scan_internal::hasWideBlocks()) {
    return byte_scan_internal::forEachLineFeedCountingCrsWide(text, visit);
  }
#endif
  std::size_t carriageReturns = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r') ++carriageReturns;
    if (text[at] == '\n') visit(at);
  }
  return carriageReturns;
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
