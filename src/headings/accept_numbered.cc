#include <algorithm>

#include "headings/family_acceptance.h"

namespace leafmark {
namespace {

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

}  // namespace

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

}  // namespace leafmark
