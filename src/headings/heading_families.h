// The middle stages of the heading finder (heading_finder.h lists them
// all): the candidate lines of the body and their shapes, the families
// they form, which families are accepted, the lists left out, and the
// levels.
//
// A candidate is a line of the body that opens a block (a blank line, or
// the body's start, above it), outside the body's lists; one on the title
// page above the contents list parts blocks but is no heading. Families group
// candidates of one shape; what a family of each kind must show to be
// accepted is written once, in kKindRules. Every line belongs to one
// family at most, and the lines that set a heading's title are no
// headings themselves.
#ifndef LEAFMARK_HEADINGS_HEADING_FAMILIES_H_
#define LEAFMARK_HEADINGS_HEADING_FAMILIES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "headings/book_lines.h"
#include "headings/heading_shape.h"

namespace leafmark {

struct Candidate {
  std::size_t line = 0;
  std::string_view text;  // the line without its blanks
  std::size_t indent = 0;
  std::size_t blanksBefore = 0;  // blank lines just above it
  std::size_t blockEnd = 0;      // the first blank line below it
  // Held apart, as few lines have one: the candidates of a long book stay
  // small.
  std::unique_ptr<const HeadingShape> shape;
  bool beforeContents = false;  // above the front contents list
  bool titlePage = false;       // there, and neither named by it nor a heading
                                // by name: it parts blocks, and is no heading
  bool capitals = false;        // the line is in capitals (what is in brackets
                                // aside)
  // The block below it that may set its title, [belowFirst, belowEnd):
  // its own next lines, or the first block after the blank lines below.
  std::size_t belowFirst = 0;
  std::size_t belowEnd = 0;

  std::size_t blockLines() const { return blockEnd - line; }
};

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
  std::string word;    // the heading word or first word, folded
  bool known = false;  // a word of the vocabulary
  int level = kChapterLevel;
  std::vector<std::size_t> members;  // indexes of candidates, in order
};

// The candidates of a book and what the later stages ask of them.
class CandidateLines {
 public:
  CandidateLines(const BookLines& lines, const BookBody& body);

  const BookLines& lines() const { return lines_; }
  const BookBody& body() const { return body_; }
  const std::vector<Candidate>& all() const { return candidates_; }
  const Candidate& operator[](std::size_t i) const { return candidates_[i]; }
  // The candidate on `line`, or null.
  const Candidate* onLine(std::size_t line) const;
  // Lines of text (not headings, not blank) in [first, end).
  std::size_t contentBetween(std::size_t first, std::size_t end) const;

 private:
  const BookLines& lines_;
  const BookBody& body_;
  std::vector<Candidate> candidates_;
  std::vector<std::uint32_t> contentBefore_;  // by line - body.firstLine
};

// Stages 4 to 7: the accepted families, in the order their patterns go in
// the pattern file (higher levels first), each with its members.
std::vector<Family> findFamilies(const CandidateLines& candidates);

// The first line of the section each heading line opens, past its title:
// the line after `candidate`'s block.
std::size_t sectionStart(const Candidate& candidate);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_HEADING_FAMILIES_H_
