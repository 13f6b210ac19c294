// The levels of a TOC: the three forms an entry list takes, and the levels
// the heading finder reads from the way a book nests its headings, on
// small books written for these tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "headings/toc_levels.h"
#include "test_support.h"
#include "toc/toc_text.h"

namespace leafmark {
namespace {

// A row of the tables in these tests. It has no offset, because entriesOf makes one up, so a list
// reads as heading, title and level in book order.
struct Entry {
  std::string heading;
  std::string title;
  int level;
};

std::vector<TitledEntry> entriesOf(const std::vector<Entry>& list) {
  std::vector<TitledEntry> entries;
  std::uint32_t offset = 0;
  for (const Entry& e : list) {
    TitledEntry entry;
    // The sum is taken before it is stored, so the entries get offsets 10, 20, 30 and so on:
    // distinct and rising in list order.
    entry.offset = offset += 10;
    entry.heading = e.heading;
    entry.title = e.title;
    entry.level = e.level;
    entries.push_back(entry);
  }
  return entries;
}

// The three books differ in how one letter is stored, since the path form picks its separator by
// the book's encoding. The bytes C3 A0 are valid UTF-8 and bring the middle dot; a lone E0 before
// a space is not, and leaves the path with the slash that plain ASCII gets.
const char kAsciiBook[] = "A book of plain ASCII.\n";
const char kUtf8Book[] = "Un livre \xC3\xA0 lire.\n";
const char kEightBitBook[] = "Un livre \xE0 lire.\n";

TEST(LevelsTest, EachFormOfAListOfDivisionsAndChapters) {
  const std::vector<Entry> books = {
      {"BOOK I. OF THE MIND", "", 1}, {"CHAPTER I", "", 2},
      {"CHAPTER II", "", 2},          {"BOOK II", "THE PASSIONS", 1},
      {"CHAPTER I", "", 2},           {"CHAPTER II", "ON PRIDE", 2}};
  const struct {
    const char* name;
    const char* book;
    LevelForm form;
    std::vector<std::string> texts;
  } cases[] = {
      {"flat",
       kAsciiBook,
       LevelForm::kFlat,
       {"BOOK I. OF THE MIND", "CHAPTER I", "CHAPTER II",
        "BOOK II. THE PASSIONS", "CHAPTER I", "CHAPTER II. ON PRIDE"}},
      {"indent",
       kAsciiBook,
       LevelForm::kIndent,
       {"BOOK I. OF THE MIND", "  CHAPTER I", "  CHAPTER II",
        "BOOK II. THE PASSIONS", "  CHAPTER I", "  CHAPTER II. ON PRIDE"}},
      // Only the texts that repeat take their division, by its label and
      // number alone.
      {"path, ASCII",
       kAsciiBook,
       LevelForm::kPath,
       {"BOOK I. OF THE MIND", "BOOK I / CHAPTER I", "CHAPTER II",
        "BOOK II. THE PASSIONS", "BOOK II / CHAPTER I",
        "CHAPTER II. ON PRIDE"}},
      {"path, UTF-8",
       kUtf8Book,
       LevelForm::kPath,
       {"BOOK I. OF THE MIND", "BOOK I \xC2\xB7 CHAPTER I", "CHAPTER II",
        "BOOK II. THE PASSIONS", "BOOK II \xC2\xB7 CHAPTER I",
        "CHAPTER II. ON PRIDE"}},
      {"path, 8-bit",
       kEightBitBook,
       LevelForm::kPath,
       {"BOOK I. OF THE MIND", "BOOK I / CHAPTER I", "CHAPTER II",
        "BOOK II. THE PASSIONS", "BOOK II / CHAPTER I",
        "CHAPTER II. ON PRIDE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BookLines lines(c.book);
    // The entries are the same in all five cases, so a difference between the path separators can
    // come only from the lines of the book.
    EXPECT_EQ(textsInForm(entriesOf(books), c.form, lines), c.texts);
  }
}

TEST(LevelsTest, APathGoesUpAsFarAsItTellsRepeatedTextsApart) {
  const BookLines lines(kAsciiBook);
  const std::vector<Entry> treatise = {{"BOOK I. OF THE MIND", "", 1},
                                       {"PART I", "", 2},
                                       {"SECT. I", "", 3},
                                       {"PART II", "", 2},
                                       {"SECT. I", "", 3},
                                       {"BOOK II", "", 1},
                                       {"PART I", "", 2},
                                       {"SECT. I", "", 3}};
  EXPECT_EQ(textsInForm(entriesOf(treatise), LevelForm::kPath, lines),
            (std::vector<std::string>{
                "BOOK I. OF THE MIND", "BOOK I / PART I",
                "BOOK I / PART I / SECT. I", "PART II", "PART II / SECT. I",
                "BOOK II", "BOOK II / PART I", "BOOK II / PART I / SECT. I"}));
  // A text printed twice in one division stays twice; one before any
  // division has none to take.
  const std::vector<Entry> notes = {{"NOTE", "", 2},    {"BOOK I", "", 1},
                                    {"NOTE", "", 2},    {"NOTE", "", 2},
                                    {"BOOK II", "", 1}, {"NOTE", "", 2}};
  EXPECT_EQ(
      textsInForm(entriesOf(notes), LevelForm::kPath, lines),
      (std::vector<std::string>{"NOTE", "BOOK I", "BOOK I / NOTE",
                                "BOOK I / NOTE", "BOOK II", "BOOK II / NOTE"}));
}

TEST(LevelsTest, AnIndentOrAPathCostsATitleItsEndAtAWord) {
  const BookLines lines(kAsciiBook);
  const std::string title =
      "HOW THE MEN OF THE NORTH SHORE CAME DOWN TO THE SEA AT LAST";
  // The title is 59 characters long and "CHAPTER I. " adds 11, so the full text of 70 is too long
  // in any form. The same heading and title stand under both books, which makes the path form add
  // the division.
  const std::vector<Entry> list = {
      {"BOOK I", "", 1},   {"CHAPTER I", title, 2},
      {"PART ONE", "", 2}, {"SECTION I", title, 3},
      {"BOOK II", "", 1},  {"CHAPTER I", title, 2}};
  const std::vector<std::string> flat =
      textsInForm(entriesOf(list), LevelForm::kFlat, lines);
  // The text ends at a whole word: up to SEA it is 62 characters, and the next word, AT, would
  // make it 65.
  EXPECT_EQ(flat[1],
            "CHAPTER I. HOW THE MEN OF THE NORTH SHORE CAME DOWN TO THE SEA");
  const std::vector<std::string> indent =
      textsInForm(entriesOf(list), LevelForm::kIndent, lines);
  // The two spaces of the indent count towards the length. Up to THE the text is 60 characters;
  // SEA would bring it to 64, so the word that fits in the flat form is lost here.
  EXPECT_EQ(indent[1],
            "  CHAPTER I. HOW THE MEN OF THE NORTH SHORE CAME DOWN TO THE");
  // Level 3 is indented by four spaces, which gives 62 characters up to THE.
  EXPECT_EQ(indent[3],
            "    SECTION I. HOW THE MEN OF THE NORTH SHORE CAME DOWN TO THE");
  const std::vector<std::string> path =
      textsInForm(entriesOf(list), LevelForm::kPath, lines);
  // "BOOK I / " takes 9 characters, and the text up to TO is then exactly 63. Together with the 64
  // refused for the indented chapter, this puts the limit at 63.
  EXPECT_EQ(path[1],
            "BOOK I / CHAPTER I. HOW THE MEN OF THE NORTH SHORE CAME DOWN TO");
  // "BOOK II / " is one character longer than the path above, so TO would make 64 and the text
  // ends at DOWN with 61.
  EXPECT_EQ(path[5],
            "BOOK II / CHAPTER I. HOW THE MEN OF THE NORTH SHORE CAME DOWN");
  // This covers the entries not compared in full above. The size is counted in bytes, which for
  // these ASCII texts equals the characters.
  for (const auto* texts : {&flat, &indent, &path}) {
    for (const std::string& text : *texts) {
      EXPECT_LE(text.size(), kMaxEntryText) << text;
    }
  }
}

TEST(LevelsTest, FormsAndDigits) {
  const struct {
    const char* name;
    bool known;
    LevelForm form;
  } cases[] = {
      {"flat", true, LevelForm::kFlat}, {"indent", true, LevelForm::kIndent},
      {"path", true, LevelForm::kPath}, {"Path", false, LevelForm::kFlat},
      {"", false, LevelForm::kFlat},    {"tree", false, LevelForm::kFlat}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The form starts as kFlat and the rows with unknown names expect kFlat, so a refused name
    // must not leave another form behind.
    LevelForm form = LevelForm::kFlat;
    EXPECT_EQ(parseLevelForm(c.name, &form), c.known);
    EXPECT_EQ(form, c.form);
    // The way back from form to name is tried for known names only: the unknown rows also hold
    // kFlat, whose name is not theirs.
    if (c.known) {
      EXPECT_STREQ(levelFormName(form), c.name);
    }
  }
  EXPECT_EQ(levelDigits(entriesOf(
                {{"BOOK I", "", 1}, {"CHAPTER I", "", 2}, {"I", "", 3}})),
            "123");
  // The short form is what a path puts before its separator. Here it ends at the double dash, in
  // the next case at the stop after the number, and in the last, with neither to cut at, just the
  // outer spaces go.
  EXPECT_EQ(shortFormOf("Livre premier--La guerre entre quatre murs",
                        BookEncoding::kUtf8),
            "Livre premier");
  EXPECT_EQ(shortFormOf("BOOK III. OF MORALS", BookEncoding::kUtf8),
            "BOOK III");
  EXPECT_EQ(shortFormOf("  THE SECOND PART ", BookEncoding::kUtf8),
            "THE SECOND PART");
}

// The levels the finder gives the headings of a book, in book order.
std::string foundLevels(const std::string& book) {
  const BookLines lines(book);
  // The levels are read from the text alone: the patterns are suggested from these lines and then
  // applied to the same lines, so a wrong digit can come from either step.
  const Suggestion suggestion = suggestPatterns(lines);
  return levelDigits(bodyTocEntries(lines, suggestion));
}

const char kProse[] =
    "The wind kept on over the grey water and the men at the oars said "
    "nothing\n"
    "at all, for there was nothing to say and the shore was still far "
    "away.\n\n";

// The body goes between the start and end markers. The start marker leaves one blank line above
// the first heading, which adds to any blank lines the body opens with.
std::string book(const std::string& body) {
  return "*** START OF THIS PROJECT GUTENBERG EBOOK A TEST ***\n\n" + body +
         "*** END OF THIS PROJECT GUTENBERG EBOOK A TEST ***\n\n";
}

TEST(HeadingLevelsTest, ACountThatStartsAgainInEachChapterLiesBelowIt) {
  const char* const numbers[] = {"I", "II", "III"};
  // Numbered verses under chapters of a word no list knows.
  std::string verses;
  for (const char* chapter : {"Anda", "Bedo", "Cirra", "Dulo", "Efra"}) {
    // Each chapter is followed by I, II and III, so the count starts again five times. That gives
    // the digits 2333 five times over, 20 in all.
    verses += std::string("Kapoti ") + chapter + "\n\n\n" + kProse;
    for (const char* number : numbers) {
      verses += std::string(number) + "\n\n" + kProse + kProse;
    }
  }
  // Parts under sections, though a PART is elsewhere a division.
  std::string sections;
  // The number of parts in each section. Sections without parts are mixed in, and the five
  // sections and seven parts give 2, 233, 2333, 2 and 233. No count may pass 3, the size of
  // `numbers`.
  const int parts[] = {0, 2, 3, 0, 2};
  for (int s = 0; s < 5; ++s) {
    sections += "SECTION " + std::to_string(s + 1) + ".\n\n" + kProse + kProse;
    for (int p = 0; p < parts[s]; ++p) {
      sections += std::string("PART ") + numbers[p] + ".\n\n" + kProse + kProse;
    }
  }
  // Books with nothing below them are the book's chapters.
  std::string books = std::string("PREFACE\n\n") + kProse + kProse;
  for (const char* number : numbers) {
    books += std::string("BOOK ") + number + "\n\n" + kProse + kProse + kProse;
  }
  // Chapters under books keep their levels; so does a count that goes on.
  std::string novel;
  for (const char* number : {"I", "II"}) {
    // The chapter numbers begin at 1 again in the second book, yet the expected levels are 1222
    // twice: BOOK is already the level above, so the chapters are not pushed down to 3.
    novel += std::string("BOOK ") + number + "\n\n";
    for (int c = 1; c <= 3; ++c) {
      novel += "CHAPTER " + std::to_string(c) + ".\n\n" + kProse + kProse;
    }
  }
  const struct {
    const char* name;
    std::string book;
    std::string levels;
  } cases[] = {
      {"verses", book(verses), "23332333233323332333"},
      {"sections", book(sections), "223323332233"},
      {"books alone", book(books), "2222"},
      {"a novel in books", book(novel), "12221222"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(foundLevels(c.book), c.levels);
    // With CR LF line ends the levels must be the same, so a line holding just a CR has to count
    // as blank.
    EXPECT_EQ(foundLevels(testing::crlf(c.book)), c.levels);
  }
}

}  // namespace
// Titles in capitals set apart further above and below than the others
// head those that follow them; a heading by name keeps its level however
// far it stands, and one line set apart further heads nothing.
TEST(HeadingLevelsTest, TitlesSetApartFurtherHeadTheOthers) {
  const auto part = [](const std::string& title,
                       const std::vector<std::string>& sections) {
    // The prose before a title already ends in one blank line, so a part title has four blank
    // lines above and two below, against two above and one below for a section.
    std::string text = "\n\n\n" + title + "\n\n\n" + kProse;
    for (const std::string& section : sections) {
      text += "\n" + section + "\n\n" + kProse + kProse;
    }
    return text;
  };
  // PREFACE is set apart like the part titles but is known by name and keeps level 2. The digits
  // are then 2, 1222 and 12222 less its last: one preface, a part with three sections and a part
  // with four.
  const std::string garden =
      "\n\n\n\nPREFACE\n\n\n" + std::string(kProse) + kProse +
      part("THE ORCHARD", {"PLANTING", "PRUNING", "OLD TREES"}) +
      part("THE WEIR", {"PLANTING", "PRUNING", "THE SLUICE", "EELS"});
  std::string oneApart = "\n\n\n\nPREFACE\n\n\n" + std::string(kProse);
  for (const char* title : {"THE MILL", "THE LANE", "THE FERRY", "THE INN",
                            "THE CHAPEL", "THE QUAY"}) {
    oneApart += std::string("\n") + title + "\n\n" + kProse + kProse;
    // The two extra line ends fall after the prose of THE FERRY, so it is THE INN that has four
    // blank lines above it instead of two. The space below it is unchanged, and all seven headings
    // stay at level 2.
    if (std::string(title) == "THE FERRY") oneApart += "\n\n";
  }
  const struct {
    const char* name;
    std::string book;
    std::string levels;
  } cases[] = {
      {"parts over sections", book(garden),
       "212221222"
       "2"},
      {"one line set apart further", book(oneApart), "2222222"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(foundLevels(c.book), c.levels);
    EXPECT_EQ(foundLevels(testing::crlf(c.book)), c.levels);
  }
}

}  // namespace leafmark
