// What `try` tells of a book and a pattern file it cannot read as meant,
// and how its TOC lines up on a terminal.
#include "headings/pattern_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "headings/book_lines.h"
#include "util/text.h"

namespace leafmark {
namespace {

// Three short chapters, each heading set off by blank lines, with LF line
// ends; `end` ends each line.
std::string chapters(const std::string& end = "\n") {
  // With LF ends a chapter takes 162 bytes: 11 for the heading and its blank line, three lines of
  // 50, and a closing blank line. The headings thus start at 0, 162 and 324. With "\r" as the end
  // the book holds no LF at all.
  std::string book;
  for (const char* number : {"1", "2", "3"}) {
    book += std::string("CHAPTER ") + number + end + end;
    for (int i = 0; i < 3; ++i) {
      book += "Rain fell on the long road north, and nobody came" + end;
    }
    book += end;
  }
  return book;
}

// The book's name has a space in it, so the expected fix commands also show that file names are
// quoted for the shell.
std::string reportFor(const std::string& book, const std::string& patterns) {
  const BookLines lines(book);
  return reportPatterns(lines, "my book.txt", patterns, 80);
}

TEST(PatternReportTest, SaysWhyABookOrPatternFileIsNotReadAsMeant) {
  // Two of these and "yyy" make a line of 2,003 bytes, which splits into pieces of 1,022 and 981.
  const std::string x1000(1000, 'x');
  const std::string marked = "\xEF\xBB\xBF" + chapters();
  // Looks an offset up in the marked book, where the three bytes of the mark shift each heading:
  // CHAPTER 2 is at 165, not 162.
  auto at = [&](const char* heading) {
    return std::to_string(marked.find(heading));
  };
  const struct {
    const char* name;
    std::string book;
    std::string patterns;
    // A fragment the report must contain, not the whole report, so a case can leave out the lines
    // around it.
    std::string said;
  } cases[] = {
      {"a byte-order mark opens the pattern file", chapters(),
       "\xEF\xBB\xBF^CHAPTER\n",
       "note: the pattern file opens with a UTF-8 byte-order mark; leafmark "
       "skips it, as it is no part of a pattern\n"},
      {"a pattern line longer than a piece", chapters(),
       "^CHAPTER\n" + x1000 + x1000 + "yyy\n",
       "note: line 2 of the pattern file is 2,003 bytes: leafmark reads it as "
       "2 pieces of at most 1,022 bytes, each a pattern of its own\n"},
      {"a caret in a book of lone CRs", chapters("\r"), "^CHAPTER [0-9]+\n",
       "pattern 1: ^CHAPTER [0-9]+\n"
       "  1 entry\n"
       "    0 CHAPTER 1\n"
       "  problem: \"^\" holds only at the start of the book and right after "
       "an LF, and this book ends its lines with a CR alone: it can match on "
       "the first line only\n"
       "  fix: give the book LF line ends first: tr '\\r' '\\n' < "
       "'my book.txt' > 'my book-lf.txt'\n"},
      {"a dollar in a book of lone CRs", chapters("\r"), "CHAPTER [0-9]$\n",
       "  problem: it can never match in this book: \"$\" needs an LF right "
       "after the match, and this book ends its lines with a CR alone\n"
       "  fix: write \" *([[:cntrl:]]|$)\" for the line end, which holds "
       "before CR and LF alike: CHAPTER [0-9] *([[:cntrl:]]|$)\n"},
      {"a byte-order mark before a first-line heading", marked,
       "^CHAPTER [0-9]+\n",
       "pattern 1: ^CHAPTER [0-9]+\n"
       "  2 entries\n"
       "    " +
           at("CHAPTER 2") + " CHAPTER 2\n    " + at("CHAPTER 3") +
           " CHAPTER 3\n"
           "  problem: the book opens with a UTF-8 byte-order mark, which "
           "leafmark "
           "reads as part of line 1, so \"^\" does not hold there and line 1 "
           "gets "
           "no entry: \"CHAPTER 1\"\n"
           "  fix: take the mark out of the book first: sed "
           "'1s/^\\xEF\\xBB\\xBF//' 'my book.txt' > 'my book-nobom.txt'\n"},
      {"control bytes in the book's text",
       "CHAPTER 1\x1b]0;owned\x07\x1b[2J\n\n" + chapters(), "^CHAPTER.*\n",
       "    0 CHAPTER 1\\x1b]0;owned\\x07\\x1b[2J\n"},
      {"a pattern with control bytes", chapters(), "CHAPTER\x1b[1\n",
       "pattern 1: CHAPTER\\x1b[1\n"},
  };
  for (const auto& c : cases) {
    const std::string report = reportFor(c.book, c.patterns);
    EXPECT_NE(report.find(c.said), std::string::npos) << c.name << "\n"
                                                      << report;
    // Holds for each case, but matters for the last two, where the book or the pattern carries a
    // raw ESC: it may reach the terminal only as the four characters \x1b.
    EXPECT_EQ(report.find('\x1b'), std::string::npos) << c.name;
  }
}

TEST(PatternReportTest, AMarkOrLineEndItDoesNotMeetIsNotMentioned) {
  // Uses both anchors that bring a problem line in a book of lone CRs; with LF ends both hold, so
  // nothing is to be said. The words are sought in the whole report, so the text of chapters()
  // must not contain them.
  const std::string report = reportFor(chapters(), "^CHAPTER [0-9]+$\n");
  EXPECT_EQ(report.find("problem"), std::string::npos) << report;
  EXPECT_EQ(report.find("note"), std::string::npos) << report;
  // Another pattern may find the first line of a book with a mark.
  EXPECT_EQ(reportFor("\xEF\xBB\xBF" + chapters(), "CHAPTER [0-9]+\n")
                .find("byte-order mark"),
            std::string::npos);
}

// The lines of the report's TOC.
std::vector<std::string> tocLines(const std::string& report) {
  std::vector<std::string> lines;
  // If the heading is not there, npos passes through the next find as well, the loop does not run
  // and the result is empty.
  std::size_t at = report.find("TOC as leafmark");
  at = report.find('\n', at);
  // The TOC ends at the blank line above the check's lines, or with the
  // report.
  while (at != std::string::npos && ++at < report.size()) {
    // An LF right at the start of a line means a blank line, which ends the TOC. If the last line
    // has no LF, end is npos: substr takes the rest and the loop stops.
    const std::size_t end = report.find('\n', at);
    if (end == at) break;
    lines.push_back(report.substr(at, end - at));
    at = end;
  }
  return lines;
}

TEST(PatternReportTest, TocLinesUpByColumnsAndCutsBetweenCharacters) {
  // Titles of ASCII, Latin, CJK and combining characters, one too long for
  // a narrow terminal.
  const std::string titles[] = {
      "CHAPTER 1. The Pier",
      "CHAPTER 2. Caf\xC3\xA9 de la Gare",
      "CHAPTER 3. \xE7\xAC\xAC\xE4\xB8\x89\xE7\xAB\xA0 \xE6\xB5\xB7",
      "CHAPTER 4. Cafe\xCC\x81 again",
      "CHAPTER 5. \xC3\x89" + std::string(40, 'e') + "\xC3\xA9\xC3\xA9",
  };
  std::string book;
  for (const std::string& title : titles) {
    book += title + "\n\nRain fell on the road north, and nobody came.\n\n";
  }
  // The last title is 54 columns wide, so at 60 it has to be cut to leave room for the offset and
  // the bar, while at 80 and 132 it fits.
  for (std::size_t columns : {60, 80, 132}) {
    const BookLines lines(book);
    const std::string toc = reportPatterns(lines, "b", "^CHAPTER.*\n", columns);
    std::vector<std::string> shown = tocLines(toc);
    ASSERT_EQ(shown.size(), 5u) << toc;
    std::size_t barColumn = 0;
    for (const std::string& line : shown) {
      EXPECT_TRUE(isValidUtf8(line)) << line;
      // Width is counted in columns, not bytes: the CJK title has 24 bytes but takes 20 columns,
      // and the combining accent in the fourth title takes none.
      EXPECT_LE(displayWidth(line), columns) << line;
      // No title holds a '#', so the first one is where the bar starts. Its byte position is
      // turned into a column before rows are compared.
      const std::size_t bar = line.find('#');
      ASSERT_NE(bar, std::string::npos) << line;
      const std::size_t column = displayWidth(line.substr(0, bar));
      // Zero stands for not yet set: the first row gives the column that the other rows must
      // share.
      if (barColumn == 0) barColumn = column;
      EXPECT_EQ(column, barColumn) << columns << "\n" << toc;
    }
    // The widest title is whole where the terminal has room for it.
    const bool roomy = columns >= 80;
    // Tests both directions: at 60 columns the whole title must not appear anywhere in the report,
    // not just in its TOC.
    EXPECT_EQ(toc.find(titles[4]) != std::string::npos, roomy) << toc;
  }
}

// A text cut to the terminal's width is cut between escapes, never inside
// one ("\xE3\x82\xBF\xE3\x82\xA4\\" would be half an escape).
TEST(PatternReportTest, TocTextsAreNeverCutInsideAnEscape) {
  // The title mixes two-column characters with control bytes that are shown as escapes of four
  // characters, and a tab shown as two.
  std::string book;
  for (int i = 0; i < 3; ++i) {
    book +=
        "\xE3\x82\xBF\xE3\x82\xA4\xE3\x82\xBF\xE3\x82\xA4\x01\x1b"
        "[2J\tthe title goes on and on past any terminal's edge\n\n"
        "Rain fell on the road north, and nobody came.\n\n";
  }
  // Going up one column at a time moves the edge through the text, so a cut that splits an escape
  // at a single width is still found.
  for (std::size_t columns = 20; columns <= 60; ++columns) {
    const BookLines lines(book);
    const std::string report =
        reportPatterns(lines, "b", "^\xE3\x82\xBF.*\n", columns);
    for (const std::string& line : tocLines(report)) {
      // The title has no backslash of its own, so each one found must open an escape.
      for (std::size_t at = line.find('\\'); at != std::string::npos;
           at = line.find('\\', at + 1)) {
        // substr gives fewer than four characters at the end of a line, so the size is checked
        // before the hex digits are read. A cut that left "\x0" would fail here.
        const std::string escape = line.substr(at, 4);
        EXPECT_TRUE(escape.substr(0, 2) == "\\t" ||
                    (escape.size() == 4 && escape[1] == 'x' &&
                     std::isxdigit(static_cast<unsigned char>(escape[2])) &&
                     std::isxdigit(static_cast<unsigned char>(escape[3]))))
            << columns << ": " << line;
      }
    }
  }
}

TEST(PatternReportTest, TheLastBarEndsWhereTheBodyEnds) {
  std::string book = "*** START OF THE PROJECT GUTENBERG EBOOK X ***\n\n";
  for (const char* number : {"1", "2", "3"}) {
    book += std::string("CHAPTER ") + number + "\n\n";
    // Each chapter comes to 592 bytes, while the license lines after the end marker come to
    // 11,200. A last bar that ran to the end of the file would stand for about twenty times the
    // bytes of the others.
    for (int i = 0; i < 20; ++i) book += "Rain fell on the road north.\n";
    book += "\n";
  }
  book += "*** END OF THE PROJECT GUTENBERG EBOOK X ***\n\n";
  for (int i = 0; i < 400; ++i) book += "The license goes on and on.\n";
  const BookLines lines(book);
  const std::vector<std::string> shown =
      tocLines(reportPatterns(lines, "b", "^CHAPTER [0-9]\n", 80));
  ASSERT_EQ(shown.size(), 3u);
  // Counting in the whole line gives the bar's length, as these titles hold no '#'.
  auto bar = [](const std::string& line) {
    return std::count(line.begin(), line.end(), '#');
  };
  EXPECT_EQ(bar(shown[0]), bar(shown[1]));
  EXPECT_NEAR(static_cast<double>(bar(shown[2])),
              static_cast<double>(bar(shown[1])), 1);
}

TEST(PatternReportTest, TheTocIsTheOneLeafmarkWritesWithoutAScanMore) {
  // Entries of two patterns interleave by offset, ties in pattern order.
  const std::string book = "ab\nba\nab\n";
  // Each line holds both letters, so each gives two entries. They carry the offset of the line,
  // not of the match: the b at offset 1 is listed at 0. "b" comes first even where the a stands
  // before it, because it is the first pattern.
  const BookLines lines(book);
  const std::vector<std::string> shown =
      tocLines(reportPatterns(lines, "b", "b\na\n", 80));
  std::vector<std::string> starts;
  // Three characters are enough for offset, space and letter, since the offsets here have a single
  // digit.
  for (const std::string& line : shown) starts.push_back(line.substr(0, 3));
  EXPECT_EQ(starts, (std::vector<std::string>{"0 b", "0 a", "3 b", "3 a", "6 b",
                                              "6 a"}));
}

}  // namespace
}  // namespace leafmark
