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

using testing::autoToc;
using testing::crlf;
using testing::headingOffset;
using testing::ProgramRun;
using testing::runLeafmarkDbBinary;
using testing::TempDir;
using testing::writeBytes;

// A paragraph of `lines` lines of prose, 64 columns wide, and the blank
// line after it.
std::string paragraph(int lines, const std::string& indent = "") {
  return testing::paragraphOf(
      indent +
          "Morvel talked on of the brindle hills and the ferrow beside "
          "them\n",
      lines);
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

TEST(BookBodyTest, TheEndNearTheEndClosesTheBody) {
  // Twenty paragraphs of four lines, a closing line after the `at`th.
  const auto book = [](int at, const std::string& closing) {
    std::string text;
    for (int i = 0; i < 20; ++i) {
      text += paragraph(4);
      if (i == at) text += closing + "\n\n";
    }
    return text;
  };
  const struct {
    const char* name;
    std::string book;
    std::string last;  // the body's last line, "" for the book's own
  } cases[] = {
      {"THE END in the last tenth", book(18, "THE END"), "THE END"},
      {"another language's", book(18, "   Finis."), "   Finis."},
      {"in the middle of the book", book(9, "THE END"), ""},
      {"a longer line",
       book(18, "THE END OF THE MILL AND OF ALL THE TOLLEN FOLK"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BookLines lines(c.book);
    const BookBody body = findBody(lines);
    if (c.last.empty()) {
      EXPECT_EQ(body.endLine, lines.size());
    } else {
      EXPECT_EQ(lines.text(body.endLine - 1), c.last);
    }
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

// `text`, UTF-8 of Latin-1's letters, in Latin-1.
std::string latin1(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[++i]);
      bytes += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
    } else {
      bytes += text[i];
    }
  }
  return bytes;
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
    // The same, the paragraphs indented by a tab.
    std::string book;
    const char* const titles[] = {"The Ferrow", "Of Morvel and the Mill",
                                  "The Brindle Hills", "Tolly's Gate"};
    for (const char* title : titles) {
      book += std::string("\n\n\n\n") + title + gap(3) + paragraph(4, "\t") +
              paragraph(2, "\t") + paragraph(3, "\t");
    }
    std::vector<Heading> headings;
    for (const char* title : titles) headings.push_back({title, title});
    cases.push_back(
        {"titles set apart by wide gaps over text indented by a tab", book, "",
         headings});
  }
  for (bool eightBit : {false, true}) {
    // Titles in sentence case after wide gaps, one in the brackets an
    // editor gives a title of his own; in an 8-bit book, titles whose
    // letters show no case. A line alone there that ends with a stop is
    // text.
    const std::vector<std::string> titles =
        eightBit ? std::vector<std::string>{"\xD2\xEE\xEB\xEB\xE8 \xE8 "
                                            "\xEC\xE5\xEB\xFC\xED\xE8\xF6\xE0",
                                            "\xC1\xF0\xE8\xED\xE4\xEB",
                                            "<\xCF\xEE\xF1\xEB\xE5\xE4\xED"
                                            "\xFF\xFF>",
                                            "\xD4\xE5\xF0\xF0\xEE\xF3"}
                 : std::vector<std::string>{
                       "Of the brindle hills", "The mill and its pond",
                       "<A leaf that was lost>", "Tolly at the gate"};
    std::string book;
    std::vector<Heading> headings;
    for (std::size_t t = 0; t < titles.size(); ++t) {
      book += "\n\n\n\n" + titles[t] + gap(3) + paragraph(4) + paragraph(2) +
              (t == 1 ? "\n\n\nAnd so the miller went home.\n\n\n\n" : "") +
              paragraph(3);
      headings.push_back({titles[t], titles[t]});
    }
    cases.push_back(
        {eightBit ? "titles whose letters show no case set apart by wide gaps"
                  : "titles in sentence case set apart by wide gaps",
         book, "", headings});
  }
  {
    // Titles set apart by wide gaps, most of which open with an article:
    // the article makes no family of its own, which would leave the
    // others out (the first, above its first line).
    std::string book;
    std::vector<Heading> headings;
    for (const char* title :
         {"Of Morvel", "The Ferrow", "The Mill Pond", "The Brindle Hills",
          "Tolly's Gate", "The Lane", "The Well"}) {
      book += std::string("\n\n\n\n") + title + gap(1) + paragraph(4) +
              paragraph(3);
      headings.push_back({title, title});
    }
    cases.push_back({"titles set apart, most of them opening with an article",
                     book, "", headings});
  }
  for (bool sections : {false, true}) {
    // Titles underlined by a rule of "=" in a book of single blank lines;
    // in the second, sections under rules of "-" in each. A line of text
    // over a rule of words' width with spaces in it is no heading.
    std::string book;
    std::vector<Heading> headings;
    const char* const titles[] = {"The Ferrow", "Of Morvel and the Mill",
                                  "The Brindle Hills", "Tolly's Gate"};
    for (const char* title : titles) {
      const std::string heading(title);
      book += "\n" + heading + "\n" + std::string(heading.size(), '=') +
              "\n\n" + paragraph(4) + paragraph(3);
      headings.push_back({heading + "\n=", heading});
      if (sections) {
        for (const char* part : {"Reeds", "Mills"}) {
          const std::string section = std::string(part) + " of " + heading;
          book += section + "\n" + std::string(section.size(), '-') + "\n\n" +
                  paragraph(4) + paragraph(3);
          headings.push_back({section + "\n-", section});
        }
      }
      book += "Sheaves   Mills\n-------   -----\n\n" + paragraph(3);
    }
    cases.push_back({sections ? "titles and sections underlined by rules"
                              : "titles underlined by a rule",
                     book, "", headings});
  }
  for (bool centred : {false, true}) {
    // Titles indented (or centred) in a book of single blank lines whose
    // text keeps the margin; an epigraph set in, its author's line below
    // it, is none.
    std::string book;
    std::vector<Heading> headings;
    const char* const titles[] = {"Of Morvel", "Tolly's Gate", "Brindle Hill",
                                  "Ambrel's Well", "Last Light"};
    for (std::size_t t = 0; t < 5; ++t) {
      const std::string indent(
          centred ? (64 - std::string(titles[t]).size()) / 2 : 4, ' ');
      book += indent + titles[t] + "\n\n" + (t == 2 ? kEpigraph : "") +
              paragraph(4) + paragraph(3) + paragraph(4);
      headings.push_back({indent + titles[t], titles[t]});
    }
    cases.push_back({centred
                         ? "titles centred in a book of single blank lines"
                         : "titles indented in a book of single blank lines",
                     book, "", headings});
  }
  {
    // Titles in capitals after two blank lines, one of two letters; a
    // reply of two capitals in the text, at the paragraphs' gap, is none.
    std::string book;
    std::vector<Heading> headings;
    for (const char* title : {"FERROW", "MORVEL'S MILL", "KO.", "BRINDLE HILL",
                              "TOLLY'S GATE", "AMBREL"}) {
      book += std::string("\n") + title + gap(1) + paragraph(4) +
              (std::string(title) == "AMBREL" ? "NO.\n\n" : "") + paragraph(3);
      headings.push_back({std::string(title) + "\n", title});
    }
    cases.push_back({"a title of two capitals among titles in capitals", book,
                     "", headings});
  }
  {
    // Titles underlined in a book with no blank lines.
    std::string book;
    std::vector<Heading> headings;
    for (const char* title :
         {"Of Morvel", "Tolly's Gate", "Brindle Hill", "Ambrel's Well"}) {
      book += std::string(title) + "\n==========\n" +
              paragraph(40).substr(0, 40 * 65);
      headings.push_back({std::string(title) + "\n=", title});
    }
    cases.push_back({"titles underlined in a book with no blank lines", book,
                     "", headings});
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
  for (bool eightBit : {false, true}) {
    // A contents list in mixed case names the headings in capitals,
    // accented letters and all, in UTF-8 and in an 8-bit book.
    const char* const titles[][2] = {{"Tolly", "TOLLY"},
                                     {"Le M\xC3\xA9rvel", "LE M\xC3\x89RVEL"},
                                     {"Un Br\xC3\xA2m", "UN BR\xC3\x82M"},
                                     {"La F\xC3\xA8rrow", "LA F\xC3\x88RROW"},
                                     {"Ambrel", "AMBREL"},
                                     {"The Gate", "THE GATE"}};
    std::string book = "\n\nCONTENTS\n\n";
    for (const auto& title : titles) book += std::string(title[0]) + "\n\n";
    book += "\n\n";
    std::vector<Heading> headings;
    for (const auto& title : titles) {
      book += std::string(title[1]) + "\n\n" + paragraph(5) + paragraph(4);
      const std::string line = eightBit ? latin1(title[1]) : title[1];
      headings.push_back({line + "\n\n", line});
    }
    cases.push_back({eightBit ? "titles in capitals named by the contents "
                                "list in mixed case, 8-bit"
                              : "titles in capitals named by the contents "
                                "list in mixed case",
                     eightBit ? latin1(book) : book, "\n\n\n", headings});
  }
  {
    // Titles in capitals after two blank lines, which the contents list
    // names but for one set as they are; in the text of one, a line in
    // capitals at the paragraphs' gap, which is none.
    std::string book = "\n\nCONTENTS\n\n";
    const char* const titles[] = {"THE FERROW", "THE MILL POND", "WELLS",
                                  "TOLLY'S GATE", "BRINDLE HILL"};
    for (const char* title : titles) {
      if (std::string(title) != "WELLS") book += std::string(title) + "\n";
    }
    book += "\n\n\nTHE MILLER'S BOOK\n\n\n";
    std::vector<Heading> headings;
    for (const char* title : titles) {
      book += std::string("\n") + title + gap(1) + paragraph(5) +
              (std::string(title) == "THE MILL POND" ? "ITS REEDS\n\n" : "") +
              paragraph(4);
      headings.push_back({std::string(title) + "\n", title});
    }
    cases.push_back(
        {"a title in capitals the contents list leaves out, set as the ones "
         "it names",
         book, "THE MILLER'S BOOK", headings});
  }
  {
    // Centred chapters after four blank lines, their titles below; between
    // two of them a piece in capitals, centred, after three blank lines
    // and before two: it stands out as far. A part of a chapter, after
    // three and before one, does not.
    const std::string centre(24, ' ');
    std::string book;
    std::vector<Heading> headings;
    for (const char* number : {"I", "II", "III", "IV", "V"}) {
      const std::string heading = std::string("CHAPTER ") + number;
      book += "\n\n\n\n" + centre + heading + gap(1) + centre + "THE MILL" +
              gap(2) + paragraph(5) +
              (*number == 'I' && number[1] == '\0'
                   ? "\n\n" + centre + "THE MILLER'S DOG" + gap(1)
                   : "") +
              paragraph(4);
      headings.push_back({centre + heading, heading + ". THE MILL"});
      if (*number == 'I' && number[1] == 'I' && number[2] == '\0') {
        book += "\n\n\n" + centre + "OF THE FERROW" + gap(2) + paragraph(5) +
                paragraph(4);
        headings.push_back({centre + "OF THE FERROW", "OF THE FERROW"});
      }
    }
    cases.push_back(
        {"a piece in capitals among the chapters, a blank line "
         "fewer above it and one more below",
         book, "", headings});
  }
  {
    // Before the contents list, the transcriber's note on the e-text and
    // the author's preface, each over prose of its own: only the preface
    // is the book's; so at the back, the producers' notes.
    std::string book =
        "\n\n\nTHE SILENT MILL\n\n\n\nTRANSCRIBER'S NOTE ON "
        "THIS EDITION:\n\n" +
        paragraph(5) + "\n\nPREFACE\n\n" + paragraph(5) +
        "\n\nCONTENTS\n\nCHAPTER I\nCHAPTER II\nCHAPTER III\n\n"
        "\n\n";
    std::vector<Heading> headings = {{"PREFACE", "PREFACE"}};
    for (const char* number : {"I", "II", "III"}) {
      const std::string heading = std::string("CHAPTER ") + number;
      book += "\n\n" + heading + gap(2) + paragraph(5) + paragraph(4);
      headings.push_back({heading + "\n\n", heading});
    }
    book += "\n\nProducers' Notes\n\n" + paragraph(3);
    cases.push_back({"the notes of the e-text's makers", book, "", headings});
  }
  {
    // A poem's argument, centred, before its first canto: a heading by
    // name, set apart a blank line less than the cantos.
    const std::string centre(26, ' ');
    std::string book =
        "\n\n\n\n\n" + centre + "Argument." + gap(2) + paragraph(4) + "\n";
    std::vector<Heading> headings = {{centre + "Argument.", "Argument."}};
    for (const char* canto :
         {"CANTO FIRST.", "CANTO SECOND.", "CANTO THIRD."}) {
      book += "\n\n\n" + centre + canto + gap(2) + paragraph(6, "   ") + "\n" +
              paragraph(5, "   ") + "\n";
      headings.push_back({centre + canto, canto});
    }
    cases.push_back({"an argument before the first canto", book, "", headings});
  }
  {
    // After the numbered chapters, two pieces under titles in capitals set
    // apart as far, each over a byline in capitals set closer; in a
    // chapter, a line in capitals set closer is part of it.
    std::string book;
    std::vector<Heading> headings;
    for (const char* number : {"I", "II", "III", "IV"}) {
      const std::string heading = std::string("CHAPTER ") + number;
      book += "\n\n\n" + heading + gap(1) + paragraph(5) +
              (*number == 'I' && number[1] == 'I' ? "\nTHE MILL AT NIGHT\n\n"
                                                  : "") +
              paragraph(4);
      headings.push_back({heading + "\n", heading});
    }
    book += "\n\n\nOF THE FERROW AND ITS MILL" + gap(1) +
            "BY\n\nAMBREL TOLLY\n\n\n" + paragraph(5) + paragraph(4);
    book += "\n\n\n\nTHE LIFE OF MORVEL TOLLY" + gap(1) +
            "WRITTEN BY AMBREL TOLLY\n\nAnd sent to his friends at Tollen\n\n"
            "\nMORVEL TOLLY 1650-1701\n\n" +
            paragraph(5) + paragraph(4);
    headings.push_back(
        {"OF THE FERROW AND ITS MILL", "OF THE FERROW AND ITS MILL"});
    headings.push_back(
        {"THE LIFE OF MORVEL TOLLY", "THE LIFE OF MORVEL TOLLY"});
    cases.push_back({"pieces after the chapters under titles over a byline",
                     book, "", headings});
  }
  {
    // A list of the chapters with no heading of its own, each entry its
    // title on the line but one, whose title stands in the block below;
    // the chapters in the body under their numbers, their titles below.
    const char* const numbers[] = {"i", "ii", "iii", "iv", "v", "vi"};
    std::string book = "\n\n\nTHE SILENT MILL\n\n\n\n";
    for (const char* number : numbers) {
      book += std::string("Chapter ") + number +
              (std::string(number) == "iv"
                   ? ".\n\nIn which the miller speaks of the ferrow, and of\n"
                     "its reeds.\n\n"
                   : " -- In which the miller speaks of the ferrow.\n\n");
    }
    book += "\n\n\n";
    std::vector<Heading> headings;
    for (const char* number : numbers) {
      const std::string heading = std::string("Chapter ") + number + ".";
      book += "\n\n" + heading + gap(1) + "In which the miller speaks." +
              gap(2) + paragraph(5) + paragraph(4);
      headings.push_back(
          {heading + "\n\nIn which", heading + " In which the miller speaks."});
    }
    cases.push_back(
        {"a list of the chapters, one entry's title in the block below it",
         book, "\n\n\n\n\n", headings});
  }
  {
    // A list of the chapters with no heading of its own, its last entry
    // "the last" before a wider gap and the dedication; then the chapters.
    std::string book = "\n\n\nTHE SILENT MILL\n\n\n\n";
    for (const char* number : {"i", "ii", "iii", "iv", "the last"}) {
      book += std::string("Chapter ") + number +
              " -- In which the miller speaks of the ferrow.\n\n";
    }
    book += "\n\n\n\nTo the Honourable\n\nMORVEL TOLLY, ESQ.\n\nSir,\n\n" +
            paragraph(5) + paragraph(4) + "Your servant,\n\nAMBREL.\n\n\n\n";
    std::vector<Heading> headings;
    for (const char* number : {"i", "ii", "iii", "iv", "the last"}) {
      const std::string heading =
          std::string("Chapter ") + number + " -- In which the miller speaks.";
      book += "\n\n" + heading + gap(2) + paragraph(5) + paragraph(4);
      headings.push_back({heading, heading});
    }
    cases.push_back({"a list of the chapters before a dedication", book,
                     "AMBREL.", headings});
  }
  {
    // A play's list of its acts and scenes; then the first act again,
    // over its first scene, opens the play.
    std::string book =
        "\n\n\nTHE TOLLEN GATE\n\n\n\nAct One\n\nScene One: The Mill\n\n"
        "Scene Two: The Lane\n\n\nAct Two\n\nScene One: The Gate\n\n\nAct "
        "Three\n\nScene One: The Kitchen\n\n\n\n\n\n";
    const std::size_t listEnd = book.size();
    std::vector<Heading> headings;
    for (const char* line :
         {"Act One", "Scene One: The Mill", "Scene Two: The Lane", "Act Two",
          "Scene One: The Gate", "Act Three", "Scene One: The Kitchen"}) {
      const bool act = line[0] == 'A';
      book += std::string(line) + gap(act ? 1 : 2) +
              (act ? "" : paragraph(5) + paragraph(4)) + "\n\n";
      headings.push_back({line, line});
    }
    cases.push_back(
        {"a play's list of its acts, the first act again opening "
         "the play",
         book, book.substr(listEnd, 12), headings});
  }
  for (bool everyChapter : {false, true}) {
    // Chapters after three blank lines; in one of them three letters it
    // quotes, each under its number at the paragraphs' gap: part of the
    // chapter. Sections numbered so in every chapter are its parts, and
    // stand in the TOC.
    std::string book;
    std::vector<Heading> headings;
    const char* const numbers[] = {"I", "II", "III", "IV"};
    for (const char* number : numbers) {
      const std::string heading = std::string("CHAPTER ") + number;
      book += "\n\n\n" + heading + gap(2) + paragraph(4);
      headings.push_back({heading + "\n", heading});
      if (!everyChapter && std::string(number) != "III") {
        book += paragraph(5);
        continue;
      }
      for (const char* part : numbers) {
        if (std::string(part) == "IV") break;
        const std::string line =
            everyChapter ? std::string("SECTION ") + part + ". OF THE MILL"
                         : std::string("LETTER ") + part + ".";
        const std::string centre(everyChapter ? 20 : 30, ' ');
        book += centre + line + "\n\n" + paragraph(3, "  ");
        if (everyChapter) headings.push_back({centre + line, line});
      }
    }
    cases.push_back({everyChapter
                         ? "sections numbered in every chapter"
                         : "letters a chapter quotes, under their numbers",
                     book, "", headings});
  }
  {
    // Paragraphs that open with a heading word and a number ("First
    // Period.--"), two of them long and one as short as a heading with
    // its title: none is a heading.
    std::string book;
    std::vector<Heading> headings;
    const char* const periods[] = {"First", "Second", "Third"};
    for (int n = 0; n < 3; ++n) {
      const std::string heading = "CHAPTER " + std::to_string(n + 1);
      book += "\n\n\n" + heading + gap(2) + paragraph(5) + periods[n] +
              " Period.--Morvel talked on of the brindle hills and the\n" +
              paragraph(n == 1 ? 2 : 5) + paragraph(4);
      headings.push_back({heading + "\n", heading});
    }
    cases.push_back({"paragraphs that open with a heading word and a number",
                     book, "", headings});
  }
  {
    // Pieces set apart by wide gaps, and after them the publisher's pages
    // set as they are: a series under its editor, with what the papers
    // said and its volumes, indented; books by each author, short lines.
    // No paragraph of prose at the text's indent: no pieces of the book.
    std::string book;
    std::vector<Heading> headings;
    const char* const titles[] = {"The Ferrow",   "Of Morvel", "The Mill Pond",
                                  "Tolly's Gate", "The Lane",  "Brindle Hill"};
    for (const char* title : titles) {
      book += std::string("\n\n\n\n") + title + gap(1) + paragraph(6) +
              paragraph(5) + paragraph(6);
      headings.push_back({title, title});
    }
    book +=
        "\n\n\n\nTales of the Tollen Press\n\nUnder the care of\n\nAMBREL "
        "TOLLY\n\nCrown 8vo. Cloth.\n\n"
        "      _The Miller's Post_--\"A series that has earned its\n"
        "      place on every shelf by the mill, and more.\"\n\n"
        "      _The Tollen Herald_--\"Of all the books of the hills\n"
        "      these are the ones a reader keeps close by him.\"\n\n"
        "      Vol. I.--THE BOOK OF THE MILL. By MORVEL TOLLY, miller\n"
        "      at Tollen for thirty years.\n\n"
        "      Vol. II.--THE BOOK OF THE FERROW. By AMBREL TOLLY.\n\n"
        "\n\n\nBOOKS FOR MILL HOUSES\n\n\nBY AMBREL TOLLY\n\n"
        "The Chronicle of a Mill. With Pictures\nby MORVEL TOLLY.\n\n"
        "Crown 8vo.  Cloth.\n\n\nBY MORVEL TOLLY\n\nThe Brindle Hills. "
        "With a Map.\n\nCrown 8vo.  Cloth.\n";
    cases.push_back(
        {"the publisher's pages after the last piece", book, "", headings});
  }
  {
    // "THE END" near the end: the publisher's pages after it, set as the
    // book's own pieces are, are no part of the book.
    std::string book;
    std::vector<Heading> headings;
    const char* const titles[] = {"THE FERROW", "THE MILL POND", "TOLLY'S GATE",
                                  "BRINDLE HILL", "THE LAST LIGHT"};
    for (const char* title : titles) {
      book += std::string("\n\n\n") + title + gap(2) + paragraph(12) +
              paragraph(10) + paragraph(12) + paragraph(11);
      headings.push_back({title, title});
    }
    book += "\n\n\nTHE END\n";
    for (const char* advert : {"TALES OF TOLLEN", "THE MILLER'S YEAR"}) {
      book +=
          std::string("\n\n\n") + advert + gap(2) + paragraph(3) + paragraph(2);
    }
    cases.push_back(
        {"the publisher's pages after THE END", book, "", headings});
  }
  return cases;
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
        toc.add(headingOffset(book, crlfEnds ? crlf(h.line) : h.line, &from),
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

TEST(LayoutStyleTest, TitlesUnderRulesOfEqualsHeadThoseUnderDashes) {
  std::string book;
  for (const char* title : {"Of Morvel", "Tolly's Gate", "Brindle Hill"}) {
    book += std::string(title) + "\n=============\n\n" + paragraph(4);
    for (const char* part : {"Reeds", "Mills"}) {
      book += std::string(part) + " of " + title + "\n-----------\n\n" +
              paragraph(3) + paragraph(3);
    }
  }
  const BookLines lines(book);
  const Suggestion suggestion = suggestPatterns(lines);
  std::vector<int> levels;
  for (const TitledEntry& entry : bodyTocEntries(lines, suggestion)) {
    levels.push_back(entry.level);
  }
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 2, 1, 2, 2, 1, 2, 2}));
  const std::string report =
      explainLine(lines, static_cast<std::uint32_t>(book.find("Reeds")));
  EXPECT_NE(report.find("  +3 underlined by a rule of '-'\n"),
            std::string::npos)
      << report;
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
