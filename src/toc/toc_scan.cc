#include "toc/toc_scan.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace leafmark {
namespace {

bool isLineEnd(unsigned char byte) { return byte == '\r' || byte == '\n'; }

// The book as the regex library sees it.
struct BookText {
  BookText(const CompiledPattern& pattern, std::string_view book)
      : regex(pattern.buffer()),
        bytes(book.data()),
        size(static_cast<regoff_t>(book.size())) {}

  unsigned char at(regoff_t i) const {
    return static_cast<unsigned char>(bytes[i]);
  }
  // The first `byte` at or after `from`, or size.
  regoff_t find(int byte, regoff_t from) const {
    const void* found = std::memchr(bytes + from, byte, size - from);
    return found
               ? static_cast<regoff_t>(static_cast<const char*>(found) - bytes)
               : size;
  }
  // The first CR or LF at or after i, or size; eight bytes at a time.
  regoff_t lineEndFrom(regoff_t i) const {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    auto hasZeroByte = [](std::uint64_t x) {
      return ((x - kOnes) & ~x & kHighs) != 0;
    };
    while (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      if (hasZeroByte(word ^ ('\r' * kOnes)) ||
          hasZeroByte(word ^ ('\n' * kOnes))) {
        break;
      }
      i += 8;
    }
    while (i < size && !isLineEnd(at(i))) ++i;
    return i;
  }

  re_pattern_buffer* regex;
  const char* bytes;
  regoff_t size;
};

// A start found by a start finder and the length of the longest match
// there inside the line (negative when there is none).
struct LineMatch {
  regoff_t start;
  regoff_t length;
};

// What a start finder returns when the line can give no further entry.
constexpr LineMatch kEndOfLine = {-1, -1};

// The rule for one line, given a way to find the start its whole-book
// search would find: findStart(pos, lineEnd) returns that start and the
// match there, or kEndOfLine when the rule would add nothing more.
template <typename FindStart>
void scanLine(const BookText& book, regoff_t lineStart, regoff_t lineEnd,
              FindStart& findStart, TocList* list) {
  regoff_t pos = lineStart;
  while (pos < book.size) {
    LineMatch match = findStart(pos, lineEnd);
    if (match.start < 0 || match.length < 0) return;
    if (match.length == 0) {
      pos = match.start + 1;
      if (pos > lineEnd) return;
      continue;
    }
    list->addFromBook(static_cast<std::uint32_t>(pos),
                      std::string_view(book.bytes + match.start,
                                       static_cast<std::size_t>(match.length)),
                      std::string_view(book.bytes, book.size));
    pos = match.start + match.length;
  }
}

// The rule's own search: the whole book as the text, then the match
// measured with the text cut at the line end.
class WholeBookStartFinder {
 public:
  explicit WholeBookStartFinder(const BookText& book) : book_(book) {}

  LineMatch operator()(regoff_t pos, regoff_t lineEnd) {
    regoff_t p = re_search(book_.regex, book_.bytes, book_.size, pos,
                           lineEnd - pos, nullptr);
    if (p < 0) return kEndOfLine;
    return {p, re_match(book_.regex, book_.bytes, lineEnd, p, nullptr)};
  }

 private:
  const BookText& book_;
};

// Finds the bytes at which an entry can start: those that can begin a
// match (any byte for a pattern that can match the empty string), never a
// line end, since a match there is empty inside its line.
class CandidateFinder {
 public:
  explicit CandidateFinder(const CompiledPattern& pattern) {
    int count = 0;
    for (int byte = 0; byte < 256; ++byte) {
      auto b = static_cast<unsigned char>(byte);
      candidate_[b] =
          !isLineEnd(b) && (pattern.canBeEmpty() || pattern.canStartWith(b));
      if (candidate_[b]) {
        ++count;
        onlyByte_ = byte;
      }
    }
    if (count != 1) onlyByte_ = -1;
  }

  // The first candidate at or after `from`, or book.size.
  regoff_t next(const BookText& book, regoff_t from) const {
    if (onlyByte_ >= 0) return book.find(onlyByte_, from);
    while (from < book.size && !candidate_[book.at(from)]) ++from;
    return from;
  }

  bool isCandidate(unsigned char byte) const { return candidate_[byte]; }

 private:
  std::array<bool, 256> candidate_{};
  int onlyByte_ = -1;  // the one candidate byte, if there is just one
};

// The search of one line with the text cut at its end, from the first
// byte at or after `from` that can begin a match: the start it finds and
// the length of the match there, or kEndOfLine.
class LineSearch {
 public:
  LineSearch(const CompiledPattern& pattern, const BookText& book,
             const CandidateFinder& candidates)
      : book_(book),
        candidates_(candidates),
        canBeEmpty_(pattern.canBeEmpty()),
        anchored_(pattern.anchoredAtLineStart()) {
    registers_.num_regs = 1;
    registers_.start = &matchStart_;
    registers_.end = &matchEnd_;
  }
  LineSearch(const LineSearch&) = delete;
  LineSearch& operator=(const LineSearch&) = delete;

  LineMatch first(regoff_t from, regoff_t lineEnd) {
    while (from < lineEnd && !candidates_.isCandidate(book_.at(from))) ++from;
    if (from == lineEnd && !canBeEmpty_) return kEndOfLine;
    // An anchored pattern can start only where "^" holds.
    if (anchored_ && from > 0 && book_.at(from - 1) != '\n') return kEndOfLine;
    regoff_t range = anchored_ ? 0 : lineEnd - from;
    regoff_t q =
        re_search(book_.regex, book_.bytes, lineEnd, from, range, &registers_);
    if (q < 0) return kEndOfLine;
    return {q, matchEnd_ - q};
  }

  bool canBeEmpty() const { return canBeEmpty_; }

 private:
  const BookText& book_;
  const CandidateFinder& candidates_;
  const bool canBeEmpty_;
  const bool anchored_;
  re_registers registers_;
  regoff_t matchStart_ = -1;
  regoff_t matchEnd_ = -1;
};

// Finds the same start as the whole-book search, but searches the line
// with the text cut at its end first: a start q found there has a match
// inside the line, and the whole-book search can only find an earlier
// start if a match from there runs past the line end, in which case the
// line ends there (that match cannot be measured inside the line). So the
// whole book is searched only over [pos, q), and at q itself only when
// the match at q reaches the line end, where the two texts differ.
class LineStartFinder {
 public:
  LineStartFinder(const CompiledPattern& pattern, const BookText& book,
                  const CandidateFinder& candidates)
      : book_(book),
        search_(pattern, book, candidates),
        candidates_(candidates),
        testsBookEnd_(!pattern.facts() || pattern.facts()->testsBookEnd),
        endsBeforeLineFeed_(pattern.facts() &&
                            pattern.facts()->endsBeforeLineFeed) {}

  LineMatch operator()(regoff_t pos, regoff_t lineEnd) {
    regoff_t from = pos;
    while (from <= lineEnd) {
      LineMatch match = search_.first(from, lineEnd);
      if (match.start < 0) return kEndOfLine;
      const regoff_t q = match.start;
      if (anyWholeBookMatch(from, q)) return kEndOfLine;
      // A match that ends before the line end saw only bytes that both
      // texts share, so it holds in the whole book too.
      if (q + match.length < lineEnd || matchesInWholeBook(q, lineEnd)) {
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
  bool anyWholeBookMatch(regoff_t from, regoff_t to) const {
    while (from < to && !candidates_.isCandidate(book_.at(from))) ++from;
    if (from >= to) return false;
    return re_search(book_.regex, book_.bytes, book_.size, from, to - 1 - from,
                     nullptr) != -1;
  }

  // Whether a match at q exists with the whole book as the text. Matches
  // ending inside the line, then those ending at most one byte past it (a
  // "$" before the LF of a CR LF line end), are tried before the full
  // search, which can cost a pass over the rest of the book.
  //
  // Before an LF the two texts test alike ("$" holds at the line end in
  // both; only "\'" tells them apart), so the match found holds as it is.
  // Before a CR a match that must end before an LF cannot end in the line.
  bool matchesInWholeBook(regoff_t q, regoff_t lineEnd) const {
    if (lineEnd == book_.size) return true;
    if (!testsBookEnd_ && book_.at(lineEnd) == '\n') return true;
    if (!endsBeforeLineFeed_ && matchesBefore(q, lineEnd)) return true;
    if (lineEnd + 1 < book_.size && matchesBefore(q, lineEnd + 1)) return true;
    return matchesBefore(q, book_.size);
  }

  bool matchesBefore(regoff_t q, regoff_t stop) const {
    return re_search_2(book_.regex, nullptr, 0, book_.bytes, book_.size, q, 0,
                       nullptr, stop) == q;
  }

  const BookText& book_;
  LineSearch search_;
  const CandidateFinder& candidates_;
  const bool testsBookEnd_;
  const bool endsBeforeLineFeed_;
};

// The start the whole-book search would find, for a pattern whose matches
// never hold a CR or LF and never test the end of the text ("$", "\'"), or
// whose matches all end before an LF on a line that ends with one: every
// whole-book match that starts in the line then lies inside it, and the
// bytes past the line end test alike in both texts, so the search with the
// text cut at the line end finds the same start and the same match.
class InLineStartFinder {
 public:
  InLineStartFinder(const CompiledPattern& pattern, const BookText& book,
                    const CandidateFinder& candidates)
      : book_(book), search_(pattern, book, candidates) {}

  LineMatch operator()(regoff_t pos, regoff_t lineEnd) {
    LineMatch match = search_.first(pos, lineEnd);
    // For a pattern that can match the empty string the library's search
    // may report a start at which its own match then fails; the rule goes
    // by the match.
    if (match.start >= 0 && search_.canBeEmpty()) {
      match.length =
          re_match(book_.regex, book_.bytes, lineEnd, match.start, nullptr);
    }
    return match;
  }

 private:
  const BookText& book_;
  LineSearch search_;
};

// Finds the next byte of the book that lies in a line worth searching: one
// that holds a byte that can begin a match, or a string or one of some
// bytes that every match holds, whichever the book should hold least
// often. None of them is ever a CR or an LF.
class LineFilter {
 public:
  LineFilter(const CompiledPattern& pattern, const CandidateFinder& candidates)
      : candidates_(candidates) {
    double best = 0;
    for (int b = 0; b < 256; ++b) {
      if (candidates.isCandidate(static_cast<unsigned char>(b))) {
        best += byteRate(static_cast<unsigned char>(b));
      }
    }
    const std::optional<MatchFacts>& facts = pattern.facts();
    if (!facts) return;
    if (facts->hasRequiredBytes) {
      ByteSet bytes = facts->requiredBytes;
      bytes['\r'] = bytes['\n'] = false;
      if (bytes.none()) {
        never_ = true;  // every match holds a line end: no entry
        return;
      }
      if (bytesRate(bytes) < best) {
        best = bytesRate(bytes);
        for (int b = 0; b < 256; ++b) {
          required_[b] = bytes[b];
          if (bytes[b] && bytes.count() == 1) requiredByte_ = b;
        }
        useRequired_ = true;
      }
    }
    if (facts->literal.size() >= kMinLiteral &&
        literalRate(facts->literal) <= best) {
      literal_ = facts->literal;
      useRequired_ = false;
      requiredByte_ = -1;
      // The literal is found by its rarest byte, then compared whole.
      for (std::size_t i = 1; i < literal_.size(); ++i) {
        if (byteRate(static_cast<unsigned char>(literal_[i])) <
            byteRate(static_cast<unsigned char>(literal_[rarest_]))) {
          rarest_ = i;
        }
      }
    }
  }

  // Whether no line can give an entry.
  bool never() const { return never_; }
  // Whether the filter looks for a string that every match holds.
  bool findsLiteral() const { return !literal_.empty(); }

  // The first position at or after `from` in a line worth searching, or
  // book.size.
  regoff_t next(const BookText& book, regoff_t from) const {
    if (!literal_.empty()) return nextLiteral(book, from);
    if (requiredByte_ >= 0) return book.find(requiredByte_, from);
    if (useRequired_) {
      while (from < book.size && !required_[book.at(from)]) ++from;
      return from;
    }
    return candidates_.next(book, from);
  }

 private:
  // Shorter strings are left to the byte tables.
  static constexpr std::size_t kMinLiteral = 2;

  regoff_t nextLiteral(const BookText& book, regoff_t from) const {
    const auto length = static_cast<regoff_t>(literal_.size());
    const char rarest = literal_[rarest_];
    const char* const end = book.bytes + book.size;
    for (const char* at = book.bytes + from + rarest_;
         at < end &&
         (at = static_cast<const char*>(std::memchr(at, rarest, end - at)));
         ++at) {
      const char* start = at - rarest_;
      if (end - start >= length &&
          std::memcmp(start, literal_.data(), literal_.size()) == 0) {
        return static_cast<regoff_t>(start - book.bytes);
      }
    }
    return book.size;
  }

  const CandidateFinder& candidates_;
  std::string literal_;
  std::size_t rarest_ = 0;  // where its rarest byte is
  std::array<bool, 256> required_{};
  bool useRequired_ = false;
  int requiredByte_ = -1;  // the one required byte, if there is just one
  bool never_ = false;
};

// A pattern anchored with "^" can only match at the start of the book or
// right after an LF, and only the line that starts there can give entries.
template <typename FindStart>
void scanLinesAfterLineFeeds(const BookText& book,
                             const std::vector<std::uint64_t>& lineStarts,
                             const CandidateFinder& candidates,
                             FindStart& findStart, TocList* list) {
  for (std::size_t word = 0; word < lineStarts.size(); ++word) {
    for (std::uint64_t bits = lineStarts[word]; bits != 0; bits &= bits - 1) {
      regoff_t lineStart =
          static_cast<regoff_t>(word * 64 + __builtin_ctzll(bits));
      if (candidates.isCandidate(book.at(lineStart))) {
        scanLine(book, lineStart, book.lineEndFrom(lineStart), findStart, list);
      }
    }
  }
}

// Any other pattern: only the lines that the filter finds.
template <typename FindStart>
void scanLinesWithCandidates(const BookText& book, const LineFilter& filter,
                             FindStart& findStart, TocList* list) {
  regoff_t next = 0;  // always a line start
  while (next < book.size) {
    regoff_t candidate = filter.next(book, next);
    if (candidate >= book.size) return;
    regoff_t lineStart = candidate;
    while (lineStart > next && !isLineEnd(book.at(lineStart - 1))) --lineStart;
    regoff_t lineEnd = book.lineEndFrom(candidate);
    scanLine(book, lineStart, lineEnd, findStart, list);
    next = lineEnd + 1;
  }
}

// A pattern whose every match ends before an LF, holding no line end
// itself: only a line that ends with an LF (or the book's last line) and
// whose last byte can end a match can give an entry.
template <typename FindStart>
void scanLinesEndingInLineFeeds(const BookText& book, const ByteSet& lastBytes,
                                FindStart& findStart, TocList* list) {
  auto scanLineEndingAt = [&](regoff_t lineEnd) {
    if (lineEnd == 0 || isLineEnd(book.at(lineEnd - 1)) ||
        !lastBytes[book.at(lineEnd - 1)]) {
      return;
    }
    regoff_t lineStart = lineEnd - 1;
    while (lineStart > 0 && !isLineEnd(book.at(lineStart - 1))) --lineStart;
    scanLine(book, lineStart, lineEnd, findStart, list);
  };
  const char* at = book.bytes;
  const char* const end = book.bytes + book.size;
  while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at)))) {
    scanLineEndingAt(static_cast<regoff_t>(at - book.bytes));
    ++at;
  }
  if (book.size > 0 && !isLineEnd(book.at(book.size - 1))) {
    scanLineEndingAt(book.size);
  }
}

}  // namespace

const std::vector<std::uint64_t>& ScanBook::lineStartsAfterLineFeeds() const {
  if (lineStartsMade_) return lineStarts_;
  lineStartsMade_ = true;
  lineStarts_.assign(bytes_.size() / 64 + 1, 0);
  if (bytes_.empty()) return lineStarts_;  // its data() may be null
  auto mark = [this](std::size_t i) {
    if (i < bytes_.size() &&
        !isLineEnd(static_cast<unsigned char>(bytes_[i]))) {
      lineStarts_[i / 64] |= std::uint64_t{1} << (i % 64);
    }
  };
  mark(0);
  const char* begin = bytes_.data();
  const char* end = begin + bytes_.size();
  for (const char* at = begin;
       (at = static_cast<const char*>(std::memchr(at, '\n', end - at)));) {
    ++at;
    mark(static_cast<std::size_t>(at - begin));
  }
  return lineStarts_;
}

void scanBookLiteral(const CompiledPattern& pattern, const ScanBook& scanBook,
                     TocList* list) {
  const BookText book(pattern, scanBook.bytes());
  WholeBookStartFinder findStart(book);
  for (regoff_t lineStart = 0; lineStart < book.size;) {
    regoff_t lineEnd = book.lineEndFrom(lineStart);
    scanLine(book, lineStart, lineEnd, findStart, list);
    lineStart = lineEnd + 1;
  }
}

namespace {

// Only a match of at least one byte makes an entry, so lines with no byte
// that can begin one (empty lines among them) are passed over, and so are
// lines without what every match holds.
template <typename FindStart>
void scanLines(const CompiledPattern& pattern, const ScanBook& scanBook,
               const BookText& book, const CandidateFinder& candidates,
               const LineFilter& filter, FindStart& findStart, TocList* list) {
  if (pattern.anchoredAtLineStart() && !filter.findsLiteral()) {
    scanLinesAfterLineFeeds(book, scanBook.lineStartsAfterLineFeeds(),
                            candidates, findStart, list);
  } else {
    scanLinesWithCandidates(book, filter, findStart, list);
  }
}

}  // namespace

void scanBook(const CompiledPattern& pattern, const ScanBook& scanBook,
              TocList* list) {
  const BookText book(pattern, scanBook.bytes());
  const CandidateFinder candidates(pattern);
  const LineFilter filter(pattern, candidates);
  const std::optional<MatchFacts>& facts = pattern.facts();
  // An empty book's bytes may be no memory at all.
  if (book.size == 0 || filter.never() || (facts && facts->onlyEmpty)) {
    return;
  }
  if (facts && !facts->mayHoldLineEnd) {
    InLineStartFinder findStart(pattern, book, candidates);
    if (facts->endsBeforeLineFeed) {
      scanLinesEndingInLineFeeds(book, facts->lastBytes, findStart, list);
      return;
    }
    if (!facts->testsTextEnd) {
      scanLines(pattern, scanBook, book, candidates, filter, findStart, list);
      return;
    }
  }
  LineStartFinder findStart(pattern, book, candidates);
  scanLines(pattern, scanBook, book, candidates, filter, findStart, list);
}

std::vector<TocList> scanBookForEach(
    const std::vector<const CompiledPattern*>& patterns, const ScanBook& book) {
  std::vector<TocList> lists(patterns.size());
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    scanBook(*patterns[i], book, &lists[i]);
  }
  return lists;
}

TocList buildToc(std::string_view book, const std::vector<PatternLine>& lines,
                 const MessageSink& say, ScanFunction scan) {
  TocList list;
  const ScanBook scanBook(book);
  for (const PatternLine& line : lines) {
    CompiledPattern pattern = CompiledPattern::compile(line.pattern);
    if (!pattern.ok()) {
      say("Regular expression ERROR:\n" + line.asRead + "\n\t" +
          pattern.error() + "\n");
      continue;
    }
    say("Checking for matches against: " + line.shown());
    if (!book.empty()) scan(pattern, scanBook, &list);
  }
  return list;
}

}  // namespace leafmark
