#include "toc/toc_scan.h"

#include <array>

namespace leafmark {
namespace {

// What a start finder returns when the line can give no further entry.
constexpr regoff_t kEndOfLine = -1;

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
  regoff_t lineEndFrom(regoff_t i) const {
    while (i < size && !isLineEnd(at(i))) ++i;
    return i;
  }

  re_pattern_buffer* regex;
  const char* bytes;
  regoff_t size;
};

// The rule for one line, given a way to find the start its whole-book
// search would find: findStart(pos, lineEnd) returns that start, or
// kEndOfLine when the rule would add nothing more in this line.
template <typename FindStart>
void scanLine(const BookText& book, regoff_t lineStart, regoff_t lineEnd,
              const FindStart& findStart, TocList* list) {
  regoff_t pos = lineStart;
  while (pos < book.size) {
    regoff_t p = findStart(pos, lineEnd);
    if (p < 0) return;
    regoff_t length = re_match(book.regex, book.bytes, lineEnd, p, nullptr);
    if (length < 0) return;
    if (length == 0) {
      pos = p + 1;
      if (pos > lineEnd) return;
      continue;
    }
    list->add(static_cast<std::uint32_t>(pos),
              std::string_view(book.bytes + p, static_cast<std::size_t>(length)));
    pos = p + length;
  }
}

// Finds the same start as the whole-book search, but searches the line
// with the text cut at its end first: a start q found there has a match
// inside the line, and the whole-book search can only find an earlier
// start if a match from there runs past the line end, in which case the
// line ends there (that match cannot be measured inside the line). So the
// whole book is searched only over [pos, q), and at q itself only when
// the match at q must look past the line end to hold.
class LineStartFinder {
 public:
  LineStartFinder(const CompiledPattern& pattern, const BookText& book)
      : pattern_(pattern), book_(book), canBeEmpty_(pattern.canBeEmpty()) {}

  regoff_t operator()(regoff_t pos, regoff_t lineEnd) const {
    regoff_t from = pos;
    while (from <= lineEnd) {
      from = skipToCandidate(from, lineEnd);
      if (from == lineEnd && !canBeEmpty_) return kEndOfLine;
      regoff_t q = re_search(book_.regex, book_.bytes, lineEnd, from,
                             lineEnd - from, nullptr);
      if (q < 0) return kEndOfLine;
      if (anyWholeBookMatch(from, q)) return kEndOfLine;
      if (matchesInWholeBook(q, lineEnd)) return q;
      from = q + 1;
    }
    return kEndOfLine;
  }

 private:
  // The first position in [from, to) whose byte can begin a match, or `to`.
  // A pattern that can match the empty string can begin anywhere.
  regoff_t skipToCandidate(regoff_t from, regoff_t to) const {
    if (canBeEmpty_) return from;
    while (from < to && !pattern_.canStartWith(book_.at(from))) ++from;
    return from;
  }

  // Whether the whole-book search finds a start in [from, to). An internal
  // failure of the library counts as found: it ends the line either way.
  bool anyWholeBookMatch(regoff_t from, regoff_t to) const {
    from = skipToCandidate(from, to);
    if (from >= to) return false;
    return re_search(book_.regex, book_.bytes, book_.size, from, to - 1 - from,
                     nullptr) != -1;
  }

  // Whether a match at q exists with the whole book as the text. Matches
  // ending inside the line, then those ending at most one byte past it (a
  // "$" before the LF of a CR LF line end), are tried before the full
  // search, which can cost a pass over the rest of the book.
  bool matchesInWholeBook(regoff_t q, regoff_t lineEnd) const {
    if (lineEnd < book_.size && matchesBefore(q, lineEnd)) return true;
    if (lineEnd + 1 < book_.size && matchesBefore(q, lineEnd + 1)) return true;
    return matchesBefore(q, book_.size);
  }

  bool matchesBefore(regoff_t q, regoff_t stop) const {
    return re_search_2(book_.regex, nullptr, 0, book_.bytes, book_.size, q, 0,
                       nullptr, stop) == q;
  }

  const CompiledPattern& pattern_;
  const BookText& book_;
  bool canBeEmpty_;
};

// Bytes at which the line loop stops: line ends, and the bytes that can
// begin a match.
std::array<bool, 256> stopBytes(const CompiledPattern& pattern) {
  std::array<bool, 256> stops{};
  for (int byte = 0; byte < 256; ++byte) {
    stops[byte] = isLineEnd(static_cast<unsigned char>(byte)) ||
                  pattern.canBeEmpty() ||
                  pattern.canStartWith(static_cast<unsigned char>(byte));
  }
  return stops;
}

}  // namespace

void scanBookLiteral(const CompiledPattern& pattern, std::string_view bookBytes,
                     TocList* list) {
  const BookText book(pattern, bookBytes);
  auto wholeBookSearch = [&book](regoff_t pos, regoff_t lineEnd) {
    return re_search(book.regex, book.bytes, book.size, pos, lineEnd - pos,
                     nullptr);
  };
  for (regoff_t lineStart = 0; lineStart < book.size;) {
    regoff_t lineEnd = book.lineEndFrom(lineStart);
    scanLine(book, lineStart, lineEnd, wholeBookSearch, list);
    lineStart = lineEnd + 1;
  }
}

void scanBook(const CompiledPattern& pattern, std::string_view bookBytes,
              TocList* list) {
  const BookText book(pattern, bookBytes);
  const LineStartFinder findStart(pattern, book);
  const std::array<bool, 256> stops = stopBytes(pattern);
  // Only a match of at least one byte makes an entry, so a line with no
  // byte that can begin a match (an empty line among them) is passed over.
  regoff_t lineStart = 0;
  while (lineStart < book.size) {
    regoff_t i = lineStart;
    while (i < book.size && !stops[book.at(i)]) ++i;
    if (i == book.size || isLineEnd(book.at(i))) {
      lineStart = i + 1;
      continue;
    }
    regoff_t lineEnd = book.lineEndFrom(i);
    scanLine(book, lineStart, lineEnd, findStart, list);
    lineStart = lineEnd + 1;
  }
}

TocList buildToc(std::string_view book, const std::vector<PatternLine>& lines,
                 const MessageSink& say, ScanFunction scan) {
  TocList list;
  for (const PatternLine& line : lines) {
    CompiledPattern pattern = CompiledPattern::compile(line.pattern);
    if (!pattern.ok()) {
      say("Regular expression ERROR:\n" + line.asRead + "\n\t" +
          pattern.error() + "\n");
      continue;
    }
    say("Checking for matches against: " + line.asRead);
    if (!book.empty()) scan(pattern, book, &list);
  }
  return list;
}

}  // namespace leafmark
