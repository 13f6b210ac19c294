#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "headings/family_acceptance.h"
#include "headings/line_score.h"
#include "util/string_printf.h"

namespace leafmark {
namespace {

// A line set apart stands after a gap at least this much wider than the
// paragraphs'.
constexpr std::size_t kSetApartGap = 2;
// Of the blocks after that gap from the family's first line to its last,
// at least this share are its lines or headings taken already: the gap is
// the book's way of setting a heading.
constexpr double kLeastShareOfGap = 0.75;
// A line at either end of the family whose section holds less than this
// share of its family's usual section is front or back matter: a title
// page's line, a publisher's list.
constexpr std::size_t kEndMatterShare = 8;

// The lines of text below a line set apart: down to the next heading, or
// the next line after a gap as wide as its own.
std::size_t textBelow(const Acceptance& acceptance, std::size_t index) {
  const Candidate& candidate = acceptance.at(index);
  const CandidateLines& candidates = acceptance.candidates;
  std::size_t next = index + 1;
  while (next < candidates.all().size() &&
         !acceptance.isHeading(candidates[next].line) &&
         candidates[next].gapAbove < candidate.gapAbove) {
    ++next;
  }
  const std::size_t end = next < candidates.all().size()
                              ? candidates[next].line
                              : acceptance.body().endLine;
  return candidates.contentBetween(sectionStart(candidate), end);
}

bool readsAsHeading(const LineScore& score, std::string_view text);

// Whether the candidate may be the next line set apart below another: a
// line alone after a wide gap that reads as a heading.
bool looksSetApart(const CandidateLines& candidates,
                   const Candidate& candidate) {
  return candidate.blockLines() == 1 &&
         candidates.norms().isWiderGap(candidate.gapAbove, kSetApartGap) &&
         readsAsHeading(scoreLine(candidates, candidate), candidate.text);
}

// Whether the lines below a line set apart, down to the next heading or
// the next line that looks set apart, hold text set as the book's text is:
// lines of text at its indent, not a centred stack (a dedication) nor an
// indented quotation alone.
bool opensFlushText(const Acceptance& acceptance, std::size_t index) {
  const CandidateLines& candidates = acceptance.candidates;
  const BookLines& lines = candidates.lines();
  const BookEncoding encoding = lines.encoding();
  const std::size_t indent = candidates.norms().textIndent;
  std::size_t flush = 0;
  std::size_t line = sectionStart(acceptance.at(index));
  for (std::size_t next = index + 1;; ++next) {
    const bool last = next >= candidates.all().size();
    const std::size_t end =
        last ? acceptance.body().endLine : candidates[next].line;
    for (; line < end; ++line) {
      const std::string_view text = lines.text(line);
      const std::size_t at = indentOf(text);
      flush +=
          at <= indent + 1 && at + 1 >= indent && isContentLine(text, encoding);
      if (flush >= kThresholds.minSectionLines) return true;
    }
    if (last || acceptance.isHeading(candidates[next].line) ||
        looksSetApart(candidates, candidates[next])) {
      return false;
    }
  }
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

// Whether a line ends as a sentence does, not as a title: with a question
// or an exclamation, an ellipsis, or a quotation it did not open with.
bool endsAsSentence(std::string_view text) {
  constexpr std::string_view kClosingQuote = "\xE2\x80\x9D";
  const bool quoted =
      text.front() == '"' || text.substr(0, 3) == "\xE2\x80\x9C";
  return endsWith(text, "?") || endsWith(text, "!") || endsWith(text, "...") ||
         (!quoted && (endsWith(text, "\"") || endsWith(text, kClosingQuote)));
}

// Whether the line reads as a heading by more than its place: capitals,
// italics, a number, a centring, or title case on a line that does not
// end as a sentence does.
bool readsAsHeading(const LineScore& score, std::string_view text) {
  bool titleCase = false;
  for (std::size_t i = 0; i < score.count; ++i) {
    switch (score.parts[i].mark) {
      case Mark::kCapitals:
      case Mark::kItalics:
      case Mark::kNumbered:
      case Mark::kCentred:
        return true;
      case Mark::kTitleCase:
        titleCase = true;
        break;
      default:
        break;
    }
  }
  return titleCase && !endsAsSentence(text);
}

// Whether the candidate may head a section by its layout alone: a short
// line alone after a wide gap, that stands out, reads as a heading, closes
// no text above it and opens text (or the headings below it). Says why
// not to the trace.
bool maySetApart(const Acceptance& acceptance, std::size_t index) {
  const Candidate& candidate = acceptance.at(index);
  const CandidateLines& candidates = acceptance.candidates;
  if (acceptance.isTaken(candidate.line) || candidate.titlePage ||
      !candidates.norms().isWiderGap(candidate.gapAbove, kSetApartGap)) {
    return false;
  }
  if (candidate.text.size() > kThresholds.maxHeadingLength ||
      candidate.blockLines() != 1) {
    acceptance.note(index,
                    "set apart by its gap, but no line alone of a "
                    "heading's length");
    return false;
  }
  const LineScore score = scoreLine(candidates, candidate);
  if (score.total < kStandsOut) {
    acceptance.note(index, "set apart by its gap, but it does not stand out");
    return false;
  }
  for (std::size_t i = 0; i < score.count; ++i) {
    const Mark mark = score.parts[i].mark;
    if (mark == Mark::kClosesText || mark == Mark::kRunsOn ||
        mark == Mark::kSmallStart) {
      acceptance.note(index,
                      "set apart by its gap, but " +
                          describePart(score.parts[i], candidates.norms()));
      return false;
    }
  }
  if (!readsAsHeading(score, candidate.text)) {
    acceptance.note(index, "set apart by its gap, but its words read as text");
    return false;
  }
  const bool overHeading = index + 1 < candidates.all().size() &&
                           acceptance.isHeading(acceptance.at(index + 1).line);
  if (!overHeading && !opensFlushText(acceptance, index)) {
    acceptance.note(index,
                    "set apart by its gap, but it opens no text set "
                    "as the book's text is");
    return false;
  }
  if (opensFootnotes(candidates, candidate)) {
    acceptance.note(index, "set apart by its gap, but it opens notes");
    return false;
  }
  return true;
}

// The family less the lines at its ends whose sections are far smaller
// than its usual one. The sections are measured with the family's lines
// taken, each ending where the next begins.
void leaveOutEndMatter(Acceptance* acceptance, Family* family) {
  acceptance->take(*family);
  std::vector<std::size_t> content;
  for (std::size_t index : family->members) {
    content.push_back(textBelow(*acceptance, index));
  }
  std::vector<std::size_t> sorted = content;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2,
                   sorted.end());
  const std::size_t usual = sorted[sorted.size() / 2];
  std::size_t first = 0, end = content.size();
  while (first < end && content[first] * kEndMatterShare < usual) {
    acceptance->note(family->members[first],
                     "its section is far smaller than its family's: front "
                     "matter, no heading");
    ++first;
  }
  while (end > first && content[end - 1] * kEndMatterShare < usual) {
    acceptance->note(family->members[end - 1],
                     "its section is far smaller than its family's: back "
                     "matter, no heading");
    --end;
  }
  for (std::size_t m = 0; m < family->members.size(); ++m) {
    if (m < first || m >= end) {
      acceptance->taken[acceptance->at(family->members[m]).line] = 0;
    }
  }
  family->members = std::vector<std::size_t>(
      family->members.begin() + static_cast<long>(first),
      family->members.begin() + static_cast<long>(end));
}

// Whether the family's gap is the book's way of setting such lines: most
// blocks after it, between the family's first and last line, are its
// lines or headings taken already. Its lines are taken.
double shareOfGap(const Acceptance& acceptance, const Family& family,
                  std::size_t gap) {
  const std::size_t first = acceptance.at(family.members.front()).line;
  const std::size_t end = acceptance.at(family.members.back()).line + 1;
  const std::size_t blocks =
      acceptance.candidates.blocksAfterGap(gap, first, end);
  std::size_t headings = 0;
  for (const Candidate& candidate : acceptance.candidates.all()) {
    if (candidate.line >= first && candidate.line < end &&
        std::min(candidate.gapAbove, kWidestGapCounted) == gap &&
        acceptance.isHeading(candidate.line)) {
      ++headings;
    }
  }
  return blocks == 0
             ? 0
             : static_cast<double>(headings) / static_cast<double>(blocks);
}

// The gap the book's headings stand after: of each family of several
// lines the gap half of them stand after a wider one than, and of those
// the widest (numbered parts inside chapters stand closer).
std::size_t usualHeadingGap(const Acceptance& acceptance) {
  constexpr std::size_t kSeveral = 3;
  std::size_t widest = 0;
  for (const Family& family : acceptance.accepted) {
    if (family.members.size() < kSeveral) continue;
    std::vector<std::size_t> gaps;
    for (std::size_t index : family.members) {
      gaps.push_back(acceptance.at(index).gapAbove);
    }
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    widest = std::max(widest, gaps[gaps.size() / 2]);
  }
  return widest;
}

// Lines set apart that no family of their gap takes: each a heading when
// it stands below the first heading after a gap as wide as the book's
// headings stand after, where that gap is wider than the paragraphs' (a
// last piece after the numbered chapters, an evening's entry among dated
// letters).
void acceptAlone(const std::vector<std::size_t>& alone,
                 Acceptance* acceptance) {
  if (alone.empty()) return;
  const std::size_t usual = usualHeadingGap(*acceptance);
  const bool gapTells = acceptance->candidates.norms().isWiderGap(usual);
  // Below the first heading: above it stands the title page.
  std::size_t firstHeading = SIZE_MAX;
  for (const Family& family : acceptance->accepted) {
    if (!family.members.empty()) {
      firstHeading =
          std::min(firstHeading, acceptance->at(family.members.front()).line);
    }
  }
  // A line that recurs is the book's title again, or a running title.
  std::map<std::string_view, std::size_t> seen;
  for (std::size_t index : alone) seen[acceptance->at(index).text] = 0;
  for (const Candidate& candidate : acceptance->candidates.all()) {
    auto it = seen.find(candidate.text);
    if (it != seen.end()) ++it->second;
  }
  Family family;
  family.kind = HeadingKind::kSetApart;
  for (std::size_t index : alone) {
    const Candidate& candidate = acceptance->at(index);
    if (gapTells && candidate.gapAbove >= usual &&
        candidate.line > firstHeading && seen[candidate.text] == 1 &&
        opensFlushText(*acceptance, index)) {
      acceptance->note(index, "set apart as far as the book's headings are");
      family.members.push_back(index);
    } else {
      acceptance->note(index,
                       "set apart, but no other line after that gap "
                       "reads as a heading");
    }
  }
  if (family.members.empty()) return;
  std::sort(family.members.begin(), family.members.end());
  acceptance->take(family);
  acceptance->accepted.push_back(std::move(family));
}

}  // namespace

// Stage 5, lines set apart by the layout alone: after a gap wider than
// the paragraphs', which the book keeps for such lines and headings, each
// a short line alone that reads as a heading and opens a section of text,
// spread through the body; less the front and back matter at its ends. A
// few lines after a gap one blank line wider or narrower (the first
// heading, under the book's title) join the family of that gap.
void acceptSetApart(Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  if (candidates.norms().paragraphGap == 0) return;
  std::map<std::size_t, std::vector<std::size_t>> byGap;
  // The body's first line has no gap of its own to tell: it joins the
  // family of most lines.
  bool first = false;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    if (!maySetApart(*acceptance, i)) continue;
    if (i == 0 && candidates[i].blanksBefore >= kWidestGapCounted) {
      first = true;
      continue;
    }
    byGap[std::min(candidates[i].gapAbove, kWidestGapCounted)].push_back(i);
  }
  // The gaps of most lines first.
  std::vector<std::size_t> gaps;
  for (const auto& [gap, members] : byGap) gaps.push_back(gap);
  std::stable_sort(gaps.begin(), gaps.end(), [&](std::size_t a, std::size_t b) {
    return byGap[a].size() > byGap[b].size();
  });
  std::map<std::size_t, std::size_t> acceptedByGap;  // the family's index
  std::vector<std::size_t> alone;  // lines after a gap too few others share
  for (const std::size_t gap : gaps) {
    Family family;
    family.kind = HeadingKind::kSetApart;
    family.members = byGap[gap];
    const std::string lines =
        stringPrintf("%s after %zu blank lines, %zu lines",
                     kindName(family.kind).c_str(), gap, family.members.size());
    if (family.members.size() < rulesFor(family.kind).minMembers) {
      for (const std::size_t near : {gap + 1, gap - 1}) {
        auto it = acceptedByGap.find(near);
        if (it == acceptedByGap.end()) continue;
        Family& joined = acceptance->accepted[it->second];
        joined.members.insert(joined.members.end(), family.members.begin(),
                              family.members.end());
        std::sort(joined.members.begin(), joined.members.end());
        acceptance->take(family);
        acceptance->note(family, "family: " + lines +
                                     ": joins the family "
                                     "after " +
                                     std::to_string(near));
        family.members.clear();
        break;
      }
      if (!family.members.empty()) {
        alone.insert(alone.end(), family.members.begin(), family.members.end());
      }
      continue;
    }
    leaveOutEndMatter(acceptance, &family);
    std::set<std::string_view> texts;
    for (std::size_t index : family.members) {
      texts.insert(acceptance->at(index).text);
    }
    if (texts.size() < rulesFor(family.kind).minMembers ||
        acceptance->spread(family) < kThresholds.minSpread) {
      for (std::size_t index : family.members) {
        acceptance->taken[acceptance->at(index).line] = 0;
      }
      acceptance->note(family, "family: " + lines +
                                   ": not accepted, too few or spread over "
                                   "too little of the body");
      continue;
    }
    const double share = shareOfGap(*acceptance, family, gap);
    if (share < kLeastShareOfGap) {
      for (std::size_t index : family.members) {
        acceptance->taken[acceptance->at(index).line] = 0;
      }
      acceptance->note(family,
                       stringPrintf("family: %s: not accepted, %.0f%% of the "
                                    "blocks after that gap are headings",
                                    lines.c_str(), share * 100));
      continue;
    }
    acceptedByGap[gap] = acceptance->accepted.size();
    acceptance->accepted.push_back(std::move(family));
  }
  acceptAlone(alone, acceptance);
  if (first && !acceptedByGap.empty()) {
    Family* largest = nullptr;
    for (const auto& [gap, index] : acceptedByGap) {
      Family& family = acceptance->accepted[index];
      if (!largest || family.members.size() > largest->members.size()) {
        largest = &family;
      }
    }
    largest->members.insert(largest->members.begin(), 0);
    acceptance->taken[candidates[0].line] = 1;
    acceptance->note(0,
                     "at the body's start, it joins the family of most "
                     "lines set apart");
  }
}

}  // namespace leafmark
