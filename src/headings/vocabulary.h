// Every word the heading finder knows, and every threshold it uses, each
// written once. Adding a language or a style of heading is a line in a
// table here (and a case in the style test).
//
// Words are kept folded (words.h): lower case, accents off the Latin
// letters ("Capítulo" is "capitulo", "Fünftes" is "funftes"), other
// scripts in lower case ("глава"). Each table is sorted by its word, so
// that a look-up is a binary search; a test checks the order.
//
// The tables only raise confidence and name levels: the finder also finds
// families of headings whose words no table holds (heading_families.h).
#ifndef LEAFMARK_HEADINGS_VOCABULARY_H_
#define LEAFMARK_HEADINGS_VOCABULARY_H_

#include <cstddef>
#include <string_view>

namespace leafmark {

// What a heading word does in a heading line.
enum class WordUse {
  kLabel,        // opens a numbered heading: CHAPTER IV, Erstes Kapitel
  kName,         // is a heading by itself: PREFACE, EPILOGUE
  kLabelOrName,  // either: APPENDIX, APPENDIX II, SECOND EPILOGUE
};

// Levels, as a reader's contents list would indent them.
constexpr int kDivisionLevel = 1;  // book, part, volume, act
constexpr int kChapterLevel = 2;   // chapter, scene, letter, preface
constexpr int kSubLevel = 3;       // below a chapter

struct HeadingWord {
  std::string_view word;  // folded
  WordUse use;
  int level;
};

struct NumberWord {
  std::string_view word;  // folded
  int value;
  bool ordinal;
};

// Heading words of every language the finder knows.
const HeadingWord* findHeadingWord(std::string_view folded);

// Number words (cardinal and ordinal, every language the finder knows), by
// exact folded word; compounds are read by rule (numberWordValue, words.h).
const NumberWord* findNumberWord(std::string_view folded);

// How a part of a compound number joins the part before it.
enum class NumberJoin {
  kPlain,      // by its value: tens then units, a unit before its hundred
  kAfterUnit,  // added to the unit before it: Finnish "yhdes|toista" (11),
               // "kahdes|kolmatta" (22), the tens it falls in
  kTimesUnit,  // times the unit right before it, else by its value:
               // Finnish "kahdes|kymmenes" (20), French "quatre-vingt"
  kConnector,  // no value: it joins two numbers, "vingt et un", "ein|und|
               // zwanzig"
};

// The words a compound number is made of besides the number words: the
// parts that stand only inside a word (Finnish "toista", Italian "vent"
// in "ventunesimo"), the words that join a number's parts, and the number
// words that join in their own way in a compound ("vingt", "kymmenes").
struct NumberPart {
  std::string_view word;  // folded
  int value;
  bool ordinal;
  NumberJoin join;
  bool ownWord;  // stands as a word of its own (or between hyphens), never
                 // inside one: "and", "et"; the others only inside one
};
const NumberPart* findNumberPart(std::string_view folded);

// The number word and the part that are `prefix`, folded, if any, and
// whether some number word or part opens with it: most words of a book
// open none, and are never split to be looked up.
struct NumberPrefix {
  bool opens = false;
  const NumberWord* word = nullptr;
  const NumberPart* part = nullptr;
};
NumberPrefix lookUpNumberPrefix(std::string_view prefix);

// False when `folded` can be no compound of number words and parts: it
// does not open as one does or end as one does (a word of four bytes at
// least; most words of a book are told at once).
bool mayBeCompoundNumber(std::string_view folded);

// Words that may stand before a heading by name without changing it:
// articles ("THE PROLOGUE", "LE PROLOGUE").
bool isArticle(std::string_view folded);

// Headings of lists that are not part of the body's text: contents,
// illustrations. `folded` is the whole line, folded, without its final
// punctuation ("table des matieres").
enum class ListKind { kNone, kContents, kIllustrations };
ListKind listHeadingKind(std::string_view folded);
// False when no list heading can be `line` (blanks trimmed, not yet
// folded), by its first letter: most lines need no folding to tell.
bool mayBeListHeading(std::string_view line);

// The marker lines around a book's body: "*** START OF THIS PROJECT
// GUTENBERG EBOOK ...", the end of an older book's small print, "*** END
// OF ...", "End of the Project Gutenberg Etext ...", "Ende dieses Projekt
// Gutenberg Etextes ...". `line` as it stands in the book.
bool isStartMarker(std::string_view line);
bool isEndMarker(std::string_view line);

// Lines that close a book ("the end", "fin", "ende"), folded.
bool isClosingLine(std::string_view folded);

// Words that open the line closing an old-style header's book: "End of
// the Project Gutenberg Etext", "Ende dieses Projekt Gutenberg Etextes".
bool isEndWord(std::string_view folded);

// The tables themselves, for the test that checks their order.
struct VocabularyTables {
  const HeadingWord* headingWords;
  std::size_t headingWordCount;
  const NumberWord* numberWords;
  std::size_t numberWordCount;
  const NumberPart* numberParts;
  std::size_t numberPartCount;
  const std::string_view* articles;
  std::size_t articleCount;
  const std::string_view* contentsHeadings;
  std::size_t contentsHeadingCount;
  const std::string_view* illustrationHeadings;
  std::size_t illustrationHeadingCount;
  const std::string_view* closingLines;
  std::size_t closingLineCount;
  const std::string_view* endWords;
  std::size_t endWordCount;
};
VocabularyTables vocabularyTables();

// The finder's thresholds, each defined once.
struct Thresholds {
  // A heading line holds at most this many bytes, unless its family has a
  // known heading word (which may open a long line).
  std::size_t maxHeadingLength = 72;
  std::size_t maxLabelledLength = 200;
  // A heading and its title lines form a block of at most this many lines.
  std::size_t maxHeadingBlock = 3;
  // A title is looked for this many lines below its heading at most; it
  // is at most this long and runs over at most maxHeadingBlock lines.
  std::size_t titleSearchLines = 8;
  std::size_t maxTitleLineLength = 80;
  std::size_t maxTitleLength = 240;
  // A summary set apart below its heading by a wider gap than the book's
  // paragraphs runs over at most this many lines and bytes.
  std::size_t maxSummaryLines = 6;
  std::size_t maxSummaryLength = 480;
  // Families: a heading word and a number need this many lines (one when
  // the line holds nothing else); other shapes need more.
  std::size_t minLabelledFamily = 2;
  std::size_t minNumberedFamily = 3;
  std::size_t minCapitalsFamily = 3;
  std::size_t minRecurringFamily = 4;
  // Of a family's numbers, this share must follow on from the one before
  // (or start again at one).
  double minInSequence = 0.6;
  // A family of lines found by their shape alone must spread over this
  // share of the body.
  double minSpread = 0.3;
  // A recurring first word: at least this share of the lines after a
  // blank line that open with it are short heading lines, and this share
  // of its second words are different.
  double minRecurringShare = 0.75;
  double minDistinctShare = 0.75;
  // A section holds at least this many lines of text before the next
  // heading; a run of this many headings with less is a list.
  std::size_t minSectionLines = 2;
  std::size_t minListRun = 3;
  // Capitals: at least this many letters, of which none small.
  std::size_t minCapitalLetters = 3;
  // A text that recurs this often is a refrain or a speaker, no title.
  std::size_t maxRepeats = 2;
  // Contents lists: found within this many lines of the body's start (or
  // end), at most this long.
  std::size_t contentsSearchLines = 1500;
  // What stands before a contents list that opens within this many lines
  // of the body is its title page.
  std::size_t maxTitlePageLines = 300;
  std::size_t maxContentsLines = 900;
  // A paragraph: at least this many lines, one of them at least this long.
  std::size_t proseRun = 3;
  std::size_t proseWidth = 50;
  // "THE END" closes the body when it stands in its last tenth.
  std::size_t closingFraction = 10;
  // A pattern line holds at most this many bytes; lists of titles are
  // split below it.
  std::size_t maxListPattern = 900;
  // A book with fewer blank lines than one in this many is set without
  // them; every short line is then a candidate.
  std::size_t blankPoorRatio = 50;
  // A line of a recurring family holds at most this many words and bytes.
  std::size_t maxRecurringTokens = 5;
  std::size_t maxRecurringLength = 40;
  // A division heading stands at most this many lines above the number
  // that starts again below it, blank lines not counted.
  std::size_t divisionReach = 8;
  // A family of which less than one line in this many is left once its
  // lists are out is no family.
  std::size_t listFamilyShare = 3;
  // "NOTE A.": a heading word with at most this many bytes after it is a
  // note's label.
  std::size_t maxNoteMark = 3;
  // An entry: cut at a word boundary when that keeps this share of it.
  double minWordCutShare = 2.0 / 3.0;
};

inline constexpr Thresholds kThresholds{};

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_VOCABULARY_H_
