// The heading finder: reads a book and finds its headings, then suggests
// the patterns that find them, one GNU ERE per family of headings of one
// shape. This is the room's first header; the stages, in order, and where
// each lives:
//
//   1. body        the text between the book's markers, without its
//                  contents lists and lists of illustrations
//                  (book_lines.h)
//   2. candidates  the lines that open a block of the body; those of a
//                  title page above the contents list only part blocks
//                  (heading_candidates.h); with them the book's norms,
//                  which a score of how far each line stands out is
//                  measured against (book_norms.h, line_score.h)
//   3. shapes      what each says of itself: "CHAPTER IV.", "Erstes
//                  Kapitel", "XII.", "PREFACE" (heading_shape.h, with the
//                  words of vocabulary.h read as words.h reads them)
//   4. families    candidates of one shape grouped: one heading word, one
//                  kind of bare number, the headings by name, lines in
//                  capitals, titles the contents list names, lines opening
//                  with one recurring word, lines after one wide gap
//                  (heading_families.h, which names the file of each
//                  later stage)
//   5. accepted    the families that read as headings: numbers that count
//                  up (or carry on another family's count), lines spread
//                  through the body, each opening a section of text; the
//                  lines below a heading that set its title are no
//                  headings, nor are sentences that open with a number or
//                  a heading word, speakers' names, running titles,
//                  headings over footnotes (kKindRules)
//   6. lists       runs of headings with no text between them (a contents
//                  list without a heading of its own, a series list, a run
//                  of notes) and numbers inside a chapter left out; so are
//                  a title page's lines, lines that close the text above
//                  them, back matter, capitals inside the text, an
//                  e-text maker's notes
//   7. levels      books, parts and acts before chapters
//   8. titles      the title each heading takes from below, decided for
//                  its family as a whole (title_finder.h; what stands
//                  there and is no title, no_title.h)
//   9. patterns    a pattern per family, checked with the real scan over
//                  the whole book, exactly as leafmark runs it
//                  (heading_patterns.h)
//
// The same book always gives the same suggestion.
#ifndef LEAFMARK_HEADINGS_HEADING_FINDER_H_
#define LEAFMARK_HEADINGS_HEADING_FINDER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headings/book_lines.h"
#include "headings/heading_patterns.h"
#include "headings/heading_shape.h"
#include "toc/pattern_syntax.h"
#include "toc/toc_list.h"
#include "util/not_text.h"
#include "util/text.h"

namespace leafmark {

struct SuggestedPattern {
  std::string pattern;
  TocList entries;          // what the scan gives for it
  std::size_t outside = 0;  // of them, entries outside the body
  std::size_t stray = 0;    // in the body, on lines that are no headings
  HeadingKind kind = HeadingKind::kLabelled;
  int level = kChapterLevel;
};

// A heading the finder found: the line, the entry's offset (the line's
// start, or 0 for a first line after a byte-order mark), the pattern
// whose entry it is, and the title it takes from below.
struct FoundHeading {
  std::size_t line = 0;
  std::uint32_t offset = 0;
  std::size_t pattern = 0;
  int level = kChapterLevel;
  std::string title;
  // The bytes of a note's number glued to the end of the line
  // (TitleSetting::noteNumberAtEnd), which its entry leaves out.
  std::size_t noteDigits = 0;
};

struct Suggestion {
  BookBody body;
  std::vector<SuggestedPattern> patterns;
  std::vector<FoundHeading> headings;  // in book order
  std::vector<std::string> warnings;
  // A book whose bytes are no text (UTF-16, a gzip file...): nothing
  // else is looked for.
  NotText notText;

  // The pattern file: one pattern per line, LF line ends.
  std::string patternFile() const;
};

Suggestion suggestPatterns(const BookLines& lines);

// An entry of the TOC auto makes, before its text is cut to an entry's
// size: the heading as the scan gave its entry, the title added after it,
// and the heading's level.
struct TitledEntry {
  std::uint32_t offset = 0;
  std::string heading;
  std::string title;
  int level = kChapterLevel;
};

// The heading text of an entry on the line `line` whose scan gave it the
// entry text `match`: the match, or, when the match filled the entry and
// so was cut, the line from the match on, for the title's cut to fall at
// a word.
std::string_view headingTextOf(const BookLines& lines, std::size_t line,
                               std::string_view match);

// The text of the entry auto gives the heading `heading` for the match
// `match` (headingTextOf): trimmed, without its italics marks and doubled
// blanks, and without the note's number glued to the end of the line.
std::string headingEntryText(const BookLines& lines,
                             const FoundHeading& heading,
                             std::string_view match);

// For each of the suggestion's headings, in order, the entry text its
// pattern gives it; nothing for a heading its pattern gives no entry.
std::vector<std::optional<std::string_view>> headingMatches(
    const Suggestion& suggestion);

// The TOC that auto packs: for each heading found, the entry leafmark
// writes for it with the suggested patterns, its title added (what
// leafmark also writes outside the body, or on lines that are no
// headings, is left out).
std::vector<TitledEntry> bodyTocEntries(const BookLines& lines,
                                        const Suggestion& suggestion);

// The same as a TOC, each text joined to its title and cut
// (titledEntry).
TocList bodyTocWithTitles(const BookLines& lines, const Suggestion& suggestion);

// "1 entry", "2 entries": how the reports count.
std::string countOfEntries(std::size_t count);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_HEADING_FINDER_H_
