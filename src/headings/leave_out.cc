#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "headings/family_acceptance.h"

namespace leafmark {
namespace {

// A long line opening a paragraph ("BOOK I. (FOLIO), CHAPTER I. (SPERM
// WHALE).--This whale, among ...") is the paragraph's, no heading.
bool opensParagraph(const CandidateLines& candidates,
                    const Candidate& candidate) {
  return candidate.text.size() >= kThresholds.proseWidth &&
         candidate.blockLines() > kThresholds.maxHeadingBlock &&
         isProse(candidates.lines(), candidate.line, candidate.blockEnd);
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

}  // namespace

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
  PrintedElsewhere elsewhere(*acceptance);
  for (std::size_t i = 0; i < members.size();) {
    std::size_t run = i;
    while (run < members.size() && empty[run]) ++run;
    if (run - i >= kThresholds.minListRun &&
        !isRunOfShortChapters(*acceptance, members, i, run, &elsewhere)) {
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
  acceptance->clearTaken();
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
      // Each inner line's chapter: the last of the outer lines above it
      // (the members are in book order).
      std::vector<std::size_t> outerLines;
      for (std::size_t o : outer.members) {
        outerLines.push_back(acceptance->at(o).line);
      }
      std::map<std::size_t, std::size_t> perChapter;
      bool outside = false;
      for (std::size_t index : inner.members) {
        const std::size_t line = acceptance->at(index).line;
        const auto after =
            std::lower_bound(outerLines.begin(), outerLines.end(), line);
        std::size_t chapter = SIZE_MAX;
        if (after != outerLines.begin()) {
          chapter = outer.members[static_cast<std::size_t>(
              after - outerLines.begin() - 1)];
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

}  // namespace leafmark
