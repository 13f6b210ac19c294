// Stages 4 to 7 of the heading finder (heading_finder.h lists them all):
// the families the candidates of one shape form, which families are
// accepted, the lists left out, and the levels.
//
// Families group candidates of one shape; what a family of each kind must
// show to be accepted is written once, in kKindRules. Every line belongs to
// one family at most, and the lines that set a heading's title are no
// headings themselves. The stages that accept and leave out families share
// family_acceptance.h; each lives in a file of its own:
//
//   accept_numbered.cc   a heading word and a number, or a number
//   accept_named.cc      headings by name: PREFACE, THE PROLOGUE
//   accept_divisions.cc  the line above each new start of a count
//   accept_by_text.cc    lines in capitals, titles a contents list names
//   accept_recurring.cc  lines opening with one word no table holds
//   accept_layout.cc     lines set apart by the layout alone
//   leave_out.cc         lists, paragraphs, numbers inside a chapter,
//                        front and back matter, notes of the e-text
#ifndef LEAFMARK_HEADINGS_HEADING_FAMILIES_H_
#define LEAFMARK_HEADINGS_HEADING_FAMILIES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "headings/heading_candidates.h"
#include "headings/heading_shape.h"

namespace leafmark {

// What a family of each kind must show before its lines count as
// headings, and how it behaves after.
struct KindRules {
  HeadingKind kind;
  std::size_t minMembers;  // lines at least
  bool needsSpread;        // found by shape alone, it spreads over the body
  bool takesTitleBelow;    // a line with no title takes the one below
};
const KindRules& rulesFor(HeadingKind kind);

struct Family {
  HeadingKind kind = HeadingKind::kLabelled;
  std::string word;       // the heading word or first word, folded
  bool known = false;     // a word of the vocabulary
  bool lastWord = false;  // kRecurring: `word` ends the lines, not opens them
  int level = kChapterLevel;
  std::vector<std::size_t> members;  // indexes of candidates, in order
};

// What the stages say of one line as they take or pass it over, in the
// order they say it, for `suggest --why`.
struct LineTrace {
  std::size_t line = SIZE_MAX;
  std::vector<std::string> notes;
};

// Stages 4 to 7: the accepted families, in the order their patterns go in
// the pattern file (higher levels first), each with its members. With a
// trace, what each stage makes of the trace's line is noted in it.
std::vector<Family> findFamilies(const CandidateLines& candidates,
                                 LineTrace* trace = nullptr);

// How the notes name a family of `kind`: "lines in capitals".
std::string kindName(HeadingKind kind);

// Lines that open no block and are yet headings of a family of `families`
// (accept_numbered.cc): in a family of a known heading word whose lines
// all stand after blank lines, a line set right under a line of text that
// carries the count on exactly where one number is missing, set as the
// family's lines are. The finder reads the candidates again with these
// lines opening blocks of their own. In book order.
std::vector<std::size_t> headingsUnderText(const CandidateLines& candidates,
                                           const std::vector<Family>& families);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_HEADING_FAMILIES_H_
