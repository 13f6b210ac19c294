#include <algorithm>
#include <map>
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
    // A line that recurs through the body is no division: the book's
    // running title over each start ("CATS."), a line that closes each
    // scene ("THE CURTAIN FALLS") and so stands over the next act.
    std::map<std::string_view, std::size_t> seen;
    for (std::size_t index : divisions.members)
      seen[candidates[index].text] = 0;
    for (const Candidate& candidate : candidates.all()) {
      auto it = seen.find(candidate.text);
      if (it != seen.end()) ++it->second;
    }
    divisions.members.erase(
        std::remove_if(divisions.members.begin(), divisions.members.end(),
                       [&](std::size_t index) {
                         const bool recurs = seen[candidates[index].text] > 1;
                         if (recurs) {
                           acceptance->note(index,
                                            "it recurs through the "
                                            "body: no division");
                         }
                         return recurs;
                       }),
        divisions.members.end());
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
