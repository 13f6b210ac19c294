// The checks of a TOC against its book, one small book of invented text
// for each doubt, and the reason each gives word for word.
#include "headings/toc_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headings/book_lines.h"
#include "test_support.h"

namespace leafmark {
namespace {

// A paragraph of `lines` long lines of prose: never a heading.
std::string prose(int lines) {
  return testing::paragraphOf(
      "the brask wended over the tollen fenn while the gleeps hummed low "
      "and far\n",
      lines);
}

// A heading block (its lines, then a blank line) and `paragraphs` of prose.
std::string chapter(const std::string& heading, int paragraphs) {
  std::string text = heading + "\n\n";
  for (int i = 0; i < paragraphs; ++i) text += prose(4);
  return text;
}

const char* const kRoman[] = {"I",   "II",   "III", "IV", "V",  "VI",
                              "VII", "VIII", "IX",  "X",  "XI", "XII"};

// Where the first line of `book` at or after `from` that is `line` starts.
std::uint32_t offsetOf(const std::string& book, const std::string& line,
                       std::size_t from = 0) {
  const std::string lines = "\n" + book;
  return static_cast<std::uint32_t>(lines.find("\n" + line + "\n", from));
}

// Entries for the lines of `book` that are `headings`, by their text, in
// book order; an entry's text is its heading's, or `texts[i]` when given.
TocList tocOf(const std::string& book, const std::vector<std::string>& headings,
              const std::vector<std::string>& texts = {}) {
  TocList toc;
  std::size_t from = 0;
  for (std::size_t i = 0; i < headings.size(); ++i) {
    const std::size_t at = offsetOf(book, headings[i], from);
    EXPECT_LT(at, book.size()) << headings[i];
    from = at + 1;
    toc.add(static_cast<std::uint32_t>(at),
            i < texts.size() ? texts[i] : headings[i]);
  }
  return toc;
}

std::vector<std::string> doubtsOf(const std::string& book, const TocList& toc) {
  const BookLines lines(book);
  return checkToc(lines, findBody(lines), toc);
}

using Doubts = std::vector<std::string>;

// A book of chapters "CHAPTER I" to "CHAPTER <count>", each of
// `paragraphs` paragraphs, after a line of its own at the top.
std::string chapters(int count, int paragraphs = 3) {
  std::string book = "A TALE OF THE FENN\n\n";
  for (int i = 0; i < count; ++i) {
    book += chapter(std::string("CHAPTER ") + kRoman[i], paragraphs);
  }
  return book;
}

std::vector<std::string> chapterLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    lines.push_back(std::string("CHAPTER ") + kRoman[i]);
  }
  return lines;
}

TEST(TocCheckTest, AWholeTocIsInNoDoubt) {
  const std::string book = chapters(8);
  EXPECT_EQ(doubtsOf(book, tocOf(book, chapterLines(8))), Doubts{});
}

TEST(TocCheckTest, AStretchWithNoEntryFarLongerThanTheSections) {
  // Named pieces, one of them ten times as long as the others.
  std::string book;
  const char* const names[] = {"THE GLASS FENN", "OST IN WINTER",
                               "THE LONG ROAD NORTH", "A GLEEP AT DUSK",
                               "THE TOLLEN BELLS"};
  for (int i = 0; i < 5; ++i) book += chapter(names[i], i == 2 ? 30 : 3);
  const TocList toc = tocOf(book, {names, names + 5});
  const std::uint32_t at = offsetOf(book, "THE LONG ROAD NORTH");
  const std::size_t bytes = offsetOf(book, "A GLEEP AT DUSK") - at;
  EXPECT_EQ(doubtsOf(book, toc),
            Doubts{"no entry for " + std::to_string(bytes) +
                   " bytes after \"THE LONG ROAD NORTH\" (byte " +
                   std::to_string(at) +
                   "): 71% of the body, 9 times the median section"});
  // Two such stretches: one reason, the longest named and the other
  // counted after a comma, so that the report's "; " still parts one
  // reason from the next.
  book.clear();
  for (int i = 0; i < 5; ++i) book += chapter(names[i], i % 2 == 1 ? 30 : 3);
  const std::uint32_t longest = offsetOf(book, "A GLEEP AT DUSK");
  const std::size_t longestBytes = offsetOf(book, "THE TOLLEN BELLS") - longest;
  EXPECT_EQ(doubtsOf(book, tocOf(book, {names, names + 5})),
            Doubts{"no entry for " + std::to_string(longestBytes) +
                   " bytes after \"A GLEEP AT DUSK\" (byte " +
                   std::to_string(longest) +
                   "): 43% of the body, 9 times the median section, and 1 "
                   "more such stretch"});
}

TEST(TocCheckTest, MuchOfTheBodyBeforeTheFirstEntryOrAfterTheLast) {
  std::string book = "A TALE OF THE FENN\n\n";
  for (int i = 0; i < 6; ++i) book += prose(4);
  book += chapters(3);
  EXPECT_EQ(doubtsOf(book, tocOf(book, chapterLines(3))),
            Doubts{"40% of the body comes before the first entry, \"CHAPTER "
                   "I\" (byte " +
                   std::to_string(offsetOf(book, "CHAPTER I")) + ")"});
  // Two entries, and the second is followed by more than twice the first.
  book = chapters(2) + prose(4) + prose(4) + prose(4) + prose(4);
  EXPECT_EQ(doubtsOf(book, tocOf(book, chapterLines(2))),
            Doubts{"69% of the body comes after the last entry, \"CHAPTER "
                   "II\" (byte " +
                   std::to_string(offsetOf(book, "CHAPTER II")) + ")"});
}

TEST(TocCheckTest, LinesSetAsTheEntriesAreThatNoEntryTakes) {
  // A label and number words that no table holds: by the first word.
  std::string book;
  const std::vector<std::string> first = {"Fennick ash",  "Fennick bree",
                                          "Fennick carn", "Fennick dall",
                                          "Fennick eske", "Fennick fow"};
  for (const std::string& heading : first) book += chapter(heading, 3);
  const std::vector<std::string> taken = {first[0], first[1], first[2],
                                          first[4], first[5]};
  EXPECT_EQ(doubtsOf(book, tocOf(book, taken)),
            (Doubts{
                "1 line like \"Fennick dall\" (at byte " +
                    std::to_string(offsetOf(book, "Fennick dall")) +
                    ") is not in the TOC",
            }));
  // Number words before the label: by the last word; lines of prose that
  // open with the same word are no look-alikes.
  book.clear();
  const std::vector<std::string> last = {
      "Ash fennick",  "Bree fennick", "Carn fennick", "Dall fennick",
      "Eske fennick", "Fow fennick",  "Gorm fennick"};
  for (const std::string& heading : last) {
    book += chapter(heading, 3) + "Fennick said nothing.\n\n";
  }
  std::vector<std::string> some = last;
  some.erase(some.begin() + 4);
  EXPECT_EQ(doubtsOf(book, tocOf(book, some)),
            (Doubts{"1 line like \"Eske fennick\" (at byte " +
                    std::to_string(offsetOf(book, "Eske fennick")) +
                    ") is not in the TOC"}));
}

TEST(TocCheckTest, AnEntryWithItsDivisionsInFrontIsReadByItsOwnHeading) {
  // As auto --levels path writes the TOC; the book is ASCII, so " / ".
  std::string book;
  std::vector<std::string> headings, texts;
  for (const char* division : {"BOOK I", "BOOK II"}) {
    book += chapter(division, 1);
    headings.push_back(division);
    texts.push_back(division);
    for (const std::string& line : chapterLines(3)) {
      book += chapter(line, 3);
      headings.push_back(line);
      texts.push_back(std::string(division) + " / " + line);
    }
  }
  EXPECT_EQ(doubtsOf(book, tocOf(book, headings, texts)), Doubts{});
  // Its count is its own heading's: a hole shows.
  headings.erase(headings.begin() + 6);
  texts.erase(texts.begin() + 6);
  const std::uint32_t missed =
      offsetOf(book, "CHAPTER II", offsetOf(book, "BOOK II"));
  EXPECT_EQ(doubtsOf(book, tocOf(book, headings, texts)),
            (Doubts{"1 line like \"CHAPTER II\" (at byte " +
                        std::to_string(missed) + ") is not in the TOC",
                    "the count of \"CHAPTER\" misses 2 (after \"BOOK II / "
                    "CHAPTER I\", byte " +
                        std::to_string(offsetOf(book, "CHAPTER I",
                                                offsetOf(book, "BOOK II"))) +
                        ")"}));
}

TEST(TocCheckTest, AHeadingPrintedAgainOrATitleTakenIsNoLookAlike) {
  std::string book;
  for (int i = 0; i < 4; ++i) {
    const std::string heading = std::string("CHAPTER ") + kRoman[i];
    book += heading + "\n\n[Illustration]\n\n" + chapter(heading, 3);
  }
  const TocList toc = tocOf(book, chapterLines(4));
  EXPECT_EQ(doubtsOf(book, toc), Doubts{});
}

TEST(TocCheckTest, ACountWithAHole) {
  // The book skips VI itself: the TOC's count has a hole all the same.
  std::string book = chapters(5);
  book += chapter("CHAPTER VII", 3) + chapter("CHAPTER VIII", 3);
  std::vector<std::string> headings = chapterLines(5);
  headings.push_back("CHAPTER VII");
  headings.push_back("CHAPTER VIII");
  EXPECT_EQ(doubtsOf(book, tocOf(book, headings)),
            Doubts{"the count of \"CHAPTER\" misses 6 (after \"CHAPTER V\", "
                   "byte " +
                   std::to_string(offsetOf(book, "CHAPTER V")) + ")"});
}

TEST(TocCheckTest, AnEntryOfTheWordWhoseNumberDoesNotReadFillsAHole) {
  // "Fumftes Kapitel", a number misspelt, stands where the fifth would.
  const std::vector<std::string> headings = {
      "Erstes Kapitel",   "Zweites Kapitel", "Drittes Kapitel",
      "Viertes Kapitel",  "Fumftes Kapitel", "Sechstes Kapitel",
      "Siebentes Kapitel"};
  std::string book;
  for (const std::string& heading : headings) book += chapter(heading, 3);
  EXPECT_EQ(doubtsOf(book, tocOf(book, headings)), Doubts{});
  // So does "CHAPTER Fiv" for the fifth of "CHAPTER I", "CHAPTER II"...
  std::vector<std::string> roman = chapterLines(7);
  roman[4] = "CHAPTER Fiv";
  book.clear();
  for (const std::string& heading : roman) book += chapter(heading, 3);
  EXPECT_EQ(doubtsOf(book, tocOf(book, roman)), Doubts{});
  // An entry of another word is no chapter of the count, nor is one that
  // stands where two are missing.
  roman[4] = "INTERLUDE Fiv";
  book.clear();
  for (const std::string& heading : roman) book += chapter(heading, 3);
  EXPECT_EQ(doubtsOf(book, tocOf(book, roman)),
            Doubts{"the count of \"CHAPTER\" misses 5 (after \"CHAPTER IV\", "
                   "byte " +
                   std::to_string(offsetOf(book, "CHAPTER IV")) + ")"});
  roman = chapterLines(8);
  roman[4] = "CHAPTER Fiv";
  roman.erase(roman.begin() + 5);
  book.clear();
  for (const std::string& heading : roman) book += chapter(heading, 3);
  EXPECT_EQ(doubtsOf(book, tocOf(book, roman)),
            Doubts{"the count of \"CHAPTER\" misses 2 numbers, the first 5 "
                   "(after \"CHAPTER IV\", byte " +
                   std::to_string(offsetOf(book, "CHAPTER IV")) + ")"});
}

TEST(TocCheckTest, ACountThatStartsAgainWithNoDivisionAbove) {
  const std::string part = chapters(3).substr(20);  // without the title line
  const std::string book = "PART ONE\n\n" + part + "PART TWO\n\n" + part;
  const std::vector<std::string> three = chapterLines(3);
  std::vector<std::string> chapters = three;
  chapters.insert(chapters.end(), three.begin(), three.end());
  const std::uint32_t again = offsetOf(book, "CHAPTER I", 30);
  EXPECT_EQ(doubtsOf(book, tocOf(book, chapters)),
            Doubts{"the count of \"CHAPTER\" starts again at 1 (\"CHAPTER I\", "
                   "byte " +
                   std::to_string(again) + ") with no division above it"});
  // With the parts in the TOC, the count may start again.
  std::vector<std::string> all = {"PART ONE"};
  all.insert(all.end(), three.begin(), three.end());
  all.push_back("PART TWO");
  all.insert(all.end(), three.begin(), three.end());
  EXPECT_EQ(doubtsOf(book, tocOf(book, all)), Doubts{});
}

TEST(TocCheckTest, ACountThatStopsWhileMuchOfTheBodyIsToCome) {
  std::string book = chapters(4);
  for (int i = 0; i < 6; ++i) book += prose(4) + prose(4) + prose(4);
  const std::uint32_t at = offsetOf(book, "CHAPTER IV");
  EXPECT_EQ(
      doubtsOf(book, tocOf(book, chapterLines(4))),
      Doubts{"the count of \"CHAPTER\" stops at 4 (\"CHAPTER IV\", byte " +
             std::to_string(at) + "), and the " +
             std::to_string(book.size() - at) +
             " bytes after it have no entry: 70% of the body, 6 times "
             "the median section"});
}

TEST(TocCheckTest, FewEntriesForTheBookAndNoNumberedRun) {
  std::string book;
  for (const char* name : {"THE GLASS FENN", "OST IN WINTER"}) {
    book += name + std::string("\n\n");
    for (int i = 0; i < 250; ++i) book += prose(4);
  }
  EXPECT_EQ(
      doubtsOf(book, tocOf(book, {"THE GLASS FENN", "OST IN WINTER"})),
      Doubts{"only 2 entries for " + std::to_string(book.size()) +
             " bytes of body (one per " + std::to_string(book.size() / 2) +
             " bytes), and none numbered in a run"});
  // The same few entries, numbered in a run, are the book's parts.
  book.clear();
  for (int i = 0; i < 3; ++i) {
    book += std::string("PART ") + kRoman[i] + "\n\n";
    for (int j = 0; j < 200; ++j) book += prose(4);
  }
  EXPECT_EQ(doubtsOf(book, tocOf(book, {"PART I", "PART II", "PART III"})),
            Doubts{});
}

TEST(TocCheckTest, TitlesTakenForSomeOfARunAndNotForOthers) {
  const char* const titles[] = {"THE GLASS FENN", "OST IN WINTER",
                                "THE TOLLEN BELLS", "A GLEEP AT DUSK",
                                "THE LONG ROAD NORTH"};
  std::string book;
  std::vector<std::string> headings, texts;
  for (int i = 0; i < 5; ++i) {
    const std::string heading = std::string("CHAPTER ") + kRoman[i];
    book += heading + "\n\n" + chapter(titles[i], 3);
    headings.push_back(heading);
    // The first three took their titles; the last two did not.
    texts.push_back(i < 3 ? heading + ". " + titles[i] : heading);
  }
  EXPECT_EQ(doubtsOf(book, tocOf(book, headings, texts)),
            Doubts{"3 of the 5 \"CHAPTER\" entries have a title, and 2 of the "
                   "rest have none though one is set below them, the first "
                   "\"CHAPTER IV\" (byte " +
                   std::to_string(offsetOf(book, "CHAPTER IV")) + ")"});
  texts[3] = headings[3] + ". " + titles[3];
  EXPECT_EQ(doubtsOf(book, tocOf(book, headings, texts)),
            Doubts{"4 of the 5 \"CHAPTER\" entries have a title, and 1 of the "
                   "rest has none though one is set below it, the first "
                   "\"CHAPTER V\" (byte " +
                   std::to_string(offsetOf(book, "CHAPTER V")) + ")"});
  // Poems of which a few have titles: the others have verse below them.
  book.clear();
  texts.clear();
  for (int i = 0; i < 5; ++i) {
    const std::string heading = std::string("CHAPTER ") + kRoman[i];
    book += heading + "\n\n" + (i < 2 ? std::string(titles[i]) + "\n\n" : "");
    for (int j = 0; j < 3; ++j) {
      book +=
          "  Over the fenn the gleeps are humming,\n"
          "  and down the road the brask is coming,\n"
          "  and none at Ost will tell\n"
          "  the ringing of the tollen bell.\n\n";
    }
    texts.push_back(i < 2 ? heading + ". " + titles[i] : heading);
  }
  EXPECT_EQ(doubtsOf(book, tocOf(book, headings, texts)), Doubts{});
}

TEST(TocCheckTest, TheSameTextTwiceWithNoDivisionBetween) {
  std::string book =
      "PREFACE\n\n[Illustration]\n\n" + chapter("PREFACE", 3) + chapters(3);
  std::vector<std::string> headings = {"PREFACE", "PREFACE"};
  for (const std::string& line : chapterLines(3)) headings.push_back(line);
  EXPECT_EQ(doubtsOf(book, tocOf(book, headings)),
            Doubts{"\"PREFACE\" is in the TOC twice with no division between "
                   "(bytes 0 and 25)"});
  // A scene of the same name in each act is no doubt.
  book.clear();
  headings.clear();
  for (const char* act : {"ACT I", "ACT II"}) {
    book += chapter(act, 1) + chapter("SCENE I", 3) + chapter("SCENE II", 3);
    headings.insert(headings.end(), {act, "SCENE I", "SCENE II"});
  }
  EXPECT_EQ(doubtsOf(book, tocOf(book, headings)), Doubts{});
}

TEST(TocCheckTest, EntriesPastTheBookOrOutsideItsBodyOrNone) {
  const std::string book =
      chapters(3) +
      "*** END OF THE PROJECT GUTENBERG EBOOK FENN ***\n\nCHAPTER IV\n\n";
  TocList toc = tocOf(book, chapterLines(3));
  toc.add(static_cast<std::uint32_t>(book.size()), "CHAPTER IX");
  EXPECT_EQ(doubtsOf(book, toc),
            Doubts{"entry 4 points past the end of the book (" +
                   std::to_string(book.size()) + " bytes): byte " +
                   std::to_string(book.size())});
  TocList outside;
  outside.add(offsetOf(book, "CHAPTER IV"), "CHAPTER IV");
  EXPECT_EQ(doubtsOf(book, outside),
            Doubts{"none of the TOC's 1 entry is in the body of the book "
                   "(bytes 0 to " +
                   std::to_string(book.find("*** END")) + ")"});
  EXPECT_EQ(doubtsOf(book, TocList()), Doubts{"the TOC has no entries"});
  // Every entry past the end is told once, not also as no entries.
  TocList allPast;
  allPast.add(static_cast<std::uint32_t>(book.size() + 10), "CHAPTER IX");
  EXPECT_EQ(doubtsOf(book, allPast),
            Doubts{"entry 1 points past the end of the book (" +
                   std::to_string(book.size()) + " bytes): byte " +
                   std::to_string(book.size() + 10)});
  // A book with no text, empty or of blank lines, wants no entry.
  EXPECT_EQ(doubtsOf("", TocList()), Doubts{});
  EXPECT_EQ(doubtsOf("\n\n\r\n  \n", TocList()), Doubts{});
}

TEST(TocCheckTest, BookTextInAReasonIsShownEscaped) {
  // An 8-bit book and a control byte in a hand-edited entry.
  std::string book =
      "PR\xC9"
      "FACE\n\n" +
      prose(4) +
      "PR\xC9"
      "FACE\n\n" +
      chapters(3);
  std::vector<std::string> headings = {
      "PR\xC9"
      "FACE",
      "PR\xC9"
      "FACE"};
  for (const std::string& line : chapterLines(3)) headings.push_back(line);
  std::vector<std::string> texts = {
      "PR\xC9"
      "FACE\x1b",
      "PR\xC9"
      "FACE\x1b"};
  EXPECT_EQ(doubtsOf(book, tocOf(book, headings, texts)),
            Doubts{"\"PR\\xc9FACE\\x1b\" is in the TOC twice with no "
                   "division between (bytes 0 and " +
                   std::to_string(offsetOf(book,
                                           "PR\xC9"
                                           "FACE",
                                           1)) +
                   ")"});
}

TEST(TocCheckTest, EntriesOnOneLineCountOnce) {
  const std::string book = chapters(4);
  TocList toc;
  for (const std::string& line : chapterLines(4)) {
    const std::uint32_t at = offsetOf(book, line);
    toc.add(at, line);
    toc.add(at + 8, line.substr(8));  // the number alone, on the same line
  }
  EXPECT_EQ(doubtsOf(book, toc), Doubts{});
}

TEST(TocCheckTest, EntriesOnBlankLinesAreReadAsAnyOther) {
  const std::string book = chapters(4);
  TocList toc;
  for (const std::string& line : chapterLines(4)) {
    toc.add(offsetOf(book, line) + static_cast<std::uint32_t>(line.size()) + 1,
            line);
  }
  EXPECT_EQ(doubtsOf(book, toc), Doubts{});
}

TEST(TocCheckTest, TheReportLines) {
  EXPECT_EQ(formatDoubts({}), "");
  EXPECT_EQ(formatDoubts({"one", "two"}), "check: one\ncheck: two\n");
}

}  // namespace
}  // namespace leafmark
