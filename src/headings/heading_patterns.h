// The last stage of the heading finder: a pattern for each accepted
// family, checked with the real scan. Each family has a ladder of
// patterns, from the plainest (the one a person would write) to the
// tightest (its lines' own texts); every rung is scanned over the whole
// book exactly as leafmark scans it, and the first rung that finds every
// line of the family and nothing else wins, or the one that misses
// fewest, then strays least. The rungs of all families are scanned in
// one pass per rung.
//
// Patterns never depend on the book's line ends: where one must see the
// end of a line it says "([[:cntrl:]]|$)", which holds before a CR as
// before an LF; in a book whose lines end in a CR alone, where "^" never
// holds, they do without it.
#ifndef LEAFMARK_HEADINGS_HEADING_PATTERNS_H_
#define LEAFMARK_HEADINGS_HEADING_PATTERNS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "headings/heading_families.h"
#include "toc/toc_list.h"

namespace leafmark {

// The line end that holds before CR and LF alike, for patterns.
extern const char kAnyLineEnd[];

struct CheckedPatterns {
  std::vector<std::string> patterns;  // one rung: one or more lines
  std::vector<TocList> entries;       // what the scan gives for each
  std::size_t missed = 0;             // lines of the family with no entry
  std::size_t outside = 0;            // entries outside the body
  std::size_t sameAsMember = 0;       // of them, on a line just like a member's
  std::size_t stray = 0;  // entries in the body on no line of the family
};

// The checked patterns of each family, in the families' order.
std::vector<CheckedPatterns> writePatterns(const CandidateLines& candidates,
                                           const std::vector<Family>& families);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_HEADING_PATTERNS_H_
