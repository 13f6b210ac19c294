// The searches a pass over the book makes for what a pattern's matches
// must hold: the first byte of a set (ByteSetFinder), a string by two of
// its bytes at once (LiteralFinder), and many strings by three bytes of
// each at once (StringFingerprints). Each runs sixteen bytes at a time
// with SSE2 (SSSE3 for look-ups by halves), a string's search thirty-two
// at a time where the processor has AVX2, and gives exactly what a search
// byte by byte would; each tells what a pass with it costs, for the plan
// of a scan to weigh.
#ifndef LEAFMARK_TOC_LITERAL_SEARCH_H_
#define LEAFMARK_TOC_LITERAL_SEARCH_H_

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "toc/match_facts.h"
#include "toc/pattern_syntax.h"
#include "toc/scan_book.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace leafmark {
namespace scan_internal {

// What the plan of a scan weighs, per byte of the book and about in
// nanoseconds: a pass of memchr (which the memory's speed bounds), of
// compares of a few bytes, of look-ups by halves, of a table look-up per
// byte, of three look-ups by halves for many strings at once; and what a
// stop of a pass costs, per stop.
constexpr double kSingleBytePassCost = 0.1;
constexpr double kComparedBytesPassCost = 0.15;
constexpr double kHalvesPassCost = 0.2;
constexpr double kTablePassCost = 0.6;
constexpr double kFingerprintPassCost = 0.4;
constexpr double kStopCost = 10;

// Finds the first byte of a set, as fast as the set allows: memchr for
// one byte, sixteen bytes at a compare for two or three, and for more a
// look-up of sixteen bytes at a time by their two halves (where the
// processor has the byte shuffle for it) or a table.
class ByteSetFinder {
 public:
  explicit ByteSetFinder(const ByteSet& set);

  // The first member at or after `from`, or book.size().
  std::size_t next(const Book& book, std::size_t from) const {
    if (from >= book.size()) return book.size();
    if (bytes_.size() == 1) return book.find(bytes_[0], from);
#if defined(__x86_64__)
    if (bytes_.size() <= kMaxComparedBytes) return nextCompared(book, from);
    if (hasByteShuffle()) return nextByHalves(book, from);
#endif
    return nextByTable(book, from);
  }

  // What a pass with it costs per byte of the book.
  double passCost() const {
    if (bytes_.size() <= 1) return kSingleBytePassCost;
#if defined(__x86_64__)
    if (bytes_.size() <= kMaxComparedBytes) return kComparedBytesPassCost;
    if (hasByteShuffle()) return kHalvesPassCost;
#endif
    return kTablePassCost;
  }

 private:
  static constexpr std::size_t kMaxComparedBytes = 3;
  static constexpr std::size_t kBlock = 16;

  std::size_t nextByTable(const Book& book, std::size_t from) const {
    while (from < book.size() && !member_[book.at(from)]) ++from;
    return from;
  }

#if defined(__x86_64__)
  static bool hasByteShuffle() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
  }

  // The first member among the bytes of `mask`'s bits, from `from` on.
  std::ptrdiff_t firstMember(const Book& book, std::size_t from,
                             unsigned mask) const;
  std::size_t nextCompared(const Book& book, std::size_t from) const;
  std::size_t nextByHalves(const Book& book, std::size_t from) const;

  std::array<unsigned char, 16> byLowHalf_{};
  std::array<unsigned char, 16> byHighHalf_{};
#endif

  std::array<bool, 256> member_{};
  std::vector<unsigned char> bytes_;
};

// Finds a string by two of its bytes at once, the rarest two: sixteen
// places at a time are tested for both, and the string is compared whole
// only where both are in place. A search for its rarest byte alone stops
// wherever that byte is, and in prose most bytes are common.
class LiteralFinder {
 public:
  // `literal` has at least two bytes; `rarest` is where its rarest one is.
  LiteralFinder(const std::string& literal, std::size_t rarest);

  // Whether it finds the string sooner than a search for its rarest byte
  // that compares the string at each stop: where that byte is common.
  static bool beatsSingleByte(const std::string& literal, std::size_t rarest);

  // Where the first copy of the string at or after `from` starts, or
  // book.size().
  std::size_t next(const Book& book, std::size_t from) const;

 private:
  static constexpr std::size_t kBlock = 16;

  unsigned char byteAt(std::size_t i) const {
    return static_cast<unsigned char>(literal_[i]);
  }
  bool isAt(const Book& book, std::size_t start) const {
    return std::memcmp(book.data() + start, literal_.data(), literal_.size()) ==
           0;
  }

#if defined(__x86_64__)
  // The first start found sixteen at a time, or the first start of the
  // part too short for a block, for the byte loop to go on from.
  std::size_t nextByBlocks(const Book& book, std::size_t from,
                           std::size_t lastStart) const;
  // The same, thirty-two at a time.
  std::size_t nextByWideBlocks(const Book& book, std::size_t from,
                               std::size_t lastStart) const;
#endif

  const std::string& literal_;
  std::size_t first_;
  std::size_t second_ = 0;
};

// Finds where any of many strings of two bytes or more lies, by three
// bytes of each at once, the rarest three in a row: each string goes in
// one of eight buckets, and sixteen places at a time are looked up, by
// the two halves of each of three bytes there, for the buckets whose
// strings could have their three bytes there. Only their strings are then
// compared whole. Needs the byte shuffle.
class StringFingerprints {
 public:
  // `strings` outlive the finder.
  explicit StringFingerprints(std::vector<const std::string*> strings);

  static bool usable();

  // Calls found(at, i) for each copy of strings[i] in the book, with `at`
  // a place inside it; the places come in ascending order.
  template <typename Found>
  void forEachStart(const Book& book, Found found) const {
    std::size_t at = 0;
#if defined(__x86_64__)
    at = byBlocks(book, found);
#endif
    for (; at < book.size(); ++at) {
      for (const std::vector<std::size_t>& bucket : buckets_) {
        lookAt(book, at, bucket, found);
      }
    }
  }

 private:
  static constexpr std::size_t kBuckets = 8;
  static constexpr std::size_t kFingerprint = 3;
  static constexpr std::size_t kBlock = 16;

  // Where in `text` its rarest three bytes in a row begin.
  static std::size_t rarestWindow(const std::string& text);

  // The strings of `bucket` whose window may be at `at`, compared whole.
  template <typename Found>
  void lookAt(const Book& book, std::size_t at,
              const std::vector<std::size_t>& bucket, Found& found) const {
    for (std::size_t i : bucket) {
      const std::string& text = *strings_[i];
      if (at < windows_[i]) continue;
      const std::size_t start = at - windows_[i];
      if (book.size() - start >= text.size() &&
          book.at(start) == static_cast<unsigned char>(text.front()) &&
          std::memcmp(book.data() + start, text.data(), text.size()) == 0) {
        found(at, i);
      }
    }
  }

#if defined(__x86_64__)
  // The places of whole blocks; returns the first place after them.
  template <typename Found>
  __attribute__((target("ssse3"))) std::size_t byBlocks(const Book& book,
                                                        Found& found) const {
    const __m128i halfMask = _mm_set1_epi8(0x0F);
    const __m128i zero = _mm_setzero_si128();
    __m128i low[kFingerprint], high[kFingerprint];
    for (std::size_t j = 0; j < kFingerprint; ++j) {
      low[j] = _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(byLowHalf_[j].data()));
      high[j] = _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(byHighHalf_[j].data()));
    }
    std::size_t at = 0;
    // The bytes looked at for places [at, at + 16) lie in the book.
    for (; book.size() - at >= kBlock + kFingerprint - 1; at += kBlock) {
      __m128i buckets = _mm_set1_epi8(-1);
      for (std::size_t j = 0; j < kFingerprint; ++j) {
        const __m128i block = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(book.data() + at + j));
        const __m128i byLow =
            _mm_shuffle_epi8(low[j], _mm_and_si128(block, halfMask));
        const __m128i byHigh = _mm_shuffle_epi8(
            high[j], _mm_and_si128(_mm_srli_epi16(block, 4), halfMask));
        buckets = _mm_and_si128(buckets, _mm_and_si128(byLow, byHigh));
      }
      auto places = ~static_cast<unsigned>(
                        _mm_movemask_epi8(_mm_cmpeq_epi8(buckets, zero))) &
                    0xFFFFu;
      if (places == 0) continue;
      alignas(16) unsigned char lanes[kBlock];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes), buckets);
      for (; places != 0; places &= places - 1) {
        const auto lane = static_cast<std::size_t>(__builtin_ctz(places));
        for (unsigned bits = lanes[lane]; bits != 0; bits &= bits - 1) {
          lookAt(book, at + lane,
                 buckets_[static_cast<std::size_t>(__builtin_ctz(bits))],
                 found);
        }
      }
    }
    return at;
  }
#endif

  std::vector<const std::string*> strings_;
  std::vector<std::size_t> windows_;  // where each string's three bytes are
  std::array<std::vector<std::size_t>, kBuckets> buckets_;
  std::array<std::array<unsigned char, 16>, kFingerprint> byLowHalf_{};
  std::array<std::array<unsigned char, 16>, kFingerprint> byHighHalf_{};
};

}  // namespace scan_internal
}  // namespace leafmark

#endif  // LEAFMARK_TOC_LITERAL_SEARCH_H_
