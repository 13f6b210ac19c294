// What a compiled pattern knows of its matches, read off its syntax, and
// the library's searches through it: on texts at the library's size limit
// and from several threads at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"
#include "toc/compiled_pattern.h"
#include "toc/pattern_syntax.h"
#include "toc/toc_scan.h"
#include "toc/toc_text.h"

namespace leafmark {
namespace {

// The facts as flags: E every match passes "$" (and so, holding no line
// end, ends before an LF), H a match may hold
// a line end, T the pattern tests the text's end, B the book's end, R its
// last run takes the CR before "$", 0 it matches only the empty string.
std::string flagsOf(const MatchFacts& facts) {
  std::string flags;
  if (facts.endsBeforeLineFeed) flags += 'E';
  if (facts.mayHoldLineEnd) flags += 'H';
  if (facts.testsTextEnd) flags += 'T';
  if (facts.testsBookEnd) flags += 'B';
  if (facts.finalRunTakesCarriageReturn) flags += 'R';
  if (facts.onlyEmpty) flags += '0';
  return flags;
}

TEST(MatchFactsTest, ReadsWhatEveryMatchHolds) {
  const struct {
    const char* pattern;
    const char* literal;
    std::vector<std::string> starts;
    const char* flags;
  } cases[] = {
      {"sea.*ship", "ship", {"sea"}, "H"},
      {"[a-z]+$", "", {""}, "ET"},
      {"[.!?]$", "", {"!", ".", "?"}, "ET"},
      {".*$", "", {""}, "EHTR"},
      {"^.*$", "", {""}, "EHTR"},
      {"AB.*$", "AB", {"AB"}, "EHTR"},
      {"^[^a-z]+$", "", {""}, "EHTR"},
      {".*\\'", "", {""}, "HTB"},
      {"a.*$|b", "", {"a", "b"}, "HT"},
      {"x[a-z]*$", "x", {"x"}, "ET"},
      {"^CHAPTER [0-9]+\\..*",
       "CHAPTER ",
       {"CHAPTER 0", "CHAPTER 1", "CHAPTER 2", "CHAPTER 3", "CHAPTER 4",
        "CHAPTER 5", "CHAPTER 6", "CHAPTER 7", "CHAPTER 8", "CHAPTER 9"},
       "H"},
      {"^CHAPTER [[:alnum:]]", "CHAPTER ", {"CHAPTER "}, ""},
      {"^(PREFACE|EPILOGUE)\\>.*", "", {"EPILOGUE", "PREFACE"}, "H"},
      {"^ +CHAPTER", "CHAPTER", {" "}, ""},
      {"^a{2}b", "aab", {"aab"}, ""},
      {"[Cc]hapter", "hapter", {"C", "c"}, ""},
      {"(the|a|an) whale", " whale", {"a", "an", "the"}, ""},
      {"x*", "", {""}, ""},
      {"^$", "", {""}, "ET0"},
      {"a\r\nb", "b", {"a\r\nb"}, "H"},
  };
  for (const auto& c : cases) {
    CompiledPattern compiled = CompiledPattern::compile(c.pattern);
    ASSERT_TRUE(compiled.ok()) << c.pattern;
    ASSERT_TRUE(compiled.facts().has_value()) << c.pattern;
    const MatchFacts& facts = *compiled.facts();
    EXPECT_EQ(facts.literal, c.literal) << c.pattern;
    EXPECT_EQ(facts.starts, c.starts) << c.pattern;
    EXPECT_EQ(flagsOf(facts), c.flags) << c.pattern;
  }
}

TEST(MatchFactsTest, KnowsTheBytesAMatchCanHold) {
  const struct {
    const char* pattern;
    const char* held;  // as a sorted string
  } cases[] = {
      {"[a-c]+$", "abc"},
      {"(ab|c)+x?$", "abcx"},
      {"^A\\.$", ".A"},
      {"\\<x\\>", "x"},
      {"a{0}b", "b"},
      {"^$", ""},
      {"[0-9] ?[ab]*$", " 0123456789ab"},
  };
  for (const auto& c : cases) {
    CompiledPattern compiled = CompiledPattern::compile(c.pattern);
    ASSERT_TRUE(compiled.ok()) << c.pattern;
    ASSERT_TRUE(compiled.facts().has_value()) << c.pattern;
    std::string held;
    for (int b = 0; b < 256; ++b) {
      if (compiled.facts()->heldBytes[b]) held += static_cast<char>(b);
    }
    EXPECT_EQ(held, c.held) << c.pattern;
  }
}

TEST(MatchFactsTest, BackReferencesAndBytesPastAsciiGiveNoFacts) {
  for (const char* pattern : {"(a)\\1", "([ab])x?\\1", "[\xc0-\xff]+"}) {
    CompiledPattern compiled = CompiledPattern::compile(pattern);
    ASSERT_TRUE(compiled.ok()) << pattern;
    EXPECT_FALSE(compiled.facts().has_value()) << pattern;
  }
}

TEST(PatternSyntaxTest, KnowsWhereALineEndAnchorIs) {
  const struct {
    const char* pattern;
    bool holds;
    bool endsWith;
  } cases[] = {
      {"[a-z]+$", true, true},    {"a$|b", true, false},  {"(a$)", true, false},
      {"a\\$", false, false},     {"a\\\\$", true, true}, {"[$]", false, false},
      {"^CHAPTER", false, false}, {"(", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(patternHasLineEndAnchor(c.pattern), c.holds) << c.pattern;
    EXPECT_EQ(patternEndsWithLineEndAnchor(c.pattern), c.endsWith) << c.pattern;
  }
}

// A text of INT_MAX bytes, the largest book, is too long for the library
// to take whole; the searches near its end still answer as for a shorter
// one. The text is a sparse file: only the pages searched are read.
TEST(CompiledPatternTest, SearchesTheLargestTextNearItsEnd) {
  testing::TempDir dir;
  const std::string path = dir.file("large.txt");
  const std::string tail = "\nCHAPTER 9. End\r\nlast";
  const std::size_t size = INT_MAX;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(),
                     static_cast<off_t>(size - tail.size())),
            static_cast<ssize_t>(tail.size()));
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  ASSERT_NE(map, MAP_FAILED);
  const std::string_view text(static_cast<const char*>(map), size);
  const std::size_t heading = size - tail.size() + 1;

  CompiledPattern chapter = CompiledPattern::compile("^CHAPTER [0-9]+");
  ASSERT_TRUE(chapter.ok());
  std::size_t end = 0;
  EXPECT_EQ(chapter.search(text, heading - 1, heading + 3),
            static_cast<std::ptrdiff_t>(heading));
  EXPECT_EQ(chapter.searchWithEnd(text, heading, heading, &end),
            static_cast<std::ptrdiff_t>(heading));
  EXPECT_EQ(end, heading + 9);
  EXPECT_EQ(chapter.matchLength(text, heading), 9);
  EXPECT_EQ(chapter.search(text, heading + 1, size), CompiledPattern::kNoMatch);

  CompiledPattern last = CompiledPattern::compile("[a-z]+$");
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(last.search(text, size - 4, size),
            static_cast<std::ptrdiff_t>(size - 4));
  EXPECT_EQ(last.matchEndingBy(text, size - 4, size),
            static_cast<std::ptrdiff_t>(size - 4));
  EXPECT_EQ(last.matchEndingBy(text, size - 4, size - 1),
            CompiledPattern::kNoMatch);

  TocList list;
  scanBook(last, text.substr(heading - 1), &list);
  EXPECT_EQ(formatTocText(list), "17 last\r\n");
  ::munmap(map, size);
}

// compile() sets the library's one global once; compiling and scanning on
// several threads at once gives each what it gives alone.
TEST(CompiledPatternTest, CompilesAndScansOnSeveralThreadsAtOnce) {
  std::string book;
  for (int i = 1; i <= 200; ++i) {
    book += "CHAPTER " + std::to_string(i) + ". The whale\r\nText of it.\r\n";
  }
  const std::vector<PatternLine> lines = {
      {"^CHAPTER [0-9]+\n", "^CHAPTER [0-9]+", ""},
      {"whale$\n", "whale$", ""},
      {"[0-9]+\\. [A-Z]\n", "[0-9]+\\. [A-Z]", ""},
      {"(\n", "(", ""}};
  auto quiet = [](const std::string&) {};
  const std::string alone = formatTocText(buildToc(book, lines, quiet));
  constexpr int kThreads = 8;
  std::vector<std::string> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        results[t] = formatTocText(buildToc(book, lines, quiet));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& result : results) EXPECT_EQ(result, alone);
  EXPECT_FALSE(alone.empty());
}

}  // namespace
}  // namespace leafmark
