// What a heading line says of itself, read from its words alone:
// "CHAPTER IV. The Chase" is the heading word CHAPTER, the roman number
// IV, a dot and a title on the same line; "Erstes Kapitel" a number word
// before its heading word; "Inferno • Canto I" a heading word and number
// after a prefix; "12." a bare number; "THE PROLOGUE" a heading by name.
// The heading finder groups lines of one shape into a family; the title
// finder reads the shape to see which headings still lack a title.
//
// HeadingKind is the finder's one list of the kinds of heading; the kinds
// after kNamed are not read from a line alone but from the lines around
// it (heading_families.h).
#ifndef LEAFMARK_HEADINGS_HEADING_SHAPE_H_
#define LEAFMARK_HEADINGS_HEADING_SHAPE_H_

#include <optional>
#include <string>
#include <string_view>

#include "headings/vocabulary.h"
#include "headings/words.h"

namespace leafmark {

enum class HeadingKind {
  kLabelled,    // a word and a number: "CHAPTER IV", "Erstes Kapitel"
  kBareNumber,  // a number alone or before a title: "IV.", "12. The Inn"
  kNamed,       // a heading word alone: "PREFACE", "THE PROLOGUE"
  kCapitals,    // a line in capitals: "THE GOLDEN BIRD"
  kListed,      // a line the contents list names
  kRecurring,   // lines opening with one word the vocabulary lacks,
                // the next word varying: "Am 4. Mai", "Глава первая"
  kDivision,    // a line before each new start of a numbered family
  kSetApart,    // lines the layout sets apart: a wider gap than the
                // paragraphs', one gap for all of them
};
constexpr int kHeadingKinds = 8;

struct HeadingShape {
  HeadingKind kind = HeadingKind::kLabelled;
  std::string label;                   // the heading word, folded; or the name
  std::string_view labelText;          // the heading word as written
  const HeadingWord* known = nullptr;  // its entry in the vocabulary
  bool numberFirst = false;            // "Erstes Kapitel", "FIRST ACT"
  ReadNumber number;
  std::string_view numberText;   // as written: "IV", "the First", "Erstes"
  std::string_view prefix;       // before the heading word: "Inferno • "
  std::string_view ordinalMark;  // before the number and the heading word
                                 // it counts: "第" in "第十二回"
  // The marks that set a bare number off, as written with their spaces:
  // "- " and " -" in "- IV - The Pier", "[" and "]", "§ " and "".
  std::string_view markBefore;
  std::string_view markAfter;
  std::string_view head;    // from the line's start to the number's
                            // (or the name's) end
  std::string punctuation;  // right after it: ".", ":", ""
  std::string_view rest;    // what follows, trimmed
  bool hasTitle = false;    // the rest is a title
  // The words a family's pattern names: the name of a named heading
  // (as written, with its article), a spelled-out number.
  std::string_view nameText;
  // A heading word and words that no table reads as a number, alone on
  // the line: "Rozdział jedenasty", "Letzter Auftritt". Such a line is no
  // heading by itself; it is one of a family of its heading word whose
  // lines it is set as (number.value is 0, number.tokens its words).
  bool loose = false;
};

// The shape of the heading line `line` (leading blanks allowed), or
// nothing when it does not read as a heading of the first three kinds.
// When it does not and `loose` is given, a line of a heading word and
// words no table reads as a number sets *loose to its loose shape.
std::optional<HeadingShape> readHeadingShape(
    std::string_view line, BookEncoding encoding,
    std::optional<HeadingShape>* loose = nullptr);

// Whether `text` is a note or mark, not a title: "[8]", "(*)",
// "[Illustration]".
bool isNoteMark(std::string_view text);

// The part of a heading line before a title set off by a colon or a dash
// ("ELSŐ FEJEZET: A vár", "Toinen runo - Kalevala"), or the whole line.
std::string_view headBeforeTitle(std::string_view line);

// "I. FEJEZET", "1. nodaļa": a bare number whose title is one word, read
// again as the number and its heading word after it; nothing for any
// other shape. A line is read so where the same word follows the numbers
// of several lines (CandidateLines): it is their heading word, no title.
std::optional<HeadingShape> wordAfterNumber(const HeadingShape& bare,
                                            BookEncoding encoding);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_HEADING_SHAPE_H_
