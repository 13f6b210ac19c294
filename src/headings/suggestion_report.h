// What `leafmark-db suggest` and `auto` tell their user of the headings
// found in a book, beside what `try` tells of a pattern file
// (pattern_report.h): the body, the lists left out, each pattern with its
// number of entries and its first and last entry, and the warnings. Book
// text is shown as a terminal may show it (escapeForTerminal).
#ifndef LEAFMARK_HEADINGS_SUGGESTION_REPORT_H_
#define LEAFMARK_HEADINGS_SUGGESTION_REPORT_H_

#include <string>

#include "headings/book_lines.h"
#include "headings/heading_finder.h"

namespace leafmark {

std::string describeSuggestion(const Suggestion& suggestion,
                               const BookLines& lines);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_SUGGESTION_REPORT_H_
