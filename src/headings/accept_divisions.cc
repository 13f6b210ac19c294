#include <algorithm>
#include <set>
#include <string_view>

#include "headings/family_acceptance.h"

namespace leafmark {
namespace {

// The lines in [first, end) that are not blank.
std::size_t textLinesBetween(const BookLines& lines, std::size_t first,
                             std::size_t end) {
  std::size_t count = 0;
  for (std::size_t line = first; line < end; ++line) {
    count += lines.isBlank(line) ? 0 : 1;
  }
  return count;
}

}  // namespace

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
      const HeadingShape& shape = *acceptance->at(index).headingShape();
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

}  // namespace leafmark
