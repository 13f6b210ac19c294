// What `leafmark-db try` tells of a pattern file run on a book: per
// pattern, its line as read, its entries, and what is wrong with it (it
// does not compile; it needs an LF the book does not have; it finds
// nothing; it matches outside the body; another pattern gives the same
// entries; an entry's cut splits a UTF-8 character), with the fix where
// one is plain. Then the TOC leafmark would write, each entry with a bar
// as long as the stretch of book it covers, so that a missed chapter shows
// as a bar twice as long as its neighbours. The scan is leafmark's own.
#ifndef LEAFMARK_HEADINGS_PATTERN_REPORT_H_
#define LEAFMARK_HEADINGS_PATTERN_REPORT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "headings/book_lines.h"

namespace leafmark {

// The report for the pattern file `patternFile`, bars scaled to `columns`.
std::string reportPatterns(const BookLines& lines, std::string_view patternFile,
                           std::size_t columns);

// Whether `pattern` holds a "$" that the syntax reads as an anchor.
bool hasLineEndAnchor(std::string_view pattern);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_PATTERN_REPORT_H_
