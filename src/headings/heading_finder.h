// The heading finder: reads a book and suggests the patterns that find its
// headings, one GNU ERE per family of headings of one shape ("CHAPTER IV.",
// "BOOK ONE", bare numbers, headings by name, the titles its contents list
// names, all-capital titles). Each pattern is checked with the real scan
// over the whole book, exactly as leafmark runs it, and tightened until it
// gives no entry outside the body where it can. Patterns never depend on
// the book's line ends: where a pattern must see the end of a line it says
// "([[:cntrl:]]|$)", which holds before a CR as before an LF.
//
// The same book always gives the same suggestion.
#ifndef LEAFMARK_HEADINGS_HEADING_FINDER_H_
#define LEAFMARK_HEADINGS_HEADING_FINDER_H_

#include <string>
#include <string_view>
#include <vector>

#include "headings/book_lines.h"
#include "toc/toc_list.h"

namespace leafmark {

struct SuggestedPattern {
  std::string pattern;
  TocList entries;          // what the scan gives for it
  std::size_t outside = 0;  // of them, entries outside the body
};

struct Suggestion {
  BookBody body;
  std::vector<SuggestedPattern> patterns;
  std::vector<std::string> warnings;

  // The pattern file: one pattern per line, LF line ends.
  std::string patternFile() const;
};

Suggestion suggestPatterns(const BookLines& lines);

// What suggest tells its user: the body, each pattern with its number of
// entries and its first and last entry, and the warnings.
std::string describeSuggestion(const Suggestion& suggestion,
                               const BookLines& lines);

// The TOC that leafmark writes with the suggested patterns, less the
// entries outside the body, and with titles added: what `auto` packs.
TocList bodyTocWithTitles(const BookLines& lines, const Suggestion& suggestion);

// "1 entry", "2 entries": how the reports count.
std::string countOfEntries(std::size_t count);

// The line end that holds before CR and LF alike, for patterns.
extern const char kAnyLineEnd[];

// `text` with the bytes the pattern syntax gives a meaning escaped.
std::string escapeForPattern(std::string_view text);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_HEADING_FINDER_H_
