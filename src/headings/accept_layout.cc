#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "headings/family_acceptance.h"
#include "headings/line_score.h"
#include "util/median.h"
#include "util/string_printf.h"

namespace leafmark {
namespace {

// Of the blocks after that gap from the family's first line to its last,
// at least this share are its lines or headings taken already: the gap is
// the book's way of setting a heading.
constexpr double kLeastShareOfGap = 0.75;
// A line at either end of the family whose section holds less than this
// share of its family's usual section is front or back matter: a title
// page's line, a publisher's list.
constexpr std::size_t kEndMatterShare = 8;

bool readsAsHeading(const LineScore& score, std::string_view text,
                    BookEncoding encoding);

// Lines set apart are grouped by their setting: the gap above them, the
// rule under them, or, at the paragraphs' gap, how they are set in from
// the text's margin (centred, or indented so far). The keys of each kind
// lie past those of the one before.
constexpr std::size_t kRuleSetting = kWidestGapCounted + 1;
constexpr std::size_t kCentredSetting = kRuleSetting + 256;
constexpr std::size_t kIndentSetting = kCentredSetting + 1;
constexpr std::size_t kDeepestIndentSetting = 63;

// How the candidate is set in from the text's margin: kCentredSetting,
// kIndentSetting and its indent, or 0 for not at all.
std::size_t setInSetting(const CandidateLines& candidates,
                         const Candidate& candidate) {
  const SetIn setIn = setInOf(candidates, candidate);
  switch (setIn.placing) {
    case Placing::kCentred:
      return kCentredSetting;
    case Placing::kIndented:
      return kIndentSetting + std::min(setIn.columns, kDeepestIndentSetting);
    case Placing::kAtMargin:
      break;
  }
  return 0;
}

// Whether the line just above the candidate's gap is text at the text's
// indent, not a quotation set in (whose author's line is set in too), or
// the body's start.
bool belowText(const CandidateLines& candidates, const Candidate& candidate) {
  const BookLines& lines = candidates.lines();
  if (candidate.line <
      candidates.body().firstLine + candidate.blanksBefore + 1) {
    return true;
  }
  const std::string_view above =
      lines.text(candidate.line - candidate.blanksBefore - 1);
  const std::size_t indent =
      columnsOf(above.substr(0, indentOf(above)), lines.encoding());
  return isContentLine(above, lines.encoding()) &&
         indent <= candidates.norms().textIndent + 1;
}

// How the layout sets the candidate apart from the text, or 0 when it does
// not: a gap wider than the paragraphs' by kSetApartGap above it, a rule
// under it, or a line set in from a margin the text keeps.
std::size_t settingOf(const CandidateLines& candidates,
                      const Candidate& candidate) {
  const BookNorms& norms = candidates.norms();
  if (candidate.rule != 0) {
    return kRuleSetting + static_cast<unsigned char>(candidate.rule);
  }
  if (norms.paragraphGap == 0) return 0;
  if (norms.isWiderGap(candidate.gapAbove, kSetApartGap)) {
    return std::min(candidate.gapAbove, kWidestGapCounted);
  }
  if (!candidate.alone()) return 0;
  const std::size_t setting = setInSetting(candidates, candidate);
  if (setting != 0 && belowText(candidates, candidate)) return setting;
  // Only one blank line wider than the paragraphs', it sets apart a
  // family the book keeps that gap for, never a line alone.
  return norms.isWiderGap(candidate.gapAbove)
             ? std::min(candidate.gapAbove, kWidestGapCounted)
             : 0;
}

bool setApartByLayout(const CandidateLines& candidates,
                      const Candidate& candidate) {
  return settingOf(candidates, candidate) != 0;
}

// Whether the setting sets lines apart only as a family: a gap one blank
// line wider than the paragraphs', or a line set in from the margin.
bool setApartAsFamily(const BookNorms& norms, std::size_t setting) {
  return setting >= kCentredSetting ||
         (setting < kRuleSetting && !norms.isWiderGap(setting, kSetApartGap));
}

std::string describeSetting(std::size_t setting) {
  if (setting >= kIndentSetting) {
    return stringPrintf("indented %zu columns", setting - kIndentSetting);
  }
  if (setting == kCentredSetting) return "centred";
  if (setting >= kRuleSetting) {
    return stringPrintf("underlined by '%c'",
                        static_cast<char>(setting - kRuleSetting));
  }
  return stringPrintf("after %zu blank lines", setting);
}

// Whether the candidate may be the next line set apart below another: a
// line alone after a wide gap that reads as a heading.
bool looksSetApart(const CandidateLines& candidates,
                   const Candidate& candidate) {
  const std::size_t setting = settingOf(candidates, candidate);
  return candidate.alone() && setting != 0 &&
         !(setting < kRuleSetting &&
           !candidates.norms().isWiderGap(setting, kSetApartGap)) &&
         readsAsHeading(scoreLine(candidates, candidate), candidate.text,
                        candidates.lines().encoding());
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
      const std::size_t at =
          columnsOf(text.substr(0, indentOf(text)), encoding);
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

// The line without brackets that enclose it whole: "<Of the Mill>".
std::string_view withoutEnclosingBrackets(std::string_view text) {
  constexpr std::string_view kOpening = "<([", kClosing = ">)]";
  const std::size_t kind = kOpening.find(text.front());
  if (text.size() > 2 && kind != std::string_view::npos &&
      text.back() == kClosing[kind]) {
    return trimBlanks(text.substr(1, text.size() - 2));
  }
  return text;
}

// Whether the line ends with a letter or a digit: no stop, no mark of a
// sentence going on.
bool endsBare(std::string_view text, BookEncoding encoding) {
  std::size_t last = text.size() - 1;
  if (encoding == BookEncoding::kUtf8) {
    while (last > 0 &&
           (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80) {
      --last;
    }
  }
  return isAsciiDigit(text[last]) ||
         letterAt(text.substr(last), encoding).length > 0;
}

// Whether the line reads as a heading by more than its place: capitals,
// italics, a number, a centring, or title case on a line that does not
// end as a sentence does; or, where titles are set in sentence case or
// the letters show no case (a script without it, an 8-bit book), a line
// that opens with a capital and ends with no stop at all.
bool readsAsHeading(const LineScore& score, std::string_view text,
                    BookEncoding encoding) {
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
  if (titleCase && !endsAsSentence(text)) return true;
  const std::string_view inner = withoutEnclosingBrackets(text);
  return !inner.empty() && startsWithCapital(inner, encoding) &&
         endsBare(inner, encoding);
}

// Whether the candidate may head a section by its layout alone: a short
// line alone after a wide gap, that stands out, reads as a heading, closes
// no text above it and opens text (or the headings below it). Says why
// not to the trace.
bool maySetApart(const Acceptance& acceptance, std::size_t index) {
  const Candidate& candidate = acceptance.at(index);
  const CandidateLines& candidates = acceptance.candidates;
  if (acceptance.isTaken(candidate.line) || candidate.titlePage ||
      !setApartByLayout(candidates, candidate)) {
    return false;
  }
  if (candidate.text.size() > kThresholds.maxHeadingLength ||
      !candidate.alone()) {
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
  if (!readsAsHeading(score, candidate.text, candidates.lines().encoding())) {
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
void leaveOutEndMatter(Acceptance* acceptance, Family* family, bool byGap) {
  acceptance->take(*family);
  // Lines set apart otherwise than by a gap stand at any gap: each section
  // runs to the next.
  const bool ruled = !byGap;
  std::vector<std::size_t> content;
  for (std::size_t m = 0; m < family->members.size(); ++m) {
    const std::size_t index = family->members[m];
    const std::size_t next = m + 1 < family->members.size()
                                 ? acceptance->at(family->members[m + 1]).line
                                 : acceptance->body().endLine;
    content.push_back(ruled ? acceptance->candidates.contentBetween(
                                  sectionStart(acceptance->at(index)), next)
                            : acceptance->textBelow(index));
  }
  const std::size_t usual = medianOf(content);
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

// Whether the family's setting in from the margin is the book's way of
// setting such lines: most lines alone set in as they are, between the
// family's first and last line, are its lines.
double shareOfSetIn(const Acceptance& acceptance, const Family& family,
                    std::size_t setting) {
  const CandidateLines& candidates = acceptance.candidates;
  std::size_t lines = 0, headings = 0;
  for (std::size_t i = family.members.front(); i <= family.members.back();
       ++i) {
    const Candidate& candidate = candidates[i];
    if (candidate.text.size() > kThresholds.maxHeadingLength ||
        settingOf(candidates, candidate) != setting) {
      continue;
    }
    ++lines;
    headings += acceptance.isHeading(candidate.line);
  }
  return lines == 0
             ? 0
             : static_cast<double>(headings) / static_cast<double>(lines);
}

// The gap the book's headings stand after: of each family of several
// lines the gap half of them stand after a wider one than, and of those
// the widest (numbered parts inside chapters stand closer).
std::size_t usualHeadingGap(const Acceptance& acceptance) {
  constexpr std::size_t kSeveral = 3;
  std::size_t widest = 0;
  for (const Family& family : acceptance.accepted) {
    if (family.members.size() < kSeveral) continue;
    widest = std::max(widest, usualGap(acceptance, family));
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

// The first heading of a family set apart by a gap stands under the
// book's title after the title's wider gap: the line alone just above the
// family's first line, after a wider gap than theirs, with no heading
// between and a paragraph right below it, is its first line.
void joinFirstUnderTitle(const std::map<std::size_t, std::size_t>& byGap,
                         std::vector<std::size_t>* alone,
                         Acceptance* acceptance) {
  for (const auto& [gap, f] : byGap) {
    if (gap >= kRuleSetting) continue;
    Family& family = acceptance->accepted[f];
    const std::size_t front = family.members.front();
    std::size_t nearest = SIZE_MAX;
    for (std::size_t index : *alone) {
      if (index < front && acceptance->at(index).gapAbove > gap &&
          (nearest == SIZE_MAX || index > nearest)) {
        nearest = index;
      }
    }
    if (nearest == SIZE_MAX) continue;
    bool between = false;
    for (std::size_t k = nearest + 1; k < front && !between; ++k) {
      between = acceptance->isHeading(acceptance->at(k).line);
    }
    // Its text opens right below it: a paragraph, not a subtitle or a
    // byline as under a title.
    const Candidate& line = acceptance->at(nearest);
    const bool paragraphBelow = line.belowFirst >= line.blockEnd &&
                                line.belowEnd > line.belowFirst &&
                                (line.belowEnd - line.belowFirst > 1 ||
                                 isProse(acceptance->candidates.lines(),
                                         line.belowFirst, line.belowEnd));
    if (between || !paragraphBelow || !opensFlushText(*acceptance, nearest)) {
      continue;
    }
    acceptance->note(nearest,
                     "under the book's title, after its wider gap: the "
                     "first of the family after " +
                         std::to_string(gap));
    family.members.insert(family.members.begin(), nearest);
    acceptance->take(nearest);
    alone->erase(std::find(alone->begin(), alone->end(), nearest));
  }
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
  std::map<std::size_t, std::vector<std::size_t>> byGap;  // by setting
  // The body's first line has no gap of its own to tell: it joins the
  // family of most lines.
  bool first = false;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    if (!maySetApart(*acceptance, i)) continue;
    if (i == 0 && candidates[i].rule == 0 &&
        candidates[i].blanksBefore >= kWidestGapCounted) {
      first = true;
      continue;
    }
    byGap[settingOf(candidates, candidates[i])].push_back(i);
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
        stringPrintf("%s %s, %zu lines", kindName(family.kind).c_str(),
                     describeSetting(gap).c_str(), family.members.size());
    const bool ruled = gap >= kRuleSetting;
    const bool setIn = gap >= kCentredSetting;
    const bool asFamily = setApartAsFamily(candidates.norms(), gap);
    // A gap only one blank line wider is a book's way of setting its
    // headings when many lines stand after it, not a few.
    const std::size_t least =
        rulesFor(family.kind).minMembers * (asFamily && !setIn ? 2 : 1);
    if (family.members.size() < least) {
      for (const std::size_t near : {gap + 1, gap - 1}) {
        if (ruled || asFamily) break;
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
      // A line alone is a heading by its gap (acceptAlone), or none.
      if (!family.members.empty() && !asFamily) {
        alone.insert(alone.end(), family.members.begin(), family.members.end());
      }
      continue;
    }
    leaveOutEndMatter(acceptance, &family, !ruled);
    std::set<std::string_view> texts;
    for (std::size_t index : family.members) {
      texts.insert(acceptance->at(index).text);
    }
    if (texts.size() < rulesFor(family.kind).minMembers ||
        acceptance->spread(family) < kThresholds.minSpread) {
      for (std::size_t index : family.members) {
        acceptance->release(index);
      }
      acceptance->note(family, "family: " + lines +
                                   ": not accepted, too few or spread over "
                                   "too little of the body");
      continue;
    }
    // A rule under a line is a heading's mark wherever it stands. A gap
    // one blank line wider than the paragraphs' is the family's own, not
    // shared with the headings of another.
    const double share =
        setIn   ? shareOfSetIn(*acceptance, family, gap)
        : ruled ? 1.0
        : asFamily
            ? static_cast<double>(family.members.size()) /
                  static_cast<double>(std::max<std::size_t>(
                      1, candidates.blocksAfterGap(
                             gap, acceptance->at(family.members.front()).line,
                             acceptance->at(family.members.back()).line + 1)))
            : shareOfGap(*acceptance, family, gap);
    if (share < kLeastShareOfGap) {
      for (std::size_t index : family.members) {
        acceptance->release(index);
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
  // Under a rule of "=" and one of "-", the lines under "=" head the
  // others.
  const auto ruledBy = [&](char rule) {
    auto it =
        acceptedByGap.find(kRuleSetting + static_cast<unsigned char>(rule));
    return it == acceptedByGap.end() ? nullptr
                                     : &acceptance->accepted[it->second];
  };
  if (Family* upper = ruledBy('=')) {
    if (ruledBy('-') != nullptr) upper->level = kDivisionLevel;
  }
  joinFirstUnderTitle(acceptedByGap, &alone, acceptance);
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
    acceptance->take(0);
    acceptance->note(0,
                     "at the body's start, it joins the family of most "
                     "lines set apart");
  }
}

namespace {

// The families whose order no number gives, at the chapters' level: the
// lines in capitals, the titles a contents list names, the headings by
// name and the lines set apart by the layout.
bool unnumberedChapters(const Family& family) {
  return family.level == kChapterLevel &&
         (family.kind == HeadingKind::kCapitals ||
          family.kind == HeadingKind::kListed ||
          family.kind == HeadingKind::kNamed ||
          family.kind == HeadingKind::kSetApart);
}

}  // namespace

// Stage 6, levels by the layout: among the headings no number orders,
// those set apart further than the usual both above and below, a few
// over groups of the others, are the divisions the others stand in
// ("PLUMS AND DAMSONS" over "PLANTING"): each family's such lines go to a
// family of their own, a level up.
void setDivisionsApart(Acceptance* acceptance) {
  // At least this many headings, and at most a third of them divisions.
  constexpr std::size_t kLeastHeadings = 6;
  constexpr std::size_t kLeastDivisions = 2;
  constexpr std::size_t kHeadingsADivision = 3;
  std::vector<std::pair<std::size_t, std::size_t>> pool;  // index, family
  for (std::size_t f = 0; f < acceptance->accepted.size(); ++f) {
    const Family& family = acceptance->accepted[f];
    if (!unnumberedChapters(family)) continue;
    for (std::size_t index : family.members) pool.emplace_back(index, f);
  }
  if (pool.size() < kLeastHeadings) return;
  std::sort(pool.begin(), pool.end());
  std::vector<std::size_t> above, below;
  for (const auto& [index, f] : pool) {
    above.push_back(acceptance->at(index).gapAbove);
    below.push_back(acceptance->at(index).blanksAfter);
  }
  const std::size_t usualAbove = medianOf(above);
  const std::size_t usualBelow = medianOf(below);
  std::vector<char> wide(pool.size(), 0);
  std::size_t divisions = 0;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    // A heading by name keeps the level its word has ("INTRODUCTION"
    // after the title page's wide gap).
    const Candidate& candidate = acceptance->at(pool[i].first);
    wide[i] =
        acceptance->accepted[pool[i].second].kind != HeadingKind::kNamed &&
        candidate.gapAbove > usualAbove && candidate.blanksAfter > usualBelow;
    if (wide[i]) ++divisions;
  }
  if (divisions < kLeastDivisions ||
      divisions * kHeadingsADivision > pool.size()) {
    return;
  }
  // Two of them at least stand over a group of the others, the next
  // heading one of them.
  std::size_t overGroups = 0;
  for (std::size_t i = 0; i + 1 < pool.size(); ++i) {
    if (wide[i] && !wide[i + 1]) ++overGroups;
  }
  if (overGroups < kLeastDivisions) return;
  std::map<std::size_t, std::vector<std::size_t>> moved;  // family, members
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (!wide[i]) continue;
    moved[pool[i].second].push_back(pool[i].first);
    acceptance->note(pool[i].first,
                     "set apart further than the other headings, above and "
                     "below: a division over them");
  }
  for (auto& move : moved) {
    const std::size_t f = move.first;
    std::vector<std::size_t>& members = move.second;
    Family division = acceptance->accepted[f];
    Family& family = acceptance->accepted[f];
    family.members.erase(
        std::remove_if(family.members.begin(), family.members.end(),
                       [&](std::size_t index) {
                         return std::binary_search(members.begin(),
                                                   members.end(), index);
                       }),
        family.members.end());
    division.members = std::move(members);
    division.level = kDivisionLevel;
    acceptance->accepted.push_back(std::move(division));
  }
}

}  // namespace leafmark
