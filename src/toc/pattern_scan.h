// One pattern's part of a line scan: the rule for one line (toc_scan.h)
// and the ways to follow it that give the very entries of the rule's own
// whole-book searches, which lines can give the pattern an entry at all,
// and the stops a pass over the book looks for on its behalf. What the
// pattern's syntax says of its matches (match_facts.h) chooses among
// them; the library alone finds the matches.
#ifndef LEAFMARK_TOC_PATTERN_SCAN_H_
#define LEAFMARK_TOC_PATTERN_SCAN_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toc/compiled_pattern.h"
#include "toc/match_facts.h"
#include "toc/pattern_syntax.h"
#include "toc/scan_book.h"
#include "toc/toc_list.h"
#include "toc/toc_scan.h"

namespace leafmark {
namespace scan_internal {

// A start found by a start finder and the length of the longest match
// there inside the line (negative when there is none).
struct LineMatch {
  std::ptrdiff_t start;
  std::ptrdiff_t length;
};

// What a start finder returns when the line can give no further entry.
constexpr LineMatch kEndOfLine = {-1, -1};

// Ends the scan for a search of `pattern` at `at` that the library could
// not make: it ran out of memory.
[[noreturn]] void failSearch(const CompiledPattern& pattern, const Book& book,
                             std::size_t at);

// `result`, a search's, unless the library failed: then the scan ends.
inline std::ptrdiff_t checked(std::ptrdiff_t result,
                              const CompiledPattern& pattern, const Book& book,
                              std::size_t at) {
  if (result == CompiledPattern::kFailed) failSearch(pattern, book, at);
  return result;
}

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
    std::ptrdiff_t p = checked(pattern_.search(book_.whole(), pos, lineEnd),
                               pattern_, book_, pos);
    if (p < 0) return kEndOfLine;
    return {p, checked(pattern_.matchLength(book_.cutAt(lineEnd),
                                            static_cast<std::size_t>(p)),
                       pattern_, book_, pos)};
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
    std::ptrdiff_t q =
        checked(pattern_.searchWithEnd(book_.cutAt(lineEnd), from,
                                       anchored ? from : lineEnd, &matchEnd),
                pattern_, book_, from);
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
      match.length =
          checked(pattern_.matchLength(book_.cutAt(lineEnd),
                                       static_cast<std::size_t>(match.start)),
                  pattern_, book_, pos);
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
  // Whether the whole-book search finds a start in [from, to).
  bool anyWholeBookMatch(std::size_t from, std::size_t to) const {
    while (from < to && !candidates_.has(book_.at(from))) ++from;
    if (from >= to) return false;
    return checked(pattern_.search(book_.whole(), from, to - 1), pattern_,
                   book_, from) != CompiledPattern::kNoMatch;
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
    return checked(pattern_.matchEndingBy(book_.whole(), q, stop), pattern_,
                   book_, q) >= 0;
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
  Stops(const CompiledPattern& pattern, const Candidates& candidates);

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

// What a line must hold for a pattern to find an entry in it: each string
// and a byte of each set that all its matches hold (match_facts.h). A
// match measured inside a line holds no line end, so a set is taken
// without CR and LF, and a set of line ends alone holds on no line. A line
// that lacks one is never handed to the library: the long line of a book
// without them costs a look at its bytes, not a search from each of them.
// What the pass that found a line knows it holds is not looked for again.
class LineRequirements {
 public:
  // `known` are strings one of which each line to be checked holds (none
  // when nothing is known).
  LineRequirements(const MatchRequirements& requirements,
                   const std::vector<std::string>& known);

  // Whether no line can hold them.
  bool never() const { return never_; }

  // Whether the line [lineStart, lineEnd) holds them all.
  bool heldBy(const Book& book, std::size_t lineStart,
              std::size_t lineEnd) const {
    const char* const line = book.data() + lineStart;
    const std::size_t length = lineEnd - lineStart;
    for (const ByteRequirement& set : sets_) {
      if (!holdsByte(set, line, length)) return false;
    }
    for (const std::string& text : strings_) {
      if (::memmem(line, length, text.data(), text.size()) == nullptr) {
        return false;
      }
    }
    return true;
  }

 private:
  struct ByteRequirement {
    int onlyByte;  // the set's one byte, or -1 for more
    std::array<bool, 256> member;
  };

  static bool holdsByte(const ByteRequirement& set, const char* line,
                        std::size_t length) {
    if (set.onlyByte >= 0) {
      return std::memchr(line, set.onlyByte, length) != nullptr;
    }
    for (std::size_t i = 0; i < length; ++i) {
      if (set.member[static_cast<unsigned char>(line[i])]) return true;
    }
    return false;
  }

  std::vector<ByteRequirement> sets_;
  std::vector<std::string> strings_;
  bool never_ = false;
};

// How a pass found a line it hands to a pattern: at a stop of the
// pattern's, by the first bytes of a line after an LF, or by the last byte
// of a line before one.
enum class LineFound { kAtStop, kByStart, kByEnd };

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
  PatternScan(const ScanTarget& target, const Book& book);
  PatternScan(const PatternScan&) = delete;
  PatternScan& operator=(const PatternScan&) = delete;

  // Adds the entries of the line [lineStart, lineEnd), found as `found`
  // says.
  void scanLine(const Book& book, std::size_t lineStart, std::size_t lineEnd,
                LineFound found) {
    const LineRequirements& requirements =
        found == LineFound::kAtStop    ? *besideStops_
        : found == LineFound::kByStart ? *besideStarts_
                                       : *besideEnd_;
    if (!requirements.heldBy(book, lineStart, lineEnd)) return;
    if (lineOnly_) {
      scan_internal::scanLine(book, lineStart, lineEnd, *lineOnly_, sink);
    } else {
      scan_internal::scanLine(book, lineStart, lineEnd, *bookChecked_, sink);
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

  const CompiledPattern& pattern;
  const EntrySink sink;
  const Candidates candidates;
  const Stops stops;
  LineChoice choice = LineChoice::kNone;
  std::vector<std::string> starts{std::string()};  // one begins each match
  ByteSet lastBytes;                               // for kEndingInLineFeeds

 private:
  // What a line must hold, beside what the pass that found it knows.
  std::optional<LineRequirements> besideStops_, besideStarts_, besideEnd_;
  std::optional<LineOnlyStartFinder> lineOnly_;
  std::optional<BookCheckedStartFinder> bookChecked_;
};

}  // namespace scan_internal
}  // namespace leafmark

#endif  // LEAFMARK_TOC_PATTERN_SCAN_H_
