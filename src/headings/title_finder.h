// The title finder: gives a heading that holds only a heading word and a
// number ("CHAPTER I", "IV.") the title the book sets after it, in the
// first block below it, past blank lines and notes ("[Illustration]"): a
// block of one to three lines ended by a blank line. A block of capitals,
// or an italic one ("_Of the reason why ..._"), reads as a title on its
// own; a line in mixed case ("The Sea-chest") only where the heading's
// family agrees, half of its headings at least having such a line below.
// A block that is itself a heading, a paragraph, a speaker's line or a
// numbered item ("3.  Store. See above") is no title.
//
// The book's own layout says more: a block of up to six lines set apart
// from the text by a wider gap than the book leaves between its
// paragraphs (and from no part's line in capitals) is the chapter's
// summary, its title however it ends; a short line on the very next line,
// with the first paragraph straight after it, is the title of a book that
// sets no blank line there. What the family
// sets so is a title even where the block alone is none: the first line
// of a heading's block that goes on with more short lines, when the
// family's titles stand alone on the next line and close as it does; a
// summary with the wider gap above it, when the family's summaries have
// the gaps the other way round.
//
// Epigraphs, stage directions and the persons on stage are no title
// (no_title.h).
//
// Entries keep their offsets; a text longer than an entry holds is cut at
// its last word boundary (a space, or a dash between words) when that
// keeps two thirds of it, else at the last whole character (UTF-8
// characters in a UTF-8 book, bytes in an 8-bit one), and a comma,
// semicolon, colon or dash the cut leaves last goes too. A CJK text that would
// be cut, and fits whole with a space for each full-width comma, colon or
// ideographic space between its words, is written so.
#ifndef LEAFMARK_HEADINGS_TITLE_FINDER_H_
#define LEAFMARK_HEADINGS_TITLE_FINDER_H_

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "headings/book_lines.h"
#include "toc/toc_list.h"

namespace leafmark {

// How a block below a heading reads as its title.
enum class TitleStrength {
  kNone,    // no title
  kWeak,    // a short line in mixed case: a title where its family agrees
  kStrong,  // capitals, or italics
};

// Where the block below a heading stands: on the heading's very next line
// with the text straight after it, or past blank lines (so many above it,
// so many below it).
struct TitlePlace {
  bool nextLine = false;
  std::size_t above = 0;
  std::size_t below = 0;
};

struct TitleBelow {
  TitleStrength strength = TitleStrength::kNone;
  std::string text;  // the block's lines joined by spaces, italics marks off
  TitlePlace place;
  // What is a title only where the heading's family sets its titles so,
  // the block giving none on its own: the first line of a block that goes
  // on below the heading with more short lines, or a summary set apart
  // with the gaps the other way round (wider above it than below).
  std::string byFamily;
};

// Whether the line `line` is a heading (and so no title).
using IsHeadingLine = std::function<bool(std::size_t line)>;

// The blank lines that most often stand between two blocks of the lines
// [first, end): the book's paragraph gap. 0 for a book that sets so few
// blank lines that its paragraphs have none between them.
std::size_t paragraphGap(const BookLines& lines, std::size_t first,
                         std::size_t end);

// What the titles below a book's headings are read against: its lines,
// which of them are headings, and the book's layout, measured on first
// use over the lines [first, end).
class TitleSetting {
 public:
  TitleSetting(const BookLines& lines, std::size_t first, std::size_t end,
               IsHeadingLine isHeading)
      : lines_(lines),
        first_(first),
        end_(end),
        isHeading_(std::move(isHeading)) {}

  const BookLines& lines() const { return lines_; }
  bool isHeading(std::size_t line) const { return isHeading_(line); }
  // The end of the block of non-blank lines from `first`; the blank lines
  // from `line` on, counted up to the title search's reach.
  std::size_t blockEnd(std::size_t first) const;
  std::size_t blanksFrom(std::size_t line) const;
  std::size_t paragraphGap() const;
  // Whether the book is a play, its speeches headed by its speakers'
  // names; whether `folded` is one of them.
  bool isPlay() const;
  bool isSpeaker(std::string_view folded) const;
  // The bytes at the end of `text` (a heading or title on the line `line`
  // or above it) that are a note's number glued to its last word: digits
  // right after a word of letters that is no heading word, where a line
  // below opens with that number as a note does ("manet892" over "892.
  // Tempus fugit ..."). 0 when none.
  std::size_t noteNumberAtEnd(std::string_view text, std::size_t line) const;

 private:
  const BookLines& lines_;
  std::size_t first_;
  std::size_t end_;
  IsHeadingLine isHeading_;
  mutable std::optional<std::size_t> paragraphGap_;
  mutable std::optional<std::set<std::string, std::less<>>> speakers_;
  // For each number that opens a line as a note's does, the last such
  // line.
  mutable std::optional<std::map<unsigned, std::size_t>> noteLines_;
};

// The title that the block below the heading at `heading` would give it.
TitleBelow titleBelow(const TitleSetting& setting, std::size_t heading);

// Whether every long word of `text` opens with a capital, as a title's
// do: "The Two Oaths", "Of the Reason Why".
bool isCapitalised(std::string_view text, BookEncoding encoding);

// Whether the heading text `text` holds only a heading word and a number,
// or a number: whether it wants a title from below.
bool needsTitle(std::string_view text, BookEncoding encoding);

// `heading` with `title` after it ("CHAPTER I. THE TWO OATHS"), leading
// blanks (and a byte-order mark) and the notes glued to the heading
// (withoutGluedNotes) dropped, not cut. The heading's trailing blanks go
// where a title is joined or a note dropped; else the heading keeps them,
// as a TOC's entry that nothing else changes.
std::string joinTitle(std::string_view heading, std::string_view title);

// The same cut to an entry's size as above.
std::string titledEntry(std::string_view heading, std::string_view title,
                        BookEncoding encoding);

// `text` without the notes glued to its words, which are no part of a
// heading or its title: "CHAPTER I.[8]" is "CHAPTER I.", "ON
// SYMMETRY.[19]" is "ON SYMMETRY.", "CHAPTER XVIII(*) -- OF FAITH" is
// "CHAPTER XVIII -- OF FAITH", and "Chapter One[31 - In this edition
// ...]" is "Chapter One" (a note cut short runs to the end).
std::string withoutGluedNotes(std::string_view text);

// `text` without its italics marks, each run of blanks one space: "The
// miller is out.  We wait" reads "The miller is out. We wait", "_Monday,
// May 4._" reads "Monday, May 4.".
std::string withoutItalicMarks(std::string_view text);

// `text` cut to at most `limit` bytes as above.
std::string cutAtWordBoundary(std::string_view text, std::size_t limit,
                              BookEncoding encoding);

// The title an entry of the text `text` at `offset` takes from below, on
// its own (for `titles`, entry by entry: strong titles and capitalised
// lines), or empty.
std::string titleBelowEntry(const TitleSetting& setting, std::uint32_t offset,
                            std::string_view text);

// The entries of `toc`, titles added where the book gives one (for
// `titles`, entry by entry: strong titles and capitalised lines), leading
// blanks dropped; an entry that gets no title keeps the rest of its text
// as it is, trailing blanks included.
TocList addTitles(const BookLines& lines, const TocList& toc);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_TITLE_FINDER_H_
