#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "headings/family_acceptance.h"
#include "headings/line_score.h"

namespace leafmark {
namespace {

// Takes the candidates `dropped` out of every family.
void removeMembers(const std::vector<std::size_t>& dropped,
                   Acceptance* acceptance) {
  for (Family& family : acceptance->accepted) {
    family.members.erase(
        std::remove_if(family.members.begin(), family.members.end(),
                       [&](std::size_t index) {
                         return std::find(dropped.begin(), dropped.end(),
                                          index) != dropped.end();
                       }),
        family.members.end());
  }
}

// A long line opening a paragraph ("BOOK I. (FOLIO), CHAPTER I. (SPERM
// WHALE).--This whale, among ...") is the paragraph's, no heading.
bool opensParagraph(const CandidateLines& candidates,
                    const Candidate& candidate) {
  return candidate.text.size() >= kThresholds.proseWidth &&
         candidate.blockLines() > kThresholds.maxHeadingBlock &&
         isProse(candidates.lines(), candidate.line, candidate.blockEnd);
}

// Whether a run of headings holds two lines of one family: a list gives
// one shape over and over, where a stack of headings one in the other
// ("VOLUME ONE", "PART 1", "Chapter 1") gives each once.
template <typename Member>
bool repeatsAFamily(const std::vector<Member>& members, std::size_t first,
                    std::size_t end) {
  std::set<std::size_t> families;
  for (std::size_t k = first; k < end; ++k) {
    if (!families.insert(members[k].family).second) return true;
  }
  return false;
}
// What the rule for short chapters asks of the whole book, worked out
// once, when first asked: how many candidates print each text, and how
// many lines of each family give each number.
class PrintedElsewhere {
 public:
  explicit PrintedElsewhere(const Acceptance& acceptance)
      : acceptance_(acceptance) {}

  std::size_t timesPrinted(std::string_view text) {
    if (texts_.empty()) {
      for (const Candidate& candidate : acceptance_.candidates.all()) {
        ++texts_[candidate.text];
      }
    }
    const auto it = texts_.find(text);
    return it == texts_.end() ? 0 : it->second;
  }

  std::size_t linesNumbered(std::size_t family, int value) {
    auto [numbers, added] = numbers_.try_emplace(family);
    if (added) {
      for (std::size_t index : acceptance_.accepted[family].members) {
        ++numbers->second[acceptance_.at(index).headingShape()->number.value];
      }
    }
    const auto it = numbers->second.find(value);
    return it == numbers->second.end() ? 0 : it->second;
  }

 private:
  const Acceptance& acceptance_;
  std::unordered_map<std::string_view, std::size_t> texts_;
  std::unordered_map<std::size_t, std::unordered_map<int, std::size_t>>
      numbers_;
};

// Whether the run of headings [first, end) of `members` is a short book's
// chapters of a paragraph each, not a list: the lines of one numbered
// family, their numbers counting up one by one, each over a line of text
// (below its block, or in it when the heading has its title on the line),
// and neither their lines nor their numbers given again elsewhere, as a
// list's would be. In a book of parts, the count of chapters starts again
// below the line of each part, a family of a higher level, each right above
// a chapter; the lines and numbers that repeat from part to part are then
// given as often as the run gives them.
template <typename Member>
bool isRunOfShortChapters(const Acceptance& acceptance,
                          const std::vector<Member>& members, std::size_t first,
                          std::size_t end, PrintedElsewhere* elsewhere) {
  const std::size_t chapters = members[end - 1].family;
  const Family& family = acceptance.accepted[chapters];
  if (family.kind != HeadingKind::kLabelled &&
      family.kind != HeadingKind::kBareNumber) {
    return false;
  }
  const CandidateLines& candidates = acceptance.candidates;
  std::map<std::string_view, std::size_t> texts;  // how often in the run
  std::map<int, std::size_t> values;
  std::size_t division = SIZE_MAX;  // the family of the parts' lines
  bool divided = false;             // a part's line since the last chapter
  const HeadingShape* last = nullptr;
  for (std::size_t k = first; k < end; ++k) {
    const Candidate& candidate = acceptance.at(members[k].index);
    const HeadingShape* shape = candidate.headingShape();
    if (shape == nullptr) return false;
    ++texts[candidate.text];
    if (members[k].family != chapters) {
      if (division == SIZE_MAX) division = members[k].family;
      if (members[k].family != division ||
          acceptance.accepted[division].level >= family.level || k + 1 == end ||
          members[k + 1].family != chapters) {
        return false;
      }
      divided = true;
      continue;
    }
    const int value = shape->number.value;
    if (last != nullptr && value != last->number.value + 1 &&
        !(divided && isFirstOfNumbers(value))) {
      return false;
    }
    last = shape;
    divided = false;
    ++values[value];
    const std::size_t next = k + 1 < members.size() ? members[k + 1].line
                                                    : acceptance.body().endLine;
    const std::size_t text =
        shape->hasTitle ? candidate.line + 1 : sectionStart(candidate);
    if (candidates.contentBetween(text, next) == 0) return false;
  }
  for (const auto& [text, times] : texts) {
    if (elsewhere->timesPrinted(text) != times) return false;
  }
  // Nor are their numbers given again by the family's other lines, as the
  // chapters after a list set otherwise than its lines are.
  for (const auto& [value, times] : values) {
    if (elsewhere->linesNumbered(chapters, value) != times) return false;
  }
  return true;
}

// Where the text below a heading begins, the next heading standing at
// `next`: past the block below it that may set its title, when it takes
// one.
std::size_t titleEnd(const Acceptance& acceptance, std::size_t index,
                     std::size_t next) {
  const Candidate& candidate = acceptance.at(index);
  const HeadingShape* shape = candidate.shape.get();
  if (shape != nullptr && !shape->hasTitle &&
      rulesFor(shape->kind).takesTitleBelow &&
      candidate.belowFirst >= candidate.blockEnd &&
      candidate.belowFirst < next &&
      candidate.belowEnd - candidate.belowFirst <=
          kThresholds.maxHeadingBlock) {
    return candidate.belowEnd;
  }
  return sectionStart(candidate);
}

// Whether the heading just after the run of list lines [first, end) of
// `members` is the list's last line, though text follows it: set as the
// run's lines are (of their family, its title on the line as theirs are,
// after no wider gap than theirs), carrying their count on (or "the
// last"), and before a wider gap than any of theirs, where what follows
// the list begins (a dedication before the first chapter).
template <typename Member>
bool endsList(const Acceptance& acceptance, const std::vector<Member>& members,
              std::size_t first, std::size_t end) {
  const Candidate& last = acceptance.at(members[end - 1].index);
  const Candidate& next = acceptance.at(members[end].index);
  const HeadingShape* lastShape = last.headingShape();
  const HeadingShape* shape = next.headingShape();
  if (members[end].family != members[end - 1].family || !shape || !lastShape ||
      shape->hasTitle != lastShape->hasTitle ||
      (shape->number.value != 0 &&
       shape->number.value != lastShape->number.value + 1)) {
    return false;
  }
  std::size_t widest = 0;
  for (std::size_t k = first; k < end; ++k) {
    const Candidate& candidate = acceptance.at(members[k].index);
    if (k > first) widest = std::max(widest, candidate.gapAbove);
    widest = std::max(widest, candidate.blanksAfter);
  }
  return next.gapAbove <= widest && next.blanksAfter > widest;
}

}  // namespace

void leaveOutParagraphs(Acceptance* acceptance) {
  for (Family& family : acceptance->accepted) {
    const std::size_t before = family.members.size();
    family.members.erase(
        std::remove_if(family.members.begin(), family.members.end(),
                       [&](std::size_t index) {
                         if (!opensParagraph(acceptance->candidates,
                                             acceptance->at(index))) {
                           return false;
                         }
                         acceptance->note(index,
                                          "it opens a paragraph of "
                                          "prose: no heading");
                         return true;
                       }),
        family.members.end());
    // A family most of whose lines open paragraphs is none: its few other
    // lines open shorter ones ("Second Period.--But how ...").
    if (family.members.size() * 2 < before) {
      acceptance->note(family, "family: " + kindName(family.kind) +
                                   ": left out, most of its lines open "
                                   "paragraphs");
      family.members.clear();
    }
  }
}

// Stage 6: runs of headings with no text between them are a list (a
// contents list with no heading of its own), not the book's headings.
void leaveOutLists(Acceptance* acceptance) {
  struct Member {
    std::size_t line, family, index;
  };
  std::vector<Member> members;
  for (std::size_t f = 0; f < acceptance->accepted.size(); ++f) {
    for (std::size_t index : acceptance->accepted[f].members) {
      members.push_back({acceptance->at(index).line, f, index});
    }
  }
  std::sort(members.begin(), members.end(),
            [](const Member& a, const Member& b) { return a.line < b.line; });
  std::vector<char> empty(members.size(), 0);
  for (std::size_t i = 0; i < members.size(); ++i) {
    const std::size_t end = i + 1 < members.size() ? members[i + 1].line
                                                   : acceptance->body().endLine;
    empty[i] = acceptance->candidates.contentBetween(
                   sectionStart(acceptance->at(members[i].index)), end) <
               kThresholds.minSectionLines;
  }
  // Among a list's entries that hold their titles on the line, one whose
  // title stands in the block below it (a list's "Chapter iv.") holds no
  // text of its own either.
  const auto titledEntry = [&](std::size_t i, std::size_t of) {
    const HeadingShape* shape = acceptance->at(members[i].index).shape.get();
    return empty[i] && members[i].family == members[of].family && shape &&
           shape->hasTitle;
  };
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (empty[i] || !((i > 0 && titledEntry(i - 1, i)) ||
                      (i + 1 < members.size() && titledEntry(i + 1, i)))) {
      continue;
    }
    const std::size_t end = i + 1 < members.size() ? members[i + 1].line
                                                   : acceptance->body().endLine;
    empty[i] = acceptance->candidates.contentBetween(
                   titleEnd(*acceptance, members[i].index, end), end) <
               kThresholds.minSectionLines;
  }
  std::set<std::size_t> dropped;  // candidate indexes
  PrintedElsewhere elsewhere(*acceptance);
  for (std::size_t i = 0; i < members.size();) {
    // The run's first line again opens the body, as a list's first entry
    // printed again does.
    std::size_t run = i;
    while (run < members.size() && empty[run] &&
           (run == i || acceptance->at(members[run].index).text !=
                            acceptance->at(members[i].index).text)) {
      ++run;
    }
    if (run - i >= kThresholds.minListRun && repeatsAFamily(members, i, run) &&
        !isRunOfShortChapters(*acceptance, members, i, run, &elsewhere)) {
      for (std::size_t k = i; k < run; ++k) dropped.insert(members[k].index);
      if (run < members.size() && endsList(*acceptance, members, i, run)) {
        dropped.insert(members[run].index);
        ++run;
      }
    }
    i = run == i ? i + 1 : run;
  }
  for (Family& family : acceptance->accepted) {
    const std::size_t before = family.members.size();
    family.members.erase(
        std::remove_if(family.members.begin(), family.members.end(),
                       [&](std::size_t index) {
                         if (dropped.count(index) == 0) return false;
                         acceptance->note(index,
                                          "one of a run of headings with no "
                                          "text between: a list, no heading");
                         return true;
                       }),
        family.members.end());
    // A family that is mostly a list is one: its few other lines are the
    // list's ends, not headings.
    if (family.members.size() * kThresholds.listFamilyShare < before) {
      acceptance->note(family, "family: " + kindName(family.kind) +
                                   ": left out, most of its lines are a list");
      family.members.clear();
    }
  }
}

namespace {

// The book sets its headings apart when this share of them stand after a
// gap this much wider than the paragraphs'.
constexpr std::size_t kWideHeadingGap = 2;
constexpr std::size_t kWideShareNumerator = 2;
constexpr std::size_t kWideShareDenominator = 3;

// A title page's line opens no more lines of text than this, or has
// below it lines in capitals or that stand out this far.
constexpr std::size_t kTitlePageText = 6;
constexpr int kTitlePageStandsOut = kStandsOut + 2;
// In a book of verse, the first heading opens more lines than this.
constexpr std::size_t kVerseSection = 24;

// The next heading below the one at `index`, or the candidates' end.
std::size_t nextHeading(const Acceptance& acceptance, std::size_t index) {
  std::size_t next = index + 1;
  while (next < acceptance.candidates.all().size() &&
         !acceptance.isHeading(acceptance.at(next).line)) {
    ++next;
  }
  return next;
}

// The line that ends the section of the heading at `index`.
std::size_t sectionEnd(const Acceptance& acceptance, std::size_t index) {
  const std::size_t next = nextHeading(acceptance, index);
  return next < acceptance.candidates.all().size() ? acceptance.at(next).line
                                                   : acceptance.body().endLine;
}

std::size_t sectionText(const Acceptance& acceptance, std::size_t index) {
  return acceptance.candidates.contentBetween(
      sectionStart(acceptance.at(index)), sectionEnd(acceptance, index));
}

// Whether the section of the heading at `index` holds a paragraph of prose.
bool opensProse(const Acceptance& acceptance, std::size_t index) {
  const std::size_t next = nextHeading(acceptance, index);
  for (std::size_t k = index; k < next; ++k) {
    const Candidate& below = acceptance.at(k);
    if (isProse(acceptance.candidates.lines(),
                k == index ? below.blockEnd : below.line, below.blockEnd)) {
      return true;
    }
  }
  return false;
}

// Whether the heading at `index` is a line of the title page: over a few
// lines of text and no prose of its own,
// and either one of a stack of lines that stand out (the title, the
// author, the publisher) or, with nothing between, a line over the first
// heading that says nothing of itself (the book's title again), not a
// division found over each new start of a count.
// Whether the line of candidate `index` stands right above a heading, no
// text between, as a division's line above its first chapter does.
bool overHeading(const Acceptance& acceptance, std::size_t index) {
  const std::size_t next = index + 1;
  return next < acceptance.candidates.all().size() &&
         acceptance.isHeading(acceptance.at(next).line) &&
         acceptance.candidates.contentBetween(acceptance.at(index).line + 1,
                                              acceptance.at(next).line) == 0;
}

// Whether two lines of `family` besides `index` stand over headings as it
// does: lines of divisions, the first of them at the body's start.
bool setAsItsDivisions(const Acceptance& acceptance, const Family& family,
                       std::size_t index) {
  if (!overHeading(acceptance, index)) return false;
  constexpr std::size_t kOtherDivisions = 2;
  std::size_t others = 0;
  for (std::size_t member : family.members) {
    others += member != index && overHeading(acceptance, member);
  }
  return others >= kOtherDivisions;
}

bool onTitlePage(const Acceptance& acceptance, const Family& family,
                 std::size_t index) {
  const Candidate& candidate = acceptance.at(index);
  const CandidateLines& candidates = acceptance.candidates;
  std::size_t next = index + 1;
  while (next < candidates.all().size() &&
         !acceptance.isHeading(candidates[next].line)) {
    ++next;
  }
  const std::size_t end = next < candidates.all().size()
                              ? candidates[next].line
                              : acceptance.body().endLine;
  bool stacked = false;
  for (std::size_t k = index; k < next; ++k) {
    const Candidate& below = candidates[k];
    if (isProse(candidates.lines(), k == index ? below.blockEnd : below.line,
                below.blockEnd)) {
      return false;
    }
    // The heading's own title does not count.
    if (k == index || acceptance.isTaken(below.line)) continue;
    const LineScore score = scoreLine(candidates, below);
    stacked =
        stacked || below.capitals || score.total >= kTitlePageStandsOut ||
        std::any_of(
            score.parts.begin(), score.parts.begin() + score.count,
            [](const ScorePart& part) { return part.mark == Mark::kCentred; });
  }
  if (stacked) return true;
  if (candidates.contentBetween(sectionStart(candidate), end) >
          kTitlePageText ||
      next != index + 1 ||
      candidates.contentBetween(candidate.blockEnd, end) > 0) {
    return false;  // a heading over an epigraph
  }
  const HeadingShape* shape = candidate.shape.get();
  const bool saysWhatItIs =
      shape &&
      (shape->known != nullptr || shape->number.style != NumberStyle::kNone);
  return !saysWhatItIs && family.kind != HeadingKind::kDivision &&
         !setAsItsDivisions(acceptance, family, index);
}

}  // namespace

// Stage 6: the lines of a title page above the body's first heading (the
// book's title, a volume's line, the author's name) are no headings, though
// they stand out as headings do. The first heading opens prose, or more
// text than a title page holds; the lines above it are read from the last
// up, each left out before the one above is read.
void leaveOutTitlePage(Acceptance* acceptance) {
  std::vector<std::pair<std::size_t, std::size_t>> members;  // index, family
  for (std::size_t f = 0; f < acceptance->accepted.size(); ++f) {
    for (std::size_t index : acceptance->accepted[f].members) {
      members.emplace_back(index, f);
    }
  }
  std::sort(members.begin(), members.end());
  std::size_t first = 0;
  while (first < members.size() &&
         !opensProse(*acceptance, members[first].first)) {
    ++first;
  }
  if (first == members.size()) {
    // A book of verse: the first heading opens more text than a title
    // page holds.
    first = 0;
    while (first < members.size() &&
           sectionText(*acceptance, members[first].first) <= kVerseSection) {
      ++first;
    }
    if (first == members.size()) return;
  }
  std::vector<std::size_t> dropped;
  for (std::size_t m = first; m-- > 0;) {
    const std::size_t index = members[m].first;
    if (!onTitlePage(*acceptance, acceptance->accepted[members[m].second],
                     index)) {
      continue;
    }
    acceptance->note(index,
                     "a line of the title page above the first "
                     "heading, no heading");
    acceptance->release(index);
    dropped.push_back(index);
  }
  if (dropped.empty()) return;
  removeMembers(dropped, acceptance);
}

// Stage 6: a line that closes the text above it (a letter's signature,
// "THE CURTAIN FALLS" under a scene) is no heading, though it stands alone
// after text, in capitals or with a letter a number may be read in ("C.
// VERNON"): unless a heading word says what it is, or most of its family's
// lines close text as it does.
void leaveOutClosingLines(Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  for (Family& family : acceptance->accepted) {
    std::vector<char> closing(family.members.size(), 0);
    std::size_t closings = 0;
    for (std::size_t m = 0; m < family.members.size(); ++m) {
      const Candidate& candidate = acceptance->at(family.members[m]);
      closing[m] = closesText(candidates, candidate) &&
                   !(candidate.shape && candidate.shape->known != nullptr);
      closings += static_cast<std::size_t>(closing[m]);
    }
    if (closings == 0 || closings * 2 >= family.members.size()) continue;
    std::vector<std::size_t> kept;
    for (std::size_t m = 0; m < family.members.size(); ++m) {
      const std::size_t index = family.members[m];
      if (!closing[m]) {
        kept.push_back(index);
        continue;
      }
      acceptance->note(index,
                       "it ends the text above it, as a signature "
                       "does: no heading");
      acceptance->release(index);
    }
    family.members = std::move(kept);
  }
}

namespace {

// Back matter lies in the body's last part, 1 / kBackMatterPart of it.
constexpr std::size_t kBackMatterPart = 3;
// A section of page references: at least this many blocks, this share of
// which open by naming a page or end with one. An index holds more.
constexpr std::size_t kLeastReferenceBlocks = 5;
constexpr double kReferenceShare = 0.4;
// Footnotes gathered at the back: most blocks open with a note's mark
// (a chapter may end with a few of its own).
constexpr double kMarkedShare = 0.75;
constexpr std::size_t kLeastIndexBlocks = 20;
constexpr std::size_t kReferenceSample = 24;
constexpr double kIndexShare = 0.6;

// "Str. 50, w. 17.  Bez ręki ...", "p. 12": an abbreviation and a number.
bool opensWithPage(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && i < 5 &&
         (isAsciiUpper(text[i]) || isAsciiLower(text[i]))) {
    ++i;
  }
  if (i == 0 || i >= 5 || i + 1 >= text.size() || text[i] != '.') return false;
  ++i;
  while (i < text.size() && text[i] == ' ') ++i;
  return i < text.size() && isAsciiDigit(text[i]);
}

// "[Footnote 1: Page 16. ...", "[3] ...": a note's mark and its number.
bool opensWithNoteMark(std::string_view text) {
  constexpr std::size_t kMarkReach = 16;
  if (text.empty() || text[0] != '[') return false;
  for (std::size_t i = 1; i < text.size() && i < kMarkReach; ++i) {
    if (isAsciiDigit(text[i])) {
      while (i < text.size() && isAsciiDigit(text[i])) ++i;
      return i < text.size() && (text[i] == ':' || text[i] == ']');
    }
    if (!isAsciiUpper(text[i]) && !isAsciiLower(text[i]) && text[i] != ' ') {
      return false;
    }
  }
  return false;
}

// "Prony's brake, 132.", "seen with the naked eye, 311, 317;", "309-337.".
bool endsWithPage(std::string_view text) {
  std::size_t end = text.size();
  if (end > 0 &&
      (text[end - 1] == '.' || text[end - 1] == ';' || text[end - 1] == ',')) {
    --end;
  }
  std::size_t i = end;
  while (i > 0 && (isAsciiDigit(text[i - 1]) || text[i - 1] == '-')) --i;
  return i < end && isAsciiDigit(text[end - 1]) && i > 0 &&
         (text[i - 1] == ' ' || text[i - 1] == ',');
}

// "Price 5s. net", "2s. 6d.", "$1.50", "£2", "Crown 8vo", "Demy 16mo":
// a book's price or its format, as a publisher's list gives them.
bool namesPrice(std::string_view text) {
  constexpr std::string_view kCurrencies[] = {"$", "\xC2\xA3", "\xA3",
                                              "\xE2\x82\xAC"};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isAsciiDigit(text[i]) || (i > 0 && isAsciiDigit(text[i - 1]))) {
      continue;
    }
    for (const std::string_view sign : kCurrencies) {
      if (i >= sign.size() &&
          text.substr(i - sign.size(), sign.size()) == sign) {
        return true;
      }
    }
    std::size_t end = i;
    while (end < text.size() && isAsciiDigit(text[end])) ++end;
    const std::string_view after = text.substr(end, 3);
    const bool money = after.size() >= 2 &&
                       (after[0] == 's' || after[0] == 'd') && after[1] == '.';
    const bool format =
        after.size() >= 2 &&
        (after.substr(0, 2) == "vo" || after.substr(0, 2) == "mo" ||
         after.substr(0, 2) == "to") &&
        (after.size() == 2 || !isAsciiLower(after[2]));
    if (money || format) return true;
  }
  return false;
}

struct References {
  std::size_t blocks = 0;
  std::size_t opening = 0;  // blocks that open by naming a page
  std::size_t marked = 0;   // blocks that open with a note's mark
  std::size_t ending = 0;   // blocks that end their first line with one
  std::size_t priced = 0;   // blocks that name a price or a format
  std::size_t prose = 0;    // paragraphs of prose at the text's indent,
                            // counted to one where a price is named
  static bool atLeast(std::size_t count, std::size_t blocks, std::size_t least,
                      double share) {
    return blocks >= least &&
           static_cast<double>(count) >= share * static_cast<double>(blocks);
  }
  // Notes to the pages, errata: "Str. 50, w. 17.  ...".
  bool notes() const {
    return atLeast(opening, blocks, kLeastReferenceBlocks, kReferenceShare) ||
           atLeast(marked, blocks, kLeastReferenceBlocks, kMarkedShare);
  }
  // An index: "Prony's brake, 132.".
  bool index() const {
    return atLeast(ending, blocks, kLeastIndexBlocks, kIndexShare);
  }
  // A publisher's list of books: prices and formats, and no prose.
  bool catalogue() const { return priced > 0 && prose == 0; }
};

// The first blocks of lines [first, end), at most kReferenceSample, and
// how many of them refer to a page, name a price, or are prose set as the
// book's text is: a list shows itself from its start.
References referencesIn(const CandidateLines& candidates, std::size_t first,
                        std::size_t end) {
  const BookLines& lines = candidates.lines();
  const std::size_t indent = candidates.norms().textIndent;
  References refs;
  std::vector<std::pair<std::size_t, std::size_t>> blocks;
  std::size_t line = first;
  while (line < end && refs.blocks < kReferenceSample) {
    while (line < end && lines.isBlank(line)) ++line;
    if (line >= end) break;
    const std::size_t blockFirst = line;
    const std::string_view text = trimBlanks(lines.text(line));
    ++refs.blocks;
    refs.opening += opensWithPage(text);
    refs.marked += opensWithNoteMark(text);
    refs.ending += endsWithPage(text);
    while (line < end && !lines.isBlank(line)) ++line;
    // A list names a book's price or format on its entry's first line or
    // its last.
    refs.priced += namesPrice(text) || namesPrice(lines.text(line - 1));
    blocks.emplace_back(blockFirst, line);
  }
  // Prose is looked for only where prices are: a paragraph at the text's
  // indent (its last line there, no quotation set in).
  for (std::size_t b = 0; b < blocks.size() && refs.priced > 0; ++b) {
    const std::string_view last = lines.text(blocks[b].second - 1);
    if (isProse(lines, blocks[b].first, blocks[b].second) &&
        columnsOf(last.substr(0, indentOf(last)), lines.encoding()) <=
            indent + 1) {
      refs.prose = 1;
      break;
    }
  }
  return refs;
}

}  // namespace

// Stage 6: back matter. In the body's last part a section whose blocks
// open by naming a page or a note's number (notes to the pages, errata,
// footnotes gathered at the back) is a list, and its heading no heading; after
// an index (blocks that end with their pages), the book's text is over, and
// what follows (a publisher's list of books) has no headings. So is it
// from a section that names prices and formats and holds no prose on: a
// publisher's list.
void leaveOutBackMatter(Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  const BookBody& body = acceptance->body();
  const std::size_t backStart =
      body.endLine - (body.endLine - body.firstLine) / kBackMatterPart;
  std::vector<std::size_t> headings;  // candidate indexes, in order
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    if (candidates[i].line >= backStart &&
        acceptance->isHeading(candidates[i].line)) {
      headings.push_back(i);
    }
  }
  std::vector<std::size_t> dropped;
  bool afterIndex = false;
  for (std::size_t h = 0; h < headings.size(); ++h) {
    const std::size_t index = headings[h];
    const Candidate& candidate = candidates[index];
    if (afterIndex) {
      acceptance->note(index,
                       "it follows the book's index: back matter, no "
                       "heading");
      dropped.push_back(index);
      continue;
    }
    const std::size_t end = h + 1 < headings.size()
                                ? candidates[headings[h + 1]].line
                                : body.endLine;
    const References refs =
        referencesIn(candidates, sectionStart(candidate), end);
    if (refs.catalogue()) {
      acceptance->note(index,
                       "its section names prices and holds no prose, as a "
                       "publisher's list of books does: back matter, no "
                       "heading");
      dropped.push_back(index);
      afterIndex = true;
      continue;
    }
    afterIndex = refs.index();
    if (refs.notes()) {
      acceptance->note(index,
                       "its section refers to pages, as notes and "
                       "errata do: back matter, no heading");
      dropped.push_back(index);
    }
  }
  if (dropped.empty()) return;
  for (std::size_t index : dropped) {
    acceptance->release(index);
  }
  removeMembers(dropped, acceptance);
}

// Stage 6: where the book sets its headings after gaps wider than its
// paragraphs', a line in capitals at the paragraphs' gap (a headline, an
// address, a name) is part of the text, not a heading of the book.
void leaveOutCapitalsInText(Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  const BookNorms& norms = candidates.norms();
  if (norms.paragraphGap == 0) return;
  std::size_t headings = 0, wide = 0;
  for (const Family& family : acceptance->accepted) {
    for (std::size_t index : family.members) {
      ++headings;
      wide += norms.isWiderGap(acceptance->at(index).gapAbove, kWideHeadingGap);
    }
  }
  if (wide * kWideShareDenominator < headings * kWideShareNumerator) return;
  for (Family& family : acceptance->accepted) {
    if (family.kind != HeadingKind::kCapitals) continue;
    std::vector<std::size_t> kept;
    for (std::size_t index : family.members) {
      const Candidate& candidate = acceptance->at(index);
      const LineScore score = scoreLine(candidates, candidate);
      const bool centred = std::any_of(
          score.parts.begin(), score.parts.begin() + score.count,
          [](const ScorePart& part) { return part.mark == Mark::kCentred; });
      if (norms.isWiderGap(candidate.gapAbove) || centred) {
        kept.push_back(index);
        continue;
      }
      acceptance->note(index,
                       "in capitals at the paragraphs' gap, where the "
                       "book's headings stand after wider ones: part "
                       "of the text");
      acceptance->release(index);
    }
    family.members = std::move(kept);
  }
}

namespace {

// Who makes an e-text, not the book: a note of theirs ("TRANSCRIBER'S
// NOTE", "Producers' Notes") tells of the file.
constexpr std::string_view kFileMakers[] = {
    "e-text", "ebook", "etext", "producer", "transcriber",
};

bool isFileMakersNote(std::string_view text, BookEncoding encoding) {
  const std::vector<Token> tokens = tokenize(text, encoding, 1);
  if (tokens.empty() || tokens[0].kind != TokenKind::kWord) return false;
  std::string word = foldWord(tokens[0].text, encoding);
  for (const std::string_view end : {"'s", "\xE2\x80\x99s", "s"}) {
    if (word.size() > end.size() &&
        word.compare(word.size() - end.size(), end.size(), end) == 0) {
      word.resize(word.size() - end.size());
      break;
    }
  }
  return std::find(std::begin(kFileMakers), std::end(kFileMakers), word) !=
         std::end(kFileMakers);
}

}  // namespace

// Stage 6: a note of the e-text's maker (a transcriber's note) tells of
// the file, not the book: no heading of the book's, however it is set.
void leaveOutFileNotes(Acceptance* acceptance) {
  for (Family& family : acceptance->accepted) {
    family.members.erase(
        std::remove_if(family.members.begin(), family.members.end(),
                       [&](std::size_t index) {
                         const Candidate& candidate = acceptance->at(index);
                         if (!isFileMakersNote(candidate.text,
                                               acceptance->encoding())) {
                           return false;
                         }
                         acceptance->note(index,
                                          "a note of the e-text's maker, of "
                                          "the file and not the book: no "
                                          "heading");
                         acceptance->release(index);
                         return true;
                       }),
        family.members.end());
  }
}

void dropEmptyFamilies(Acceptance* acceptance) {
  std::vector<Family>& families = acceptance->accepted;
  acceptance->clearTaken();
  families.erase(std::remove_if(families.begin(), families.end(),
                                [](const Family& family) {
                                  return family.members.empty();
                                }),
                 families.end());
  for (const Family& family : families) acceptance->take(family);
}

namespace {}  // namespace

// Stage 6: numbers inside a chapter are not chapters: a family found by its
// shape alone whose lines all fall inside the chapters of a family the
// vocabulary knows, several in one chapter, is their subdivision; a line
// set apart as far as the chapters are is none of their parts. So is a
// family of a known word whose lines all stand in one chapter, set closer
// than the chapters ("LETTER I." to "LETTER III." quoted in a chapter).
void leaveOutSubdivisions(Acceptance* acceptance) {
  std::vector<Family>& families = acceptance->accepted;
  std::vector<char> drop(families.size(), 0);
  for (std::size_t f = 0; f < families.size(); ++f) {
    const Family& inner = families[f];
    if (inner.members.empty() || inner.kind == HeadingKind::kNamed ||
        inner.kind == HeadingKind::kDivision) {
      continue;
    }
    for (const Family& outer : families) {
      if (&outer == &inner || !outer.known ||
          outer.kind != HeadingKind::kLabelled || outer.level < kChapterLevel) {
        continue;
      }
      // "ADVENTURE III." then "IV.": the numbers go on, in another style.
      const std::vector<int> outerValues = acceptance->values(outer);
      const std::vector<int> innerValues =
          inner.kind == HeadingKind::kBareNumber ? acceptance->values(inner)
                                                 : std::vector<int>();
      if (!outerValues.empty() && !innerValues.empty() &&
          innerValues.front() == outerValues.back() + 1 &&
          acceptance->at(inner.members.front()).line >
              acceptance->at(outer.members.back()).line) {
        continue;
      }
      // A line set apart as far as the chapters are is no part of one.
      const std::size_t outerGap = usualGap(*acceptance, outer);
      const BookNorms& norms = acceptance->candidates.norms();
      std::map<std::size_t, std::size_t> perChapter;
      bool outside = false, asFar = false;
      for (std::size_t index : inner.members) {
        if (norms.isWiderGap(outerGap) &&
            acceptance->at(index).gapAbove >= outerGap) {
          asFar = true;
          continue;
        }
        // The chapter it stands in: the last of the outer lines above it.
        const std::size_t line = acceptance->at(index).line;
        const auto after =
            std::upper_bound(outer.members.begin(), outer.members.end(), line,
                             [&](std::size_t l, std::size_t o) {
                               return l < acceptance->at(o).line;
                             });
        if (after == outer.members.begin()) {
          outside = true;
          continue;
        }
        ++perChapter[*(after - 1)];
      }
      const bool several =
          std::any_of(perChapter.begin(), perChapter.end(),
                      [](const auto& entry) { return entry.second >= 2; });
      // A count the vocabulary knows is a part of a chapter only when it
      // stands in one chapter alone, not the last (after which the book's
      // epilogues may stand), set closer than the chapters: the letters a
      // chapter quotes, not the sections of every chapter.
      const bool oneChapter = perChapter.size() == 1 && !asFar &&
                              norms.isWiderGap(outerGap) &&
                              perChapter.begin()->first != outer.members.back();
      if (!outside && several && (!inner.known || oneChapter)) drop[f] = 1;
    }
  }
  for (std::size_t f = families.size(); f-- > 0;) {
    if (!drop[f]) continue;
    acceptance->note(families[f], "family: " + kindName(families[f].kind) +
                                      ": left out, its lines stand inside "
                                      "the chapters, several in one: their "
                                      "parts");
    families.erase(families.begin() + static_cast<long>(f));
  }
}

}  // namespace leafmark
