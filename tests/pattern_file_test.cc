/*
 * Checks how the bytes of a pattern file become patterns, and which of its lines need more than
 * one piece. splitPatternLines cuts the bytes into pieces of at most 1,022 bytes, and each piece
 * that is not blank yields the text as read and the pattern in it. shown() turns such a line into
 * text for display, while findLongPatternLines counts by whole lines, across their pieces. Each
 * test runs a table of inputs through these functions.
 */
#include "toc/pattern_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace leafmark {
namespace {

// gtest compares vectors of these with operator== and finds PrintTo by argument-dependent lookup,
// so a failure prints quoted strings.
struct Line {
  std::string asRead;
  std::string pattern;
  bool operator==(const Line& other) const {
    return asRead == other.asRead && pattern == other.pattern;
  }
};

void PrintTo(const Line& line, std::ostream* out) {
  *out << ::testing::PrintToString(line.asRead) << " -> "
       << ::testing::PrintToString(line.pattern);
}

std::vector<Line> split(const std::string& bytes) {
  std::vector<Line> out;
  for (const PatternLine& line : splitPatternLines(bytes)) {
    out.push_back({line.asRead, line.pattern});
  }
  return out;
}

TEST(PatternFileTest, SplitsLinesAsATextReaderWould) {
  // A piece counts its LF: 1,021 characters and an LF fill one exactly. After 1,022 characters the
  // LF falls into a piece of its own, which is blank and yields no line.
  const std::string x1022(1022, 'x');
  const struct {
    const char* name;
    // Cases with a NUL pass their length to std::string, since a bare literal would end at the
    // NUL.
    std::string file;
    std::vector<Line> lines;
  } cases[] = {
      {"lf",
       "^Chapter\n[0-9]+\n",
       {{"^Chapter\n", "^Chapter"}, {"[0-9]+\n", "[0-9]+"}}},
      {"crlf",
       "^Chapter\r\n[0-9]+\r\n",
       {{"^Chapter\r\n", "^Chapter"}, {"[0-9]+\r\n", "[0-9]+"}}},
      {"no final line feed", "a\nlast", {{"a\n", "a"}, {"last", "last"}}},
      {"blank lines", "\n\r\n\na\n\n", {{"a\n", "a"}}},
      {"empty file", "", {}},
      {"ctrl-z ends the file",
       "a\n\x1a"
       "b\n",
       {{"a\n", "a"}}},
      {"ctrl-z inside a line",
       "ab\x1a"
       "cd\n",
       {{"ab", "ab"}}},
      {"lone cr stays", "a\rb\n", {{"a\rb\n", "a\rb"}}},
      {"cr at the end without lf stays", "a\r", {{"a\r", "a\r"}}},
      {"nul ends what the piece holds",
       std::string("ab\0cd\nef\n", 9),
       {{"ab", "ab"}, {"ef\n", "ef"}}},
      {"piece of 1022 with its lf",
       std::string(1021, 'y') + "\n",
       {{std::string(1021, 'y') + "\n", std::string(1021, 'y')}}},
      {"1022 characters then lf", x1022 + "\n", {{x1022, x1022}}},
      {"utf-8 byte-order mark skipped",
       "\xEF\xBB\xBF^Chapter\r\n[0-9]+\n",
       {{"^Chapter\r\n", "^Chapter"}, {"[0-9]+\n", "[0-9]+"}}},
      {"byte-order mark then a blank line",
       "\xEF\xBB\xBF\na\n",
       {{"a\n", "a"}}},
      {"byte-order mark alone", "\xEF\xBB\xBF", {}},
      {"byte-order mark later is the pattern's",
       "a\n\xEF\xBB\xBF"
       "b\n",
       {{"a\n", "a"},
        {"\xEF\xBB\xBF"
         "b\n",
         "\xEF\xBB\xBF"
         "b"}}},
      {"pieces counted after the byte-order mark",
       "\xEF\xBB\xBF" + x1022 + "zz\n",
       {{x1022, x1022}, {"zz\n", "zz"}}},
      {"long line in pieces",
       x1022 + x1022 + "zz\n",
       {{x1022, x1022}, {x1022, x1022}, {"zz\n", "zz"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split(c.file), c.lines) << c.name;
    // rfind from position 0 can match only at the very start, so the flag must be false where the
    // mark comes later in the file.
    EXPECT_EQ(readPatternFile(c.file).byteOrderMarkSkipped,
              c.file.rfind("\xEF\xBB\xBF", 0) == 0)
        << c.name;
  }
}

TEST(PatternFileTest, ALineCutAtANulIsShownWholeEscapedWithItsLineEnd) {
  const struct {
    std::string file;
    std::string shown;
  } cases[] = {
      {"^Chapter\r\n", "^Chapter\r\n"},
      {"last", "last"},
      {"\tx\n", "\tx\n"},  // as read: escaped only when cut
      {std::string("ab\0cd\n", 6), "ab\\x00cd\n"},
      {std::string("ab\0cd\r\n", 7), "ab\\x00cd\r\n"},
      {std::string("a\tb\0\n", 5), "a\\tb\\x00\n"},
      {std::string("ab\0", 3), "ab\\x00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    std::vector<PatternLine> lines = splitPatternLines(c.file);
    // Fatal, so that lines[0] is not read from an empty vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].shown(), c.shown);
  }
}

TEST(PatternFileTest, FindsTheLinesReadInPieces) {
  const std::string x1022(1022, 'x');
  const struct {
    const char* name;
    std::string file;
    // The length leaves out the line end: 1,022 characters and a y before CR LF make 1,023. Pieces
    // round up: 138,903 / 1,022 is about 135.9, hence 136.
    std::vector<std::vector<std::size_t>> lines;  // number, length, pieces
  } cases[] = {
      {"short lines", "a\nb\n", {}},
      {"1022 characters then lf", x1022 + "\n", {}},
      {"one long line", x1022 + x1022 + "zz\n", {{1, 2046, 3}}},
      {"the second line, with cr lf",
       "a\r\n" + x1022 + "y\r\n",
       {{2, 1023, 2}}},
      {"no final line feed", "a\n" + x1022 + x1022, {{2, 2044, 2}}},
      {"138,903 bytes", std::string(138903, 'w') + "\n", {{1, 138903, 136}}},
      {"after a ctrl-z", "a\n\x1a" + x1022 + x1022, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<std::size_t>> found;
    for (const LongPatternLine& line : findLongPatternLines(c.file)) {
      found.push_back({line.number, line.length, line.pieces});
    }
    EXPECT_EQ(found, c.lines) << c.name;
  }
}

}  // namespace
}  // namespace leafmark
