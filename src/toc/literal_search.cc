/*
 * Finds bytes and strings in the book, many places at a time where the processor allows.
 * ByteSetFinder looks for the next byte of a set, by direct compares or by tables of byte halves.
 * LiteralFinder looks for one string by two of its bytes and then checks each candidate.
 * StringFingerprints builds tables for several strings at once, which may also let through places
 * that hold none of them. Block loads stay inside the book, and the places left over are searched
 * singly.
 */
#include "toc/literal_search.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace leafmark {
namespace scan_internal {

ByteSetFinder::ByteSetFinder(const ByteSet& set) {
  for (std::size_t b = 0; b < 256; ++b) {
    if (set[b]) {
      member_[b] = true;
      bytes_.push_back(static_cast<unsigned char>(b));
    }
  }
#if defined(__x86_64__)
  // Bytes of one high half share a bucket; past eight halves, buckets
  // are shared and the table weeds out what they let through.
  for (unsigned char b : bytes_) {
    const std::size_t high = b >> 4;
    // For the set {0x41, 0xC2}, the high halves 4 and 12 both give bucket 0x10. The byte 0x42 then
    // passes as well, with the low half of one and the high half of the other, until firstMember
    // checks it against member_.
    const auto bucket = static_cast<unsigned char>(1u << (high % 8));
    byLowHalf_[b & 0xF] |= bucket;
    byHighHalf_[high] |= bucket;
  }
#endif
}

#if defined(__x86_64__)
std::ptrdiff_t ByteSetFinder::firstMember(const Book& book, std::size_t from,
                                          unsigned mask) const {
  // Bit i stands for place from + i, and mask &= mask - 1 clears the lowest set bit, so candidates
  // are tried in ascending order. If none is a member, the result is -1.
  for (; mask != 0; mask &= mask - 1) {
    const std::size_t at = from + static_cast<std::size_t>(__builtin_ctz(mask));
    if (member_[book.at(at)]) return static_cast<std::ptrdiff_t>(at);
  }
  return -1;
}

// Needs from <= book.size(), or the unsigned difference wraps, and 1 to kMaxComparedBytes bytes in
// the set. The compares are exact, so the lowest set bit is the answer without a look at member_.
std::size_t ByteSetFinder::nextCompared(const Book& book,
                                        std::size_t from) const {
  __m128i wanted[kMaxComparedBytes];
  const std::size_t count = bytes_.size();
  for (std::size_t i = 0; i < count; ++i) {
    wanted[i] = _mm_set1_epi8(static_cast<char>(bytes_[i]));
  }
  for (; book.size() - from >= kBlock; from += kBlock) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(book.data() + from));
    __m128i hits = _mm_cmpeq_epi8(block, wanted[0]);
    for (std::size_t i = 1; i < count; ++i) {
      hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, wanted[i]));
    }
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return from + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  return nextByTable(book, from);
}

__attribute__((target("ssse3"))) std::size_t ByteSetFinder::nextByHalves(
    const Book& book, std::size_t from) const {
  const __m128i lowTable =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(byLowHalf_.data()));
  const __m128i highTable =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(byHighHalf_.data()));
  const __m128i halfMask = _mm_set1_epi8(0x0F);
  const __m128i zero = _mm_setzero_si128();
  for (; book.size() - from >= kBlock; from += kBlock) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(book.data() + from));
    const __m128i low =
        _mm_shuffle_epi8(lowTable, _mm_and_si128(block, halfMask));
    // The shift works on 16-bit lanes and drags bits from one byte into the next, so the mask must
    // follow it: the lane 0x3C41 becomes 0x03C4, and masking leaves 3 and 4, the high halves of
    // 0x3C and 0x41.
    const __m128i high = _mm_shuffle_epi8(
        highTable, _mm_and_si128(_mm_srli_epi16(block, 4), halfMask));
    const __m128i none = _mm_cmpeq_epi8(_mm_and_si128(low, high), zero);
    const unsigned mask =
        ~static_cast<unsigned>(_mm_movemask_epi8(none)) & 0xFFFFu;
    if (mask != 0) {
      const std::ptrdiff_t found = firstMember(book, from, mask);
      if (found >= 0) return static_cast<std::size_t>(found);
    }
  }
  return nextByTable(book, from);
}
#endif

LiteralFinder::LiteralFinder(const std::string& literal, std::size_t rarest)
    : literal_(literal), first_(rarest) {
  // Starts at the first offset other than first_, then moves to the byte with the lowest rate
  // among the rest; on a tie the earlier offset stays.
  second_ = first_ == 0 ? 1 : 0;
  for (std::size_t i = 0; i < literal_.size(); ++i) {
    if (i != first_ && byteRate(byteAt(i)) < byteRate(byteAt(second_))) {
      second_ = i;
    }
  }
}

bool LiteralFinder::beatsSingleByte(const std::string& literal,
                                    std::size_t rarest) {
  const LiteralFinder finder(literal, rarest);
  const double byRarest =
      kSingleBytePassCost + byteRate(finder.byteAt(rarest)) * kStopCost;
  // Treats the two bytes as independent: with rates of 0.1 and 0.2, the pair is expected at 0.02
  // of the places against 0.1 for the rarest byte alone. Two compares then win only if 0.08 *
  // kStopCost exceeds the extra cost of their pass.
  const double byTwo = kComparedBytesPassCost +
                       byteRate(finder.byteAt(finder.first_)) *
                           byteRate(finder.byteAt(finder.second_)) * kStopCost;
  return byTwo < byRarest;
}

#if defined(__x86_64__)
namespace {

// nextByWideBlocks may run only where this is true, since its instructions are missing on other
// processors. The answer is kept after the first call.
bool hasWideCompares() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace
#endif

std::size_t LiteralFinder::next(const Book& book, std::size_t from) const {
  const std::size_t length = literal_.size();
  if (book.size() < length || from > book.size() - length) {
    return book.size();
  }
  const std::size_t lastStart = book.size() - length;
#if defined(__x86_64__)
  // Either search returns the start of a copy or the first start not yet looked at, and the loop
  // below handles both. With 100 bytes, a string of 5 and no copy, wide blocks at 0, 32 and 64
  // leave `from` at 96, past lastStart 95.
  from = hasWideCompares() ? nextByWideBlocks(book, from, lastStart)
                           : nextByBlocks(book, from, lastStart);
#endif
  for (; from <= lastStart; ++from) {
    if (book.at(from + first_) == byteAt(first_) && isAt(book, from)) {
      return from;
    }
  }
  return book.size();
}

#if defined(__x86_64__)
std::size_t LiteralFinder::nextByBlocks(const Book& book, std::size_t from,
                                        std::size_t lastStart) const {
  const __m128i first = _mm_set1_epi8(static_cast<char>(literal_[first_]));
  const __m128i second = _mm_set1_epi8(static_cast<char>(literal_[second_]));
  // The bytes loaded for starts [from, from + 16) end before the book's
  // end while from + 15 <= lastStart.
  for (; from <= lastStart && lastStart - from >= kBlock - 1; from += kBlock) {
    const __m128i atFirst = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(book.data() + from + first_));
    const __m128i atSecond = _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(book.data() + from + second_));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atSecond, second))));
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t start =
          from + static_cast<std::size_t>(__builtin_ctz(mask));
      if (isAt(book, start)) return start;
    }
  }
  return from;
}

__attribute__((target("avx2"))) std::size_t LiteralFinder::nextByWideBlocks(
    const Book& book, std::size_t from, std::size_t lastStart) const {
  constexpr std::size_t kWideBlock = 32;
  const __m256i first = _mm256_set1_epi8(static_cast<char>(literal_[first_]));
  const __m256i second = _mm256_set1_epi8(static_cast<char>(literal_[second_]));
  for (; from <= lastStart && lastStart - from >= kWideBlock - 1;
       from += kWideBlock) {
    const __m256i atFirst = _mm256_loadu_si256(
        reinterpret_cast<const __m256i*>(book.data() + from + first_));
    const __m256i atSecond = _mm256_loadu_si256(
        reinterpret_cast<const __m256i*>(book.data() + from + second_));
    auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(atFirst, first),
                         _mm256_cmpeq_epi8(atSecond, second))));
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t start =
          from + static_cast<std::size_t>(__builtin_ctz(mask));
      if (isAt(book, start)) return start;
    }
  }
  return nextByBlocks(book, from, lastStart);
}
#endif

StringFingerprints::StringFingerprints(std::vector<const std::string*> strings)
    : strings_(std::move(strings)), windows_(strings_.size()) {
  for (std::size_t i = 0; i < strings_.size(); ++i) {
    windows_[i] = rarestWindow(*strings_[i]);
  }
  // Strings whose three bytes are alike share a bucket, which then lets
  // fewer places through.
  std::vector<std::size_t> order(strings_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return strings_[a]->substr(windows_[a], kFingerprint) <
           strings_[b]->substr(windows_[b], kFingerprint);
  });
  for (std::size_t n = 0; n < order.size(); ++n) {
    // Spreads the sorted strings evenly, so neighbours share a bucket: with 8 buckets, 16 strings
    // go in two by two. A bucket number must stay below 8, as its bit is kept in an unsigned char.
    const std::size_t bucket = n * kBuckets / order.size();
    buckets_[bucket].push_back(order[n]);
    const std::string window =
        strings_[order[n]]->substr(windows_[order[n]], kFingerprint);
    const auto bit = static_cast<unsigned char>(1u << bucket);
    for (std::size_t j = 0; j < kFingerprint; ++j) {
      if (j < window.size()) {
        const auto byte = static_cast<unsigned char>(window[j]);
        byLowHalf_[j][byte & 0xF] |= bit;
        byHighHalf_[j][byte >> 4] |= bit;
      } else {
        // A string shorter than the fingerprint has no byte at this position, so its bucket
        // accepts any byte here; otherwise the string would be missed.
        for (std::size_t half = 0; half < 16; ++half) {
          byLowHalf_[j][half] |= bit;
          byHighHalf_[j][half] |= bit;
        }
      }
    }
  }
}

bool StringFingerprints::usable() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
#else
  return false;
#endif
}

std::size_t StringFingerprints::rarestWindow(const std::string& text) {
  std::size_t best = 0;
  // Starts above any share of places, so the first window is taken. A text too short for a full
  // window yields 0, which keeps the constructor's substr in range.
  double bestRate = 2;
  for (std::size_t at = 0; at + kFingerprint <= text.size(); ++at) {
    const double rate =
        literalRate(std::string_view(text).substr(at, kFingerprint));
    if (rate < bestRate) {
      bestRate = rate;
      best = at;
    }
  }
  return best;
}

}  // namespace scan_internal
}  // namespace leafmark
