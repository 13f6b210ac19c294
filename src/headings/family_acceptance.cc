/*
 * Holds what has been accepted as a heading so far and measures the text around it. Two tables
 * over the candidates are built once and stay fixed, while the ordered set of headings changes as
 * lines are taken and released. A section's end is looked up in both, so the same question can get
 * another answer after a later stage has taken or released a line. The checks on runs of numbers
 * and on single shapes use none of this state.
 */
#include "headings/family_acceptance.h"

#include <algorithm>
#include <set>

#include "util/median.h"

namespace leafmark {

// Keeps a reference to `lines` and the `trace` pointer, so both must outlive this object. The
// tables hold candidate indexes and are not rebuilt, so the candidates must stay as they are.
Acceptance::Acceptance(const CandidateLines& lines, LineTrace* lineTrace)
    : candidates(lines), taken(lines.body()), trace(lineTrace) {
  const std::vector<Candidate>& all = candidates.all();
  // Filled from the back, with a last slot that means no stop. With 7 candidates and marks at 2
  // and 5, slots 0 to 2 hold 2, slots 3 to 5 hold 5, and slots 6 and 7 hold 7.
  nextMarked_.assign(all.size() + 1, all.size());
  for (std::size_t i = all.size(); i-- > 0;) {
    nextMarked_[i] = all[i].shape || all[i].capitals ? i : nextMarked_[i + 1];
  }
  // Running totals: the shapes among candidates a up to but not including b are shapedBefore_[b] -
  // shapedBefore_[a].
  shapedBefore_.assign(all.size() + 1, 0);
  for (std::size_t i = 0; i < all.size(); ++i) {
    shapedBefore_[i + 1] = shapedBefore_[i] + (all[i].shape != nullptr);
  }
}

std::size_t Acceptance::nextHeading(std::size_t from) const {
  const auto it = headings_.lower_bound(from);
  return it == headings_.end() ? candidates.all().size() : *it;
}

std::size_t Acceptance::sectionStop(std::size_t from) const {
  if (from >= candidates.all().size()) return candidates.all().size();
  // A line can be taken as a heading with neither a shape nor capitals, so the fixed table alone
  // would miss it.
  return std::min(nextMarked_[from], nextHeading(from));
}

bool Acceptance::traces(const Family& family) const {
  return trace != nullptr &&
         std::any_of(family.members.begin(), family.members.end(),
                     [&](std::size_t index) { return traces(index); });
}

std::size_t usualGap(const Acceptance& acceptance, const Family& family) {
  std::vector<std::size_t> gaps;
  for (std::size_t index : family.members) {
    gaps.push_back(acceptance.at(index).gapAbove);
  }
  return medianOf(gaps);
}

std::size_t Acceptance::sectionContent(std::size_t index) const {
  const Candidate& candidate = at(index);
  // A heading with no title of its own may take the block below as its
  // title: that block is no section of its own.
  // So may a heading by name (APPENDIX over THE PROPAGATION OF THE PEAR).
  const bool wantsTitle = candidate.shape && !candidate.shape->hasTitle &&
                          (rulesFor(candidate.shape->kind).takesTitleBelow ||
                           candidate.shape->kind == HeadingKind::kNamed);
  const std::size_t count = candidates.all().size();
  std::size_t next = sectionStop(index + 1);
  if (next < count && !isHeading(at(next).line) && wantsTitle &&
      at(next).line == candidate.belowFirst &&
      candidate.belowFirst >= candidate.blockEnd) {
    next = sectionStop(next + 1);
  }
  // A heading whose first part follows at once ("1. THE JOURNEY",
  // "FIRST STORY") opens the parts' section.
  // The parts not yet taken as headings themselves (numbered notes
  // under NOTES) are the section's text.
  std::size_t parts = 0;
  if (next < count && at(next).line == candidate.belowFirst && at(next).shape &&
      isFirstPart(*at(next).shape)) {
    // Only a heading by name vouches for parts that are no headings.
    const bool textParts = !isHeading(at(next).line) && candidate.shape &&
                           candidate.shape->kind == HeadingKind::kNamed;
    if (textParts) {
      const std::size_t end = nextHeading(next + 1);
      // Lines with a shape are left out of the content counts, so the parts are added here. With
      // `next` at 4, more shapes at 5 and 7 and a heading at 9, that is 2 + 1 = 3.
      parts += shapedBefore_[end] - shapedBefore_[next + 1] + 1;
      next = end;
    } else {
      // Only the first part is stepped over; the section then ends at the next stop, which may be
      // the second part.
      next = sectionStop(next + 1);
    }
  }
  const std::size_t end = next < count ? at(next).line : body().endLine;
  return parts + candidates.contentBetween(sectionStart(candidate), end);
}

std::size_t Acceptance::textBelow(std::size_t index) const {
  const Candidate& candidate = at(index);
  std::size_t next = index + 1;
  // Shapes and capitals do not stop this walk, only headings and gaps. Below a candidate with a
  // gap of 3, lines after gaps of 1 or 2 are passed and one after 3 ends the text.
  while (next < candidates.all().size() && !isHeading(at(next).line) &&
         at(next).gapAbove < candidate.gapAbove) {
    ++next;
  }
  const std::size_t end =
      next < candidates.all().size() ? at(next).line : body().endLine;
  return candidates.contentBetween(sectionStart(candidate), end);
}

std::size_t Acceptance::longLinesInSection(std::size_t index) const {
  const std::size_t next = sectionStop(index + 1);
  const std::size_t end =
      next < candidates.all().size() ? at(next).line : body().endLine;
  std::size_t count = 0;
  for (std::size_t line = sectionStart(at(index)); line < end; ++line) {
    // The width is in bytes without the outer blanks, and each line is read again, so the cost
    // grows with the section.
    count += trimBlanks(candidates.lines().text(line)).size() >=
             kThresholds.proseWidth;
  }
  return count;
}

double Acceptance::spread(const Family& family) const {
  const std::size_t bodyLines = body().endLine - body().firstLine;
  if (family.members.empty() || bodyLines == 0) return 0;
  const std::size_t first = at(family.members.front()).line;
  const std::size_t last = at(family.members.back()).line;
  return static_cast<double>(last - first) / static_cast<double>(bodyLines);
}

std::vector<int> Acceptance::values(const Family& family) const {
  std::vector<int> numbers;
  for (std::size_t index : family.members) {
    // Each member must have a heading shape, since the result is used unchecked. Values of zero or
    // less are left out.
    const int value = at(index).headingShape()->number.value;
    if (value > 0) numbers.push_back(value);
  }
  return numbers;
}

std::pair<std::size_t, std::size_t> Acceptance::numberedSpan() const {
  std::size_t first = SIZE_MAX, last = 0;
  for (const Family& family : accepted) {
    if (family.kind != HeadingKind::kLabelled &&
        family.kind != HeadingKind::kBareNumber) {
      continue;
    }
    // An accepted family must have members here. With no numbered family the result is {SIZE_MAX,
    // 0}, a span that holds no line.
    first = std::min(first, at(family.members.front()).line);
    last = std::max(last, at(family.members.back()).line);
  }
  return {first, last};
}

bool isFirstOfNumbers(int value) { return value == 1; }

bool countsFromOne(const std::vector<int>& values) {
  const std::set<int> seen(values.begin(), values.end());
  // Order and repeats do not matter: 4, 2, 3 passes from 2, while 1, 2, 4 fails from either start.
  for (int start = 1; start <= 2; ++start) {
    int run = 0;
    while (seen.count(start + run) != 0) ++run;
    if (run >= 3) return true;
  }
  return false;
}

double inSequence(const std::vector<int>& values) {
  if (values.size() < 2) return 1.0;
  std::size_t following = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    const int value = values[i], before = values[i - 1];
    // For 1, 2, 3, 1, 2, 5 only the last step fails, which gives 4 of 5, or 0.8.
    if (value == before + 1 || isFirstOfNumbers(value) || value == before) {
      ++following;
    }
  }
  return static_cast<double>(following) /
         static_cast<double>(values.size() - 1);
}

bool opensFootnotes(const CandidateLines& candidates,
                    const Candidate& candidate) {
  const BookLines& lines = candidates.lines();
  std::size_t line = candidate.blockEnd;
  while (line < candidates.body().endLine && lines.isBlank(line)) ++line;
  if (line >= candidates.body().endLine) return false;
  const std::string_view text = trimBlanks(lines.text(line));
  // Only the first line of text after the candidate's block is looked at, and the size check comes
  // before its characters are read.
  return text.size() > 2 && text[0] == '[' &&
         (isAsciiDigit(text[1]) || text[1] == '*');
}

bool isFirstPart(const HeadingShape& shape) {
  if (shape.number.value == 1) return true;
  const std::string_view rest = shape.rest;
  // The letter must stand alone: "A." passes and "AFTER" does not.
  return shape.kind == HeadingKind::kNamed && !rest.empty() &&
         (rest[0] == 'A' || rest[0] == 'a') &&
         (rest.size() == 1 ||
          !(isAsciiUpper(rest[1]) || isAsciiLower(rest[1])));
}

bool isNoteLabel(const HeadingShape& shape) {
  // Length alone tells a mark from a title here; its characters are not read.
  return shape.kind == HeadingKind::kNamed && shape.hasTitle &&
         shape.rest.size() <= kThresholds.maxNoteMark;
}

}  // namespace leafmark
