/*
 * Explains how one line of a book fares with the heading finder, by running the finder's steps
 * again and leaving at the first that settles the matter. A book that is no text or a line outside
 * the body ends the report at once. Past those, the report gives the book's norms, then why the
 * line is no candidate, or else its score, its shape and the notes findFamilies wrote into the
 * trace. Both of these paths end with the TOC entry, which describeEntry works out from the whole
 * book and not from the candidates built here.
 */
#include "headings/line_report.h"

#include "headings/heading_families.h"
#include "headings/heading_finder.h"
#include "headings/line_score.h"
#include "util/not_text.h"
#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

std::string shown(std::string_view text) { return escapeForTerminal(text); }

// The line as the report shows it: at most kShownLine bytes, cut before a
// character, and "..." after a line cut.
std::string shownLine(std::string_view text, BookEncoding encoding) {
  constexpr std::size_t kShownLine = 120;
  if (text.size() <= kShownLine) return shown(text);
  std::size_t end = kShownLine;
  // In UTF-8 a byte of the form 10xxxxxx continues a character, so the cut moves back until
  // text[end] starts one. With a three-byte character at bytes 119 to 121, end goes from 120 to
  // 119 and the whole character is dropped. Other encodings are cut at 120 as they are.
  while (encoding == BookEncoding::kUtf8 && end > 0 &&
         (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  // The text is escaped after the cut, so the limit counts bytes of the book and an escape is
  // never split; the result may be longer than 120 bytes.
  return shown(text.substr(0, end)) + "...";
}

std::string describeNorms(const BookNorms& norms) {
  std::string said =
      norms.paragraphGap == 0
          ? std::string("the book: its paragraphs are parted by no blank line")
          : stringPrintf("the book: its paragraphs are parted by %zu blank %s",
                         norms.paragraphGap,
                         norms.paragraphGap == 1 ? "line" : "lines");
  // A width of 0 means there is no measure to report, so only the paragraph gap is told.
  if (norms.textWidth > 0) {
    said += stringPrintf(
        "; its text is indented %zu, %zu columns wide, a full line %zu long",
        norms.textIndent, norms.textWidth, norms.lineLength);
  }
  return said + "\n";
}

// Why a line of the body opens no candidate, or empty when it does.
std::string whyNoCandidate(const BookLines& lines, const BookBody& body,
                           std::size_t line) {
  // The tests run from the most specific reason to the last return, which is given without a test
  // of its own. It holds only because explainLine calls this when the line has no candidate and
  // has already dealt with lines printed before.
  if (lines.isBlank(line)) return "a blank line";
  for (const LineRange& list : body.lists) {
    if (list.holds(line)) {
      return stringPrintf(
          "in a list the body holds (lines %zu to %zu), which the TOC leaves "
          "out",
          list.first + 1, list.end);
    }
  }
  const std::string_view text = trimBlanks(lines.text(line));
  if (text.size() > kThresholds.maxLabelledLength) {
    return stringPrintf("longer than any heading (%zu bytes)", text.size());
  }
  return "it opens no block: the line above it is not blank";
}

std::string describeScore(const CandidateLines& candidates,
                          const Candidate& candidate) {
  const LineScore score = scoreLine(candidates, candidate);
  std::string said = stringPrintf("score %d, %s", score.total,
                                  score.total >= kStandsOut
                                      ? "it stands out from the text"
                                      : "it does not stand out from the text");
  // Only the first score.count parts are filled. The sign is printed for gains too, so the reader
  // can add the parts up to the total above them.
  for (std::size_t i = 0; i < score.count; ++i) {
    said +=
        stringPrintf("\n  %+d %s", score.parts[i].points,
                     describePart(score.parts[i], candidates.norms()).c_str());
  }
  return said + "\n";
}

std::string describeShape(const Candidate& candidate) {
  const HeadingShape* shape = candidate.shape.get();
  // A candidate may have no shape and still be one, by its capitals alone, so the pointer must be
  // tested before any use below.
  if (!shape) {
    return candidate.capitals ? "shape: a line in capitals\n"
                              : "shape: none, its words read as no heading\n";
  }
  std::string said = "shape: " + kindName(shape->kind);
  if (!shape->labelText.empty())
    said += ", \"" + shown(shape->labelText) + "\"";
  if (shape->number.style != NumberStyle::kNone) {
    said += stringPrintf(", number %d", shape->number.value);
  }
  if (shape->hasTitle) said += ", with a title";
  return said + "\n";
}

// What the TOC holds for the line: its entry, or why it has none.
std::string describeEntry(const BookLines& lines, std::size_t line) {
  // Both calls work on the whole book, so the answer is what the TOC really holds, even where it
  // differs from what the steps above suggest.
  const Suggestion suggestion = suggestPatterns(lines);
  const TocList toc = bodyTocWithTitles(lines, suggestion);
  for (const FoundHeading& heading : suggestion.headings) {
    if (heading.line != line) continue;
    for (std::size_t i = 0; i < toc.size(); ++i) {
      // Headings are found by line but TOC entries by byte offset, so the offset ties the two
      // together. A heading whose offset is not in the TOC does not count, and the line is then
      // reported as having no entry.
      if (toc.offsetAt(i) != heading.offset) continue;
      return stringPrintf(
          "heading: the entry \"%s %s\", of pattern %zu (level %d)\n",
          std::to_string(heading.offset).c_str(), shown(toc.textAt(i)).c_str(),
          heading.pattern + 1, heading.level);
    }
  }
  return "no heading: the TOC holds no entry for it\n";
}

}  // namespace

std::string explainLine(const BookLines& lines, std::uint32_t offset) {
  const std::size_t line = lines.lineAt(offset);
  // The byte shown is the start of the line, not the offset asked for, which may lie anywhere in
  // it.
  std::string report = stringPrintf(
      "line %zu (byte %u): %s\n", line + 1, lines.start(line),
      shownLine(trimBlanks(lines.text(line)), lines.encoding()).c_str());
  // This comes before findBody, as a body and norms mean nothing for a book that is no text.
  if (const NotText notText = findNotText(lines.book())) {
    return report + "no heading: the book is " + describeNotText(notText) +
           ", no text\n";
  }
  const BookBody body = findBody(lines);
  // The body runs from firstLine up to but not including endLine, hence the 1 added to the first
  // number only.
  if (line < body.firstLine || line >= body.endLine) {
    return report +
           stringPrintf("no heading: outside the body (lines %zu to %zu)\n",
                        body.firstLine + 1, body.endLine);
  }
  const CandidateLines candidates(lines, body);
  report += describeNorms(candidates.norms());
  const Candidate* candidate = candidates.onLine(line);
  const std::size_t first = candidates.printedFirstAt(line);
  // SIZE_MAX means the line is no repeat. This test must come before the one for a missing
  // candidate, as whyNoCandidate knows nothing of repeats and would give another reason.
  if (first != SIZE_MAX) {
    report += stringPrintf(
        "no candidate: it prints line %zu again, which stands for both\n",
        first + 1);
    return report + describeEntry(lines, line);
  }
  if (!candidate) {
    return report + "no candidate: " + whyNoCandidate(lines, body, line) +
           "\n" + describeEntry(lines, line);
  }
  report += describeScore(candidates, *candidate);
  report += describeShape(*candidate);
  LineTrace trace;
  trace.line = line;
  // Run for its notes alone: the families it finds are not used here. The trace must name the line
  // before the call, for it tells the finder which line to write about.
  findFamilies(candidates, &trace);
  for (const std::string& note : trace.notes) report += note + "\n";
  return report + describeEntry(lines, line);
}

}  // namespace leafmark
