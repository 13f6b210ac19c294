#include <map>
#include <string>

#include "headings/family_acceptance.h"

namespace leafmark {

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

}  // namespace leafmark
