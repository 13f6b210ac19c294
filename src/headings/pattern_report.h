// What `leafmark-db try` tells of a pattern file run on a book (one that
// is a text: a book that is none, UTF-16 say, is refused before; see
// util/not_text.h). First what is wrong with the inputs as a whole: a
// pattern file that opens with a byte-order mark (no part of a pattern) or
// holds lines longer than leafmark reads at once. Then, per pattern, its line,
// its entries (how many, and the first few) and what is wrong with it: it does
// not compile; it holds a NUL (shown, and where leafmark ends the
// pattern); it needs an LF the book does not have ("$"
// in a CR LF book, "^" and "$" in a book of lone CRs); the book's
// byte-order mark keeps its "^" off the first line; it finds nothing; it
// matches outside the body; another pattern gives the same entries; an
// entry's cut splits a UTF-8 character, with the fix where one is plain.
// Then the TOC leafmark would write (or, asked, the one titles makes of
// it), each entry with a bar as long as the stretch of book it covers (the
// last up to the body's end), so that a missed chapter shows as a bar
// twice as long as its neighbours; its texts are cut to the columns given
// between characters, never inside an escape. Last, after a blank line,
// the check's lines for that TOC (toc_check.h).
//
// The scan is leafmark's own, run once per pattern; the TOC is the merge of
// what the patterns gave, not a second scan, and the report is handed out
// a piece at a time: a pattern with millions of entries costs about what
// leafmark's own run costs. Book text is shown as escapeForTerminal shows
// it.
#ifndef LEAFMARK_HEADINGS_PATTERN_REPORT_H_
#define LEAFMARK_HEADINGS_PATTERN_REPORT_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "headings/book_lines.h"
#include "headings/toc_levels.h"

namespace leafmark {

using ReportSink = std::function<void(std::string_view)>;

// The report for the pattern file `patternFile` on the book `lines`, whose
// path (for the fixes that name it) is `bookPath`, fitted to `columns`;
// handed to `print` in pieces. With `levels`, the TOC shown is the one
// `titles --levels` makes of leafmark's (toc_titles.h, toc_levels.h).
void reportPatterns(const BookLines& lines, std::string_view bookPath,
                    std::string_view patternFile, std::size_t columns,
                    const ReportSink& print,
                    std::optional<LevelForm> levels = std::nullopt);

// The same report, whole.
std::string reportPatterns(const BookLines& lines, std::string_view bookPath,
                           std::string_view patternFile, std::size_t columns,
                           std::optional<LevelForm> levels = std::nullopt);

// Whether `pattern` holds a "$" that the syntax reads as an anchor.
bool hasLineEndAnchor(std::string_view pattern);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_PATTERN_REPORT_H_
