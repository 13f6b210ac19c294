// Stage 2 of the heading finder (heading_finder.h lists them all): the
// candidate lines of the body, each with its shape (stage 3) and what the
// later stages ask of the lines around it, and the book's norms
// (book_norms.h), measured in the same pass.
//
// A candidate is a line of the body that opens a block (a blank line, or
// the body's start, above it), outside the body's lists; one on the title
// page above the contents list parts blocks but is no heading. At the
// body's start, a stack of short lines in capitals (the book's title over
// a volume's line) is a candidate a line. A line printed again a few lines
// below itself, with an epigraph or a picture between and no prose, is one
// heading: the first stands, and the second is no candidate. A rule of "="
// or "-" below a line underlines it: the rule is the heading's, and no
// candidate. The book's
// lines of text are counted once, so that any stretch of the body can be
// asked how much text it holds.
#ifndef LEAFMARK_HEADINGS_HEADING_CANDIDATES_H_
#define LEAFMARK_HEADINGS_HEADING_CANDIDATES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "headings/book_lines.h"
#include "headings/book_norms.h"
#include "headings/heading_shape.h"

namespace leafmark {

struct Candidate {
  std::size_t line = 0;
  std::string_view text;  // the line without its blanks
  std::size_t indent = 0;
  std::size_t blanksBefore = 0;  // blank lines just above it
  std::size_t blockEnd = 0;      // the first blank line below it
  std::size_t blanksAfter = 0;   // blank lines just below its block
  // The gap it stands after: its blank lines above, or those above a
  // picture's line or a note's mark just above it ("[Illustration]").
  std::size_t gapAbove = 0;
  // Held apart, as few lines have one: the candidates of a long book stay
  // small.
  std::unique_ptr<const HeadingShape> shape;
  // With no shape, the loose shape of a heading word and words no table
  // reads as a number: the line joins that word's family when it is set
  // as the family's lines are, and is no heading otherwise.
  std::unique_ptr<const HeadingShape> looseShape;
  bool beforeContents = false;  // above the front contents list
  // It opens a block with no blank line above it: a heading set right
  // under a line of text (CandidateLines' `openers`).
  bool underText = false;
  bool titlePage = false;  // there, and neither named by it nor a heading
                           // by name: it parts blocks, and is no heading
  bool capitals = false;   // the line is in capitals (what is in brackets
                           // aside)
  // The rule that underlines it on the next line, "=" or "-", or 0: the
  // rule is the last line of its block.
  char rule = 0;
  // The block below it that may set its title, [belowFirst, belowEnd):
  // its own next lines, or the first block after the blank lines below.
  std::size_t belowFirst = 0;
  std::size_t belowEnd = 0;

  std::size_t blockLines() const { return blockEnd - line; }
  // Whether it stands alone in its block, its rule aside.
  bool alone() const { return blockLines() == (rule != 0 ? 2 : 1); }
  // The shape a heading on this line has: its shape, or its loose shape.
  const HeadingShape* headingShape() const {
    return shape ? shape.get() : looseShape.get();
  }
};

// The candidates of a book and what the later stages ask of them.
class CandidateLines {
 public:
  // `openers`: lines of the body, in order, that open a block though no
  // blank line stands above them.
  CandidateLines(const BookLines& lines, const BookBody& body,
                 const std::vector<std::size_t>& openers = {});

  const BookLines& lines() const { return lines_; }
  const BookBody& body() const { return body_; }
  const BookNorms& norms() const { return norms_; }
  const std::vector<Candidate>& all() const { return candidates_; }
  const Candidate& operator[](std::size_t i) const { return candidates_[i]; }
  // The candidate on `line`, or null.
  const Candidate* onLine(std::size_t line) const;
  // The line that `line` prints again, or SIZE_MAX.
  std::size_t printedFirstAt(std::size_t line) const;
  // Lines of text (not headings, not blank) in [first, end).
  std::size_t contentBetween(std::size_t first, std::size_t end) const;
  // The blocks in [first, end) that open after `blanks` blank lines (or
  // more, for the widest gap counted), `blanks` being 2 or more.
  std::size_t blocksAfterGap(std::size_t blanks, std::size_t first,
                             std::size_t end) const;

 private:
  // "I. FEJEZET", "II. FEJEZET": bare numbers followed by one word, the
  // same on several lines, are read as numbers and their heading word.
  void readWordsAfterNumbers(BookEncoding encoding);

  const BookLines& lines_;
  const BookBody& body_;
  BookNorms norms_;
  std::vector<Candidate> candidates_;
  std::vector<std::uint32_t> contentBefore_;  // by line - body.firstLine
  // Each block after two blank lines or more: its first line and the
  // blank lines above it, in order.
  std::vector<std::pair<std::size_t, std::size_t>> wideGaps_;
  // The lines printed again, each with the line it repeats, in order.
  std::vector<std::pair<std::size_t, std::size_t>> printedAgain_;

  void leaveOutPrintedAgain();
};

// The first line of the section each heading line opens, past its title:
// the line after `candidate`'s block.
std::size_t sectionStart(const Candidate& candidate);

// A line of text: not blank, with small letters (or letters of no case),
// not a page number alone nor a listed title with its page.
bool isContentLine(std::string_view text, BookEncoding encoding);

// A line whose letters include no capital-free text: a line of capitals,
// or one left with no letters outside its brackets.
bool hasNoSmallLetters(std::string_view text, BookEncoding encoding);

// Whether a contents list's titles name the line, as it stands or without
// what it holds in brackets ("RECEIPTS (from the old book, slightly").
bool isNamedByList(const std::set<std::string>& listed, std::string_view text,
                   BookEncoding encoding);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_HEADING_CANDIDATES_H_
