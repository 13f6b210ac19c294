// What every match of a pattern must be, read off its syntax tree (see
// pattern_syntax.h), for the scan to skip lines that cannot give an entry
// and to trust a search confined to one line where the whole book cannot
// change its answer. The facts only ever narrow down where matches can
// be; the library alone finds them. A pattern the reading cannot follow
// has no facts, and the scan takes its general path.
#ifndef LEAFMARK_TOC_MATCH_FACTS_H_
#define LEAFMARK_TOC_MATCH_FACTS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toc/pattern_syntax.h"

namespace leafmark {

struct MatchFacts {
  // Every match is empty: the pattern can give no entry.
  bool onlyEmpty = false;
  // A match may hold a CR or an LF (and so run past a line end).
  bool mayHoldLineEnd = true;
  // The pattern holds "$" or "\'", whose answer at a line's end depends
  // on the bytes beyond it.
  bool testsTextEnd = true;
  // The pattern holds "\'", which holds at the end of a line only when the
  // book ends there.
  bool testsBookEnd = true;
  // Every match passes a "$", and none a "\'": with mayHoldLineEnd false,
  // a match ends right before an LF or at the end of the book.
  bool endsBeforeLineFeed = false;
  // The bytes a non-empty match can end with.
  ByteSet lastBytes;
  // The bytes a match can hold at all.
  ByteSet heldBytes;
  // The pattern is, at its top, a run without upper bound of bytes that
  // include CR, then "$", after parts that test no text end: a match that
  // ends at a CR with the text cut there goes on over the CR when an LF or
  // the end of the book follows it.
  bool finalRunTakesCarriageReturn = false;
  // Strings one of which every match starts with (they may hold line
  // ends); a single empty one when nothing is known.
  std::vector<std::string> starts;
  // A string every match contains, without CR or LF; empty when none is
  // known.
  std::string literal;
  // Bytes one of which every match contains; none when `hasRequiredBytes`
  // is false.
  ByteSet requiredBytes;
  bool hasRequiredBytes = false;
};

// What every match of a pattern holds, as far as its reading can tell:
// each of some strings, and one byte of each of some sets. Unlike the
// facts above, these are known for any pattern that parses: a part the
// reading cannot follow (a back-reference, a range beyond ASCII) adds
// none. A string holds at least two bytes, never a CR or an LF; a set may
// hold them. Each is one no other of them already tells; there are at
// most eight of each, the rarest in a book.
struct MatchRequirements {
  std::vector<std::string> strings;
  std::vector<ByteSet> byteSets;
};

MatchRequirements readMatchRequirements(const SyntaxNode& tree);

// The facts of the pattern read as `tree`, or nothing when the reading is
// not exact (a back-reference, a range beyond ASCII).
std::optional<MatchFacts> readMatchFacts(const SyntaxNode& tree);

// How often a byte, or any byte of a set, or a string, turns up in a
// plain-text book, roughly: what the scan weighs its ways of skipping by.
double byteRate(unsigned char byte);
double bytesRate(const ByteSet& bytes);
double literalRate(std::string_view literal);

}  // namespace leafmark

#endif  // LEAFMARK_TOC_MATCH_FACTS_H_
