#include "headings/heading_families.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace leafmark {
namespace {

constexpr KindRules kKindRules[kHeadingKinds] = {
    // kind, least members, spread, title below
    {HeadingKind::kLabelled, 1, false, true},
    {HeadingKind::kBareNumber, kThresholds.minNumberedFamily, true, true},
    {HeadingKind::kNamed, 1, false, false},
    {HeadingKind::kCapitals, kThresholds.minCapitalsFamily, true, false},
    {HeadingKind::kListed, 2, false, false},
    {HeadingKind::kRecurring, kThresholds.minRecurringFamily, true, true},
    {HeadingKind::kDivision, 2, false, false},
};

// Blank lines above a line are counted up to this many.
constexpr std::size_t kMaxBlanksCounted = 9;

// `text` without what stands in brackets, an opening bracket left open to
// the end of the line, and a closing one left from the line before.
std::string outsideBrackets(std::string_view text) {
  std::string kept;
  int depth = 0;
  const std::size_t close = text.find(')');
  const std::size_t open = text.find('(');
  if (close != std::string_view::npos &&
      (open == std::string_view::npos || close < open)) {
    text.remove_prefix(close + 1);
  }
  for (char c : text) {
    if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (depth == 0) {
      kept += c;
    }
  }
  return kept;
}

bool hasBracket(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return c == '(' || c == ')' || c == '[' || c == ']';
  });
}

bool isCapitalsLine(std::string_view text, BookEncoding encoding) {
  if (!hasBracket(text)) {
    return caseOf(text, encoding) == TextCase::kCapitals &&
           countLetters(text, encoding) >= kThresholds.minCapitalLetters;
  }
  const std::string outside = outsideBrackets(text);
  return caseOf(outside, encoding) == TextCase::kCapitals &&
         countLetters(outside, encoding) >= kThresholds.minCapitalLetters;
}

// Whether a contents list's titles name the line, as it stands or without
// what it holds in brackets ("RECEIPTS (from the old book, slightly").
bool isNamedByList(const std::set<std::string>& listed, std::string_view text) {
  return listed.count(normaliseTitle(text)) != 0 ||
         (hasBracket(text) &&
          listed.count(normaliseTitle(outsideBrackets(text))) != 0);
}

// A line whose letters include no capital-free text: a line of capitals,
// or one left with no letters outside its brackets.
bool hasNoSmallLetters(std::string_view text, BookEncoding encoding) {
  const TextCase textCase = caseOf(outsideBrackets(text), encoding);
  return textCase == TextCase::kCapitals || textCase == TextCase::kNoCase;
}

// Whether `text` ends with a number set off by a run of spaces or dots, as
// a contents list gives a title's page ("Of some Clever Cats      111").
bool endsWithSetOffNumber(std::string_view text) {
  std::size_t i = text.size();
  while (i > 0 && isAsciiDigit(text[i - 1])) --i;
  if (i == text.size()) return false;
  std::size_t run = 0;
  while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '.')) {
    --i;
    ++run;
  }
  constexpr std::size_t kSetOffRun = 3;
  return run >= kSetOffRun && i > 0;
}

// A line of text: not blank, with small letters (or letters of no case),
// not a page number alone nor a listed title with its page.
bool isContentLine(std::string_view text, BookEncoding encoding) {
  text = trimBlanks(text);
  if (text.empty() || endsWithSetOffNumber(text)) return false;
  // Most lines of text show a small ASCII letter early on.
  if (std::any_of(text.begin(), text.end(), isAsciiLower)) return true;
  const TextCase textCase = caseOf(text, encoding);
  return textCase == TextCase::kSmall || textCase == TextCase::kMixed ||
         (textCase == TextCase::kNoCase && countLetters(text, encoding) > 3);
}

bool isFirstOfNumbers(int value) { return value == 1; }

// "1.  Sun Tzu said: The art of war is of vital importance to the State.":
// a numbered sentence of prose, a verse or a note, no heading.
bool isNumberedSentence(const HeadingShape& shape, std::string_view text,
                        std::size_t blockLines, BookEncoding encoding) {
  if (shape.kind != HeadingKind::kBareNumber || !shape.hasTitle ||
      text.size() < kThresholds.proseWidth) {
    return false;
  }
  const TextCase textCase = caseOf(shape.rest, encoding);
  if (textCase != TextCase::kMixed && textCase != TextCase::kSmall) {
    return false;
  }
  const char last = text.back();
  return blockLines > 1 || last == '.' || last == ',' || last == ';' ||
         last == ':';
}

bool isNamedHeading(std::string_view text, BookEncoding encoding) {
  const std::optional<HeadingShape> shape = readHeadingShape(text, encoding);
  return shape && shape->kind == HeadingKind::kNamed;
}

// Numbers that count 1, 2, 3 (or 2, 3, 4) as headings do; letters read as
// roman numbers ("NOTE C.", "NOTE M.") do not.
bool countsFromOne(const std::vector<int>& values) {
  const std::set<int> seen(values.begin(), values.end());
  for (int start = 1; start <= 2; ++start) {
    int run = 0;
    while (seen.count(start + run) != 0) ++run;
    if (run >= 3) return true;
  }
  return false;
}

// The share of numbers that follow on from the one before, start again at
// one, or repeat it (a heading set twice).
double inSequence(const std::vector<int>& values) {
  if (values.size() < 2) return 1.0;
  std::size_t following = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    const int value = values[i], before = values[i - 1];
    if (value == before + 1 || isFirstOfNumbers(value) || value == before) {
      ++following;
    }
  }
  return static_cast<double>(following) /
         static_cast<double>(values.size() - 1);
}

// Whether the text below the candidate opens with a note's mark ("[1] De
// scheldnaam ..."): a section of footnotes, which no TOC lists.
bool opensFootnotes(const CandidateLines& candidates,
                    const Candidate& candidate) {
  const BookLines& lines = candidates.lines();
  std::size_t line = candidate.blockEnd;
  while (line < candidates.body().endLine && lines.isBlank(line)) ++line;
  if (line >= candidates.body().endLine) return false;
  const std::string_view text = trimBlanks(lines.text(line));
  return text.size() > 2 && text[0] == '[' &&
         (isAsciiDigit(text[1]) || text[1] == '*');
}

// The first of a run of parts: "1. THE JOURNEY", "FIRST STORY", "NOTE A.".
bool isFirstPart(const HeadingShape& shape) {
  if (shape.number.value == 1) return true;
  const std::string_view rest = shape.rest;
  return shape.kind == HeadingKind::kNamed && !rest.empty() &&
         (rest[0] == 'A' || rest[0] == 'a') &&
         (rest.size() == 1 ||
          !(isAsciiUpper(rest[1]) || isAsciiLower(rest[1])));
}

// "NOTE A.", "NOTE B.", "NOTE C.": a heading word with only a letter or
// a number after it, over and over, is a run of notes.
bool isNoteLabel(const HeadingShape& shape) {
  return shape.kind == HeadingKind::kNamed && shape.hasTitle &&
         shape.rest.size() <= kThresholds.maxNoteMark;
}

// A mark for each line of the body, by the line's number: a long book's
// front and back matter take no room.
class BodyLineMarks {
 public:
  explicit BodyLineMarks(const BookBody& body)
      : first_(body.firstLine), marks_(body.endLine - body.firstLine, 0) {}
  char& operator[](std::size_t line) { return marks_[line - first_]; }
  char operator[](std::size_t line) const { return marks_[line - first_]; }
  void clear() { std::fill(marks_.begin(), marks_.end(), 0); }

 private:
  std::size_t first_;
  std::vector<char> marks_;
};

struct Acceptance {
  const CandidateLines& candidates;
  BodyLineMarks taken;  // 1: a heading; 2: the title below one
  std::vector<Family> accepted;

  const BookBody& body() const { return candidates.body(); }
  BookEncoding encoding() const { return candidates.lines().encoding(); }
  bool isTaken(std::size_t line) const { return taken[line] != 0; }
  // Taken as a heading, not as the title below one.
  bool isHeading(std::size_t line) const { return taken[line] == 1; }
  const Candidate& at(std::size_t index) const { return candidates[index]; }

  // The lines of text between a heading and the next line that reads as
  // a heading (or an accepted one).
  std::size_t sectionContent(std::size_t index) const {
    const Candidate& candidate = at(index);
    // A heading with no title of its own may take the block below as its
    // title: that block is no section of its own.
    // So may a heading by name (APPENDIX over THE PROPAGATION OF THE PEAR).
    const bool wantsTitle = candidate.shape && !candidate.shape->hasTitle &&
                            (rulesFor(candidate.shape->kind).takesTitleBelow ||
                             candidate.shape->kind == HeadingKind::kNamed);
    std::size_t next = index + 1;
    while (next < candidates.all().size() && !isHeading(at(next).line) &&
           ((!at(next).shape && !at(next).capitals) ||
            (wantsTitle && at(next).line == candidate.belowFirst &&
             candidate.belowFirst >= candidate.blockEnd))) {
      ++next;
    }
    // A heading whose first part follows at once ("1. THE JOURNEY",
    // "FIRST STORY") opens the parts' section.
    // The parts not yet taken as headings themselves (numbered notes
    // under NOTES) are the section's text.
    std::size_t parts = 0;
    if (next < candidates.all().size() &&
        at(next).line == candidate.belowFirst && at(next).shape &&
        isFirstPart(*at(next).shape)) {
      // Only a heading by name vouches for parts that are no headings.
      const bool textParts = !isHeading(at(next).line) && candidate.shape &&
                             candidate.shape->kind == HeadingKind::kNamed;
      ++next;
      while (next < candidates.all().size() && !isHeading(at(next).line) &&
             ((!at(next).shape && !at(next).capitals) || textParts)) {
        parts += textParts && at(next).shape;
        ++next;
      }
      parts += textParts;
    }
    const std::size_t end =
        next < candidates.all().size() ? at(next).line : body().endLine;
    return parts + candidates.contentBetween(sectionStart(candidate), end);
  }

  // The lines of prose width in the section `index` opens.
  std::size_t longLinesInSection(std::size_t index) const {
    std::size_t next = index + 1;
    while (next < candidates.all().size() && !isHeading(at(next).line) &&
           !at(next).shape && !at(next).capitals) {
      ++next;
    }
    const std::size_t end =
        next < candidates.all().size() ? at(next).line : body().endLine;
    std::size_t count = 0;
    for (std::size_t line = sectionStart(at(index)); line < end; ++line) {
      count += trimBlanks(candidates.lines().text(line)).size() >=
               kThresholds.proseWidth;
    }
    return count;
  }

  double spread(const Family& family) const {
    const std::size_t bodyLines = body().endLine - body().firstLine;
    if (family.members.empty() || bodyLines == 0) return 0;
    const std::size_t first = at(family.members.front()).line;
    const std::size_t last = at(family.members.back()).line;
    return static_cast<double>(last - first) / static_cast<double>(bodyLines);
  }

  std::vector<int> values(const Family& family) const {
    std::vector<int> numbers;
    for (std::size_t index : family.members) {
      const int value = at(index).shape->number.value;
      if (value > 0) numbers.push_back(value);
    }
    return numbers;
  }

  void take(const Family& family) {
    for (std::size_t index : family.members) taken[at(index).line] = 1;
  }

  bool hasNumberedFamily() const {
    return std::any_of(accepted.begin(), accepted.end(), [](const Family& f) {
      return f.kind == HeadingKind::kLabelled ||
             f.kind == HeadingKind::kBareNumber;
    });
  }

  // The first and last line of the numbered families.
  std::pair<std::size_t, std::size_t> numberedSpan() const {
    std::size_t first = SIZE_MAX, last = 0;
    for (const Family& family : accepted) {
      if (family.kind != HeadingKind::kLabelled &&
          family.kind != HeadingKind::kBareNumber) {
        continue;
      }
      first = std::min(first, at(family.members.front()).line);
      last = std::max(last, at(family.members.back()).line);
    }
    return {first, last};
  }
};

// Stage 4: candidates of one shape, grouped, in the order they first
// appear.
std::vector<Family> shapeFamilies(const CandidateLines& candidates) {
  std::map<std::string, std::size_t> byKey;
  std::vector<Family> families;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    const HeadingShape* shape = candidates[i].shape.get();
    if (!shape || candidates[i].titlePage) continue;
    std::string key;
    switch (shape->kind) {
      case HeadingKind::kLabelled:
        key = "L" + shape->label + (shape->numberFirst ? "#" : "") +
              (shape->prefix.empty() ? "" : "@");
        break;
      case HeadingKind::kBareNumber:
        key = "B" + std::to_string(static_cast<int>(shape->number.style));
        break;
      default:
        key = "N";
        break;
    }
    auto [it, added] = byKey.try_emplace(key, families.size());
    if (added) {
      Family family;
      family.kind = shape->kind;
      family.word = shape->kind == HeadingKind::kNamed ? "" : shape->label;
      family.known = shape->known != nullptr;
      families.push_back(std::move(family));
    }
    families[it->second].members.push_back(i);
  }
  return families;
}

// Whether a numbered heading line may belong to its family: short enough
// for its kind, and not the first line of a paragraph.
bool fitsNumberedFamily(const CandidateLines& candidates,
                        const Candidate& candidate, bool known) {
  const std::size_t limit =
      known ? kThresholds.maxLabelledLength : kThresholds.maxHeadingLength;
  if (candidate.text.size() > limit) return false;
  if (known) {
    // "The first day she was very glad, and ...": a sentence that opens a
    // paragraph, its words running on with no mark after the number.
    const HeadingShape& shape = *candidate.shape;
    const bool runsOn =
        shape.hasTitle && shape.punctuation.empty() &&
        (shape.rest[0] == ',' || shape.rest[0] == ';' ||
         !startsWithCapital(shape.rest, candidates.lines().encoding()));
    return !runsOn || candidate.blockLines() == 1;
  }
  // A bare number (or a word no table holds) opening a long block is a
  // numbered paragraph; a long line with more below it is one too.
  return candidate.blockLines() <= kThresholds.maxHeadingBlock &&
         (candidate.blockLines() == 1 ||
          candidate.text.size() <= kThresholds.maxRecurringLength);
}

// A long line opening a paragraph ("BOOK I. (FOLIO), CHAPTER I. (SPERM
// WHALE).--This whale, among ...") is the paragraph's, no heading.
bool opensParagraph(const CandidateLines& candidates,
                    const Candidate& candidate) {
  return candidate.text.size() >= kThresholds.proseWidth &&
         candidate.blockLines() > kThresholds.maxHeadingBlock &&
         isProse(candidates.lines(), candidate.line, candidate.blockEnd);
}

void leaveOutParagraphs(Acceptance* acceptance) {
  for (Family& family : acceptance->accepted) {
    family.members.erase(
        std::remove_if(family.members.begin(), family.members.end(),
                       [&](std::size_t index) {
                         return opensParagraph(acceptance->candidates,
                                               acceptance->at(index));
                       }),
        family.members.end());
  }
}

// Whether a bare-number family carries on the numbers of a family that
// ends before it starts: "ADVENTURE VI." then "VII.".
bool continuesNumbers(const Acceptance& acceptance, const Family& family) {
  const std::vector<int> values = acceptance.values(family);
  if (values.empty()) return false;
  const std::size_t first = acceptance.at(family.members.front()).line;
  for (const Family& other : acceptance.accepted) {
    if (other.kind != HeadingKind::kLabelled) continue;
    const std::vector<int> before = acceptance.values(other);
    if (before.empty() || acceptance.at(other.members.back()).line > first) {
      continue;
    }
    if (values.front() == before.back() + 1) return true;
  }
  return false;
}

// A heading printed twice, before and after an epigraph, with no text
// between: the first stands.
void leaveOutRepeatedHeadings(const Acceptance& acceptance, Family* family) {
  std::vector<std::size_t> kept;
  for (std::size_t index : family->members) {
    if (!kept.empty()) {
      const Candidate& before = acceptance.at(kept.back());
      const Candidate& candidate = acceptance.at(index);
      if (before.text == candidate.text &&
          acceptance.candidates.contentBetween(
              before.blockEnd, candidate.line) < kThresholds.minSectionLines) {
        continue;
      }
    }
    kept.push_back(index);
  }
  family->members = std::move(kept);
}

// Stage 5, numbered families: a heading word and a number, or a number.
void acceptNumbered(std::vector<Family> shaped, Acceptance* acceptance) {
  // Words the vocabulary knows first, bare numbers next, then words it
  // does not know.
  auto rank = [](const Family& family) {
    if (family.kind == HeadingKind::kLabelled) return family.known ? 0 : 2;
    return family.kind == HeadingKind::kBareNumber ? 1 : 3;
  };
  std::stable_sort(
      shaped.begin(), shaped.end(),
      [&](const Family& a, const Family& b) { return rank(a) < rank(b); });
  for (Family& family : shaped) {
    if (rank(family) == 3) continue;
    Family kept = family;
    kept.members.clear();
    for (std::size_t index : family.members) {
      const Candidate& candidate = acceptance->at(index);
      if (!acceptance->isTaken(candidate.line) &&
          fitsNumberedFamily(acceptance->candidates, candidate, family.known)) {
        kept.members.push_back(index);
      }
    }
    const KindRules& rules = rulesFor(kept.kind);
    if (kept.members.empty()) continue;
    leaveOutRepeatedHeadings(*acceptance, &kept);
    const std::vector<int> values = acceptance->values(kept);
    bool accepted = false;
    if (kept.kind == HeadingKind::kLabelled && kept.known) {
      const bool alone = std::any_of(
          kept.members.begin(), kept.members.end(), [&](std::size_t index) {
            return !acceptance->at(index).shape->hasTitle;
          });
      accepted =
          kept.members.size() >=
              (alone ? rules.minMembers : kThresholds.minLabelledFamily) &&
          (values.size() < 3 ||
           inSequence(values) >= kThresholds.minInSequence);
    } else {
      const bool continues = kept.kind == HeadingKind::kBareNumber &&
                             continuesNumbers(*acceptance, kept);
      const bool counted = countsFromOne(values) || continues;
      std::size_t withContent = 0;
      for (std::size_t index : kept.members) {
        if (acceptance->sectionContent(index) >= kThresholds.minSectionLines) {
          ++withContent;
        }
      }
      accepted = kept.members.size() >= kThresholds.minNumberedFamily &&
                 counted && inSequence(values) >= kThresholds.minInSequence &&
                 (continues || !rules.needsSpread ||
                  acceptance->spread(kept) >= kThresholds.minSpread) &&
                 withContent * 2 >= kept.members.size();
    }
    if (!accepted) continue;
    if (kept.known)
      kept.level = acceptance->at(kept.members[0]).shape->known->level;
    acceptance->take(kept);
    acceptance->accepted.push_back(std::move(kept));
  }
}

// The lines that set the titles of the numbered headings with none of
// their own: no headings themselves.
void takeTitleLines(Acceptance* acceptance) {
  for (const Family& family : acceptance->accepted) {
    if (!rulesFor(family.kind).takesTitleBelow) continue;
    for (std::size_t index : family.members) {
      const Candidate& candidate = acceptance->at(index);
      if (candidate.shape && candidate.shape->hasTitle) continue;
      for (std::size_t line = candidate.belowFirst; line < candidate.belowEnd;
           ++line) {
        if (!acceptance->isTaken(line)) acceptance->taken[line] = 2;
      }
    }
  }
}

// Stage 5, headings by name: each opens a section; one printed twice
// (before and after an epigraph) counts once.
void acceptNamed(const std::vector<Family>& shaped, Acceptance* acceptance) {
  for (const Family& family : shaped) {
    if (family.kind != HeadingKind::kNamed) continue;
    Family kept = family;
    kept.members.clear();
    std::string lastName;
    std::size_t lastLine = 0;
    std::map<std::string, std::size_t> notes;  // by name
    for (std::size_t index : family.members) {
      const HeadingShape& shape = *acceptance->at(index).shape;
      if (isNoteLabel(shape)) ++notes[shape.label];
    }
    for (std::size_t index : family.members) {
      const Candidate& candidate = acceptance->at(index);
      if (acceptance->isTaken(candidate.line) ||
          opensFootnotes(acceptance->candidates, candidate)) {
        continue;
      }
      if (isNoteLabel(*candidate.shape) &&
          notes[candidate.shape->label] >= kThresholds.minListRun) {
        continue;
      }
      if (acceptance->sectionContent(index) < kThresholds.minSectionLines) {
        continue;
      }
      // Above the contents list, a heading by name it does not name is
      // front matter unless it opens prose of its own (a preface).
      if (candidate.beforeContents &&
          acceptance->longLinesInSection(index) < kThresholds.proseRun) {
        continue;
      }
      // Below a chapter's heading and title, a heading by name opens a
      // part of that chapter ("TOM'S INTRODUCTION.").
      if (index > 1 && acceptance->taken[acceptance->at(index - 1).line] == 2 &&
          acceptance->isHeading(acceptance->at(index - 2).line) &&
          acceptance->at(index - 2).shape &&
          acceptance->at(index - 2).shape->known != nullptr &&
          acceptance->candidates.contentBetween(
              acceptance->at(index - 1).blockEnd, candidate.line) == 0) {
        continue;
      }
      // "Postscript--I did not tell you ...": a paragraph that opens with
      // the word.
      if (candidate.shape->hasTitle &&
          candidate.blockLines() > kThresholds.maxHeadingBlock &&
          isContentLine(acceptance->candidates.lines().text(candidate.line + 1),
                        acceptance->encoding())) {
        continue;
      }
      const std::string& name = candidate.shape->label;
      bool headingBetween = false;
      for (std::size_t line = lastLine;
           line < candidate.line && !lastName.empty(); ++line) {
        if (acceptance->taken[line] == 1) headingBetween = true;
      }
      if (name == lastName && !headingBetween) continue;
      lastName = name;
      lastLine = candidate.line + 1;
      kept.members.push_back(index);
    }
    if (kept.members.empty()) continue;
    acceptance->take(kept);
    acceptance->accepted.push_back(std::move(kept));
  }
}

// The lines in [first, end) that are not blank.
std::size_t textLinesBetween(const BookLines& lines, std::size_t first,
                             std::size_t end) {
  std::size_t count = 0;
  for (std::size_t line = first; line < end; ++line) {
    count += lines.isBlank(line) ? 0 : 1;
  }
  return count;
}

// Stage 5, divisions: the line just above each new start of a numbered
// family's count ("INFERNO", "PURGATORIO" above "... Canto I").
void acceptDivisions(Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  std::vector<Family> found;
  for (const Family& family : acceptance->accepted) {
    if (family.kind != HeadingKind::kLabelled &&
        family.kind != HeadingKind::kBareNumber) {
      continue;
    }
    Family divisions;
    divisions.kind = HeadingKind::kDivision;
    divisions.level = kDivisionLevel;
    std::size_t starts = 0;
    for (std::size_t m = 0; m < family.members.size(); ++m) {
      const std::size_t index = family.members[m];
      const HeadingShape& shape = *acceptance->at(index).shape;
      if (m > 0 && !isFirstOfNumbers(shape.number.value)) continue;
      ++starts;
      // The nearest candidate above, with no text between. The lines that
      // are not blank from the candidate down to the start, counted as
      // the search goes up.
      const std::size_t start = acceptance->at(index).line;
      std::size_t textLines = 0, countedFrom = start;
      for (std::size_t above = index; above-- > 0;) {
        const Candidate& candidate = candidates[above];
        textLines +=
            textLinesBetween(candidates.lines(), candidate.line, countedFrom);
        countedFrom = candidate.line;
        if (textLines > kThresholds.divisionReach) break;
        if (acceptance->isTaken(candidate.line)) break;
        if (candidates.contentBetween(candidate.blockEnd, start) > 0) break;
        if (!candidate.shape && !candidate.titlePage &&
            candidate.text.size() <= kThresholds.maxHeadingLength &&
            candidate.blockLines() == 1) {
          divisions.members.push_back(above);
          break;
        }
      }
    }
    // Divisions are named apart; one line over each start ("CATS.") is
    // the book's running title.
    std::set<std::string_view> texts;
    for (std::size_t index : divisions.members) {
      texts.insert(candidates[index].text);
    }
    if (texts.size() < divisions.members.size()) continue;
    if (starts >= rulesFor(HeadingKind::kDivision).minMembers &&
        divisions.members.size() >=
            rulesFor(HeadingKind::kDivision).minMembers &&
        divisions.members.size() * 2 >= starts) {
      std::sort(divisions.members.begin(), divisions.members.end());
      found.push_back(std::move(divisions));
    }
  }
  for (Family& family : found) {
    acceptance->take(family);
    acceptance->accepted.push_back(std::move(family));
  }
}

// Whether a line of capitals or a listed title may stand where it is:
// with numbered families about, only after them, or as the one line of
// its kind before them (a preface by another name).
std::vector<std::size_t> outsideNumbers(
    const Acceptance& acceptance, const std::vector<std::size_t>& members) {
  if (!acceptance.hasNumberedFamily()) return members;
  const std::pair<std::size_t, std::size_t> span = acceptance.numberedSpan();
  const std::size_t first = span.first, last = span.second;
  // Numbers in one corner of the book (a tale in parts) leave the rest
  // of it to other families.
  const std::size_t bodyLines =
      acceptance.body().endLine - acceptance.body().firstLine;
  if (static_cast<double>(last - first) <
      kThresholds.minSpread * static_cast<double>(bodyLines)) {
    return members;
  }
  std::vector<std::size_t> before, kept;
  for (std::size_t index : members) {
    const std::size_t line = acceptance.at(index).line;
    if (line < first) before.push_back(index);
    if (line > last) kept.push_back(index);
  }
  // The one line before them must open text of its own, not the first
  // numbered heading.
  const bool namedBefore =
      std::any_of(acceptance.accepted.begin(), acceptance.accepted.end(),
                  [&](const Family& family) {
                    return !family.members.empty() &&
                           acceptance.at(family.members.front()).line < first;
                  });
  if (before.size() == 1 && !namedBefore) {
    const std::size_t index = before.front();
    // Text, not the lines of a title page.
    if (acceptance.longLinesInSection(index) >= kThresholds.minSectionLines) {
      kept.insert(kept.begin(), index);
    }
  }
  return kept;
}

void acceptByText(HeadingKind kind, std::vector<std::size_t> members,
                  Acceptance* acceptance) {
  const KindRules& rules = rulesFor(kind);
  const bool numbered = acceptance->hasNumberedFamily();
  members = outsideNumbers(*acceptance, members);
  Family family;
  family.kind = kind;
  family.members = std::move(members);
  std::set<std::string_view> texts;
  for (std::size_t index : family.members) {
    texts.insert(acceptance->at(index).text);
  }
  if (family.members.empty()) return;
  if (!numbered && (texts.size() < rules.minMembers ||
                    (rules.needsSpread &&
                     acceptance->spread(family) < kThresholds.minSpread))) {
    return;
  }
  acceptance->take(family);
  acceptance->accepted.push_back(std::move(family));
}

// Stage 5, lines in capitals: each opens a section, and none recurs as a
// refrain or a speaker's name does.
void acceptCapitals(Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  const BookEncoding encoding = acceptance->encoding();
  std::map<std::string_view, std::size_t> repeats;
  for (const Candidate& candidate : candidates.all()) {
    if (candidate.capitals) ++repeats[candidate.text];
  }
  std::vector<std::size_t> members;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    const Candidate& candidate = candidates[i];
    if (!candidate.capitals || candidate.titlePage ||
        acceptance->isTaken(candidate.line)) {
      continue;
    }
    if (candidate.text.size() > kThresholds.maxHeadingLength ||
        candidate.blockLines() > kThresholds.maxHeadingBlock ||
        repeats[candidate.text] > kThresholds.maxRepeats) {
      continue;
    }
    bool block = true;
    for (std::size_t line = candidate.line + 1; line < candidate.blockEnd;
         ++line) {
      block =
          block && hasNoSmallLetters(candidates.lines().text(line), encoding);
    }
    if (!block || opensFootnotes(candidates, candidate)) continue;
    if (acceptance->sectionContent(i) < kThresholds.minSectionLines) continue;
    members.push_back(i);
  }
  // Where the contents list names some of these lines, the others are
  // subtitles or lines of verse, not headings.
  const std::set<std::string> listed(acceptance->body().contentsTitles.begin(),
                                     acceptance->body().contentsTitles.end());
  const auto isListed = [&](std::size_t index) {
    const Candidate& candidate = candidates[index];
    return !listed.empty() &&
           candidate.text.size() <= kThresholds.maxHeadingLength &&
           isNamedByList(listed, candidate.text);
  };
  std::size_t listedLines = 0;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    listedLines += isListed(i);
  }
  if (listedLines >= kThresholds.minListRun) {
    members.erase(
        std::remove_if(members.begin(), members.end(),
                       [&](std::size_t index) { return !isListed(index); }),
        members.end());
  }
  acceptByText(HeadingKind::kCapitals, std::move(members), acceptance);
}

// Stage 5, titles that the contents list names.
void acceptListed(Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  const std::set<std::string> listed(acceptance->body().contentsTitles.begin(),
                                     acceptance->body().contentsTitles.end());
  if (listed.empty()) return;
  std::vector<std::size_t> members;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    const Candidate& candidate = candidates[i];
    if (acceptance->isTaken(candidate.line) ||
        candidate.text.size() > kThresholds.maxHeadingLength ||
        candidate.blockLines() > kThresholds.maxHeadingBlock) {
      continue;
    }
    if (!isNamedByList(listed, candidate.text)) continue;
    // A title starts with a capital; a line of verse may not.
    if (!startsWithCapital(candidate.text, acceptance->encoding())) continue;
    // A subtitle the list does not name may stand below the title.
    const bool subtitle =
        i + 1 < candidates.all().size() &&
        candidates[i + 1].line == candidate.belowFirst &&
        !isNamedByList(listed, candidates[i + 1].text) &&
        acceptance->sectionContent(i + 1) >= kThresholds.minSectionLines;
    if (acceptance->sectionContent(i) < kThresholds.minSectionLines &&
        !subtitle) {
      continue;
    }
    members.push_back(i);
  }
  acceptByText(HeadingKind::kListed, std::move(members), acceptance);
}

// The words of a recurring line, or none when it is no such line.
std::vector<Token> recurringWords(const Candidate& candidate,
                                  BookEncoding encoding) {
  if (candidate.text.size() > kThresholds.maxRecurringLength ||
      candidate.blockLines() > kThresholds.maxHeadingBlock) {
    return {};
  }
  if (candidate.shape && (candidate.shape->kind != HeadingKind::kLabelled ||
                          candidate.shape->known != nullptr)) {
    return {};
  }
  const char last = candidate.text.back();
  if (last == ',' || last == ';' || last == '?' || last == '!' || last == '-') {
    return {};
  }
  std::vector<Token> words;
  for (const Token& token : tokenize(candidate.text, encoding)) {
    if (token.kind != TokenKind::kMark) words.push_back(token);
  }
  if (words.size() < 2 || words.size() > kThresholds.maxRecurringTokens ||
      words[0].kind != TokenKind::kWord ||
      words[0].text.data() != candidate.text.data() ||
      countLetters(words[0].text, encoding) < 2 ||
      !startsWithCapital(words[0].text, encoding)) {
    return {};
  }
  // The first word stands alone: "Mr. Smith", "Yes, sir" are no headings.
  const std::size_t after = words[0].text.size();
  if (after < candidate.text.size() && candidate.text[after] != ' ') return {};
  return words;
}

// The word after a line's number, folded: "mai" in "Am 4. Mai 1771";
// empty when the line's second word is no number.
std::string wordAfterNumber(const Candidate& candidate, BookEncoding encoding) {
  const std::vector<Token> tokens = tokenize(candidate.text, encoding);
  std::size_t at = 1;
  if (at >= tokens.size() || tokens[at].kind != TokenKind::kDigits) return {};
  ++at;
  while (at < tokens.size() && tokens[at].kind == TokenKind::kMark) ++at;
  if (at >= tokens.size() || tokens[at].kind != TokenKind::kWord) return {};
  return foldWord(tokens[at].text, encoding);
}

// Dated lines of a family ("Am 4. Mai", "Am 10. Mai") take in the lines
// of the same date opening with another word ("Den 17. Mai"): one
// sequence in two styles.
void joinDatedLines(
    const std::map<std::string, std::vector<std::size_t>>& groups,
    Family* family, Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  const BookEncoding encoding = acceptance->encoding();
  std::set<std::string> months;
  for (std::size_t index : family->members) {
    const std::string word = wordAfterNumber(candidates[index], encoding);
    if (word.empty()) return;
    months.insert(word);
  }
  for (const auto& [word, members] : groups) {
    if (word == family->word) continue;
    for (std::size_t index : members) {
      if (acceptance->taken[candidates[index].line] == 1) continue;
      if (months.count(wordAfterNumber(candidates[index], encoding)) == 0) {
        continue;
      }
      if (acceptance->sectionContent(index) < kThresholds.minSectionLines) {
        continue;
      }
      family->members.push_back(index);
    }
  }
  std::sort(family->members.begin(), family->members.end());
}

// Stage 5, lines that open with the same word the vocabulary does not
// know, its next word varying ("Am 4. Mai", "Глава первая"): most lines
// of the body that open with that word after a blank line are such lines.
void acceptRecurring(Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  const BookEncoding encoding = acceptance->encoding();
  std::map<std::string, std::vector<std::size_t>> groups;
  std::map<std::string, std::set<std::string>> secondWords;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    const Candidate& candidate = candidates[i];
    // A line taken as a title below a heading may still be one of these.
    if (acceptance->taken[candidate.line] == 1 || candidate.titlePage) {
      continue;
    }
    const std::vector<Token> words = recurringWords(candidate, encoding);
    if (words.empty()) continue;
    const std::string first = foldWord(words[0].text, encoding);
    groups[first].push_back(i);
    // What follows the first word varies from line to line.
    secondWords[first].insert(
        foldWord(candidate.text.substr(words[0].text.size()), encoding));
  }
  const std::size_t minMembers = rulesFor(HeadingKind::kRecurring).minMembers;
  std::map<std::string, std::size_t> opening;  // paragraphs opening so
  for (const auto& [word, members] : groups) {
    if (members.size() >= minMembers) opening[word] = 0;
  }
  if (opening.empty()) return;
  for (const Candidate& candidate : candidates.all()) {
    const std::vector<Token> tokens =
        tokenize(candidate.text.substr(0, 32), encoding);
    if (tokens.empty() || tokens[0].kind != TokenKind::kWord) continue;
    auto it = opening.find(foldWord(tokens[0].text, encoding));
    if (it != opening.end()) ++it->second;
  }
  for (const auto& [word, members] : groups) {
    if (members.size() < minMembers) continue;
    Family family;
    family.kind = HeadingKind::kRecurring;
    family.word = word;
    family.members = members;
    const double share = static_cast<double>(members.size()) /
                         static_cast<double>(opening[word]);
    const double distinct = static_cast<double>(secondWords[word].size()) /
                            static_cast<double>(members.size());
    std::size_t content = 0;
    for (std::size_t index : members) {
      content += acceptance->sectionContent(index);
    }
    if (share < kThresholds.minRecurringShare ||
        distinct < kThresholds.minDistinctShare ||
        (rulesFor(HeadingKind::kRecurring).needsSpread &&
         acceptance->spread(family) < kThresholds.minSpread) ||
        content < kThresholds.minSectionLines * members.size()) {
      continue;
    }
    joinDatedLines(groups, &family, acceptance);
    acceptance->take(family);
    acceptance->accepted.push_back(std::move(family));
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
  std::set<std::size_t> dropped;  // candidate indexes
  for (std::size_t i = 0; i < members.size();) {
    std::size_t run = i;
    while (run < members.size() && empty[run]) ++run;
    if (run - i >= kThresholds.minListRun) {
      for (std::size_t k = i; k < run; ++k) dropped.insert(members[k].index);
    }
    i = run == i ? i + 1 : run;
  }
  for (Family& family : acceptance->accepted) {
    const std::size_t before = family.members.size();
    family.members.erase(
        std::remove_if(family.members.begin(), family.members.end(),
                       [&](std::size_t index) { return dropped.count(index); }),
        family.members.end());
    // A family that is mostly a list is one: its few other lines are the
    // list's ends, not headings.
    if (family.members.size() * kThresholds.listFamilyShare < before)
      family.members.clear();
  }
}

void dropEmptyFamilies(Acceptance* acceptance) {
  std::vector<Family>& families = acceptance->accepted;
  acceptance->taken.clear();
  families.erase(std::remove_if(families.begin(), families.end(),
                                [](const Family& family) {
                                  return family.members.empty();
                                }),
                 families.end());
  for (const Family& family : families) acceptance->take(family);
}

// Stage 6: numbers inside a chapter are not chapters: a family found by its
// shape alone whose lines all fall inside the chapters of a family the
// vocabulary knows, several in one chapter, is their subdivision.
void leaveOutSubdivisions(Acceptance* acceptance) {
  std::vector<Family>& families = acceptance->accepted;
  std::vector<char> drop(families.size(), 0);
  for (std::size_t f = 0; f < families.size(); ++f) {
    const Family& inner = families[f];
    if (inner.known || inner.members.empty() ||
        inner.kind == HeadingKind::kNamed ||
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
      std::map<std::size_t, std::size_t> perChapter;
      bool outside = false;
      for (std::size_t index : inner.members) {
        const std::size_t line = acceptance->at(index).line;
        std::size_t chapter = SIZE_MAX;
        for (std::size_t o : outer.members) {
          if (acceptance->at(o).line < line) chapter = o;
        }
        if (chapter == SIZE_MAX) outside = true;
        ++perChapter[chapter];
      }
      const bool several =
          std::any_of(perChapter.begin(), perChapter.end(),
                      [](const auto& entry) { return entry.second >= 2; });
      if (!outside && several) drop[f] = 1;
    }
  }
  for (std::size_t f = families.size(); f-- > 0;) {
    if (drop[f]) families.erase(families.begin() + static_cast<long>(f));
  }
}

}  // namespace

const KindRules& rulesFor(HeadingKind kind) {
  return kKindRules[static_cast<int>(kind)];
}

std::size_t sectionStart(const Candidate& candidate) {
  return candidate.blockEnd;
}

CandidateLines::CandidateLines(const BookLines& lines, const BookBody& body)
    : lines_(lines), body_(body) {
  const BookEncoding encoding = lines.encoding();
  const std::size_t first = body.firstLine, end = body.endLine;
  // Each line is looked at several times over: whether it is blank is
  // read once.
  std::vector<char> blankLines(end - first);
  std::size_t blanks = 0;
  for (std::size_t i = first; i < end; ++i) {
    blankLines[i - first] = lines.isBlank(i);
    blanks += static_cast<std::size_t>(blankLines[i - first]);
  }
  const auto isBlank = [&](std::size_t line) {
    return blankLines[line - first] != 0;
  };
  const bool blankPoor = blanks * kThresholds.blankPoorRatio < end - first;
  // The block a line opens ends at the first blank line after it; the
  // end found last is kept, so that a book with few blank lines is not
  // read to the next one again for every line.
  std::size_t runFirst = end, runEnd = end;
  const auto blockEndFrom = [&](std::size_t line) {
    if (line < runFirst || line >= runEnd) {
      runFirst = line;
      runEnd = line;
      while (runEnd < end && !isBlank(runEnd)) ++runEnd;
    }
    return runEnd;
  };
  contentBefore_.assign(end - first + 1, 0);
  // A block opens after each blank line: about one candidate per blank.
  candidates_.reserve(blankPoor ? end - first : blanks);
  std::size_t blanksAbove = kMaxBlanksCounted;
  for (std::size_t i = first; i < end; ++i) {
    contentBefore_[i - first + 1] = contentBefore_[i - first];
    if (isBlank(i)) {
      blanksAbove = std::min(blanksAbove + 1, kMaxBlanksCounted);
      continue;
    }
    const std::size_t above = blanksAbove;
    blanksAbove = 0;
    std::string_view text = trimBlanks(lines.text(i));
    const bool opens = i == first || above > 0 || blankPoor;
    // What stands before the front contents list is the title page, but
    // for what the list names (an introduction set before it) and a
    // heading by name over text of its own (a preface); the named
    // heading's text is checked when its family is.
    const bool beforeContents =
        body.hasContents() && i < body.contentsFirst &&
        body.contentsFirst - body.firstLine <= kThresholds.maxTitlePageLines;
    const bool unlisted =
        beforeContents &&
        std::find(body.contentsTitles.begin(), body.contentsTitles.end(),
                  normaliseTitle(text)) == body.contentsTitles.end();
    const bool titlePage = unlisted && !isNamedHeading(text, encoding);
    if (!opens || body.inList(i) ||
        text.size() > kThresholds.maxLabelledLength) {
      if (!body.inList(i) && isContentLine(text, encoding)) {
        ++contentBefore_[i - first + 1];
      }
      continue;
    }
    Candidate candidate;
    candidate.line = i;
    candidate.beforeContents = unlisted;
    candidate.titlePage = titlePage;
    candidate.text = text;
    candidate.indent = indentOf(lines.text(i));
    candidate.blanksBefore = above;
    candidate.blockEnd = i + 1;
    while (candidate.blockEnd < end && !isBlank(candidate.blockEnd) &&
           !blankPoor) {
      ++candidate.blockEnd;
    }
    std::optional<HeadingShape> shape = readHeadingShape(text, encoding);
    if (shape &&
        !isNumberedSentence(*shape, text, candidate.blockLines(), encoding)) {
      candidate.shape = std::make_unique<const HeadingShape>(std::move(*shape));
    }
    // A line in capitals over lines of text is a speaker's name ("ROMEO."
    // above the speech), not a heading.
    candidate.capitals = !candidate.shape && isCapitalsLine(text, encoding);
    for (std::size_t line = i + 1;
         candidate.capitals && line < candidate.blockEnd; ++line) {
      candidate.capitals = hasNoSmallLetters(lines.text(line), encoding);
    }
    if (candidate.blockEnd > i + 1) {
      candidate.belowFirst = i + 1;
      candidate.belowEnd =
          std::min(candidate.blockEnd, i + 1 + kThresholds.maxHeadingBlock);
    } else {
      std::size_t below = i + 1;
      while (below < end && below <= i + kThresholds.titleSearchLines &&
             isBlank(below)) {
        ++below;
      }
      if (below < end && below <= i + kThresholds.titleSearchLines &&
          !body.inList(below)) {
        candidate.belowFirst = below;
        candidate.belowEnd = blockEndFrom(below);
      }
    }
    if (!candidate.shape && !candidate.capitals &&
        isContentLine(text, encoding)) {
      ++contentBefore_[i - first + 1];
    }
    candidates_.push_back(std::move(candidate));
  }
  // A line in capitals that recurs is a speaker's name or a refrain.
  std::map<std::string_view, std::size_t> repeats;
  for (const Candidate& candidate : candidates_) {
    if (candidate.capitals) ++repeats[candidate.text];
  }
  for (Candidate& candidate : candidates_) {
    if (candidate.capitals &&
        repeats[candidate.text] > kThresholds.maxRepeats) {
      candidate.capitals = false;
    }
  }
}

const Candidate* CandidateLines::onLine(std::size_t line) const {
  auto it = std::lower_bound(
      candidates_.begin(), candidates_.end(), line,
      [](const Candidate& c, std::size_t l) { return c.line < l; });
  return it != candidates_.end() && it->line == line ? &*it : nullptr;
}

std::size_t CandidateLines::contentBetween(std::size_t first,
                                           std::size_t end) const {
  first = std::max(first, body_.firstLine);
  end = std::min(end, body_.endLine);
  if (end <= first) return 0;
  return contentBefore_[end - body_.firstLine] -
         contentBefore_[first - body_.firstLine];
}

std::vector<Family> findFamilies(const CandidateLines& candidates) {
  Acceptance acceptance{candidates, BodyLineMarks(candidates.body()), {}};
  std::vector<Family> shaped = shapeFamilies(candidates);
  acceptNumbered(shaped, &acceptance);
  // Numbered lines in a run with no text between them (a list of the
  // series at the back) must not hold the other families back.
  leaveOutLists(&acceptance);
  leaveOutParagraphs(&acceptance);
  dropEmptyFamilies(&acceptance);
  takeTitleLines(&acceptance);
  acceptNamed(shaped, &acceptance);
  acceptDivisions(&acceptance);
  acceptCapitals(&acceptance);
  acceptListed(&acceptance);
  acceptRecurring(&acceptance);
  leaveOutLists(&acceptance);
  leaveOutSubdivisions(&acceptance);
  std::vector<Family> families;
  for (Family& family : acceptance.accepted) {
    if (!family.members.empty()) families.push_back(std::move(family));
  }
  // Stage 7: higher levels first, then in book order.
  std::stable_sort(families.begin(), families.end(),
                   [&](const Family& a, const Family& b) {
                     if (a.level != b.level) return a.level < b.level;
                     return candidates[a.members.front()].line <
                            candidates[b.members.front()].line;
                   });
  return families;
}

}  // namespace leafmark
