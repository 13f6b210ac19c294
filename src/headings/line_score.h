// How far a candidate line stands out from the book's text, measured
// against the book's own norms (book_norms.h): what a reader's eye sees
// before it reads a word. Wider gaps above and below than the paragraphs
// have, a rule under it, an indent or a centring the text lacks, a short
// line alone, capitals or title case, italics, a number or a heading word
// each add to the score; a line that runs on as a sentence does, a full
// line of text, a long block, a small first letter, and a line that closes
// the text above it (a letter's signature) take from it. Words and numbers
// add to the score as the layout does; none decides alone.
//
// The score is a pure function of the line and the norms: the same line
// always scores the same, and each part says what made it, for `suggest
// --why`.
#ifndef LEAFMARK_HEADINGS_LINE_SCORE_H_
#define LEAFMARK_HEADINGS_LINE_SCORE_H_

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "headings/book_norms.h"
#include "headings/heading_candidates.h"

namespace leafmark {

// What sets a line apart from the text, or makes it read as text.
enum class Mark {
  kGapAbove,     // wider gap above than the paragraphs'
  kGapBelow,     // wider gap below
  kUnderlined,   // a rule of "=" or "-" below it
  kClosesText,   // at the paragraphs' gap below text, a wider gap below
  kAlone,        // a block of one line
  kLongBlock,    // a block longer than a heading and its title
  kShort,        // at most half a full line of text
  kFullLine,     // as wide as the lines of text
  kCentred,      // centred where the text is not
  kIndented,     // indented further than the text
  kCapitals,     // in capitals
  kTitleCase,    // its words capitalised
  kSmallStart,   // its first letter small
  kItalics,      // in italics ("_..._")
  kNumbered,     // a number or a numeral
  kHeadingWord,  // a word headings are made of
  kRunsOn,       // ends with a comma, a semicolon, a dash or a colon
};

struct ScorePart {
  Mark mark;
  int points;
  std::size_t measured = 0;  // the line's gap or indent, where it has one
};

struct LineScore {
  static constexpr std::size_t kMostParts = 16;
  int total = 0;
  std::array<ScorePart, kMostParts> parts{};
  std::size_t count = 0;

  void add(Mark mark, int points, std::size_t measured = 0) {
    total += points;
    if (count < kMostParts) parts[count++] = {mark, points, measured};
  }
  bool has(Mark mark) const;
  // What the layout alone gives: the total less what the words add (a
  // number, a heading word).
  int layoutPoints() const;
};

// The least score of a line that stands out from the text.
constexpr int kStandsOut = 4;
// What capitals add to a line's score.
constexpr int kCapitalsPoints = 2;

// The score of `candidate` in its book.
LineScore scoreLine(const CandidateLines& candidates,
                    const Candidate& candidate);

// The score the layout alone gives the candidate (LineScore::layoutPoints).
int layoutScore(const CandidateLines& candidates, const Candidate& candidate);

// The score most of `members` (candidate indexes) reach by their layout
// alone: half of them reach more, half less. 0 for none.
int usualLayoutScore(const CandidateLines& candidates,
                     const std::vector<std::size_t>& members);

// How a line is set in from the margin the text keeps: not at all,
// indented further than the text by `columns`, or centred in its width.
enum class Placing { kAtMargin, kIndented, kCentred };
struct SetIn {
  Placing placing = Placing::kAtMargin;
  std::size_t columns = 0;  // from the text's margin
};
SetIn setInOf(const CandidateLines& candidates, const Candidate& candidate);

// Whether the candidate ends the text above it rather than opening text
// below: it stands at the paragraphs' gap after a line of text, and a
// wider gap follows it ("Your affectionate mother," / "C. DE COURCY.").
bool closesText(const CandidateLines& candidates, const Candidate& candidate);

// One part as `suggest --why` says it: "5 blank lines above, where the
// paragraphs have 1".
std::string describePart(const ScorePart& part, const BookNorms& norms);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_LINE_SCORE_H_
