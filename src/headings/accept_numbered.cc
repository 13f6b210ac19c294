#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "headings/family_acceptance.h"

namespace leafmark {
namespace {

// Whether every line of the candidate's block has no small letters.
bool inCapitals(const BookLines& lines, const Candidate& candidate) {
  for (std::size_t line = candidate.line; line < candidate.blockEnd; ++line) {
    if (!hasNoSmallLetters(lines.text(line), lines.encoding())) return false;
  }
  return true;
}

// Whether a numbered heading line may belong to its family: short enough
// for its kind, and not the first line of a paragraph.
bool fitsNumberedFamily(const CandidateLines& candidates,
                        const Candidate& candidate, bool known) {
  const std::size_t limit =
      known ? kThresholds.maxLabelledLength : kThresholds.maxHeadingLength;
  if (widerThan(candidate.text, candidates.lines().encoding(), limit)) {
    return false;
  }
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
  // numbered paragraph; a long line with more below it is one too, but
  // for a title in capitals that runs onto the next line.
  return candidate.blockLines() <= kThresholds.maxHeadingBlock &&
         (candidate.blockLines() == 1 ||
          inCapitals(candidates.lines(), candidate) ||
          !widerThan(candidate.text, candidates.lines().encoding(),
                     kThresholds.maxRecurringLength));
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

// How a family's lines are set, read off its members: what a loose line
// must share with them to be one of them.
struct FamilyLayout {
  std::set<std::string_view> labels;  // the heading word as written
  std::set<std::size_t> indents;
  std::set<TextCase> numberCases;  // of the numbers spelled out
  std::set<std::string> punctuation;
  bool numberFirst = false;
  std::size_t leastBlanksBefore = SIZE_MAX;
  std::size_t mostBlockLines = 0;
  std::size_t mostNumberWords = 0;
  std::size_t alone = 0;  // members with no title on the line
};

FamilyLayout layoutOf(const CandidateLines& candidates, const Family& family) {
  FamilyLayout layout;
  for (std::size_t index : family.members) {
    const Candidate& candidate = candidates[index];
    const HeadingShape& shape = *candidate.headingShape();
    layout.labels.insert(shape.labelText);
    layout.indents.insert(candidate.indent);
    layout.punctuation.insert(shape.punctuation);
    layout.numberFirst = shape.numberFirst;
    if (!candidate.underText) {
      layout.leastBlanksBefore =
          std::min(layout.leastBlanksBefore, candidate.blanksBefore);
    }
    layout.mostBlockLines =
        std::max(layout.mostBlockLines, candidate.blockLines());
    layout.alone += !shape.hasTitle && shape.prefix.empty();
    if (shape.number.style == NumberStyle::kSpelled) {
      layout.numberCases.insert(
          caseOf(shape.numberText, candidates.lines().encoding()));
      layout.mostNumberWords =
          std::max(layout.mostNumberWords, shape.number.tokens);
    }
  }
  return layout;
}

// A family is its heading word and its layout: a loose line ("Rozdział
// jedenasty", "Letzter Auftritt"), a heading word and words no table
// reads as a number, is one of the family's lines when it is set as they
// are: the same word written the same way on the same side, at the same
// indent, after as wide a gap, with no title on the line, its words in
// the case of the family's numbers, and a section of text below.
void takeLooseMembers(Acceptance* acceptance, Family* family) {
  const FamilyLayout layout = layoutOf(acceptance->candidates, *family);
  if (layout.numberCases.empty() || layout.alone * 2 < family->members.size()) {
    return;
  }
  const CandidateLines& candidates = acceptance->candidates;
  std::vector<std::size_t> loose;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    const Candidate& candidate = candidates[i];
    const HeadingShape* shape = candidate.looseShape.get();
    if (shape == nullptr || candidate.titlePage ||
        acceptance->isTaken(candidate.line) || shape->label != family->word ||
        shape->numberFirst != layout.numberFirst ||
        layout.labels.count(shape->labelText) == 0 ||
        layout.indents.count(candidate.indent) == 0 ||
        layout.punctuation.count(shape->punctuation) == 0 ||
        layout.numberCases.count(
            caseOf(shape->numberText, acceptance->encoding())) == 0 ||
        candidate.blanksBefore < layout.leastBlanksBefore ||
        candidate.blockLines() > layout.mostBlockLines ||
        shape->number.tokens > layout.mostNumberWords + 1 ||
        acceptance->sectionContent(i) < kThresholds.minSectionLines) {
      continue;
    }
    loose.push_back(i);
  }
  if (loose.empty()) return;
  family->members.insert(family->members.end(), loose.begin(), loose.end());
  std::sort(family->members.begin(), family->members.end());
}

// The lines of a bare-number family too long for a heading by their
// length alone that are set as its lines are: alone between blank lines,
// after as wide a gap as any of them, and no sentence ("XV. In what way
// the heart is torn by passion, and in what way by reason").
void takeLongMembers(const Acceptance& acceptance,
                     const std::vector<std::size_t>& longLines,
                     Family* family) {
  std::size_t leastBlanks = SIZE_MAX;
  for (std::size_t index : family->members) {
    leastBlanks = std::min(leastBlanks, acceptance.at(index).blanksBefore);
  }
  bool added = false;
  for (std::size_t index : longLines) {
    const Candidate& candidate = acceptance.at(index);
    const char last = candidate.text.back();
    if (acceptance.isTaken(candidate.line) || candidate.blockLines() != 1 ||
        candidate.blanksBefore < std::max<std::size_t>(leastBlanks, 1) ||
        widerThan(candidate.text, acceptance.encoding(),
                  kThresholds.maxLabelledLength) ||
        last == '.' || last == ',' || last == ';' || last == ':' ||
        acceptance.sectionContent(index) < kThresholds.minSectionLines) {
      continue;
    }
    family->members.push_back(index);
    added = true;
  }
  if (added) std::sort(family->members.begin(), family->members.end());
}

// Numbers that break a bare family's count, far past the number before
// and past the one after ("XII.", "C. VERNON", "XIII."; an initial read as
// a roman number), are no members of it. A count skips a few numbers at
// most where a chapter is lost.
void leaveOutCountBreakers(const Acceptance& acceptance, Family* family) {
  constexpr int kMaxSkipped = 5;
  const auto valueAt = [&](std::size_t index) {
    return acceptance.at(index).headingShape()->number.value;
  };
  std::vector<std::size_t> kept;
  for (std::size_t m = 0; m < family->members.size(); ++m) {
    const int value = valueAt(family->members[m]);
    const int before = kept.empty() ? 0 : valueAt(kept.back());
    const bool last = m + 1 == family->members.size();
    const int after = last ? 0 : valueAt(family->members[m + 1]);
    if (!kept.empty() && value > before + kMaxSkipped &&
        (last || value > after)) {
      continue;
    }
    kept.push_back(family->members[m]);
  }
  family->members = std::move(kept);
}

// A roman number a scanner misread ("XVl") is one only where it carries
// on the number before it.
void leaveOutUnsureSlips(const Acceptance& acceptance, Family* family) {
  std::vector<std::size_t> kept;
  for (std::size_t index : family->members) {
    const HeadingShape& shape = *acceptance.at(index).headingShape();
    const bool slip = shape.number.style == NumberStyle::kRomanUpper &&
                      romanValue(shape.numberText) == 0;
    if (slip && (kept.empty() ||
                 acceptance.at(kept.back()).headingShape()->number.value + 1 !=
                     shape.number.value)) {
      continue;
    }
    kept.push_back(index);
  }
  family->members = std::move(kept);
}

// "ADVENTURE VI. THE BRIDGE" then "VII. THE FERRY", in a book whose bare
// numerals also number the parts of each chapter ("I." alone under a
// heading): the bare numbers after a labelled family of chapters that
// carry its count on in its style of number, each set as the first of
// them is (its title on the line, or none), are a family of their own,
// taken out of `bare`; at least two, each over a section of text.
std::optional<Family> takeContinuation(const Acceptance& acceptance,
                                       Family* bare) {
  constexpr std::size_t kLeastCarried = 2;
  for (const Family& other : acceptance.accepted) {
    if (other.kind != HeadingKind::kLabelled || other.level < kChapterLevel) {
      continue;
    }
    const std::vector<int> before = acceptance.values(other);
    if (before.empty()) continue;
    const std::size_t last = acceptance.at(other.members.back()).line;
    const NumberStyle style =
        acceptance.at(other.members.back()).headingShape()->number.style;
    Family carried = *bare;
    carried.members.clear();
    std::vector<std::size_t> rest;
    int next = before.back() + 1;
    bool titled = false;
    for (std::size_t index : bare->members) {
      const Candidate& candidate = acceptance.at(index);
      const HeadingShape& shape = *candidate.headingShape();
      const bool fits =
          candidate.line > last && shape.number.value == next &&
          shape.number.style == style &&
          (carried.members.empty() || shape.hasTitle == titled) &&
          acceptance.sectionContent(index) >= kThresholds.minSectionLines;
      if (!fits) {
        rest.push_back(index);
        continue;
      }
      titled = shape.hasTitle;
      carried.members.push_back(index);
      ++next;
    }
    if (carried.members.size() >= kLeastCarried && !rest.empty()) {
      bare->members = std::move(rest);
      return carried;
    }
  }
  return std::nullopt;
}

// "Chapter Onzo", "Chapter Twarn", "Chapter Threll": a heading word the
// vocabulary knows, and in the number's place words no table reads, line
// after line; a book that numbers its chapters in a way no table holds.
// Such lines are a family of the word when no family of it was accepted:
// three at least, set alike (the word written the same way on the same
// side, at one indent, alone between blank lines, the words in one case
// and after one mark), a different word on each, and each over a section
// of text.
void acceptUnreadFamilies(Acceptance* acceptance) {
  constexpr std::size_t kLeastUnread = 3;
  std::map<std::pair<std::string, bool>, std::vector<std::size_t>> groups;
  const CandidateLines& candidates = acceptance->candidates;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    const Candidate& candidate = candidates[i];
    const HeadingShape* shape = candidate.looseShape.get();
    if (shape == nullptr || candidate.titlePage ||
        acceptance->isTaken(candidate.line)) {
      continue;
    }
    groups[{shape->label, shape->numberFirst}].push_back(i);
  }
  for (auto& group : groups) {
    const std::string& word = group.first.first;
    std::vector<std::size_t>& members = group.second;
    const bool accepted =
        std::any_of(acceptance->accepted.begin(), acceptance->accepted.end(),
                    [&](const Family& family) { return family.word == word; });
    if (accepted || members.size() < kLeastUnread) continue;
    const FamilyLayout layout = [&] {
      Family family;
      family.members = members;
      return layoutOf(acceptance->candidates, family);
    }();
    std::set<std::string> words;
    bool alike = layout.labels.size() == 1 && layout.indents.size() == 1 &&
                 layout.numberCases.size() == 1 &&
                 layout.punctuation.size() == 1 &&
                 layout.leastBlanksBefore > 0 && layout.mostBlockLines == 1;
    for (std::size_t index : members) {
      if (!alike) break;
      const HeadingShape& shape = *acceptance->at(index).looseShape;
      alike = words.insert(foldWord(shape.numberText, acceptance->encoding()))
                  .second &&
              acceptance->sectionContent(index) >= kThresholds.minSectionLines;
    }
    if (!alike) continue;
    Family family;
    family.kind = HeadingKind::kLabelled;
    family.word = word;
    family.known = true;
    family.level = acceptance->at(members.front()).looseShape->known->level;
    family.members = members;
    acceptance->take(family);
    acceptance->accepted.push_back(std::move(family));
  }
}

// The line in [from, end) that reads as a line of `family` numbered
// `value`, set as its lines are (`layout`), and opens no block; or
// SIZE_MAX.
std::size_t lineUnderText(const CandidateLines& candidates,
                          const Family& family, const FamilyLayout& layout,
                          bool titled, int value, std::size_t from,
                          std::size_t end) {
  const BookLines& lines = candidates.lines();
  const HeadingShape& model =
      *candidates[family.members.front()].headingShape();
  for (std::size_t line = from; line < end; ++line) {
    if (lines.isBlank(line) || lines.isBlank(line - 1) ||
        candidates.onLine(line) != nullptr) {
      continue;
    }
    const std::string_view text = lines.text(line);
    if (text.size() > kThresholds.maxLabelledLength) continue;
    const std::optional<HeadingShape> shape =
        readHeadingShape(text, lines.encoding());
    if (!shape || shape->kind != HeadingKind::kLabelled ||
        shape->label != family.word || shape->number.value != value ||
        shape->numberFirst != model.numberFirst ||
        shape->ordinalMark != model.ordinalMark || shape->hasTitle != titled ||
        layout.labels.count(shape->labelText) == 0 ||
        layout.punctuation.count(shape->punctuation) == 0 ||
        layout.indents.count(indentOf(text)) == 0) {
      continue;
    }
    // Alone in its block, as the family's lines are.
    if (layout.mostBlockLines == 1 && line + 1 < end &&
        !lines.isBlank(line + 1)) {
      continue;
    }
    return line;
  }
  return SIZE_MAX;
}

// "1. KİTAP" over "1. BÖLÜM": a count of a word no table holds whose lines
// hold no text of their own, each line with none right above a heading of
// an accepted count, is a count of divisions over those chapters.
void acceptDivisionCount(Family* family, Acceptance* acceptance) {
  for (std::size_t index : family->members) {
    if (acceptance->isTaken(acceptance->at(index).line)) return;
    if (acceptance->sectionContent(index) >= kThresholds.minSectionLines) {
      continue;
    }
    const std::size_t next = index + 1;
    if (next >= acceptance->candidates.all().size() ||
        !acceptance->isHeading(acceptance->at(next).line) ||
        acceptance->candidates.contentBetween(acceptance->at(index).line + 1,
                                              acceptance->at(next).line) != 0) {
      return;
    }
    const bool ofACount =
        std::any_of(acceptance->accepted.begin(), acceptance->accepted.end(),
                    [&](const Family& other) {
                      return (other.kind == HeadingKind::kLabelled ||
                              other.kind == HeadingKind::kBareNumber) &&
                             std::binary_search(other.members.begin(),
                                                other.members.end(), next);
                    });
    if (!ofACount) return;
  }
  family->level = kDivisionLevel;
  acceptance->take(*family);
  acceptance->accepted.push_back(std::move(*family));
}

}  // namespace

std::vector<std::size_t> headingsUnderText(
    const CandidateLines& candidates, const std::vector<Family>& families) {
  std::vector<std::size_t> found;
  for (const Family& family : families) {
    if (family.kind != HeadingKind::kLabelled || !family.known ||
        family.members.size() < kThresholds.minNumberedFamily) {
      continue;
    }
    // The family's lines stand after blank lines, and all have a title on
    // the line, or none has.
    std::size_t titled = 0;
    bool apart = true;
    for (std::size_t index : family.members) {
      const Candidate& candidate = candidates[index];
      apart = apart && candidate.blanksBefore > 0 && candidate.shape;
      titled += apart && candidate.shape->hasTitle;
    }
    if (!apart || (titled != 0 && titled != family.members.size())) continue;
    const FamilyLayout layout = layoutOf(candidates, family);
    for (std::size_t m = 1; m < family.members.size(); ++m) {
      const Candidate& before = candidates[family.members[m - 1]];
      const Candidate& after = candidates[family.members[m]];
      const int value = before.shape->number.value;
      if (value == 0 || after.shape->number.value != value + 2) continue;
      const std::size_t line =
          lineUnderText(candidates, family, layout, titled != 0, value + 1,
                        before.blockEnd, after.line);
      if (line != SIZE_MAX) found.push_back(line);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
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
  std::vector<Family> overChapters;
  for (Family& family : shaped) {
    if (rank(family) == 3) continue;
    Family kept = family;
    kept.members.clear();
    std::vector<std::size_t> longLines;  // of a bare family, too long alone
    for (std::size_t index : family.members) {
      const Candidate& candidate = acceptance->at(index);
      if (acceptance->isTaken(candidate.line)) continue;
      if (fitsNumberedFamily(acceptance->candidates, candidate, family.known)) {
        kept.members.push_back(index);
      } else {
        if (family.kind == HeadingKind::kBareNumber &&
            widerThan(candidate.text, acceptance->encoding(),
                      kThresholds.maxHeadingLength)) {
          longLines.push_back(index);
        }
        acceptance->note(index,
                         "numbered, but too long for its family or "
                         "the first line of a paragraph");
      }
    }
    const KindRules& rules = rulesFor(kept.kind);
    if (kept.members.empty()) continue;
    takeLongMembers(*acceptance, longLines, &kept);
    leaveOutUnsureSlips(*acceptance, &kept);
    if (kept.kind == HeadingKind::kBareNumber) {
      leaveOutCountBreakers(*acceptance, &kept);
    }
    leaveOutRepeatedHeadings(*acceptance, &kept);
    if (kept.kind == HeadingKind::kBareNumber) {
      if (std::optional<Family> carried =
              takeContinuation(*acceptance, &kept)) {
        acceptance->take(*carried);
        acceptance->accepted.push_back(std::move(*carried));
      }
    }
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
      const bool counts =
          kept.members.size() >= kThresholds.minNumberedFamily && counted &&
          inSequence(values) >= kThresholds.minInSequence &&
          (continues || !rules.needsSpread ||
           acceptance->spread(kept) >= kThresholds.minSpread);
      accepted = counts && withContent * 2 >= kept.members.size();
      // A count whose lines hold no text of their own may stand over the
      // chapters: tried again once all the others are in.
      if (counts && !accepted && kept.kind == HeadingKind::kLabelled) {
        overChapters.push_back(std::move(kept));
        continue;
      }
    }
    if (!accepted) {
      acceptance->note(kept, "family: " + kindName(kept.kind) +
                                 ": not accepted, too few, out of order or "
                                 "with too little text");
      continue;
    }
    if (kept.known) {
      kept.level = acceptance->at(kept.members[0]).shape->known->level;
      takeLooseMembers(acceptance, &kept);
    }
    acceptance->take(kept);
    acceptance->accepted.push_back(std::move(kept));
  }
  for (Family& family : overChapters) acceptDivisionCount(&family, acceptance);
  acceptUnreadFamilies(acceptance);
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

}  // namespace leafmark
