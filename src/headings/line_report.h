// What `leafmark-db suggest --why` tells of one line of a book: the norms
// the book's text sets, how far the line stands out from them and what
// made its score (line_score.h), the shape its words give it, what each
// stage of the heading finder made of it (the family it fell in, or why
// none took it), and the entry it gets in the TOC, if any. For a user whose
// book gives a TOC that lacks a heading, or holds a line that is none.
// Book text is shown as a terminal may show it (escapeForTerminal).
#ifndef LEAFMARK_HEADINGS_LINE_REPORT_H_
#define LEAFMARK_HEADINGS_LINE_REPORT_H_

#include <cstdint>
#include <string>

#include "headings/book_lines.h"

namespace leafmark {

// The report on the line that holds byte `offset`, which must lie in the
// book.
std::string explainLine(const BookLines& lines, std::uint32_t offset);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_LINE_REPORT_H_
