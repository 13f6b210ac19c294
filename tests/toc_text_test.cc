// The TOC text file both ways: the writer's lines, and the reader that
// takes back what an editor made of them.
#include "toc/toc_text.h"

#include <gtest/gtest.h>

#include <string>

namespace leafmark {
namespace {

TEST(TocTextTest, WrittenInPiecesIsTheSameText) {
  TocList list;
  // Lines are at most 14 bytes, so the whole text stays far below the largest piece size of 1 <<
  // 20.
  for (std::uint32_t i = 0; i < 1000; ++i) list.add(i * 7, "Chapter");
  for (std::size_t pieceSize :
       {std::size_t{1}, std::size_t{100}, std::size_t{1} << 20}) {
    std::string written;
    std::size_t pieces = 0;
    EXPECT_TRUE(writeTocText(list, pieceSize, [&](std::string_view piece) {
      written += piece;
      ++pieces;
      return true;
    }));
    EXPECT_EQ(written, formatTocText(list)) << pieceSize;
    // With a piece size of 1, at least one piece per entry must come out; for the larger sizes
    // only one piece is certain.
    EXPECT_GE(pieces, pieceSize == 1 ? 1000u : 1u);
  }
  // A failed write stops the writing and says so.
  std::size_t calls = 0;
  EXPECT_FALSE(writeTocText(list, 100, [&](std::string_view) {
    ++calls;
    return false;
  }));
  // After the first false the callback is not called again, not even for text still waiting.
  EXPECT_EQ(calls, 1u);
}

TEST(TocTextTest, FormatsOneCrLfLinePerEntry) {
  TocList list;
  list.add(25, "Chapter");
  list.add(0, "Chapter");
  const std::string text = formatTocText(list);
  EXPECT_EQ(text, "0 Chapter\r\n25 Chapter\r\n");
  // 11 bytes for the first line and 12 for the second, each counting its CR and LF.
  EXPECT_EQ(text.size(), 23u);
}

TEST(TocTextTest, EmptyListGivesEmptyText) {
  EXPECT_EQ(formatTocText(TocList()), "");
}

TEST(TocTextTest, PrintsOffsetsAsSigned32BitNumbers) {
  TocList list;
  // The sign appears only in print: the entry printed as negative still sorts last. The parser
  // takes neither a minus sign nor an offset above 2147483647, so such a line cannot be read back.
  list.add(2147483647u, "max");
  list.add(0x80000000u, "wrapped");
  EXPECT_EQ(formatTocText(list), "2147483647 max\r\n-2147483648 wrapped\r\n");
}

// An accepted text gives "", so a malformed case that slips through fails the comparison with its
// expected message.
std::string parseError(const std::string& text) {
  ParsedTocText parsed;
  std::string error;
  return parseTocText(text, "toc.txt", &parsed, &error) ? "" : error;
}

TEST(TocTextParserTest, RefusesMalformedLinesSayingWhereAndWhatWasRead) {
  const std::string expected =
      "expected a decimal offset, one space and a text: ";
  // Lines count from 1, and a blank line with text after it is refused at the first blank one. A
  // CR belongs to the line end only directly before an LF, so the one in "1 last\r" counts as
  // text. The quoted line leaves out its line end, shows control bytes escaped, and is cut after
  // 80 bytes with "..." outside the quotes. Only one byte order mark is skipped; a second is part
  // of the line and is quoted as it stands.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"abc\n", "toc.txt:1: " + expected + "\"abc\""},
      {"0 ok\n12\n", "toc.txt:2: " + expected + "\"12\""},
      {"12abc\n", "toc.txt:1: " + expected + "\"12abc\""},
      {" 12 x\n", "toc.txt:1: " + expected + "\" 12 x\""},
      {"-5 x\n", "toc.txt:1: " + expected + "\"-5 x\""},
      {"1 a\n\n2 b\n", "toc.txt:2: " + expected + "\"\""},
      {"1 a\n \t\n\n2 b\n", "toc.txt:2: " + expected + "\" \\t\""},
      {"1\tx\n", "toc.txt:1: " + expected + "\"1\\tx\""},
      {"1\x1b]0;title\x07\n",
       "toc.txt:1: " + expected + "\"1\\x1b]0;title\\x07\""},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "0 x\n",
       "toc.txt:1: " + expected +
           "\"\xEF\xBB\xBF"
           "0 x\""},
      {std::string(100, 'y') + "\xC3\xA9\n",
       "toc.txt:1: " + expected + "\"" + std::string(80, 'y') + "\"..."},
      {"1 " + std::string(64, 'x') + "\n",
       "toc.txt:1: text of 64 bytes is longer than 63: \"1 " +
           std::string(64, 'x') + "\""},
      {"2147483648 x\n",
       "toc.txt:1: offset 2147483648 is beyond 2147483647: \"2147483648 x\""},
      {"0 a\r\n99999999999999999999 x\r\n",
       "toc.txt:2: offset 99999999999999999999 is beyond 2147483647: "
       "\"99999999999999999999 x\""},
      {"20 b\n10 a\n",
       "toc.txt:2: offset 10 is below the offset 20 before it: \"10 a\""},
      {"1 a\rb\n", "toc.txt:1: text holds a CR: \"1 a\\x0db\""},
      {"1 last\r", "toc.txt:1: text holds a CR: \"1 last\\x0d\""},
      {std::string("1 a\0b\n", 6),
       "toc.txt:1: text holds a NUL: \"1 a\\x00b\""},
  };
  for (const auto& c : cases) {
    // PrintToString keeps NUL and control bytes readable in a failure message.
    EXPECT_EQ(parseError(c.text), c.error) << ::testing::PrintToString(c.text);
  }
}

// Blank lines may hold spaces or tabs and may lack a line end. A file with nothing else in it
// parses to an empty list and is no error.
TEST(TocTextParserTest, SkipsAByteOrderMarkAndBlankLinesAtTheEnd) {
  const struct {
    std::string text;
    std::string crlfText;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "0 A\n5 B\n",
       "0 A\r\n5 B\r\n"},
      {"0 A\n5 B\n\n", "0 A\r\n5 B\r\n"},
      {"0 A\r\n5 B\r\n\r\n  \r\n\t", "0 A\r\n5 B\r\n"},
      {"\xEF\xBB\xBF", ""},
      {"\n\n", ""},
      {"5 B \n", "5 B \r\n"},  // a text's own blanks stay
  };
  for (const auto& c : cases) {
    ParsedTocText parsed;
    std::string error;
    EXPECT_TRUE(parseTocText(c.text, "t", &parsed, &error)) << error;
    EXPECT_EQ(parsed.crlfText, c.crlfText) << ::testing::PrintToString(c.text);
    // The entries and crlfText are two results of one parse, and writing the entries out must give
    // the same bytes.
    EXPECT_EQ(formatTocText(parsed.entries), c.crlfText);
  }
}

TEST(TocTextParserTest, AcceptsLfAndCrLfAndGivesCrLf) {
  ParsedTocText parsed;
  std::string error;
  // Each line sits at an edge of what is allowed: an offset equal to the one before, a second
  // space that belongs to the text, an empty text after the required space, and the highest offset
  // with the longest text of 63 bytes and no line end.
  const std::string text =
      "0 A\n0 B\r\n5  two spaces\n9 \n2147483647 " + std::string(63, 'z');
  ASSERT_TRUE(parseTocText(text, "t", &parsed, &error)) << error;
  EXPECT_EQ(parsed.crlfText,
            "0 A\r\n0 B\r\n5  two spaces\r\n9 \r\n2147483647 " +
                std::string(63, 'z') + "\r\n");
  EXPECT_EQ(formatTocText(parsed.entries), parsed.crlfText);
  // Parses into the same object again: the entries and text of the parse before must be gone, not
  // added to.
  EXPECT_TRUE(parseTocText("", "t", &parsed, &error));
  EXPECT_EQ(parsed.crlfText, "");
  EXPECT_TRUE(parsed.entries.empty());
}

}  // namespace
}  // namespace leafmark
