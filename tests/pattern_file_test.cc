#include "toc/pattern_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace leafmark {
namespace {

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
  const std::string x1022(1022, 'x');
  const struct {
    const char* name;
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
      {"long line in pieces",
       x1022 + x1022 + "zz\n",
       {{x1022, x1022}, {x1022, x1022}, {"zz\n", "zz"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split(c.file), c.lines) << c.name;
  }
}

TEST(PatternFileTest, FindsTheLinesReadInPieces) {
  const std::string x1022(1022, 'x');
  const struct {
    const char* name;
    std::string file;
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
