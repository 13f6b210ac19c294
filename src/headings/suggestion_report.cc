/*
 * Turns a suggestion into the text shown to the user, one newline-ended line or pair of lines per
 * finding. The public function joins the body's line, the lists left out, the patterns and the
 * warnings, in that order; the helpers before it keep no state. Line ranges come in counted from 0
 * with the end excluded, and go out counted from 1 with the end included.
 */
#include "headings/suggestion_report.h"

#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

std::string shownEntry(const TocEntry& entry) {
  return escapeForTerminal(describeEntry(entry));
}

std::string describeBody(const BookBody& body, const BookLines& lines) {
  if (lines.size() == 0) return "body: none, the book is empty\n";
  // The body may end at lines.size(), a line that has no start, so the book's size stands for it.
  auto byteAt = [&](std::size_t line) -> std::size_t {
    return line < lines.size() ? lines.start(line) : lines.book().size();
  };
  if (body.endLine <= body.firstLine) {
    return stringPrintf("body: none, from line %zu (byte %zu)\n",
                        body.firstLine + 1, byteAt(body.firstLine));
  }
  return stringPrintf(
      "body: lines %zu to %zu (bytes %zu to %zu)%s\n", body.firstLine + 1,
      body.endLine, byteAt(body.firstLine), byteAt(body.endLine),
      body.markers ? ", between the start and end markers" : "");
}

std::string describeLists(const BookBody& body) {
  std::string report;
  if (body.hasContents()) {
    report += stringPrintf(
        "contents list: lines %zu to %zu, %zu titles, left out of the TOC\n",
        body.contentsFirst + 1, body.contentsEnd, body.contentsTitles.size());
  }
  for (const LineRange& list : body.lists) {
    // A list wholly inside the contents is already told above: with contents [10, 40), [12, 30) is
    // skipped and [30, 45) is not.
    if (list.first >= body.contentsFirst && list.end <= body.contentsEnd &&
        body.hasContents()) {
      continue;
    }
    report += stringPrintf("list: lines %zu to %zu, left out of the TOC\n",
                           list.first + 1, list.end);
  }
  return report;
}

}  // namespace

std::string describeSuggestion(const Suggestion& suggestion,
                               const BookLines& lines) {
  // Of a book that is no text there is nothing to tell but what it is,
  // which the complaint says.
  if (suggestion.notText) return std::string();
  std::string report = describeBody(suggestion.body, lines);
  report += describeLists(suggestion.body);
  for (std::size_t i = 0; i < suggestion.patterns.size(); ++i) {
    const SuggestedPattern& pattern = suggestion.patterns[i];
    // Must hold at least one entry, since front() and back() are read below.
    const auto& entries = pattern.entries.entries();
    report += stringPrintf("pattern %zu: %s\n  %s, first %s, last %s\n", i + 1,
                           escapeForTerminal(pattern.pattern).c_str(),
                           countOfEntries(entries.size()).c_str(),
                           shownEntry(entries.front()).c_str(),
                           shownEntry(entries.back()).c_str());
  }
  for (const std::string& warning : suggestion.warnings) {
    report += "warning: " + escapeForTerminal(warning) + "\n";
  }
  return report;
}

}  // namespace leafmark
