// The book's norms, how far a line stands out from them, and the headings
// found by the layout of a book: small books written for these tests, with
// words of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "headings/book_lines.h"
#include "headings/book_norms.h"
#include "headings/heading_candidates.h"
#include "headings/heading_finder.h"
#include "headings/line_report.h"
#include "headings/line_score.h"
#include "test_support.h"
#include "toc/toc_text.h"

namespace leafmark {
namespace {

using testing::crlf;
using testing::ProgramRun;
using testing::runLeafmarkDbBinary;
using testing::TempDir;
using testing::writeBytes;

// A paragraph of `lines` lines of prose, 64 columns wide, and the blank
// line after it.
std::string paragraph(int lines, const std::string& indent = "") {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += indent +
            "Morvel talked on of the brindle hills and the ferrow beside "
            "them\n";
  }
  return text + "\n";
}

// The end of a line and `count` blank lines after it (after a paragraph,
// which ends with its blank line, one more).
std::string gap(int count) { return std::string(count + 1, '\n'); }

// The candidate on the first line that reads `text`, or null.
const Candidate* candidateOf(const CandidateLines& candidates,
                             const std::string& text) {
  for (const Candidate& candidate : candidates.all()) {
    if (candidate.text == text) return &candidate;
  }
  return nullptr;
}

bool hasMark(const LineScore& score, Mark mark) {
  return std::any_of(score.parts.begin(), score.parts.begin() + score.count,
                     [&](const ScorePart& part) { return part.mark == mark; });
}

TEST(BookNormsTest, GapIndentAndWidthAreTheTextsOwn) {
  const struct {
    const char* name;
    std::string book;
    std::size_t gap, indent, width;
  } cases[] = {
      {"one blank line",
       paragraph(3) + paragraph(4) + "Tolly" + gap(3) + paragraph(3) +
           paragraph(2),
       1, 0, 64},
      {"two blank lines, indented text",
       paragraph(3, "  ") + "\n" + paragraph(4, "  ") + "\n" +
           paragraph(3, "  ") + "\n" + "Tolly" + gap(4) + paragraph(2, "  "),
       2, 2, 66},
      {"no blank lines",
       [] {
         std::string book;
         for (int i = 0; i < 200; ++i) book += paragraph(1).substr(0, 65);
         return book + "\n" + paragraph(1);
       }(),
       0, 0, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BookLines lines(c.book);
    const BookBody body = findBody(lines);
    const CandidateLines candidates(lines, body);
    const BookNorms& norms = candidates.norms();
    EXPECT_EQ(norms.paragraphGap, c.gap);
    EXPECT_EQ(norms.textIndent, c.indent);
    EXPECT_EQ(norms.textWidth, c.width);
    EXPECT_EQ(norms.lineLength, 64u);
  }
}

TEST(BookNormsTest, ColumnsCountCharactersAndTabStops) {
  EXPECT_EQ(columnsOf("Tolly", BookEncoding::kUtf8), 5u);
  EXPECT_EQ(columnsOf("\xC3\xA9t\xC3\xA9", BookEncoding::kUtf8), 3u);
  EXPECT_EQ(columnsOf("\xC3\xA9t\xC3\xA9", BookEncoding::kEightBit), 5u);
  EXPECT_EQ(columnsOf("\tTolly", BookEncoding::kUtf8), 13u);
}

TEST(LineScoreTest, EachMarkIsWhatSetsTheLineApart) {
  const struct {
    const char* name;
    std::string book;
    std::string line;
    std::vector<Mark> marks;  // all of them, in the order they are given
    int total;
  } cases[] = {
      {"a title after a wide gap",
       paragraph(3) + gap(4) + "The Brindle Hill" + gap(3) + paragraph(3) +
           paragraph(3),
       "The Brindle Hill",
       {Mark::kGapAbove, Mark::kGapBelow, Mark::kAlone, Mark::kShort,
        Mark::kTitleCase},
       11},
      {"a numbered heading word in capitals",
       paragraph(3) + gap(2) + "CHAPTER IV." + gap(1) + paragraph(3) +
           paragraph(3),
       "CHAPTER IV.",
       {Mark::kGapAbove, Mark::kAlone, Mark::kShort, Mark::kCapitals,
        Mark::kNumbered, Mark::kHeadingWord},
       14},
      {"a signature closing a letter",
       paragraph(3) + "Your loving sister," + gap(1) + "MORWENNA." + gap(4) +
           paragraph(3) + paragraph(3),
       "MORWENNA.",
       {Mark::kGapBelow, Mark::kClosesText, Mark::kAlone, Mark::kShort,
        Mark::kCapitals},
       2},
      {"a centred title in italics",
       paragraph(3) + gap(2) + "                        _Of the Ferrow_" +
           gap(1) + paragraph(3) + paragraph(3),
       "_Of the Ferrow_",
       {Mark::kGapAbove, Mark::kAlone, Mark::kShort, Mark::kCentred,
        Mark::kTitleCase, Mark::kItalics},
       12},
      {"a paragraph",
       paragraph(3) +
           "Nobody talked of the brindle hills or the ferrow beside them\n" +
           paragraph(3),
       "Nobody talked of the brindle hills or the ferrow beside them",
       {Mark::kLongBlock, Mark::kFullLine},
       -4},
      {"a line that runs on",
       paragraph(3) + "and then, by the mill," + gap(1) + paragraph(3),
       "and then, by the mill,",
       {Mark::kAlone, Mark::kShort, Mark::kSmallStart, Mark::kRunsOn},
       -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BookLines lines(c.book);
    const BookBody body = findBody(lines);
    const CandidateLines candidates(lines, body);
    const Candidate* candidate = candidateOf(candidates, c.line);
    ASSERT_NE(candidate, nullptr);
    const LineScore score = scoreLine(candidates, *candidate);
    std::vector<Mark> marks;
    for (std::size_t i = 0; i < score.count; ++i) {
      marks.push_back(score.parts[i].mark);
    }
    EXPECT_EQ(marks, c.marks);
    EXPECT_EQ(score.total, c.total);
    for (const Mark mark : c.marks) EXPECT_TRUE(hasMark(score, mark));
  }
}

struct Heading {
  std::string line;   // the heading line as in the book, found by search
  std::string entry;  // the TOC entry it must give
};

struct LayoutCase {
  std::string name;
  std::string book;  // LF line ends
  std::string from;  // the headings are searched for from here on
  std::vector<Heading> headings;
};

// An epigraph: a verse and its author, indented.
const char kEpigraph[] =
    "      \"The tollen runs where no one goes,\n"
    "      And sings of what the morrow knows.\"\n\n"
    "                        Ambrel\n\n";

// A paragraph on one line, as some books set every paragraph.
std::string oneLineParagraph() {
  std::string line;
  for (int i = 0; i < 4; ++i) {
    line +=
        "Morvel talked on of the brindle hills and the ferrow beside them. ";
  }
  return line + "\n\n";
}

std::vector<LayoutCase> layoutCases() {
  std::vector<LayoutCase> cases;
  {
    std::string book;
    for (const char* title : {"THE TOLLEN", "THE FERROW", "THE MILL"}) {
      book += std::string("\n\n\n") + title + "\n\n[Illustration]\n\n" + title +
              "\n\n" + paragraph(5) + paragraph(4);
    }
    cases.push_back({"titles in capitals printed twice around a picture",
                     book,
                     "",
                     {{"THE TOLLEN", "THE TOLLEN"},
                      {"THE FERROW", "THE FERROW"},
                      {"THE MILL", "THE MILL"}}});
  }
  {
    std::string book;
    for (const char* day : {"MONDAY.", "TUESDAY.", "WEDNESDAY."}) {
      book += std::string("\n\n\n\n") + day + "\n\n" + kEpigraph + day +
              "\n\n\n" + paragraph(5) + paragraph(4);
    }
    cases.push_back({"days printed twice around an epigraph",
                     book,
                     "",
                     {{"MONDAY.", "MONDAY."},
                      {"TUESDAY.", "TUESDAY."},
                      {"WEDNESDAY.", "WEDNESDAY."}}});
  }
  {
    std::string book =
        "Tollen\n\n\nContents\n\nFront leaf\n\nI. Of the Mill\n\nII. Of "
        "the Ferrow\n\nIII. Of the Hills\n\n\n\nTollen\n\n" +
        oneLineParagraph() + "\n\n";
    for (const char* title :
         {"I. Of the Mill", "II. Of the Ferrow", "III. Of the Hills"}) {
      book += std::string(title) + "\n\n" + oneLineParagraph() +
              oneLineParagraph() + oneLineParagraph() + "\n";
    }
    cases.push_back({"a paragraph on each line, after the contents list",
                     book,
                     "I. Of the Mill\n\nMorvel",
                     {{"I. Of the Mill", "I. Of the Mill"},
                      {"II. Of the Ferrow", "II. Of the Ferrow"},
                      {"III. Of the Hills", "III. Of the Hills"}}});
  }
  {
    // Titles in mixed case after five blank lines and before four, where
    // paragraphs have one; the first after the book's title, one wider.
    std::string book = "THE WANDERER\n\nHis Tales\n\n\n\n\n\n";
    const char* const titles[] = {"The Ferrow", "Of Morvel and the Mill",
                                  "The Brindle Hills", "Tolly's Gate"};
    for (const char* title : titles) {
      book += std::string(title) + gap(4) + paragraph(4) + paragraph(2) +
              paragraph(3) + "\n\n\n\n";
    }
    std::vector<Heading> headings;
    for (const char* title : titles) headings.push_back({title, title});
    cases.push_back(
        {"titles set apart by wide gaps alone", book, "", headings});
  }
  {
    // A diary: each entry under its date in italics, after four blank
    // lines; a letter quoted in one, under its address in capitals.
    std::string book;
    const char* const days[] = {"_Monday, March 3._", "_Tuesday, March 4._",
                                "_Wednesday, March 5._",
                                "_Thursday, March 6._"};
    for (const char* day : days) {
      book += std::string("\n\n\n") + day + gap(2) + paragraph(3) +
              "TO THE MILLER OF TOLLEN:\n\n" + paragraph(3) + paragraph(4);
    }
    // Each entry is its date, the italics marks off.
    std::vector<Heading> headings;
    for (const char* day : days) {
      std::string entry = day;
      entry.erase(std::remove(entry.begin(), entry.end(), '_'), entry.end());
      headings.push_back({day, entry});
    }
    cases.push_back({"a diary headed by dates in italics", book, "", headings});
  }
  {
    // Pieces after wide gaps, one under a picture's line that takes the
    // gap; in their text, headlines in capitals at the paragraphs' gap.
    std::string book;
    std::vector<Heading> headings;
    const char* const titles[] = {
        "The Ferrow", "Of Morvel", "The Mill Pond", "Tolly's Gate", "The Lane",
        "Ambrel",     "The Well",  "Brindle Hill",  "Last Light"};
    const char* const headlines[] = {"THE MILL IS SOLD", "A FAIR AT TOLLEN",
                                     "THE MILLER SPEAKS"};
    for (std::size_t t = 0; t < 9; ++t) {
      book += std::string("\n\n\n\n") + (t == 2 ? "[Illustration]\n\n" : "") +
              titles[t] + gap(1) + paragraph(4) +
              (t % 4 == 0 ? headlines[t / 4] + gap(1) : "") + paragraph(3) +
              paragraph(4);
      headings.push_back({titles[t], titles[t]});
    }
    cases.push_back({"headlines in capitals in the text of pieces set apart",
                     book, "", headings});
  }
  {
    // Numbered chapters, and between them pieces titled in capitals set
    // apart as far; in a chapter, an address in capitals at the
    // paragraphs' gap.
    std::string book;
    std::vector<Heading> headings;
    const char* const numbers[] = {"I", "II", "III", "IV", "V", "VI"};
    for (std::size_t n = 0; n < 6; ++n) {
      const std::string heading = std::string("CHAPTER ") + numbers[n];
      book += "\n" + heading + gap(2) + paragraph(4) +
              "TO THE MILLER OF TOLLEN\n\n" + paragraph(3) + paragraph(4);
      headings.push_back({heading + "\n", heading});
      if (n == 1 || n == 3 || n == 4) {
        const std::string piece = n == 1   ? "A NIGHT AT THE MILL"
                                  : n == 3 ? "THE FERROW IN FLOOD"
                                           : "MORVEL'S SONG";
        book += "\n" + piece + gap(2) + paragraph(4) + paragraph(3);
        headings.push_back({piece, piece});
      }
    }
    cases.push_back(
        {"pieces in capitals among numbered chapters, set as they "
         "are",
         book, "", headings});
  }
  {
    // Numbered chapters after three blank lines, and after them one piece
    // of another kind set apart as far; the book's title above the first
    // chapter is none.
    std::string book = "\n\n\nThe Silent Mill\n\n";
    std::vector<Heading> headings;
    for (const char* number : {"I", "II", "III", "IV"}) {
      const std::string heading = std::string("CHAPTER ") + number;
      book += "\n\n" + heading + gap(2) + paragraph(4) + paragraph(3);
      headings.push_back({heading + "\n", heading});
    }
    book += "\n\nThe Miller's Song" + gap(2) + paragraph(3) + paragraph(2);
    headings.push_back({"The Miller's Song", "The Miller's Song"});
    cases.push_back(
        {"a last piece set apart as far as the chapters", book, "", headings});
  }
  {
    // The book's title over the first volume's line, in one block at the
    // body's start; the second volume's line alone.
    std::string book = "THE SILENT MILL\nVOLUME ONE\n\n\n\n";
    std::vector<Heading> headings = {{"VOLUME ONE", "VOLUME ONE"}};
    for (const char* volume : {"", "VOLUME TWO"}) {
      if (*volume != '\0') {
        book += std::string(volume) + "\n\n\n\n";
        headings.push_back({volume, volume});
      }
      for (const char* chapter : {"Chapter One", "Chapter Two"}) {
        book +=
            std::string(chapter) + gap(2) + paragraph(4) + paragraph(3) + "\n";
        headings.push_back({chapter, chapter});
      }
    }
    cases.push_back({"a volume's line under the book's title at the start",
                     book, "", headings});
  }
  {
    // Titles in two short lines of capitals below their numbers: each
    // one title.
    std::string book;
    std::vector<Heading> headings;
    const char* const numbers[] = {"I", "II", "III", "IV"};
    const char* const titles[] = {"THE OLD\nMILL", "THE FERROW\nIN FLOOD",
                                  "A NIGHT\nAT TOLLEN", "THE LAST\nLIGHT"};
    for (std::size_t n = 0; n < 4; ++n) {
      book += std::string("\n\n\n") + numbers[n] + gap(1) + titles[n] + gap(2) +
              paragraph(4) + paragraph(4) + paragraph(4);
      std::string entry = std::string(numbers[n]) + ". " + titles[n];
      entry[entry.find('\n')] = ' ';
      headings.push_back({std::string(numbers[n]) + "\n", entry});
    }
    cases.push_back(
        {"titles in two short lines of capitals", book, "", headings});
  }
  {
    // A title page: the title, a volume's line, the author, the
    // publisher, each alone, above the first chapter.
    std::string book =
        "THE SILENT MILL\n\n\nVOLUME ONE\n\n\n\nTHE SILENT MILL\n\nBY "
        "AMBREL TOLLY\n\n\nMORVEL AND SONS\n\n\n\n";
    for (const char* number : {"I", "II", "III"}) {
      book += std::string("CHAPTER ") + number + gap(2) + paragraph(4) +
              paragraph(3) + "\n";
    }
    cases.push_back({"a title page above the first heading",
                     book,
                     "",
                     {{"CHAPTER I", "CHAPTER I"},
                      {"CHAPTER II", "CHAPTER II"},
                      {"CHAPTER III", "CHAPTER III"}}});
  }
  {
    // Letters under bare numbers, each closed by its writer's name, which
    // a number may be read in.
    std::string book;
    std::vector<Heading> headings;
    const char* const numbers[] = {"I",   "II",   "III", "IV", "V",  "VI",
                                   "VII", "VIII", "IX",  "X",  "XI", "XII"};
    for (std::size_t n = 0; n < 12; ++n) {
      book += std::string("\n\n\n\n") + numbers[n] + gap(2) + paragraph(4) +
              paragraph(3) +
              (n % 5 == 3 ? "Your loving sister,\n\nC. MORWENNA.\n"
                          : "Your loving sister.\n");
      headings.push_back({std::string(numbers[n]) + "\n", numbers[n]});
    }
    cases.push_back({"letters closed by their signatures", book, "", headings});
  }
  {
    // A play's title over its first act, and a line that closes each
    // scene (and so stands over the second act): no divisions.
    std::string book = "\n\n\n\nThe Tollen Gate\n\n\n\n\n";
    for (int act = 0; act < 2; ++act) {
      for (const char* scene : {"Scene One", "Scene Two"}) {
        book += std::string(scene) + gap(2) + paragraph(4) + paragraph(3) +
                "\nTHE LAMPS GO OUT\n\n\n\n\n";
      }
    }
    cases.push_back({"a line that closes each scene is no division",
                     book,
                     "",
                     {{"Scene One", "Scene One"},
                      {"Scene Two", "Scene Two"},
                      {"Scene One", "Scene One"},
                      {"Scene Two", "Scene Two"}}});
  }
  {
    // Notes to the pages, errata and footnotes after the last chapter;
    // then an index, and the publisher's lists after it.
    std::string book;
    std::vector<Heading> headings;
    for (int number = 1; number <= 24; ++number) {
      const std::string heading = "CHAPTER " + std::to_string(number);
      book += "\n\n\n" + heading + gap(2) + paragraph(6) + paragraph(5);
      headings.push_back({heading + "\n", heading});
    }
    headings.push_back({"INDEX", "INDEX"});
    book += "\n\n\nNOTES.\n\n\n";
    for (int page = 10; page < 15; ++page) {
      book += "P. " + std::to_string(page) +
              ", l. 4.  Of the mill, as the miller said it\n\n" + paragraph(1);
    }
    book += "\n\n\nERRATA.\n\n";
    for (int page = 20; page < 25; ++page) {
      book +=
          "P. " + std::to_string(page) + ", l. 9.  For ferow read ferrow.\n\n";
    }
    book += "\n\n\nTHE MILLER'S REMARKS\n\n";
    for (int note = 1; note <= 6; ++note) {
      book += "[Footnote " + std::to_string(note) +
              ": Of the mill, as the miller said it to Morvel.]\n\n";
    }
    book += "\n\n\nINDEX\n\n\n";
    for (const char* entry :
         {"Ambrel", "Brindle hills", "Ferrow", "Gate", "Hills", "Lane", "Mill",
          "Miller", "Morvel", "Tolly", "Tollen", "Well"}) {
      book += std::string(entry) + ", the, 12, 40.\n\n" + entry +
              "'s lane, 3, 17.\n\n";
    }
    for (const char* advert : {"OTHER TALES OF TOLLEN", "THE MILLER'S YEAR"}) {
      book +=
          std::string("\n\n\n") + advert + gap(2) + paragraph(4) + paragraph(3);
    }
    cases.push_back({"notes to the pages, errata, and what follows an index",
                     book, "", headings});
  }
  return cases;
}

// The offset of the line that `heading` opens, searched for from `from`
// as a whole line.
std::uint32_t offsetOf(const std::string& book, const std::string& heading,
                       std::size_t* from) {
  std::size_t at = *from;
  for (;;) {
    at = book.find(heading, at);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no line " << heading;
      return 0;
    }
    if (at == 0 || book[at - 1] == '\n') break;
    ++at;
  }
  *from = at + 1;
  return static_cast<std::uint32_t>(at);
}

std::string autoToc(const std::string& book) {
  const BookLines lines(book);
  Suggestion suggestion = suggestPatterns(lines);
  return formatTocText(bodyTocWithTitles(lines, suggestion));
}

TEST(LayoutStyleTest, EachLayoutGivesItsToc) {
  for (const LayoutCase& c : layoutCases()) {
    for (bool crlfEnds : {false, true}) {
      SCOPED_TRACE(c.name + (crlfEnds ? ", CR LF" : ", LF"));
      const std::string book = crlfEnds ? crlf(c.book) : c.book;
      TocList toc;
      std::size_t from =
          c.from.empty() ? 0 : book.find(crlfEnds ? crlf(c.from) : c.from);
      ASSERT_NE(from, std::string::npos);
      for (const Heading& h : c.headings) {
        toc.add(offsetOf(book, crlfEnds ? crlf(h.line) : h.line, &from),
                h.entry);
      }
      EXPECT_EQ(autoToc(book), formatTocText(toc));
    }
  }
}

// A book of three chapters, each a heading word and a number after three
// blank lines.
std::string chapterBook() {
  std::string book;
  for (const char* number : {"I", "II", "III"}) {
    book += std::string("\n\nCHAPTER ") + number + gap(1) + paragraph(4) +
            paragraph(3);
  }
  return book;
}

TEST(LineReportTest, SaysHowTheLineStandsOutAndWhatTookIt) {
  TempDir dir;
  const std::string book = chapterBook();
  writeBytes(dir.file("book.txt"), book);
  const std::string at = std::to_string(book.find("CHAPTER II") + 3);
  ProgramRun run =
      runLeafmarkDbBinary({"suggest", "--why", at, "book.txt"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output,
            "line 16 (byte 472): CHAPTER II\n"
            "the book: its paragraphs are parted by 1 blank line; its text "
            "is indented 0, 64 columns wide, a full line 64 long\n"
            "score 12, it stands out from the text\n"
            "  +4 3 blank lines above, where the paragraphs have 1\n"
            "  +1 a line alone\n"
            "  +1 short\n"
            "  +2 in capitals\n"
            "  +2 numbered\n"
            "  +2 a heading word\n"
            "shape: a heading word and a number, \"CHAPTER\", number 2\n"
            "family: a heading word and a number \"chapter\", 3 lines, level "
            "2: accepted\n"
            "heading: the entry \"472 CHAPTER II\", of pattern 1 (level 2)\n");
}

TEST(LineReportTest, LinesOutsideTheBodyOrInABlockAreNoCandidates) {
  const std::string book = chapterBook();
  const BookLines lines(book);
  const std::string inside =
      explainLine(lines, static_cast<std::uint32_t>(book.find("Morvel", 100)));
  EXPECT_NE(inside.find("no candidate: it opens no block: the line above it "
                        "is not blank\n"),
            std::string::npos)
      << inside;
  EXPECT_NE(inside.find("no heading: the TOC holds no entry for it\n"),
            std::string::npos);
  const std::string longLine = std::string(500, 'x') + "\n";
  const std::string cut = explainLine(BookLines(longLine), 10);
  EXPECT_EQ(cut.substr(0, cut.find('\n')),
            "line 1 (byte 0): " + std::string(120, 'x') + "...");
  const std::string blank = explainLine(lines, 0);
  EXPECT_NE(blank.find("no candidate: a blank line\n"), std::string::npos)
      << blank;
  const std::string twice = layoutCases()[0].book;
  const BookLines twiceLines(twice);
  const std::string again = explainLine(
      twiceLines, static_cast<std::uint32_t>(twice.find("THE TOLLEN", 10)));
  EXPECT_NE(again.find("no candidate: it prints line 4 again, which stands "
                       "for both\n"),
            std::string::npos)
      << again;
}

TEST(LineReportTest, AnOffsetMustBeANumberInTheBook) {
  TempDir dir;
  writeBytes(dir.file("book.txt"), chapterBook());
  writeBytes(dir.file("data.bin"),
             std::string("\x01\x02\0\0\x03", 5) + std::string(100, '\0'));
  const std::string size = std::to_string(chapterBook().size());
  const struct {
    std::vector<std::string> args;
    int status;
    std::string errors;
  } cases[] = {
      {{"suggest", "--why", "12x", "book.txt"},
       2,
       "leafmark-db: suggest: --why needs a byte offset, not '12x'\n"},
      {{"suggest", "--why", "99999999999", "book.txt"},
       2,
       "leafmark-db: suggest: --why needs a byte offset, not "
       "'99999999999'\n"},
      {{"suggest", "--why", size, "book.txt"},
       1,
       "leafmark-db: offset " + size + " is beyond the end of book.txt (" +
           size + " bytes)\n"},
      {{"suggest", "--why", "0", "data.bin"},
       1,
       "leafmark-db: data.bin is binary data"},
      {{"suggest", "--why", "0", "none.txt"},
       1,
       "leafmark-db: cannot read none.txt: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[2]);
    ProgramRun run = runLeafmarkDbBinary(c.args, dir.path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors.substr(0, c.errors.size()), c.errors);
  }
}

}  // namespace
}  // namespace leafmark
