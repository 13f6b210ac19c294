// The line scan: finds, line by line, where compiled patterns match in a
// book and adds one TocEntry per match; and the TOC builder that runs the
// patterns of a pattern file over the book.
//
// The rule for one pattern and one line [lineStart, lineEnd) (a line ends
// at CR or LF): search for the first start p in [pos, lineEnd] at which the
// pattern matches with the whole book as the text; measure the longest
// match at p with the text cut at lineEnd (length n); add the entry (pos,
// the n bytes at p) and go on from pos = p + n. The offset stored is where
// the search began. A match of length 0 adds nothing and the search goes
// on from p + 1; a match that cannot be completed inside the line (n < 0),
// a failed search and an internal failure of the library end the line.
//
// The reference scan (scanBookReference) follows that rule to the letter;
// its searches see the whole book, so patterns such as "^CHAPTER.*" cost a
// pass over the rest of the book per match. scanPatterns gives exactly the
// same entries, for any number of patterns, in time linear in the book
// for the usual pattern shapes: it searches each line with the text cut at
// the line end and looks beyond the line only where the result could
// differ. What each pattern's syntax says of its matches (match_facts.h)
// tells which lines can give it an entry at all:
//   - a pattern anchored with "^": lines that follow an LF and start with a
//     byte (and the fixed prefix) its matches start with;
//   - a pattern whose every match ends before an LF: lines that end with
//     one, by their last byte;
//   - any other: lines holding the rarest string or bytes every match holds.
// The patterns share passes over the book: one walk over the LFs for the
// first two kinds (over a list of where they stand, when the caller has
// found them already), one search for the bytes all the others stop at. Which
// pattern takes a shared pass and which a pass of its own (a rare string is
// found fastest alone) is weighed per call from the same facts.
//
// The parts: scan_book.h (the book and its line ends), pattern_scan.h (one
// pattern's rule for a line, and which lines it takes), line_walks.h (the
// passes that hand out the lines) and literal_search.h (the byte and
// string searches those passes make).
//
// A search the library cannot make for want of memory (one search holds
// at most kMaxMatchMemory, match_memory.h) ends the scan, with every
// scan here: they throw MatchMemoryExhausted, naming the pattern and the
// line, rather than give the entries of a scan that was not made.
//
// A book here has fewer than 2^31 bytes.
#ifndef LEAFMARK_TOC_TOC_SCAN_H_
#define LEAFMARK_TOC_TOC_SCAN_H_

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toc/compiled_pattern.h"
#include "toc/pattern_file.h"
#include "toc/toc_list.h"

namespace leafmark {

// What a scan throws when the library runs out of memory matching a
// line: a kind of std::bad_alloc, so that whoever catches running out of
// memory catches it too.
class MatchMemoryExhausted : public std::bad_alloc {
 public:
  MatchMemoryExhausted(std::string pattern, std::size_t lineNumber,
                       std::size_t lineOffset)
      : pattern_(std::move(pattern)),
        lineNumber_(lineNumber),
        lineOffset_(lineOffset) {}

  const char* what() const noexcept override {
    return "a regular expression ran out of memory";
  }
  const std::string& pattern() const { return pattern_; }
  // The line the search was made in: its number, lines counted by their
  // LFs from 1, as an editor counts them, and the offset of its first byte.
  std::size_t lineNumber() const { return lineNumber_; }
  std::size_t lineOffset() const { return lineOffset_; }

 private:
  std::string pattern_;
  std::size_t lineNumber_;
  std::size_t lineOffset_;
};

// One pattern of a scan and where its entries go.
struct ScanTarget {
  const CompiledPattern* pattern;  // compiled ok
  TocList* list;
  std::uint32_t rank;  // of its entries in `list`
};

// Where a book's LFs stand, for a caller that has found them already:
// the offset just after each, first to last, all but an LF that ends the
// book. A scan given them walks them instead of the book's bytes.
struct LineFeedIndex {
  const std::uint32_t* afterLineFeeds = nullptr;
  std::size_t count = 0;
};

// Adds the entries of every target's pattern in `book` to its list; the
// same with the book's LFs known (`lineFeeds` may be null).
void scanPatterns(const std::vector<ScanTarget>& targets,
                  std::string_view book);
void scanPatterns(const std::vector<ScanTarget>& targets, std::string_view book,
                  const LineFeedIndex* lineFeeds);
// The same by the reference scan, one pattern after another.
void scanPatternsReference(const std::vector<ScanTarget>& targets,
                           std::string_view book);

// One pattern, each way.
void scanBook(const CompiledPattern& pattern, std::string_view book,
              TocList* list);
void scanBookReference(const CompiledPattern& pattern, std::string_view book,
                       TocList* list);

// The entries of each of `patterns` (each compiled ok), in their order:
// for each exactly what scanBook gives it alone, found in shared passes.
std::vector<TocList> scanBookForEach(
    const std::vector<const CompiledPattern*>& patterns, std::string_view book,
    const LineFeedIndex* lineFeeds = nullptr);

using ScanFunction = void (*)(const std::vector<ScanTarget>&, std::string_view);
using MessageSink = std::function<void(const std::string&)>;

// Compiles each pattern in turn and scans the book with them. For each it
// tells `say` "Checking for matches against: <line as read>", or, for a
// pattern that does not compile, the error report; such a pattern is
// skipped. Every message comes before the scan that uses the pattern; the
// entries are ranked by the pattern's place in `lines`.
TocList buildToc(std::string_view book, const std::vector<PatternLine>& lines,
                 const MessageSink& say, ScanFunction scan = scanPatterns);

}  // namespace leafmark

#endif  // LEAFMARK_TOC_TOC_SCAN_H_
