// The line scan: finds, line by line, where a compiled pattern matches in a
// book and adds one TocEntry per match; and the TOC builder that runs every
// pattern of a pattern file over the book in turn.
//
// The rule for one line [lineStart, lineEnd) (a line ends at CR or LF):
// search for the first start p in [pos, lineEnd] at which the pattern
// matches with the whole book as the text; measure the longest match at p
// with the text cut at lineEnd (length n); add the entry (pos, the n bytes
// at p) and go on from pos = p + n. The offset stored is where the search
// began. A match of length 0 adds nothing and the search goes on from
// p + 1; a match that cannot be completed inside the line (n < 0), a failed
// search and an internal failure of the library end the line.
//
// scanBookLiteral follows that rule to the letter; its searches see the
// whole book, so patterns such as "^CHAPTER.*" cost a pass over the rest of
// the book per match. scanBook gives exactly the same entries in time
// linear in the book for the usual pattern shapes: it searches each line
// with the text cut at the line end and looks beyond the line only where
// the result could differ. What the pattern's syntax says of its matches
// (match_facts.h) lets it pass over lines that lack a string or byte every
// match holds, and search a line alone where the bytes beyond it cannot
// change the answer.
#ifndef LEAFMARK_TOC_TOC_SCAN_H_
#define LEAFMARK_TOC_TOC_SCAN_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toc/compiled_pattern.h"
#include "toc/pattern_file.h"
#include "toc/toc_list.h"

namespace leafmark {

// A book ready for scanning: its bytes (fewer than 2^31) and what the scans
// of all its patterns share, the map of the lines that follow an LF, made
// on first use. One bit per byte of the book.
class ScanBook {
 public:
  explicit ScanBook(std::string_view bytes) : bytes_(bytes) {}

  std::string_view bytes() const { return bytes_; }

  // Bit i is set when position i starts a non-empty line that follows an
  // LF or starts the book.
  const std::vector<std::uint64_t>& lineStartsAfterLineFeeds() const;

 private:
  std::string_view bytes_;
  mutable std::vector<std::uint64_t> lineStarts_;
  mutable bool lineStartsMade_ = false;
};

void scanBook(const CompiledPattern& pattern, const ScanBook& book,
              TocList* list);
void scanBookLiteral(const CompiledPattern& pattern, const ScanBook& book,
                     TocList* list);

// The entries of each of `patterns` (each compiled ok), in their order:
// for each exactly what scanBook gives it alone.
std::vector<TocList> scanBookForEach(
    const std::vector<const CompiledPattern*>& patterns, const ScanBook& book);

using ScanFunction = void (*)(const CompiledPattern&, const ScanBook&,
                              TocList*);
using MessageSink = std::function<void(const std::string&)>;

// Compiles each pattern in turn and scans the book with it. For each it
// tells `say` "Checking for matches against: <line as read>" before the
// scan, or, for a pattern that does not compile, the error report; such a
// pattern is skipped.
TocList buildToc(std::string_view book, const std::vector<PatternLine>& lines,
                 const MessageSink& say, ScanFunction scan = scanBook);

}  // namespace leafmark

#endif  // LEAFMARK_TOC_TOC_SCAN_H_
