// What the accepting stages of the heading finder share (stages 5 and 6,
// heading_finder.h): the marks on the body's lines taken so far, the
// families accepted so far, and the measures each stage reads off them
// (how much text a heading's section holds, how a family spreads through
// the body, whether its numbers count up). Each stage is a function of its
// own, in the file its comment names; findFamilies (heading_families.cc)
// runs them in order.
#ifndef LEAFMARK_HEADINGS_FAMILY_ACCEPTANCE_H_
#define LEAFMARK_HEADINGS_FAMILY_ACCEPTANCE_H_

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "headings/heading_candidates.h"
#include "headings/heading_families.h"

namespace leafmark {

// A line set apart by the layout stands after a gap at least this much
// wider than the paragraphs'.
constexpr std::size_t kSetApartGap = 2;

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
  // `trace`, when given, gathers notes of the one line it follows.
  explicit Acceptance(const CandidateLines& lines, LineTrace* trace = nullptr);

  const CandidateLines& candidates;
  BodyLineMarks taken;  // 1: a heading (take only); 2: the title below one
  std::vector<Family> accepted;
  LineTrace* trace = nullptr;

  // Whether the trace follows the candidate `index`, or one of the
  // family's lines.
  bool traces(std::size_t index) const {
    return trace != nullptr && at(index).line == trace->line;
  }
  bool traces(const Family& family) const;
  // Notes `what` of the traced line, when `index` (or a line of `family`)
  // is it.
  void note(std::size_t index, const std::string& what) const {
    if (traces(index)) trace->notes.push_back(what);
  }
  void note(const Family& family, const std::string& what) const {
    if (traces(family)) trace->notes.push_back(what);
  }

  const BookBody& body() const { return candidates.body(); }
  BookEncoding encoding() const { return candidates.lines().encoding(); }
  bool isTaken(std::size_t line) const { return taken[line] != 0; }
  // Taken as a heading, not as the title below one.
  bool isHeading(std::size_t line) const { return taken[line] == 1; }
  const Candidate& at(std::size_t index) const { return candidates[index]; }

  // The lines of text between a heading and the next line that reads as
  // a heading (or an accepted one).
  std::size_t sectionContent(std::size_t index) const;
  // The lines of text below a candidate, down to the next heading or the
  // next line after a gap as wide as its own: what stands closer below it
  // (a byline, a subtitle, a date) is part of its heading, not a section.
  std::size_t textBelow(std::size_t index) const;
  // The lines of prose width in the section `index` opens.
  std::size_t longLinesInSection(std::size_t index) const;
  // How much of the body lies between the family's first and last line.
  double spread(const Family& family) const;
  // The numbers of the family's lines that have one, in order.
  std::vector<int> values(const Family& family) const;

  void take(const Family& family) {
    for (std::size_t index : family.members) take(index);
  }
  void take(std::size_t index) {
    taken[at(index).line] = 1;
    headings_.insert(index);
  }
  // Gives up the line of candidate `index`: a heading, or a title below
  // one, no more.
  void release(std::size_t index) {
    taken[at(index).line] = 0;
    headings_.erase(index);
  }
  // No line taken, as before the first family.
  void clearTaken() {
    taken.clear();
    headings_.clear();
  }

  bool hasNumberedFamily() const {
    return std::any_of(accepted.begin(), accepted.end(), [](const Family& f) {
      return f.kind == HeadingKind::kLabelled ||
             f.kind == HeadingKind::kBareNumber;
    });
  }

  // The first and last line of the numbered families.
  std::pair<std::size_t, std::size_t> numberedSpan() const;

 private:
  // The first candidate at or after `from` that is a heading, or the
  // number of candidates.
  std::size_t nextHeading(std::size_t from) const;
  // The first candidate at or after `from` that ends a section: a heading,
  // or a line with a shape or in capitals.
  std::size_t sectionStop(std::size_t from) const;

  // The candidates taken as headings, by index; and for each candidate,
  // the first at or after it with a shape or in capitals, and how many
  // before it have a shape: a section's end is found in a step or two,
  // however many lines of text it holds.
  std::set<std::size_t> headings_;
  std::vector<std::size_t> nextMarked_;
  std::vector<std::size_t> shapedBefore_;
};

bool isFirstOfNumbers(int value);

// The gap the family's lines stand after: half of them stand after a wider
// one (0 for a family of no lines).
std::size_t usualGap(const Acceptance& acceptance, const Family& family);

// Numbers that count 1, 2, 3 (or 2, 3, 4) as headings do; letters read as
// roman numbers ("NOTE C.", "NOTE M.") do not.
bool countsFromOne(const std::vector<int>& values);

// The share of numbers that follow on from the one before, start again at
// one, or repeat it (a heading set twice).
double inSequence(const std::vector<int>& values);

// Whether the text below the candidate opens with a note's mark ("[1] De
// scheldnaam ..."): a section of footnotes, which no TOC lists.
bool opensFootnotes(const CandidateLines& candidates,
                    const Candidate& candidate);

// The first of a run of parts: "1. THE JOURNEY", "FIRST STORY", "NOTE A.".
bool isFirstPart(const HeadingShape& shape);

// "NOTE A.", "NOTE B.", "NOTE C.": a heading word with only a letter or
// a number after it, over and over, is a run of notes.
bool isNoteLabel(const HeadingShape& shape);

// Stage 5, in the order findFamilies runs them.
// Numbered families: a heading word and a number, or a number
// (accept_numbered.cc).
void acceptNumbered(std::vector<Family> shaped, Acceptance* acceptance);
// The lines that set the titles of the numbered headings with none of
// their own: no headings themselves (accept_numbered.cc).
void takeTitleLines(Acceptance* acceptance);
// Headings by name (accept_named.cc).
void acceptNamed(const std::vector<Family>& shaped, Acceptance* acceptance);
// The line above each new start of a numbered count (accept_divisions.cc).
void acceptDivisions(Acceptance* acceptance);
// Lines in capitals, and titles the contents list names
// (accept_by_text.cc).
void acceptCapitals(Acceptance* acceptance);
void acceptListed(Acceptance* acceptance);
// Lines opening with one word the vocabulary does not know
// (accept_recurring.cc).
void acceptRecurring(Acceptance* acceptance);
// Lines the layout sets apart: a gap wider than the paragraphs', kept for
// them (accept_layout.cc).
void acceptSetApart(Acceptance* acceptance);

// Stage 6 (leave_out.cc): runs of headings with no text between them,
// paragraphs that open with a heading's words, families left empty, and
// numbers inside a chapter.
void leaveOutLists(Acceptance* acceptance);
void leaveOutParagraphs(Acceptance* acceptance);
void dropEmptyFamilies(Acceptance* acceptance);
void leaveOutTitlePage(Acceptance* acceptance);
void leaveOutFileNotes(Acceptance* acceptance);
void leaveOutClosingLines(Acceptance* acceptance);
void leaveOutBackMatter(Acceptance* acceptance);
void leaveOutCapitalsInText(Acceptance* acceptance);
void leaveOutSubdivisions(Acceptance* acceptance);
// Stage 6, levels (accept_layout.cc): headings set apart further than
// the others, a level above them.
void setDivisionsApart(Acceptance* acceptance);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_FAMILY_ACCEPTANCE_H_
