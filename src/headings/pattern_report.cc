#include "headings/pattern_report.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <queue>
#include <vector>

#include "headings/heading_finder.h"
#include "headings/toc_check.h"
#include "headings/toc_levels.h"
#include "headings/toc_titles.h"
#include "toc/compiled_pattern.h"
#include "toc/pattern_file.h"
#include "toc/pattern_syntax.h"
#include "toc/toc_scan.h"
#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

constexpr std::size_t kEntriesShown = 3;
// The TOC's text column is never cut below this many columns, and its
// bars have at least this many to grow in.
constexpr std::size_t kMinText = 12;
constexpr std::size_t kMinBar = 10;
// The report is handed out in pieces of about this size.
constexpr std::size_t kPrintPiece = 1 << 16;

// Gathers the report and hands it on a piece at a time.
class ReportWriter {
 public:
  explicit ReportWriter(const ReportSink& print) : print_(print) {}
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;
  ~ReportWriter() { flush(); }

  ReportWriter& operator<<(std::string_view text) {
    text_ += text;
    if (text_.size() >= kPrintPiece) flush();
    return *this;
  }

  void flush() {
    if (!text_.empty()) print_(text_);
    text_.clear();
  }

 private:
  const ReportSink& print_;
  std::string text_;
};

// What the report needs to know of the book beside its lines.
struct BookFacts {
  std::string_view path;
  std::size_t size = 0;
  bool crlf = false;        // its lines end in CR LF
  bool loneCr = false;      // they end in a CR alone: it holds no LF
  std::size_t bodyEnd = 0;  // the first byte after the body
};

BookFacts factsOf(const BookLines& lines, const BookBody& body,
                  std::string_view path) {
  BookFacts facts;
  const std::string_view book = lines.book();
  facts.path = path;
  facts.size = book.size();
  facts.crlf = lines.usesCrLf();
  facts.loneCr = book.find('\n') == book.npos && book.find('\r') != book.npos;
  facts.bodyEnd =
      body.endLine < lines.size() ? lines.start(body.endLine) : book.size();
  return facts;
}

// "138,903".
std::string withThousands(std::size_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, ",");
  }
  return digits;
}

std::string shownEntry(std::uint32_t offset, std::string_view text) {
  return escapeForTerminal(std::to_string(offset) + " " + std::string(text));
}

// What is wrong with the inputs as a whole.
std::string inputNotes(std::string_view patternFile) {
  std::string notes;
  if (startsWithUtf8ByteOrderMark(patternFile)) {
    notes +=
        "note: the pattern file opens with a UTF-8 byte-order mark; "
        "leafmark skips it, as it is no part of a pattern\n";
  }
  for (const LongPatternLine& line : findLongPatternLines(patternFile)) {
    notes += "note: line " + std::to_string(line.number) +
             " of the pattern file is " + withThousands(line.length) +
             " bytes: leafmark reads it as " + withThousands(line.pieces) +
             " pieces of at most " + withThousands(kMaxPieceLength) +
             " bytes, each a pattern of its own\n";
  }
  return notes;
}

bool containsAnchor(const SyntaxNode& node, char anchor) {
  if (node.kind == SyntaxKind::kAnchor && node.anchor == anchor) return true;
  return std::any_of(
      node.children.begin(), node.children.end(),
      [&](const SyntaxNode& child) { return containsAnchor(child, anchor); });
}

// ": PATTERN" with its final "$" written as the line end that holds
// before CR too, or nothing when the "$" is elsewhere.
std::string withLineEndFixed(const std::string& pattern) {
  if (!patternEndsWithLineEndAnchor(pattern)) return "";
  return ": " + escapeForTerminal(pattern.substr(0, pattern.size() - 1)) +
         kAnyLineEnd;
}

struct PatternResult {
  const PatternLine* line = nullptr;
  std::string error;             // why it does not compile, or empty
  TocList entries;               // what the scan gives, texts left in the book
  bool startAnchor = false;      // it holds a "^"
  bool endAnchor = false;        // it holds a "$"
  bool missesFirstLine = false;  // the book's byte-order mark keeps it off
  std::size_t shared = 0;        // entries another pattern gives too
};

// Whether the book's first line, its byte-order mark left out, gives the
// pattern an entry that the book as it is does not.
bool missesFirstLineBehindMark(const CompiledPattern& pattern,
                               const BookLines& lines, const TocList& entries) {
  if (!lines.hasByteOrderMark() || lines.size() == 0) return false;
  if (!entries.empty() && entries.offsetAt(0) == 0) return false;
  const std::string_view book = lines.book();
  const std::size_t start = kUtf8ByteOrderMark.size();
  std::size_t end = start + lines.text(0).size();
  for (std::size_t ends = 0; ends < 2 && end < book.size() &&
                             (book[end] == '\r' || book[end] == '\n');
       ++ends) {
    ++end;
  }
  const std::string firstLine(book.substr(start, end - start));
  const std::string_view withoutMark(firstLine);
  TocList found;
  scanBook(pattern, withoutMark, &found);
  return !found.empty() && found.offsetAt(0) == 0;
}

PatternResult runPattern(const PatternLine& line, const BookLines& lines,
                         std::string_view book) {
  PatternResult result;
  result.line = &line;
  CompiledPattern pattern = CompiledPattern::compile(line.pattern);
  if (!pattern.ok()) {
    result.error = pattern.error();
    return result;
  }
  if (std::optional<SyntaxNode> tree = parsePatternSyntax(line.pattern)) {
    result.startAnchor = containsAnchor(*tree, '^');
    result.endAnchor = containsAnchor(*tree, '$');
  }
  if (lines.book().empty()) return result;
  scanBook(pattern, book, &result.entries);
  result.missesFirstLine =
      missesFirstLineBehindMark(pattern, lines, result.entries);
  return result;
}

// Calls visit(offset, text, list) for each entry of the TOC that adding
// the entries of `lists` one list after another gives: ascending by
// offset, entries with one offset in the order of the lists.
template <typename Visit>
void forEachMergedEntry(const std::vector<const TocList*>& lists, Visit visit) {
  struct Cursor {
    std::uint32_t offset;
    std::size_t list;
    std::size_t index;
  };
  auto later = [](const Cursor& a, const Cursor& b) {
    return a.offset != b.offset ? a.offset > b.offset : a.list > b.list;
  };
  std::priority_queue<Cursor, std::vector<Cursor>, decltype(later)> next(later);
  for (std::size_t list = 0; list < lists.size(); ++list) {
    if (!lists[list]->empty()) next.push({lists[list]->offsetAt(0), list, 0});
  }
  while (!next.empty()) {
    Cursor cursor = next.top();
    next.pop();
    const TocList& list = *lists[cursor.list];
    visit(cursor.offset, list.textAt(cursor.index), cursor.list);
    if (++cursor.index < list.size()) {
      cursor.offset = list.offsetAt(cursor.index);
      next.push(cursor);
    }
  }
}

// Sets each result's count of entries at an offset another pattern gives
// too; `compiled` are the results that were scanned, as `lists` are.
void countShared(const std::vector<const TocList*>& lists,
                 const std::vector<PatternResult*>& compiled) {
  std::vector<std::size_t> here;  // the lists with an entry at `offset`
  std::uint32_t offset = 0;
  auto closeOffset = [&] {
    if (here.size() > 1) {
      for (std::size_t list : here) ++compiled[list]->shared;
    }
    here.clear();
  };
  forEachMergedEntry(lists,
                     [&](std::uint32_t at, std::string_view, std::size_t list) {
                       if (!here.empty() && at != offset) closeOffset();
                       offset = at;
                       if (here.empty() || here.back() != list)
                         here.push_back(list);
                     });
  closeOffset();
}

std::string lineEndProblems(const PatternResult& result, const BookLines& lines,
                            const BookFacts& book) {
  std::string problems;
  if (book.loneCr && result.startAnchor) {
    problems +=
        "  problem: \"^\" holds only at the start of the book and right "
        "after an LF, and this book ends its lines with a CR alone: it can "
        "match on the first line only\n"
        "  fix: give the book LF line ends first: tr '\\r' '\\n' < " +
        shellWord(book.path) + " > " + shellWord(copyName(book.path, "-lf")) +
        "\n";
  }
  if (result.missesFirstLine) {
    problems +=
        "  problem: the book opens with a UTF-8 byte-order mark, which "
        "leafmark reads as part of line 1, so \"^\" does not hold there and "
        "line 1 gets no entry: \"" +
        escapeForTerminal(lines.text(0)) +
        "\"\n"
        "  fix: take the mark out of the book first: sed "
        "'1s/^\\xEF\\xBB\\xBF//' " +
        shellWord(book.path) + " > " +
        shellWord(copyName(book.path, "-nobom")) + "\n";
  }
  const char* lineEnds = book.crlf     ? "CR LF"
                         : book.loneCr ? "a CR alone"
                                       : nullptr;
  if (result.entries.empty() && result.endAnchor && lineEnds != nullptr) {
    problems +=
        std::string(
            "  problem: it can never match in this book: \"$\" needs an LF "
            "right after the match, and this book ends its lines with ") +
        lineEnds +
        "\n"
        "  fix: write \"" +
        kAnyLineEnd +
        "\" for the line end, which holds before CR and LF alike" +
        withLineEndFixed(result.line->pattern) + "\n";
  }
  return problems;
}

std::string problemsOf(const PatternResult& result, const BookLines& lines,
                       const BookBody& body, const BookFacts& book) {
  std::string problems = lineEndProblems(result, lines, book);
  const TocList& entries = result.entries;
  if (entries.empty()) {
    if (problems.empty())
      problems = "  problem: it found nothing in this book\n";
    return problems;
  }
  std::size_t outside = 0, split = 0, firstOutside = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!body.covers(lines.lineAt(entries.offsetAt(i))) && outside++ == 0) {
      firstOutside = i;
    }
    const std::string_view text = entries.textAt(i);
    if (text.size() == kMaxEntryText && endsInsideUtf8Character(text)) {
      ++split;
    }
  }
  const std::string& pattern = result.line->pattern;
  if (outside > 0) {
    problems += stringPrintf(
        "  problem: %s outside the body (front matter, contents "
        "list, license), the first: %s\n",
        countOfEntries(outside).c_str(),
        shownEntry(entries.offsetAt(firstOutside), entries.textAt(firstOutside))
            .c_str());
    if (!pattern.empty() && pattern[0] != '^') {
      problems += "  fix: anchor it at the line start with \"^\"\n";
    }
  }
  if (result.shared > 0) {
    problems += stringPrintf(
        "  problem: %s that another pattern also gives at the same "
        "offset\n",
        countOfEntries(result.shared).c_str());
  }
  if (split > 0) {
    problems += stringPrintf(
        "  problem: %s whose 63-byte cut splits a UTF-8 character\n",
        countOfEntries(split).c_str());
  }
  return problems;
}

// The pattern line as the report shows it: whole, a NUL in it and what
// follows the NUL included, escaped.
std::string shownPatternLine(const PatternLine& line) {
  if (line.fromNul.empty()) return escapeForTerminal(line.pattern);
  std::string shown = line.shown();
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) {
    shown.pop_back();
  }
  return shown;
}

// A NUL in the line: leafmark reads the pattern only up to it.
std::string nulProblem(const PatternLine& line) {
  if (line.fromNul.empty()) return "";
  return "  problem: it holds a NUL byte, where leafmark ends the pattern: it "
         "runs \"" +
         escapeForTerminal(line.pattern) +
         "\"\n"
         "  fix: take the NUL out of the line\n";
}

std::string describePattern(std::size_t number, const PatternResult& result,
                            const BookLines& lines, const BookBody& body,
                            const BookFacts& book) {
  const PatternLine& line = *result.line;
  std::string text = "pattern " + std::to_string(number) + ": " +
                     shownPatternLine(line) + "\n";
  if (!result.error.empty()) {
    return text + nulProblem(line) +
           "  problem: it does not compile: " + result.error + "\n";
  }
  const TocList& entries = result.entries;
  text += "  " + countOfEntries(entries.size()) + "\n";
  for (std::size_t i = 0; i < entries.size() && i < kEntriesShown; ++i) {
    text += "    " + shownEntry(entries.offsetAt(i), entries.textAt(i)) + "\n";
  }
  return text + nulProblem(line) + problemsOf(result, lines, body, book);
}

// How the TOC's lines are laid out in `columns` columns: the offsets
// right-aligned, the texts cut and padded to one width, the bars scaled to
// the rest.
struct TocLayout {
  std::size_t offsetWidth = 1;
  std::size_t textWidth = 0;
  std::size_t barWidth = kMinBar;
  std::size_t longestStretch = 1;
};

std::string tocLine(const TocLayout& layout, std::uint32_t offset,
                    std::string_view text, std::size_t stretch) {
  const std::string digits = std::to_string(offset);
  const std::string shown = escapeForTerminal(text);
  const std::string_view cut = cutShownToDisplayWidth(shown, layout.textWidth);
  const std::size_t bar =
      (stretch * layout.barWidth + layout.longestStretch - 1) /
      layout.longestStretch;
  std::string line(
      layout.offsetWidth - std::min(digits.size(), layout.offsetWidth), ' ');
  line += digits + " ";
  line += cut;
  line.append(layout.textWidth - displayWidth(cut), ' ');
  line += " " + std::string(bar, '#');
  while (line.back() == ' ') line.pop_back();
  return line + "\n";
}

// The TOC leafmark would write with the patterns that compiled, a line
// per entry with a bar for the stretch of book up to the next entry (for
// the last, up to the end of the body, or of the book past it).
void writeToc(const std::vector<const TocList*>& lists, const BookFacts& book,
              std::size_t columns, std::string_view maker, ReportWriter& out) {
  auto stretchEnd = [&](std::uint32_t offset) {
    return offset < book.bodyEnd ? book.bodyEnd : book.size;
  };
  std::size_t count = 0, widest = 0;
  std::uint32_t previous = 0;
  TocLayout layout;
  forEachMergedEntry(
      lists, [&](std::uint32_t offset, std::string_view text, std::size_t) {
        if (count++ > 0) {
          layout.longestStretch =
              std::max<std::size_t>(layout.longestStretch, offset - previous);
        }
        previous = offset;
        widest = std::max(widest, displayWidth(escapeForTerminal(text)));
      });
  out << "\nTOC as " << maker << ", " << countOfEntries(count) << ":\n";
  if (count == 0) return;
  layout.longestStretch =
      std::max(layout.longestStretch, stretchEnd(previous) - previous);
  layout.offsetWidth = std::to_string(previous).size();
  const std::size_t spaces = 2;
  const std::size_t room = columns > layout.offsetWidth + spaces + kMinBar
                               ? columns - layout.offsetWidth - spaces - kMinBar
                               : 0;
  layout.textWidth = std::min(widest, std::max(kMinText, room));
  const std::size_t used = layout.offsetWidth + spaces + layout.textWidth;
  layout.barWidth = columns > used + kMinBar ? columns - used : kMinBar;

  // Each line waits for the next entry, which ends its stretch.
  bool pending = false;
  std::uint32_t pendingOffset = 0;
  std::string_view pendingText;
  forEachMergedEntry(
      lists, [&](std::uint32_t offset, std::string_view text, std::size_t) {
        if (pending) {
          out << tocLine(layout, pendingOffset, pendingText,
                         offset - pendingOffset);
        }
        pending = true;
        pendingOffset = offset;
        pendingText = text;
      });
  out << tocLine(layout, pendingOffset, pendingText,
                 stretchEnd(pendingOffset) - pendingOffset);
}

// The check's lines for the TOC shown, after a blank line; nothing when
// it has no doubt.
void writeDoubts(const BookLines& lines, const BookBody& body,
                 const CheckedToc& toc, ReportWriter& out) {
  const std::string doubts = formatDoubts(checkToc(lines, body, toc));
  if (!doubts.empty()) out << "\n" << doubts;
}

}  // namespace

bool hasLineEndAnchor(std::string_view pattern) {
  return patternHasLineEndAnchor(pattern);
}

void reportPatterns(const BookLines& lines, std::string_view bookPath,
                    std::string_view patternFile, std::size_t columns,
                    const ReportSink& print, std::optional<LevelForm> levels) {
  const BookBody body = findBody(lines);
  const BookFacts book = factsOf(lines, body, bookPath);
  ReportWriter out(print);
  out << inputNotes(patternFile);

  const std::vector<PatternLine> patternLines = splitPatternLines(patternFile);
  const std::string_view scanned = lines.book();
  std::vector<PatternResult> results;
  results.reserve(patternLines.size());
  for (const PatternLine& line : patternLines) {
    results.push_back(runPattern(line, lines, scanned));
  }
  std::vector<const TocList*> lists;
  std::vector<PatternResult*> compiled;
  for (PatternResult& result : results) {
    if (result.error.empty()) {
      lists.push_back(&result.entries);
      compiled.push_back(&result);
    }
  }
  countShared(lists, compiled);

  for (std::size_t i = 0; i < results.size(); ++i) {
    out << describePattern(i + 1, results[i], lines, body, book);
  }
  // The TOC shown is checked: leafmark's own, or the one titles makes of
  // it with the finder's run on the book.
  CheckedToc checked(lines);
  if (!levels) {
    writeToc(lists, book, columns, "leafmark would write it", out);
    forEachMergedEntry(lists, [&](std::uint32_t offset, std::string_view text,
                                  std::size_t) { checked.add(offset, text); });
    writeDoubts(lines, body, checked, out);
    return;
  }
  TocList written;
  forEachMergedEntry(lists, [&](std::uint32_t offset, std::string_view text,
                                std::size_t) { written.add(offset, text); });
  const RetitledToc titled =
      retitleToc(lines, suggestPatterns(lines), written, false);
  const TocList toc = tocInForm(titled.entries, *levels, lines);
  writeToc({&toc}, book, columns,
           std::string("titles --levels ") + levelFormName(*levels) +
               " would make it",
           out);
  toc.forEachEntry([&](std::uint32_t offset, std::string_view text) {
    checked.add(offset, text);
  });
  writeDoubts(lines, body, checked, out);
}

std::string reportPatterns(const BookLines& lines, std::string_view bookPath,
                           std::string_view patternFile, std::size_t columns,
                           std::optional<LevelForm> levels) {
  std::string report;
  reportPatterns(
      lines, bookPath, patternFile, columns,
      [&](std::string_view piece) { report += piece; }, levels);
  return report;
}

}  // namespace leafmark
