#include "headings/pattern_report.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "headings/heading_finder.h"
#include "toc/compiled_pattern.h"
#include "toc/pattern_file.h"
#include "toc/pattern_syntax.h"
#include "toc/toc_scan.h"
#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

constexpr std::size_t kEntriesShown = 3;
constexpr std::size_t kOffsetWidth = 9;
constexpr std::size_t kTextWidth = 40;
constexpr std::size_t kMinBar = 10;

// ": PATTERN" with its final "$" written as the line end that holds
// before CR too, or nothing when the "$" is elsewhere.
std::string withLineEndFixed(const std::string& pattern) {
  if (!patternEndsWithLineEndAnchor(pattern)) return "";
  return ": " + pattern.substr(0, pattern.size() - 1) + kAnyLineEnd;
}

struct PatternResult {
  const PatternLine* line;
  std::string error;
  TocList entries;
};

std::string problemsOf(const PatternResult& result, const BookLines& lines,
                       const BookBody& body,
                       const std::map<std::uint32_t, int>& patternsAtOffset) {
  std::string problems;
  const auto& entries = result.entries.entries();
  const std::string& pattern = result.line->pattern;
  if (entries.empty()) {
    if (lines.usesCrLf() && hasLineEndAnchor(pattern)) {
      problems +=
          "  problem: it can never match in this book: \"$\" needs an LF right "
          "after the match, and this book ends its lines with CR LF\n"
          "  fix: write \"" +
          std::string(kAnyLineEnd) +
          "\" for the line end, which holds before CR and LF alike" +
          withLineEndFixed(pattern) + "\n";
    } else {
      problems += "  problem: it found nothing in this book\n";
    }
    return problems;
  }
  std::size_t outside = 0, shared = 0, split = 0;
  const TocEntry* firstOutside = nullptr;
  for (const TocEntry& entry : entries) {
    if (!body.covers(lines.lineAt(entry.offset))) {
      if (outside++ == 0) firstOutside = &entry;
    }
    if (patternsAtOffset.at(entry.offset) > 1) ++shared;
    if (std::string_view(entryText(entry)).size() == kMaxEntryText &&
        endsInsideUtf8Character(entryText(entry))) {
      ++split;
    }
  }
  if (outside > 0) {
    problems += stringPrintf(
        "  problem: %s outside the body (front matter, contents "
        "list, license), the first: %s\n",
        countOfEntries(outside).c_str(), describeEntry(*firstOutside).c_str());
    if (!pattern.empty() && pattern[0] != '^') {
      problems += "  fix: anchor it at the line start with \"^\"\n";
    }
  }
  if (shared > 0) {
    problems += stringPrintf(
        "  problem: %s that another pattern also gives at the same "
        "offset\n",
        countOfEntries(shared).c_str());
  }
  if (split > 0) {
    problems += stringPrintf(
        "  problem: %s whose 63-byte cut splits a UTF-8 character\n",
        countOfEntries(split).c_str());
  }
  return problems;
}

// The TOC with a bar per entry for the stretch of book up to the next one.
std::string tocWithBars(const TocList& toc, std::size_t bookSize,
                        std::size_t columns) {
  const auto& entries = toc.entries();
  std::vector<std::size_t> spans;
  std::size_t longest = 1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::size_t next =
        i + 1 < entries.size() ? entries[i + 1].offset : bookSize;
    spans.push_back(next > entries[i].offset ? next - entries[i].offset : 0);
    longest = std::max(longest, spans.back());
  }
  const std::size_t used = kOffsetWidth + 1 + kTextWidth + 1;
  const std::size_t barWidth =
      columns > used + kMinBar ? columns - used : kMinBar;
  std::string text;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string_view title = entryText(entries[i]);
    if (title.size() > kTextWidth) title = title.substr(0, kTextWidth);
    std::size_t bar = (spans[i] * barWidth + longest - 1) / longest;
    text += stringPrintf("%*u %-*.*s ", static_cast<int>(kOffsetWidth),
                         entries[i].offset, static_cast<int>(kTextWidth),
                         static_cast<int>(title.size()), title.data());
    text += std::string(bar, '#') + "\n";
  }
  return text;
}

}  // namespace

bool hasLineEndAnchor(std::string_view pattern) {
  return patternHasLineEndAnchor(pattern);
}

std::string reportPatterns(const BookLines& lines, std::string_view patternFile,
                           std::size_t columns) {
  const BookBody body = findBody(lines);
  const std::vector<PatternLine> patternLines = splitPatternLines(patternFile);
  const std::string_view book = lines.book();
  std::vector<PatternResult> results;
  std::map<std::uint32_t, int> patternsAtOffset;
  for (const PatternLine& line : patternLines) {
    if (line.pattern.empty()) continue;
    PatternResult result{&line, "", TocList()};
    CompiledPattern pattern = CompiledPattern::compile(line.pattern);
    if (!pattern.ok()) {
      result.error = pattern.error();
    } else if (!lines.book().empty()) {
      scanBook(pattern, book, &result.entries);
      std::vector<std::uint32_t> seen;
      for (const TocEntry& entry : result.entries.entries()) {
        if (seen.empty() || seen.back() != entry.offset) {
          ++patternsAtOffset[entry.offset];
          seen.push_back(entry.offset);
        }
      }
    }
    results.push_back(std::move(result));
  }

  std::string report;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const PatternResult& result = results[i];
    report +=
        stringPrintf("pattern %zu: %s", i + 1, result.line->asRead.c_str());
    if (result.line->asRead.empty() || result.line->asRead.back() != '\n') {
      report += "\n";
    }
    if (!result.error.empty()) {
      report += "  problem: it does not compile: " + result.error + "\n";
      continue;
    }
    const auto& entries = result.entries.entries();
    report += "  " + countOfEntries(entries.size()) + "\n";
    for (std::size_t e = 0; e < entries.size() && e < kEntriesShown; ++e) {
      report += "    " + describeEntry(entries[e]) + "\n";
    }
    report += problemsOf(result, lines, body, patternsAtOffset);
  }
  TocList toc = buildToc(lines.book(), patternLines, [](const std::string&) {});
  report +=
      "\nTOC as leafmark would write it, " + countOfEntries(toc.size()) + ":\n";
  report += tocWithBars(toc, lines.book().size(), columns);
  return report;
}

}  // namespace leafmark
