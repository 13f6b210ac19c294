#include "toc/toc_scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "util/byte_scan.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace leafmark {
namespace {

bool isLineEnd(unsigned char byte) { return byte == '\r' || byte == '\n'; }

// What the plan of a scan weighs, per byte of the book and about in
// nanoseconds: a pass of memchr (which the memory's speed bounds), of
// compares of a few bytes, of look-ups by halves, of a table look-up per
// byte, of three look-ups by halves for many strings at once; and what a
// stop of a pass costs, per stop, or a line of the walk over the LFs.
constexpr double kSingleBytePassCost = 0.1;
constexpr double kComparedBytesPassCost = 0.15;
constexpr double kHalvesPassCost = 0.2;
constexpr double kTablePassCost = 0.6;
constexpr double kFingerprintPassCost = 0.4;
constexpr double kStopCost = 10;
constexpr double kLineCost = 10;

// The book's bytes and the byte searches every pass shares.
class Book {
 public:
  // `lineFeeds`, when given, is where the book's LFs stand.
  explicit Book(std::string_view bytes,
                const LineFeedIndex* lineFeeds = nullptr)
      : bytes_(bytes), lineFeeds_(lineFeeds) {}

  std::string_view whole() const { return bytes_; }
  // The book with the text cut at `end`.
  std::string_view cutAt(std::size_t end) const {
    return std::string_view(bytes_.data(), end);
  }
  const char* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  unsigned char at(std::size_t i) const {
    return static_cast<unsigned char>(bytes_[i]);
  }

  // The first `byte` at or after `from`, or size().
  std::size_t find(int byte, std::size_t from) const {
    const void* found = std::memchr(data() + from, byte, size() - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) -
                                            data())
                 : size();
  }

  // The first CR or LF at or after i, or size(); eight bytes at a time.
  std::size_t lineEndFrom(std::size_t i) const {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    auto hasZeroByte = [](std::uint64_t x) {
      return ((x - kOnes) & ~x & kHighs) != 0;
    };
    while (size() - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, data() + i, sizeof word);
      if (hasZeroByte(word ^ ('\r' * kOnes)) ||
          hasZeroByte(word ^ ('\n' * kOnes))) {
        break;
      }
      i += 8;
    }
    while (i < size() && !isLineEnd(at(i))) ++i;
    return i;
  }

  // The start of the line that holds i, looking back no further than
  // `floor`, a line start.
  std::size_t lineStartOf(std::size_t i, std::size_t floor) const {
    while (i > floor && !isLineEnd(at(i - 1))) --i;
    return i;
  }

  // Calls visit(offset) for each LF, first to last: from the index when
  // there is one, else by a walk over the bytes.
  template <typename Visit>
  void forEachLineFeed(Visit visit) const {
    if (lineFeeds_ == nullptr) return leafmark::forEachLineFeed(bytes_, visit);
    for (std::size_t i = 0; i < lineFeeds_->count; ++i) {
      visit(std::size_t{lineFeeds_->afterLineFeeds[i]} - 1);
    }
    if (!bytes_.empty() && bytes_.back() == '\n') visit(bytes_.size() - 1);
  }

 private:
  std::string_view bytes_;
  const LineFeedIndex* lineFeeds_;
};

// Finds the first byte of a set, as fast as the set allows: memchr for
// one byte, sixteen bytes at a compare for two or three, and for more a
// look-up of sixteen bytes at a time by their two halves (where the
// processor has the byte shuffle for it) or a table.
class ByteSetFinder {
 public:
  explicit ByteSetFinder(const ByteSet& set) {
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
      const auto bucket = static_cast<unsigned char>(1u << (high % 8));
      byLowHalf_[b & 0xF] |= bucket;
      byHighHalf_[high] |= bucket;
    }
#endif
  }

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
                             unsigned mask) const {
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t at =
          from + static_cast<std::size_t>(__builtin_ctz(mask));
      if (member_[book.at(at)]) return static_cast<std::ptrdiff_t>(at);
    }
    return -1;
  }

  std::size_t nextCompared(const Book& book, std::size_t from) const {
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
      if (mask != 0)
        return from + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    return nextByTable(book, from);
  }

  __attribute__((target("ssse3"))) std::size_t nextByHalves(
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

  std::array<unsigned char, 16> byLowHalf_{};
  std::array<unsigned char, 16> byHighHalf_{};
#endif

  std::array<bool, 256> member_{};
  std::vector<unsigned char> bytes_;
};

// A start found by a start finder and the length of the longest match
// there inside the line (negative when there is none).
struct LineMatch {
  std::ptrdiff_t start;
  std::ptrdiff_t length;
};

// What a start finder returns when the line can give no further entry.
constexpr LineMatch kEndOfLine = {-1, -1};

// Where a pattern's entries go.
struct EntrySink {
  TocList* list;
  std::uint32_t rank;
};

// The rule for one line, given a way to find the start its whole-book
// search would find: findStart(pos, lineEnd) returns that start and the
// match there, or kEndOfLine when the rule would add nothing more.
template <typename FindStart>
void scanLine(const Book& book, std::size_t lineStart, std::size_t lineEnd,
              FindStart& findStart, const EntrySink& sink) {
  std::size_t pos = lineStart;
  while (pos < book.size()) {
    LineMatch match = findStart(pos, lineEnd);
    if (match.start < 0 || match.length < 0) return;
    const auto start = static_cast<std::size_t>(match.start);
    if (match.length == 0) {
      pos = start + 1;
      if (pos > lineEnd) return;
      continue;
    }
    const auto length = static_cast<std::size_t>(match.length);
    sink.list->addFromBook(static_cast<std::uint32_t>(pos),
                           std::string_view(book.data() + start, length),
                           book.whole(), sink.rank);
    pos = start + length;
  }
}

// The rule's own search: the whole book as the text, then the match
// measured with the text cut at the line end.
class ReferenceStartFinder {
 public:
  ReferenceStartFinder(const CompiledPattern& pattern, const Book& book)
      : pattern_(pattern), book_(book) {}

  LineMatch operator()(std::size_t pos, std::size_t lineEnd) {
    std::ptrdiff_t p = pattern_.search(book_.whole(), pos, lineEnd);
    if (p < 0) return kEndOfLine;
    return {p, pattern_.matchLength(book_.cutAt(lineEnd),
                                    static_cast<std::size_t>(p))};
  }

 private:
  const CompiledPattern& pattern_;
  const Book& book_;
};

// The bytes at which an entry can start: those that can begin a match
// (any byte for a pattern that can match the empty string), never a line
// end, since a match there is empty inside its line.
class Candidates {
 public:
  explicit Candidates(const CompiledPattern& pattern) {
    for (int byte = 0; byte < 256; ++byte) {
      auto b = static_cast<unsigned char>(byte);
      has_[b] =
          !isLineEnd(b) && (pattern.canBeEmpty() || pattern.canStartWith(b));
      bytes_[b] = has_[b];
    }
  }

  bool has(unsigned char byte) const { return has_[byte]; }
  const ByteSet& bytes() const { return bytes_; }

 private:
  std::array<bool, 256> has_{};  // looked up for every byte a search skips
  ByteSet bytes_;
};

// The search of one line with the text cut at its end, from the first
// byte at or after `from` that can begin a match: the start it finds and
// the length of the match there, or kEndOfLine.
class LineSearch {
 public:
  LineSearch(const CompiledPattern& pattern, const Book& book,
             const Candidates& candidates)
      : pattern_(pattern), book_(book), candidates_(candidates) {
    const std::optional<MatchFacts>& facts = pattern.facts();
    // Such a match, with the text cut at the line end, ends there.
    endsAtLineEnd_ =
        facts && facts->endsBeforeLineFeed && !facts->mayHoldLineEnd;
    if (endsAtLineEnd_) {
      for (std::size_t b = 0; b < 256; ++b) held_[b] = facts->heldBytes[b];
    }
  }
  LineSearch(const LineSearch&) = delete;
  LineSearch& operator=(const LineSearch&) = delete;

  LineMatch first(std::size_t from, std::size_t lineEnd) const {
    // A match that ends at the line end starts no earlier than the run
    // of bytes a match can hold that ends there.
    if (endsAtLineEnd_) from = std::max(from, heldRunStart(from, lineEnd));
    while (from < lineEnd && !candidates_.has(book_.at(from))) ++from;
    if (from == lineEnd && !pattern_.canBeEmpty()) return kEndOfLine;
    // An anchored pattern can start only where "^" holds.
    const bool anchored = pattern_.anchoredAtLineStart();
    if (anchored && from > 0 && book_.at(from - 1) != '\n') return kEndOfLine;
    std::size_t matchEnd = 0;
    std::ptrdiff_t q = pattern_.searchWithEnd(
        book_.cutAt(lineEnd), from, anchored ? from : lineEnd, &matchEnd);
    if (q < 0) return kEndOfLine;
    return {q, static_cast<std::ptrdiff_t>(matchEnd) - q};
  }

 private:
  // The first of the bytes before `lineEnd`, back to `floor`, that a
  // match can all hold.
  std::size_t heldRunStart(std::size_t floor, std::size_t lineEnd) const {
    std::size_t start = lineEnd;
    while (start > floor && held_[book_.at(start - 1)]) --start;
    return start;
  }

  const CompiledPattern& pattern_;
  const Book& book_;
  const Candidates& candidates_;
  bool endsAtLineEnd_ = false;
  std::array<bool, 256> held_{};
};

// The start the whole-book search would find, for a pattern whose matches
// never hold a CR or LF and never test the end of the text ("$", "\'"), or
// whose matches all end before an LF on a line that ends with one: every
// whole-book match that starts in the line then lies inside it, and the
// bytes past the line end test alike in both texts, so the search of the
// line alone finds the same start and the same match.
class LineOnlyStartFinder {
 public:
  LineOnlyStartFinder(const CompiledPattern& pattern, const Book& book,
                      const Candidates& candidates)
      : pattern_(pattern), book_(book), search_(pattern, book, candidates) {}

  LineMatch operator()(std::size_t pos, std::size_t lineEnd) {
    LineMatch match = search_.first(pos, lineEnd);
    // For a pattern that can match the empty string the library's search
    // may report a start at which its own match then fails; the rule goes
    // by the match.
    if (match.start >= 0 && pattern_.canBeEmpty()) {
      match.length = pattern_.matchLength(
          book_.cutAt(lineEnd), static_cast<std::size_t>(match.start));
    }
    return match;
  }

 private:
  const CompiledPattern& pattern_;
  const Book& book_;
  LineSearch search_;
};

// Finds the same start as the whole-book search for any pattern, but
// searches the line alone first and checks its answer against the book: a
// start q found in the line has a match inside it, and the whole-book
// search can only find an earlier start if a match from there runs past
// the line end, in which case the line ends there (that match cannot be
// measured inside the line). So the whole book is searched only over
// [pos, q), and at q itself only when the match at q reaches the line end,
// where the two texts differ.
class BookCheckedStartFinder {
 public:
  BookCheckedStartFinder(const CompiledPattern& pattern, const Book& book,
                         const Candidates& candidates)
      : pattern_(pattern),
        book_(book),
        search_(pattern, book, candidates),
        candidates_(candidates) {
    const std::optional<MatchFacts>& facts = pattern.facts();
    testsTextEnd_ = !facts || facts->testsTextEnd;
    testsBookEnd_ = !facts || facts->testsBookEnd;
    endsBeforeLineFeed_ = facts && facts->endsBeforeLineFeed;
    finalRunTakesCarriageReturn_ = facts && facts->finalRunTakesCarriageReturn;
  }

  LineMatch operator()(std::size_t pos, std::size_t lineEnd) {
    std::size_t from = pos;
    while (from <= lineEnd) {
      LineMatch match = search_.first(from, lineEnd);
      if (match.start < 0) return kEndOfLine;
      const auto q = static_cast<std::size_t>(match.start);
      if (anyWholeBookMatch(from, q)) return kEndOfLine;
      // A match that ends before the line end saw only bytes that both
      // texts share, so it holds in the whole book too.
      if (q + static_cast<std::size_t>(match.length) < lineEnd ||
          matchesInWholeBook(q, lineEnd)) {
        return match;
      }
      from = q + 1;
    }
    return kEndOfLine;
  }

 private:
  // Whether the whole-book search finds a start in [from, to). An
  // internal failure of the library counts as found: it ends the line
  // either way.
  bool anyWholeBookMatch(std::size_t from, std::size_t to) const {
    while (from < to && !candidates_.has(book_.at(from))) ++from;
    if (from >= to) return false;
    return pattern_.search(book_.whole(), from, to - 1) !=
           CompiledPattern::kNoMatch;
  }

  // Whether a match at q exists with the whole book as the text, where q
  // has a match reaching the line end with the text cut there. Matches
  // ending inside the line, then those ending at most one byte past it (a
  // "$" before the LF of a CR LF line end), are tried before the full
  // search, which can cost a pass over the rest of the book.
  //
  // Where the line ends, only "$" and "\'" can tell the two texts apart
  // (a CR, an LF and the end of the text are all no word byte), so for a
  // pattern without them the match found holds as it is. Before an LF the
  // two texts test alike for "$" too.
  // Before a CR a match that must end before an LF cannot end in the line;
  // one whose last run takes a CR goes on over it to the "$" before the
  // LF (or at the book's end) that follows.
  bool matchesInWholeBook(std::size_t q, std::size_t lineEnd) const {
    const std::size_t size = book_.size();
    if (lineEnd == size || !testsTextEnd_) return true;
    if (!testsBookEnd_ && book_.at(lineEnd) == '\n') return true;
    if (finalRunTakesCarriageReturn_ && book_.at(lineEnd) == '\r' &&
        (lineEnd + 1 == size || book_.at(lineEnd + 1) == '\n')) {
      return true;
    }
    if (!endsBeforeLineFeed_ && matchesBefore(q, lineEnd)) return true;
    if (lineEnd + 1 < size && matchesBefore(q, lineEnd + 1)) return true;
    return matchesBefore(q, size);
  }

  bool matchesBefore(std::size_t q, std::size_t stop) const {
    return pattern_.matchesEndingBy(book_.whole(), q, stop);
  }

  const CompiledPattern& pattern_;
  const Book& book_;
  LineSearch search_;
  const Candidates& candidates_;
  bool testsTextEnd_ = true;
  bool testsBookEnd_ = true;
  bool endsBeforeLineFeed_ = false;
  bool finalRunTakesCarriageReturn_ = false;
};

// The bytes a pass over the book stops at for a pattern: the bytes that
// can begin a match, or a string or one of some bytes that every match
// holds, whichever the book should hold least often. A string is stopped
// at by its rarest byte and then compared whole. None of them is ever a
// CR or an LF.
class Stops {
 public:
  Stops(const CompiledPattern& pattern, const Candidates& candidates)
      : bytes_(candidates.bytes()) {
    double best = bytesRate(bytes_);
    const std::optional<MatchFacts>& facts = pattern.facts();
    if (!facts) return;
    if (facts->hasRequiredBytes) {
      ByteSet required = facts->requiredBytes;
      required['\r'] = required['\n'] = false;
      if (required.none()) {
        never_ = true;  // every match holds a line end: no entry
        return;
      }
      if (bytesRate(required) < best) {
        best = bytesRate(required);
        bytes_ = required;
      }
    }
    if (facts->literal.size() >= kMinLiteral &&
        literalRate(facts->literal) <= best) {
      literal_ = facts->literal;
      for (std::size_t i = 1; i < literal_.size(); ++i) {
        if (byteRate(static_cast<unsigned char>(literal_[i])) <
            byteRate(static_cast<unsigned char>(literal_[rarest_]))) {
          rarest_ = i;
        }
      }
      bytes_.reset();
      bytes_[static_cast<unsigned char>(literal_[rarest_])] = true;
    }
    if (bytes_.count() == 1) {
      for (std::size_t b = 0; b < 256; ++b) {
        if (bytes_[b]) onlyByte_ = static_cast<int>(b);
      }
    }
  }

  // Whether no line can give an entry.
  bool never() const { return never_; }
  // Whether the stops look for a string that every match holds.
  bool findLiteral() const { return !literal_.empty(); }
  // The one byte stopped at, or -1 when there are several.
  int onlyByte() const { return onlyByte_; }
  const std::string& literal() const { return literal_; }
  // Where the string's rarest byte is, the one stopped at.
  std::size_t rarest() const { return rarest_; }
  const ByteSet& bytes() const { return bytes_; }
  // How often the book should hold a stop, per byte.
  double rate() const { return bytesRate(bytes_); }

  // Whether a stop at `at` is one: for a string, whether the string is
  // there around it.
  bool confirm(const Book& book, std::size_t at) const {
    if (literal_.empty()) return true;
    if (at < rarest_) return false;
    const std::size_t start = at - rarest_;
    if (book.size() - start < literal_.size()) return false;
    // Its ends first: most stops fail there, without a call.
    const char* const bytes = book.data() + start;
    return bytes[0] == literal_.front() &&
           bytes[literal_.size() - 1] == literal_.back() &&
           std::memcmp(bytes, literal_.data(), literal_.size()) == 0;
  }

 private:
  // Shorter strings are left to the byte sets.
  static constexpr std::size_t kMinLiteral = 2;

  ByteSet bytes_;
  std::string literal_;
  std::size_t rarest_ = 0;  // where its rarest byte is
  int onlyByte_ = -1;
  bool never_ = false;
};

// Finds a string by two of its bytes at once, the rarest two: sixteen
// places at a time are tested for both, and the string is compared whole
// only where both are in place. A search for its rarest byte alone stops
// wherever that byte is, and in prose most bytes are common.
class LiteralFinder {
 public:
  // `literal` has at least two bytes; `rarest` is where its rarest one is.
  LiteralFinder(const std::string& literal, std::size_t rarest)
      : literal_(literal), first_(rarest) {
    second_ = first_ == 0 ? 1 : 0;
    for (std::size_t i = 0; i < literal_.size(); ++i) {
      if (i != first_ && byteRate(byteAt(i)) < byteRate(byteAt(second_))) {
        second_ = i;
      }
    }
  }

  // Whether it finds the string sooner than a search for its rarest byte
  // that compares the string at each stop: where that byte is common.
  static bool beatsSingleByte(const std::string& literal, std::size_t rarest) {
    const LiteralFinder finder(literal, rarest);
    const double byRarest =
        kSingleBytePassCost + byteRate(finder.byteAt(rarest)) * kStopCost;
    const double byTwo =
        kComparedBytesPassCost + byteRate(finder.byteAt(finder.first_)) *
                                     byteRate(finder.byteAt(finder.second_)) *
                                     kStopCost;
    return byTwo < byRarest;
  }

  // Where the first copy of the string at or after `from` starts, or
  // book.size().
  std::size_t next(const Book& book, std::size_t from) const {
    const std::size_t length = literal_.size();
    if (book.size() < length || from > book.size() - length) {
      return book.size();
    }
    const std::size_t lastStart = book.size() - length;
#if defined(__x86_64__)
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
                           std::size_t lastStart) const {
    const __m128i first = _mm_set1_epi8(static_cast<char>(literal_[first_]));
    const __m128i second = _mm_set1_epi8(static_cast<char>(literal_[second_]));
    // The bytes loaded for starts [from, from + 16) end before the book's
    // end while from + 15 <= lastStart.
    for (; from <= lastStart && lastStart - from >= kBlock - 1;
         from += kBlock) {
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

  static bool hasWideCompares() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
  }

  // The same, thirty-two at a time.
  __attribute__((target("avx2"))) std::size_t nextByWideBlocks(
      const Book& book, std::size_t from, std::size_t lastStart) const {
    constexpr std::size_t kWideBlock = 32;
    const __m256i first = _mm256_set1_epi8(static_cast<char>(literal_[first_]));
    const __m256i second =
        _mm256_set1_epi8(static_cast<char>(literal_[second_]));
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
  explicit StringFingerprints(std::vector<const std::string*> strings)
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
          for (std::size_t half = 0; half < 16; ++half) {
            byLowHalf_[j][half] |= bit;
            byHighHalf_[j][half] |= bit;
          }
        }
      }
    }
  }

#if defined(__x86_64__)
  static bool usable() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
  }
#else
  static bool usable() { return false; }
#endif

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
  static std::size_t rarestWindow(const std::string& text) {
    std::size_t best = 0;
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

// Which lines can give a pattern an entry (see toc_scan.h).
enum class LineChoice {
  kNone,               // none can
  kAfterLineFeeds,     // anchored: by the first bytes
  kEndingInLineFeeds,  // by the last byte, before an LF
  kHoldingStops,       // by the stops it holds
};

// One pattern's part of a scan: what tells its lines, and its rule for
// one line.
class PatternScan {
 public:
  PatternScan(const ScanTarget& target, const Book& book)
      : pattern(*target.pattern),
        sink{target.list, target.rank},
        candidates(pattern),
        stops(pattern, candidates) {
    const std::optional<MatchFacts>& facts = pattern.facts();
    if (stops.never() || (facts && facts->onlyEmpty)) return;
    if (facts) starts = facts->starts;
    if (facts && !facts->mayHoldLineEnd && facts->endsBeforeLineFeed) {
      choice = LineChoice::kEndingInLineFeeds;
      lastBytes = facts->lastBytes;
    } else if (pattern.anchoredAtLineStart() && !stops.findLiteral()) {
      choice = LineChoice::kAfterLineFeeds;
    } else {
      choice = LineChoice::kHoldingStops;
    }
    if (facts && !facts->mayHoldLineEnd &&
        (facts->endsBeforeLineFeed || !facts->testsTextEnd)) {
      lineOnly_.emplace(pattern, book, candidates);
    } else {
      bookChecked_.emplace(pattern, book, candidates);
    }
  }
  PatternScan(const PatternScan&) = delete;
  PatternScan& operator=(const PatternScan&) = delete;

  // Adds the entries of the line [lineStart, lineEnd).
  void scanLine(const Book& book, std::size_t lineStart, std::size_t lineEnd) {
    if (lineOnly_) {
      leafmark::scanLine(book, lineStart, lineEnd, *lineOnly_, sink);
    } else {
      leafmark::scanLine(book, lineStart, lineEnd, *bookChecked_, sink);
    }
  }

  // Whether a match can start at the line start `at`, by its first bytes.
  bool mayStartAt(const Book& book, std::size_t at) const {
    if (!candidates.has(book.at(at))) return false;
    return std::any_of(starts.begin(), starts.end(), [&](const std::string& s) {
      return book.size() - at >= s.size() &&
             std::memcmp(book.data() + at, s.data(), s.size()) == 0;
    });
  }

  // Whether the line [lineStart, lineEnd) holds the string every match
  // holds, if one is known.
  bool lineMayHold(const Book& book, std::size_t lineStart,
                   std::size_t lineEnd) const {
    return stops.literal().empty() ||
           std::string_view(book.data() + lineStart, lineEnd - lineStart)
                   .find(stops.literal()) != std::string_view::npos;
  }

  const CompiledPattern& pattern;
  const EntrySink sink;
  const Candidates candidates;
  const Stops stops;
  LineChoice choice = LineChoice::kNone;
  std::vector<std::string> starts{std::string()};  // one begins each match
  ByteSet lastBytes;                               // for kEndingInLineFeeds

 private:
  std::optional<LineOnlyStartFinder> lineOnly_;
  std::optional<BookCheckedStartFinder> bookChecked_;
};

// One walk over the LFs of the book for the patterns that go by line
// starts after an LF and by lines that end with one: each line is handed
// to the patterns its first bytes or its last byte let in.
class LineEndWalk {
 public:
  void addByStart(PatternScan* scan) {
    for (std::size_t b = 0; b < 256; ++b) {
      if (scan->candidates.has(static_cast<unsigned char>(b))) {
        byFirstByte_[b].push_back(scan);
      }
    }
    empty_ = false;
    hasStarts_ = true;
  }
  void addByEnd(PatternScan* scan) {
    for (std::size_t b = 0; b < 256; ++b) {
      if (scan->lastBytes[b] && !isLineEnd(static_cast<unsigned char>(b))) {
        byLastByte_[b].push_back(scan);
        endWanted_[b] = true;
      }
    }
    empty_ = false;
    hasEnds_ = true;
  }
  bool empty() const { return empty_; }

  void run(const Book& book) const {
    const std::size_t size = book.size();
    std::size_t lineStart = 0;  // of the line after the last LF
    book.forEachLineFeed([&](std::size_t lineFeed) {
      if (hasStarts_) visitLineStart(book, lineStart);
      if (hasEnds_) visitLineEnd(book, lineFeed, lineStart);
      lineStart = lineFeed + 1;
    });
    if (lineStart == size) return;
    if (hasStarts_) visitLineStart(book, lineStart);
    if (hasEnds_ && !isLineEnd(book.at(size - 1))) {
      visitLineEnd(book, size, lineStart);
    }
  }

  // What the walk costs per byte of the book: a memchr pass and a look at
  // each line.
  static double cost() {
    return kSingleBytePassCost + byteRate('\n') * kLineCost;
  }

 private:
  void visitLineStart(const Book& book, std::size_t lineStart) const {
    const std::vector<PatternScan*>& scans = byFirstByte_[book.at(lineStart)];
    if (scans.empty()) return;
    std::size_t lineEnd = 0;  // found once a pattern needs it
    for (PatternScan* scan : scans) {
      if (!scan->mayStartAt(book, lineStart)) continue;
      if (lineEnd == 0) lineEnd = book.lineEndFrom(lineStart);
      if (scan->lineMayHold(book, lineStart, lineEnd)) {
        scan->scanLine(book, lineStart, lineEnd);
      }
    }
  }

  // The line that ends at `lineEnd`, before an LF or the book's end;
  // `floor` is a line start at or before it.
  void visitLineEnd(const Book& book, std::size_t lineEnd,
                    std::size_t floor) const {
    if (lineEnd == 0 || !endWanted_[book.at(lineEnd - 1)]) return;
    const std::vector<PatternScan*>& scans = byLastByte_[book.at(lineEnd - 1)];
    if (scans.empty()) return;
    const std::size_t lineStart = book.lineStartOf(lineEnd - 1, floor);
    for (PatternScan* scan : scans) scan->scanLine(book, lineStart, lineEnd);
  }

  std::array<std::vector<PatternScan*>, 256> byFirstByte_;
  std::array<std::vector<PatternScan*>, 256> byLastByte_;
  std::array<bool, 256> endWanted_{};  // byLastByte_ has patterns
  bool empty_ = true;
  bool hasStarts_ = false;
  bool hasEnds_ = false;
};

// One search over the book for the stops of several patterns: a line that
// holds a pattern's stop is handed to that pattern, once.
class StopSearch {
 public:
  explicit StopSearch(std::vector<PatternScan*> scans)
      : scans_(std::move(scans)) {
    for (PatternScan* scan : scans_) {
      all_ |= scan->stops.bytes();
      joinGroup(scan);
    }
  }

  void run(const Book& book) const {
    if (scans_.size() == 1) {
      return runAlone(book, ByteSetFinder(all_), *scans_[0]);
    }
    // Each group's stops count from the end of the last line it was
    // given.
    std::vector<std::size_t> from(groups_.size(), 0);
    std::vector<std::size_t> byString, byBytes;
    ByteSet stringBytes;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      if (groups_[g].stops->findLiteral()) {
        byString.push_back(g);
        stringBytes |= groups_[g].stops->bytes();
      } else {
        byBytes.push_back(g);
      }
    }
    // Many strings whose rarest bytes are common are looked for by three
    // bytes of each together; the others by their rarest bytes.
    const double byRarestBytes = ByteSetFinder(stringBytes).passCost() +
                                 bytesRate(stringBytes) * kStopCost;
    if (byString.size() >= kMinFingerprinted &&
        byRarestBytes > kFingerprintPassCost && StringFingerprints::usable()) {
      runByFingerprints(book, byString, &from);
      runByBytes(book, byBytes, &from);
    } else {
      byBytes.insert(byBytes.end(), byString.begin(), byString.end());
      runByBytes(book, byBytes, &from);
    }
  }

 private:
  // Patterns that stop at the same bytes and confirm the same string: a
  // stop is confirmed once for all of them, and they are given the same
  // lines.
  struct StopGroup {
    const Stops* stops;  // the first member's, equal to all of theirs
    std::vector<PatternScan*> members;
  };

  // The fewest strings looked for by three bytes of each together.
  static constexpr std::size_t kMinFingerprinted = 4;

  // Hands a group the line of each of its stops, once a line; the stops
  // of one pass come in ascending order.
  class LineHandout {
   public:
    LineHandout(const Book& book, const std::vector<StopGroup>& groups,
                std::vector<std::size_t>* from)
        : book_(book), groups_(groups), from_(*from) {}

    void stop(std::size_t g, std::size_t at) {
      if (at < from_[g]) return;
      if (lineKnown_ && at > lineEnd_) {
        lineKnown_ = false;
        lineStart_ = lineEnd_ + 1;  // a line start before `at`
      }
      if (!lineKnown_) {
        lineStart_ = book_.lineStartOf(at, lineStart_);
        lineEnd_ = book_.lineEndFrom(at);
        lineKnown_ = true;
      }
      for (PatternScan* scan : groups_[g].members) {
        scan->scanLine(book_, lineStart_, lineEnd_);
      }
      from_[g] = lineEnd_ + 1;
    }

   private:
    const Book& book_;
    const std::vector<StopGroup>& groups_;
    std::vector<std::size_t>& from_;
    std::size_t lineStart_ = 0, lineEnd_ = 0;  // the line of the last stop
    bool lineKnown_ = false;
  };

  void runByBytes(const Book& book, const std::vector<std::size_t>& groups,
                  std::vector<std::size_t>* from) const {
    if (groups.empty()) return;
    ByteSet stopBytes;
    std::array<std::vector<std::size_t>, 256> byByte;
    for (std::size_t g : groups) {
      const ByteSet& bytes = groups_[g].stops->bytes();
      stopBytes |= bytes;
      for (std::size_t b = 0; b < 256; ++b) {
        if (bytes[b]) byByte[b].push_back(g);
      }
    }
    const ByteSetFinder finder(stopBytes);
    LineHandout lines(book, groups_, from);
    for (std::size_t at = finder.next(book, 0); at < book.size();
         at = finder.next(book, at + 1)) {
      for (std::size_t g : byByte[book.at(at)]) {
        if (groups_[g].stops->confirm(book, at)) lines.stop(g, at);
      }
    }
  }

  void runByFingerprints(const Book& book,
                         const std::vector<std::size_t>& groups,
                         std::vector<std::size_t>* from) const {
    std::vector<const std::string*> strings;
    for (std::size_t g : groups)
      strings.push_back(&groups_[g].stops->literal());
    const StringFingerprints fingerprints(std::move(strings));
    LineHandout lines(book, groups_, from);
    fingerprints.forEachStart(book, [&](std::size_t at, std::size_t i) {
      lines.stop(groups[i], at);
    });
  }

  void joinGroup(PatternScan* scan) {
    const Stops& stops = scan->stops;
    for (StopGroup& group : groups_) {
      if (group.stops->bytes() == stops.bytes() &&
          group.stops->literal() == stops.literal() &&
          group.stops->rarest() == stops.rarest()) {
        group.members.push_back(scan);
        return;
      }
    }
    groups_.push_back(StopGroup{&stops, {scan}});
  }

  // The same for one pattern, which goes on past each line it is given.
  static void runAlone(const Book& book, const ByteSetFinder& finder,
                       PatternScan& scan) {
    const int byte = scan.stops.onlyByte();
    if (scan.stops.findLiteral() &&
        LiteralFinder::beatsSingleByte(scan.stops.literal(),
                                       scan.stops.rarest())) {
      // A copy of the string lies in one line, so the lines its copies
      // start in are the lines its rarest byte finds.
      const LiteralFinder literal(scan.stops.literal(), scan.stops.rarest());
      runAloneWith(book, scan,
                   [&](std::size_t from) { return literal.next(book, from); });
    } else if (byte >= 0) {
      runAloneWith(book, scan, [&](std::size_t from) {
        for (; from < book.size(); ++from) {
          from = book.find(byte, from);
          if (from == book.size() || scan.stops.confirm(book, from)) break;
        }
        return from;
      });
    } else {
      runAloneWith(book, scan, [&](std::size_t from) {
        for (; from < book.size(); ++from) {
          from = finder.next(book, from);
          if (from == book.size() || scan.stops.confirm(book, from)) break;
        }
        return from;
      });
    }
  }

  // nextStop(from) gives the first place at or after `from` in a line
  // that may give an entry, or book.size().
  template <typename NextStop>
  static void runAloneWith(const Book& book, PatternScan& scan,
                           NextStop nextStop) {
    std::size_t floor = 0;  // always a line start
    for (std::size_t at = nextStop(0); at < book.size();
         at = nextStop(at + 1)) {
      const std::size_t lineEnd = book.lineEndFrom(at);
      scan.scanLine(book, book.lineStartOf(at, floor), lineEnd);
      floor = lineEnd + 1;
      at = lineEnd;
    }
  }

  std::vector<PatternScan*> scans_;
  std::vector<StopGroup> groups_;
  ByteSet all_;
};

// The passes of one scan: the walk over the LFs for every pattern that
// goes by line starts or ends, when some pattern needs it or it costs
// less than their searches; then, of the patterns that go by their stops,
// those whose search alone costs least keep it, and the rest share one.
class ScanPlan {
 public:
  explicit ScanPlan(std::vector<PatternScan*> scans) {
    std::vector<PatternScan*> byStops, anchored;
    for (PatternScan* scan : scans) {
      switch (scan->choice) {
        case LineChoice::kNone:
          break;
        case LineChoice::kAfterLineFeeds:
          walk_.addByStart(scan);
          break;
        case LineChoice::kEndingInLineFeeds:
          walk_.addByEnd(scan);
          break;
        case LineChoice::kHoldingStops:
          if (scan->pattern.anchoredAtLineStart()) {
            anchored.push_back(scan);
          } else {
            byStops.push_back(scan);
          }
          break;
      }
    }
    // Anchored patterns with a string join the walk when it is made
    // anyway, or when it costs less than their searches would.
    if (!anchored.empty() &&
        (!walk_.empty() || searchesCost(anchored) > LineEndWalk::cost())) {
      for (PatternScan* scan : anchored) walk_.addByStart(scan);
    } else {
      byStops.insert(byStops.end(), anchored.begin(), anchored.end());
    }
    planSearches(std::move(byStops));
  }

  void run(const Book& book) const {
    if (!walk_.empty()) walk_.run(book);
    for (const StopSearch& search : searches_) search.run(book);
  }

 private:
  // The least cost of searching for the stops of `scans`: some alone, the
  // rest together.
  static double searchesCost(std::vector<PatternScan*> scans) {
    return splitSearches(&scans).second;
  }

  // What a search for the stops of one pattern alone costs.
  static double aloneCost(const PatternScan& scan) {
    return ByteSetFinder(scan.stops.bytes()).passCost() +
           scan.stops.rate() * kStopCost;
  }

  // Orders `scans` by the cost of their own searches, dearest first, and
  // finds how many of the first share one search for the least total
  // cost: that count and the cost.
  static std::pair<std::size_t, double> splitSearches(
      std::vector<PatternScan*>* scans) {
    std::vector<std::pair<double, PatternScan*>> byCost;
    double aloneTotal = 0;
    for (PatternScan* scan : *scans) {
      byCost.emplace_back(aloneCost(*scan), scan);
      aloneTotal += byCost.back().first;
    }
    std::stable_sort(
        byCost.begin(), byCost.end(),
        [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < byCost.size(); ++i) {
      (*scans)[i] = byCost[i].second;
    }
    std::size_t bestShared = 0;
    double best = aloneTotal;
    ByteSet shared;
    double sharedStops = 0;
    for (std::size_t n = 1; n <= byCost.size(); ++n) {
      const PatternScan* scan = byCost[n - 1].second;
      shared |= scan->stops.bytes();
      sharedStops += scan->stops.rate();
      aloneTotal -= byCost[n - 1].first;
      const double cost = ByteSetFinder(shared).passCost() +
                          sharedStops * kStopCost + aloneTotal;
      if (n >= 2 && cost < best) {
        best = cost;
        bestShared = n;
      }
    }
    return {bestShared, best};
  }

  void planSearches(std::vector<PatternScan*> scans) {
    const std::size_t shared = splitSearches(&scans).first;
    if (shared > 0) {
      searches_.emplace_back(std::vector<PatternScan*>(
          scans.begin(), scans.begin() + static_cast<std::ptrdiff_t>(shared)));
    }
    for (std::size_t i = shared; i < scans.size(); ++i) {
      searches_.emplace_back(std::vector<PatternScan*>{scans[i]});
    }
  }

  LineEndWalk walk_;
  std::vector<StopSearch> searches_;
};

}  // namespace

void scanPatterns(const std::vector<ScanTarget>& targets,
                  std::string_view bytes) {
  scanPatterns(targets, bytes, nullptr);
}

void scanPatterns(const std::vector<ScanTarget>& targets,
                  std::string_view bytes, const LineFeedIndex* lineFeeds) {
  // An empty book's bytes may be no memory at all.
  if (bytes.empty() || targets.empty()) return;
  const Book book(bytes, lineFeeds);
  std::vector<std::unique_ptr<PatternScan>> scans;
  std::vector<PatternScan*> pointers;
  scans.reserve(targets.size());
  for (const ScanTarget& target : targets) {
    scans.push_back(std::make_unique<PatternScan>(target, book));
    pointers.push_back(scans.back().get());
  }
  ScanPlan(std::move(pointers)).run(book);
}

void scanPatternsReference(const std::vector<ScanTarget>& targets,
                           std::string_view bytes) {
  const Book book(bytes);
  for (const ScanTarget& target : targets) {
    ReferenceStartFinder findStart(*target.pattern, book);
    const EntrySink sink{target.list, target.rank};
    for (std::size_t lineStart = 0; lineStart < book.size();) {
      std::size_t lineEnd = book.lineEndFrom(lineStart);
      scanLine(book, lineStart, lineEnd, findStart, sink);
      lineStart = lineEnd + 1;
    }
  }
}

void scanBook(const CompiledPattern& pattern, std::string_view book,
              TocList* list) {
  scanPatterns({{&pattern, list, 0}}, book);
}

void scanBookReference(const CompiledPattern& pattern, std::string_view book,
                       TocList* list) {
  scanPatternsReference({{&pattern, list, 0}}, book);
}

std::vector<TocList> scanBookForEach(
    const std::vector<const CompiledPattern*>& patterns, std::string_view book,
    const LineFeedIndex* lineFeeds) {
  std::vector<TocList> lists(patterns.size());
  std::vector<ScanTarget> targets;
  targets.reserve(patterns.size());
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    targets.push_back({patterns[i], &lists[i], 0});
  }
  scanPatterns(targets, book, lineFeeds);
  return lists;
}

namespace {

// The compiled patterns held at once for one scan, by their estimated
// size: a file of many large patterns is scanned in several passes
// rather than held whole.
constexpr std::size_t kMaxCompiledBytesAtOnce = 8 << 20;

}  // namespace

TocList buildToc(std::string_view book, const std::vector<PatternLine>& lines,
                 const MessageSink& say, ScanFunction scan) {
  TocList list;
  std::vector<CompiledPattern> compiled;
  std::vector<std::uint32_t> ranks;
  std::size_t compiledBytes = 0;
  auto scanCompiled = [&]() {
    std::vector<ScanTarget> targets;
    for (std::size_t i = 0; i < compiled.size(); ++i) {
      targets.push_back({&compiled[i], &list, ranks[i]});
    }
    if (!book.empty() && !targets.empty()) scan(targets, book);
    compiled.clear();
    ranks.clear();
    compiledBytes = 0;
  };
  std::uint32_t rank = 0;
  for (const PatternLine& line : lines) {
    CompiledPattern pattern = CompiledPattern::compile(line.pattern);
    if (!pattern.ok()) {
      say("Regular expression ERROR:\n" + line.asRead + "\n\t" +
          pattern.error() + "\n");
      continue;
    }
    say("Checking for matches against: " + line.shown());
    if (!compiled.empty() &&
        compiledBytes + pattern.sizeEstimate() > kMaxCompiledBytesAtOnce) {
      scanCompiled();
    }
    compiledBytes += pattern.sizeEstimate();
    compiled.push_back(std::move(pattern));
    ranks.push_back(rank);
    // Past the highest rank the list tells equal offsets apart only by
    // the order they come in: one pattern a pass.
    if (rank >= kMaxEntryRank) {
      scanCompiled();
    } else {
      ++rank;
    }
  }
  scanCompiled();
  return list;
}

}  // namespace leafmark
