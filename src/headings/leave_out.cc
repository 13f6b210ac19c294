#include <algorithm>
#include <map>
#include <set>
#include <string_view>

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

// Whether the run of headings [first, end) of `members` is a short book's
// chapters of a paragraph each, not a list: the lines of one numbered
// family, their numbers counting up one by one, each over a line of text
// (below its block, or in it when the heading has its title on the line),
// and neither their lines nor their numbers given again elsewhere, as a
// list's would be.
template <typename Member>
bool isRunOfShortChapters(const Acceptance& acceptance,
                          const std::vector<Member>& members, std::size_t first,
                          std::size_t end) {
  const Family& family = acceptance.accepted[members[first].family];
  if (family.kind != HeadingKind::kLabelled &&
      family.kind != HeadingKind::kBareNumber) {
    return false;
  }
  const CandidateLines& candidates = acceptance.candidates;
  std::set<std::string_view> texts;
  for (std::size_t k = first; k < end; ++k) {
    const Candidate& candidate = acceptance.at(members[k].index);
    const HeadingShape* shape = candidate.headingShape();
    if (members[k].family != members[first].family || shape == nullptr ||
        (k > first &&
         shape->number.value !=
             acceptance.at(members[k - 1].index).headingShape()->number.value +
                 1)) {
      return false;
    }
    const std::size_t next = k + 1 < members.size() ? members[k + 1].line
                                                    : acceptance.body().endLine;
    const std::size_t text =
        shape->hasTitle ? candidate.line + 1 : sectionStart(candidate);
    if (candidates.contentBetween(text, next) == 0) return false;
    texts.insert(candidate.text);
  }
  std::size_t printed = 0;
  for (const Candidate& candidate : candidates.all()) {
    printed += texts.count(candidate.text);
  }
  if (printed != end - first) return false;
  // Nor are their numbers given again by the family's other lines, as the
  // chapters after a list set otherwise than its lines are.
  std::set<int> values;
  for (std::size_t k = first; k < end; ++k) {
    values.insert(acceptance.at(members[k].index).headingShape()->number.value);
  }
  for (std::size_t index : family.members) {
    const Candidate& candidate = acceptance.at(index);
    const bool inRun = candidate.line >= members[first].line &&
                       candidate.line <= members[end - 1].line;
    if (!inRun && values.count(candidate.headingShape()->number.value) != 0) {
      return false;
    }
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
  for (std::size_t i = 0; i < members.size();) {
    std::size_t run = i;
    while (run < members.size() && empty[run]) ++run;
    if (run - i >= kThresholds.minListRun &&
        !isRunOfShortChapters(*acceptance, members, i, run)) {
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

}  // namespace leafmark
