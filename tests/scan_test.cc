#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"
#include "toc/toc_scan.h"
#include "toc/toc_text.h"
#include "util/byte_file.h"

namespace leafmark {
namespace {

using Entries = std::vector<std::pair<std::uint32_t, std::string>>;

using OnePatternScan = void (*)(const CompiledPattern&, std::string_view,
                                TocList*);

Entries scanWith(OnePatternScan scan, const std::string& pattern,
                 const std::string& book) {
  CompiledPattern compiled = CompiledPattern::compile(pattern);
  EXPECT_TRUE(compiled.ok()) << pattern << ": " << compiled.error();
  TocList list;
  if (compiled.ok()) scan(compiled, book, &list);
  Entries out;
  for (const TocEntry& entry : list.entries()) {
    out.emplace_back(entry.offset, std::string(entryText(entry)));
  }
  return out;
}

struct ScanCase {
  const char* name;
  std::string book;
  std::string pattern;
  Entries entries;
};

TEST(ScanTest, FindsTheEntriesTheLineRuleGives) {
  const ScanCase cases[] = {
      {"anchored heading",
       "Chapter 1\r\nIt was dark.\r\nChapter 2\r\n",
       "^Chapter",
       {{0, "Chapter"}, {25, "Chapter"}}},
      {"consecutive headings",
       "Chapter 1\r\nChapter 2\r\n",
       "^Chapter",
       {{0, "Chapter"}, {11, "Chapter"}}},
      {"second match keeps the end of the first",
       "Part A Part B\r\n",
       "Part",
       {{0, "Part"}, {4, "Part"}}},
      {"offset is the line start", "Chapter 12\n", "[0-9]+", {{0, "12"}}},
      {"empty matches step one byte",
       "ab12 c3\n",
       "[0-9]*",
       {{2, "12"}, {6, "3"}}},
      {"whole heading line",
       "x\r\nCHAPTER 1. Loomings.\r\nCall me\r\n",
       "^CHAPTER.*",
       {{3, "CHAPTER 1. Loomings."}}},
      {"dollar needs lf or the end of the book",
       "one\r\ntwo",
       "[a-z]+$",
       {{5, "two"}}},
      {"dollar at every lf", "one\ntwo\n", "[a-z]+$", {{0, "one"}, {4, "two"}}},
      {"dot-star before dollar crosses the cr",
       "AB one\r\nAB two\r\n",
       "AB.*$",
       {{0, "AB one"}, {8, "AB two"}}},
      {"long match cut to 63 bytes",
       std::string(100, 'a') + "\n",
       "a+",
       {{0, std::string(63, 'a')}}},
      {"empty book", "", "a", {}},
      {"match that cannot end in its line adds nothing",
       "Chapter\nnext\n",
       "Chapter...",
       {}},
      {"a match past the line end hides later ones",
       "ab cd\nQ\n",
       "a.*\n.*Q|cd",
       {}},
      {"cut text lets dollar end the line", "ab\r\n", "ab$|ab\r", {{0, "ab"}}},
      {"anchor alone adds nothing", "abc\n\ndef\n", "^", {}},
      {"back reference", "aa aa\n", "(a)\\1", {{0, "aa"}, {2, "aa"}}},
      {"word boundaries",
       "cat concat cat\n",
       "\\<cat\\>",
       {{0, "cat"}, {3, "cat"}}},
      {"dot does not match nul",
       std::string("a\0b\naxb\n", 8),
       "a.b",
       {{4, "axb"}}},
      {"lines end at cr alone", "x\ry\rx", "x", {{0, "x"}, {4, "x"}}},
      {"high bytes are nobody's class",
       "\xe9t\xe9\n",
       "[[:alpha:]]+",
       {{0, "t"}}},
      {"case matters", "chapter\nCHAPTER\n", "CHAPTER", {{8, "CHAPTER"}}},
  };
  for (const ScanCase& c : cases) {
    EXPECT_EQ(scanWith(scanBookReference, c.pattern, c.book), c.entries)
        << "reference: " << c.name;
    EXPECT_EQ(scanWith(scanBook, c.pattern, c.book), c.entries)
        << "fast: " << c.name;
  }
}

// A match that must end at its line's end is searched for from the last
// run of bytes such a match can hold; the entries stay the rule's.
TEST(ScanTest, MatchesEndingAtTheLineEndStartInItsLastRun) {
  const ScanCase cases[] = {
      {"last word",
       "one two\nthree four\n",
       "[a-z]+$",
       {{0, "two"}, {8, "four"}}},
      {"line ends in a space", "one two \nx\n", "[a-z]*$", {{9, "x"}}},
      {"run of several classes",
       "see 12 ab\r\nx 3 cd\n",
       "[0-9]+ [a-z]+$",
       {{11, "3 cd"}}},
      {"alternatives", "xx abab cab\n", "(ab|c)+$", {{0, "cab"}}},
      {"the whole line", "ABC\nAbC\n", "^[A-Z]+$", {{0, "ABC"}}},
      {"a byte before the run", "a.bc d.ef\n", "\\.[a-z]+$", {{0, ".ef"}}},
      {"at the book's end", "ab cd", "[a-z]+$", {{0, "cd"}}},
      {"one byte", "Stop.\nGo!\nNo\n", "[.!?]$", {{0, "."}, {6, "!"}}},
  };
  for (const ScanCase& c : cases) {
    EXPECT_EQ(scanWith(scanBookReference, c.pattern, c.book), c.entries)
        << "reference: " << c.name;
    EXPECT_EQ(scanWith(scanBook, c.pattern, c.book), c.entries)
        << "fast: " << c.name;
  }
}

// Patterns compiled, with the pointers scanBookForEach takes.
struct CompiledPatterns {
  explicit CompiledPatterns(const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns) {
      compiled.push_back(CompiledPattern::compile(pattern));
    }
    for (const CompiledPattern& pattern : compiled) {
      pointers.push_back(&pattern);
    }
  }
  // The pointers point into `compiled`.
  CompiledPatterns(const CompiledPatterns&) = delete;
  CompiledPatterns& operator=(const CompiledPatterns&) = delete;
  const CompiledPattern& operator[](std::size_t i) const { return compiled[i]; }

  std::vector<CompiledPattern> compiled;
  std::vector<const CompiledPattern*> pointers;
};

TEST(ScanTest, ForEachGivesEveryPatternWhatItGivesAlone) {
  const std::string book =
      "CHAPTER I. One\r\n\r\nText of it.\r\n  BOOK TWO\r\nCHAPTER II.\r\n";
  const std::vector<std::string> patterns = {"^CHAPTER.*", "BOOK [A-Z]+",
                                             "[a-z]+$", "^ *B"};
  const CompiledPatterns compiled(patterns);
  const std::vector<const CompiledPattern*>& pointers = compiled.pointers;
  const std::vector<TocList> lists = scanBookForEach(pointers, book);
  ASSERT_EQ(lists.size(), patterns.size());
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    Entries each;
    for (const TocEntry& entry : lists[i].entries()) {
      each.emplace_back(entry.offset, std::string(entryText(entry)));
    }
    EXPECT_EQ(each, scanWith(scanBook, patterns[i], book)) << patterns[i];
  }
}

// A scan told where the LFs stand gives what its walk over the bytes
// gives, on books that end with an LF, with none, with CRs before them.
TEST(ScanTest, GivenTheLineFeedsGivesWhatItsOwnWalkGives) {
  const std::vector<std::string> books = {"CHAPTER I\nthe cat\nCHAPTER II\n",
                                          "CHAPTER I\nthe cat\n",
                                          "CHAPTER I\r\nthe cat\r\n",
                                          "the cat\nCHAPTER I",
                                          "\n",
                                          "the cat",
                                          "\n\nthe cat\n\n"};
  const std::vector<std::string> patterns = {"^CHAPTER.*", "cat$", "^$",
                                             "[a-z]+$", "^the"};
  const CompiledPatterns compiled(patterns);
  const std::vector<const CompiledPattern*>& pointers = compiled.pointers;
  for (const std::string& book : books) {
    const std::vector<std::uint32_t> afterLineFeeds =
        testing::offsetsAfterLineFeeds(book);
    const LineFeedIndex index{afterLineFeeds.data(), afterLineFeeds.size()};
    const std::vector<TocList> walked = scanBookForEach(pointers, book);
    const std::vector<TocList> given = scanBookForEach(pointers, book, &index);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      TocList reference;
      scanBookReference(compiled[i], book, &reference);
      EXPECT_EQ(formatTocText(walked[i]), formatTocText(reference))
          << patterns[i] << " in " << ::testing::PrintToString(book);
      EXPECT_EQ(formatTocText(given[i]), formatTocText(reference))
          << patterns[i] << " in " << ::testing::PrintToString(book);
    }
  }
}

TEST(AnchoringTest, KnowsWhenEveryMatchStartsAtALineStart) {
  const struct {
    const char* pattern;
    bool anchored;
  } cases[] = {
      {"^CHAPTER.*", true}, {"^a|^b", true},     {"^(a|b)", true},
      {"^[|]|^x", true},    {"^[]|]|^x", true},  {"^[[:alpha:]|]+", true},
      {"^a\\|b", true},     {"^", true},         {"(^a)", true},
      {"(^a|^b)c", true},   {"(^a)+x", true},    {"CHAPTER", false},
      {"^a|b", false},      {"\\^a", false},     {"[^a]", false},
      {"^a|", false},       {"^(a|b)|c", false}, {"^a)|b", false},
      {"(^a)*x", false},    {"(^a|b)c", false},  {"x^a", false},
  };
  for (const auto& c : cases) {
    CompiledPattern compiled = CompiledPattern::compile(c.pattern);
    ASSERT_TRUE(compiled.ok()) << c.pattern;
    EXPECT_EQ(compiled.anchoredAtLineStart(), c.anchored) << c.pattern;
  }
}

TEST(BuildTocTest, ReportsEachPatternAndSkipsBadOnes) {
  const std::string book = "Chapter 1\nabc\n";
  std::vector<PatternLine> lines = {{"*abc\n", "*abc", ""},
                                    {"(x\r\n", "(x", ""},
                                    {"^Chapter\r\n", "^Chapter", ""},
                                    {"abc", "abc", ""}};
  std::string said;
  TocList list =
      buildToc(book, lines, [&](const std::string& m) { said += m; });
  EXPECT_EQ(said,
            "Regular expression ERROR:\n*abc\n\n\tInvalid preceding regular "
            "expression\n"
            "Regular expression ERROR:\n(x\r\n\n\tUnmatched ( or \\(\n"
            "Checking for matches against: ^Chapter\r\n"
            "Checking for matches against: abc");
  EXPECT_EQ(formatTocText(list), "0 Chapter\r\n10 abc\r\n");
}

// Random books and patterns, scanned both ways.

std::string randomBook(std::mt19937& random) {
  static const char* const kPieces[] = {
      "a",        "b",   "c",  "ab",   "abc",  " ",      "  ",
      "\r\n",     "\n",  "\r", "\r\n", "A",    "B",      "1",
      "12",       "x",   ".",  "\0",   "\xe9", "the ",   "Chapter ",
      "CHAPTER ", "cat", "aa", "-",    "!",    "a cat.", "the cat\r\n"};
  std::uniform_int_distribution<int> pieceCount(0, 120);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::string book;
  int count = pieceCount(random);
  for (int i = 0; i < count; ++i) {
    const char* piece = kPieces[pick(random)];
    if (*piece == '\0') {
      book += '\0';
    } else {
      book += piece;
    }
  }
  if (random() % 8 == 0) book += std::string(200, 'a');  // a long line
  return book;
}

std::string randomPattern(std::mt19937& random) {
  static const char* const kAtoms[] = {
      "a",     "b",      "c",           "ab",     "x",        ".",      "[ab]",
      "[^a]",  "[0-9]",  "[[:upper:]]", "\\<",    "\\>",      "\\b",    "\\B",
      "\\w",   "\\W",    "^",           "$",      " ",        "\r",     "\n",
      "(a|b)", "(ab|c)", "\\`",         "\\'",    "A",        "1",      "the",
      "cat",   "[.!?]",  "[[:punct:]]", "[^a-z]", "(the|a) ", "Chapter"};
  static const char* const kBackReferences[] = {"(a)\\1", "(.)\\1",
                                                "([ab])x?\\1"};
  static const char* const kRepeats[] = {"",  "",    "",      "*",    "+",
                                         "?", "{2}", "{1,3}", "{0,2}"};
  std::uniform_int_distribution<int> length(1, 4);
  std::uniform_int_distribution<std::size_t> atom(0, std::size(kAtoms) - 1);
  std::uniform_int_distribution<std::size_t> repeat(0, std::size(kRepeats) - 1);
  // Back-references beside repetition take GNU regex exponential time, so
  // a pattern with one has no repetition.
  const bool withBackReference = random() % 8 == 0;
  std::string pattern;
  if (!withBackReference && random() % 4 == 0) {
    pattern += random() % 2 ? ".*" : "^";
  }
  int atoms = length(random);
  int backReferenceAt =
      withBackReference ? static_cast<int>(random() % atoms) : -1;
  for (int i = 0; i < atoms; ++i) {
    if (i == backReferenceAt) {
      pattern += kBackReferences[random() % std::size(kBackReferences)];
      continue;
    }
    std::string a = kAtoms[atom(random)];
    pattern += a;
    bool anchor = a == "^" || a == "$" || a[0] == '\\';
    if (!anchor && !withBackReference) pattern += kRepeats[repeat(random)];
  }
  if (!withBackReference && random() % 4 == 0) {
    pattern += random() % 2 ? ".*" : "$";
  }
  if (random() % 6 == 0) {
    pattern += random() % 2 ? "|^" : "|";
    pattern += kAtoms[atom(random)];
  }
  return pattern;
}

TEST(ScanEquivalenceTest, FastScanEqualsReferenceScanOnGeneratedInput) {
  std::mt19937 random(20261222);
  int compared = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string book = randomBook(random);
    for (int p = 0; p < 25; ++p) {
      const std::string pattern = randomPattern(random);
      CompiledPattern compiled = CompiledPattern::compile(pattern);
      if (!compiled.ok()) continue;
      TocList reference, fast;
      scanBookReference(compiled, book, &reference);
      scanBook(compiled, book, &fast);
      ASSERT_EQ(formatTocText(fast), formatTocText(reference))
          << "pattern " << ::testing::PrintToString(pattern) << "\nbook "
          << ::testing::PrintToString(book);
      ++compared;
    }
  }
  EXPECT_GT(compared, 20000);
}

// Pattern files of many patterns: what the one pass over the book gives
// against each pattern scanned by the reference scan in turn.

std::string randomHeadingPattern(std::mt19937& random) {
  static const char* const kLeads[] = {"^", "^", "^ +", "^ *", ""};
  static const char* const kWords[] = {
      "Chapter", "CHAPTER",           "the",   "a",      "cat", "A",
      "B",       "(Chapter|CHAPTER)", "[A-Z]", "[0-9]+", "x",   "ab"};
  static const char* const kTails[] = {
      ".*", " [0-9]+", " [0-9]+\\.", "$",  "\\>.*",
      "",   ".*$",     "[^a-z]*$",   "\r", " ?[a-z]+$"};
  std::string pattern = kLeads[random() % std::size(kLeads)];
  pattern += kWords[random() % std::size(kWords)];
  pattern += kTails[random() % std::size(kTails)];
  return pattern;
}

std::vector<PatternLine> randomPatternFile(std::mt19937& random) {
  static const int kCounts[] = {2, 3, 8, 30, 120};
  const int count = kCounts[random() % std::size(kCounts)];
  std::vector<PatternLine> lines;
  for (int i = 0; i < count; ++i) {
    std::string pattern =
        random() % 2 ? randomHeadingPattern(random) : randomPattern(random);
    lines.push_back({pattern + "\n", pattern, ""});
  }
  return lines;
}

struct BuiltToc {
  std::string said;
  std::string text;
};

BuiltToc buildWith(ScanFunction scan, std::string_view book,
                   const std::vector<PatternLine>& lines) {
  BuiltToc built;
  TocList list = buildToc(
      book, lines, [&](const std::string& m) { built.said += m; }, scan);
  built.text = formatTocText(list);
  return built;
}

void expectSameTocBothWays(std::string_view book,
                           const std::vector<PatternLine>& lines,
                           const std::string& what) {
  const BuiltToc fast = buildWith(scanPatterns, book, lines);
  const BuiltToc reference = buildWith(scanPatternsReference, book, lines);
  EXPECT_EQ(fast.said, reference.said) << what;
  ASSERT_EQ(fast.text, reference.text) << what;
}

// The fast scan of `pattern` over `text` gives the reference scan's
// entries; `what` names the text in a failure.
void expectBothScansAgree(const char* pattern, std::string_view text,
                          const std::string& what) {
  CompiledPattern compiled = CompiledPattern::compile(pattern);
  ASSERT_TRUE(compiled.ok()) << pattern;
  TocList reference, fast;
  scanBookReference(compiled, text, &reference);
  scanBook(compiled, text, &fast);
  EXPECT_EQ(formatTocText(fast), formatTocText(reference))
      << pattern << " on " << what;
}

std::string describe(const std::vector<PatternLine>& lines,
                     std::string_view book) {
  std::string text = "patterns";
  for (const PatternLine& line : lines) {
    text += " " + ::testing::PrintToString(line.pattern);
  }
  return text + "\nbook " + ::testing::PrintToString(std::string(book));
}

TEST(ScanEquivalenceTest, ManyPatternsInOnePassEqualTheReferenceScan) {
  std::mt19937 random(20261223);
  for (int round = 0; round < 400; ++round) {
    const std::string book = randomBook(random);
    const std::vector<PatternLine> lines = randomPatternFile(random);
    expectSameTocBothWays(book, lines, describe(lines, book));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(ScanEquivalenceTest, ForEachInOnePassEqualsTheReferenceScanOfEach) {
  std::mt19937 random(4242);
  for (int round = 0; round < 200; ++round) {
    const std::string book = randomBook(random);
    const std::vector<PatternLine> lines = randomPatternFile(random);
    std::vector<CompiledPattern> compiled;
    for (const PatternLine& line : lines) {
      CompiledPattern pattern = CompiledPattern::compile(line.pattern);
      if (pattern.ok()) compiled.push_back(std::move(pattern));
    }
    std::vector<const CompiledPattern*> pointers;
    for (const CompiledPattern& pattern : compiled)
      pointers.push_back(&pattern);
    // Once walking the book's bytes, once given where its LFs stand.
    const std::vector<std::uint32_t> afterLineFeeds =
        testing::offsetsAfterLineFeeds(book);
    const LineFeedIndex index{afterLineFeeds.data(), afterLineFeeds.size()};
    const std::vector<TocList> lists = scanBookForEach(pointers, book);
    const std::vector<TocList> indexed =
        scanBookForEach(pointers, book, &index);
    ASSERT_EQ(lists.size(), compiled.size());
    ASSERT_EQ(indexed.size(), compiled.size());
    for (std::size_t i = 0; i < compiled.size(); ++i) {
      TocList reference;
      scanBookReference(compiled[i], book, &reference);
      ASSERT_EQ(formatTocText(lists[i]), formatTocText(reference))
          << "pattern " << i << " of " << describe(lines, book);
      ASSERT_EQ(formatTocText(indexed[i]), formatTocText(reference))
          << "pattern " << i << ", LFs given, of " << describe(lines, book);
    }
  }
}

// Patterns whose compiled forms are large are scanned in several passes;
// entries of equal offset still come in the order of the file.
TEST(ScanEquivalenceTest, PatternsScannedInSeveralPassesKeepTheirOrder) {
  std::string book;
  for (int i = 0; i < 50; ++i) {
    book += "Chapter " + std::to_string(i) + " aaaa\r\n" + "aa Chapter\n";
  }
  std::vector<PatternLine> lines;
  for (const char* pattern :
       {"^Chapter", "a{1,1000}", "Chapter [0-9]", "^C", "(a{1,1000})b?", "a",
        "Chapter", "a{1,999}", "[0-9]+ a", "^a"}) {
    lines.push_back({std::string(pattern) + "\n", pattern, ""});
  }
  expectSameTocBothWays(book, lines, describe(lines, book));
}

// Patterns that end in a run taking CR and then "$" ("^.*$", "AB.*$")
// match at a CR LF line end without the search past the line that other
// "$" patterns need; the entries must be the reference scan's, whatever
// follows the CR, alone and beside other patterns.
TEST(ScanEquivalenceTest,
     LastRunOverTheCarriageReturnGivesTheReferenceEntries) {
  const char* const kBooks[] = {
      "AB one\r\nAB two\r\n",
      "AB\r\r\nAB\r\r\r\nAB",
      "AB x\rAB y\r\nAB z\r",
      "AB\r",
      "\r\n\r\nAB\r\n\r\n",
      "AB one\r\nlast AB",
      "AB\nAB\r\nAB \r\n \r",
      "ABAB\r\nxAB\r\nAB AB\r\n",
      "\r\r\r",
      "AB\rx\r\nAB \r\rx\nAB\r",
  };
  const char* const kPatterns[] = {
      ".*$",       "^.*$",     "AB.*$",     "^[^a-z]+$", "[^x]*$",
      ".+$",       "(.*)$",    "AB\\>.*$",  "(AB|x).*$", "AB[[:space:]]*$",
      "AB[ \r]*$", "B.*$",     "AB[a-z]*$", "AB.{0,3}$", "AB.*\r$",
      "AB.*$|x",   "^(AB.*)$", "A.*B.*$",
  };
  for (const char* book : kBooks) {
    for (const char* pattern : kPatterns) {
      expectBothScansAgree(pattern, book,
                           ::testing::PrintToString(std::string(book)));
    }
    std::vector<PatternLine> lines;
    for (const char* pattern : kPatterns) {
      lines.push_back({std::string(pattern) + "\n", pattern, ""});
    }
    expectSameTocBothWays(book, lines, describe(lines, book));
  }
}

// A line that lacks a string or a byte every match holds is passed over
// without a search: the entries stay the reference's, for patterns whose
// needs come from runs, sets, alternatives, repetitions and parts the
// reading cannot follow (back-references, ranges beyond ASCII), on lines
// that hold all, some or none of them, across CR, LF and CR LF line ends,
// and with the walks over the LFs given where they stand.
TEST(ScanEquivalenceTest,
     LinesWithoutWhatEveryMatchHoldsGiveTheReferenceEntries) {
  const char* const kBooks[] = {
      "xxxx\nxxy\nyxxx\n",
      "xyz\r\nzyx\r\nxx\r\nyy\r\n",
      "CHAPTER 1\r\nCHAPTER\r\nCHAPTER 12. The End\r\n12. CHAPTER\r\n",
      "x\ny\rx\r\ny x y\n",
      "aab\nab\nb\naba\n\xe9x\xe9\n\xe9\n",
      "the whale\nwhale the\nthe\nwhal\n",
      "x.y\nx y\n.\n",
      "\n\n\r\r",
      "ab\nAB\nAb\naB",
  };
  const char* const kPatterns[] = {
      "x+y",
      "[x]+y",
      "x{2,}y",
      "(x+x+)+y",
      "(x|w)+(yz|zy)",
      "x+(y|z)",
      "^x+y",
      "x+y$",
      "y.*x",
      "x[^a]y",
      "x.y",
      "x\\.y",
      "(x)\\1y",
      "(x*)\\1y",
      "([xy])\\1",
      "CHAPTER [0-9]+",
      "^CHAPTER [0-9]+\\.",
      "[0-9]+\\. [A-Z]",
      "(the|a) whale",
      "whale.*the",
      "a+b",
      "(ab|ba)a",
      "[\xe0-\xef]x",
      "\xe9x\xe9",
      "[[:upper:]][[:lower:]]",
      "\\<[A-Z][a-z]\\>",
      "(a|b)(a|b)(a|b)",
      "x(\n|y)",
      "\r\n",
      "y\\>",
      "x?y",
      "(xy|zy)+",
  };
  for (const char* book : kBooks) {
    const std::vector<std::uint32_t> afterLineFeeds =
        testing::offsetsAfterLineFeeds(book);
    const LineFeedIndex index{afterLineFeeds.data(), afterLineFeeds.size()};
    for (const char* pattern : kPatterns) {
      CompiledPattern compiled = CompiledPattern::compile(pattern);
      ASSERT_TRUE(compiled.ok()) << pattern;
      TocList reference, fast;
      scanBookReference(compiled, book, &reference);
      scanBook(compiled, book, &fast);
      const std::vector<TocList> indexed =
          scanBookForEach({&compiled}, book, &index);
      EXPECT_EQ(formatTocText(fast), formatTocText(reference))
          << pattern << " on " << ::testing::PrintToString(std::string(book));
      EXPECT_EQ(formatTocText(indexed[0]), formatTocText(reference))
          << pattern << ", LFs given, on "
          << ::testing::PrintToString(std::string(book));
    }
    std::vector<PatternLine> lines;
    for (const char* pattern : kPatterns) {
      lines.push_back({std::string(pattern) + "\n", pattern, ""});
    }
    expectSameTocBothWays(book, lines, describe(lines, book));
  }
}

// A pattern alone with a string every match holds is scanned where the
// string is: wherever the string lies, in blocks of the search or at the
// book's very end, among copies that lack a byte of it, the entries are
// the reference's.
TEST(ScanEquivalenceTest, StringsAreFoundWhereverTheyLie) {
  const struct {
    const char* pattern;
    const char* literal;
    const char* nearMiss;  // the string short of a byte
  } kCases[] = {
      {"whale", "whale", "whal"},     {"ee", "ee", "e"},
      {"(the|a) cat", " cat", " ca"}, {"sea.*ship", "ship", "shi"},
      {"Ahab", "Ahab", "Aha"},
  };
  for (const auto& c : kCases) {
    CompiledPattern compiled = CompiledPattern::compile(c.pattern);
    ASSERT_TRUE(compiled.ok()) << c.pattern;
    ASSERT_TRUE(compiled.facts().has_value()) << c.pattern;
    ASSERT_EQ(compiled.facts()->literal, c.literal) << c.pattern;
    for (std::size_t before = 0; before < 70; ++before) {
      for (const char* after : {"", "\n", "x", "\r\nwhale"}) {
        std::string book;
        while (book.size() < before) book += c.nearMiss;
        book.resize(before);
        book += std::string("the sea a") + c.literal + after;
        TocList reference, fast;
        scanBookReference(compiled, book, &reference);
        scanBook(compiled, book, &fast);
        EXPECT_FALSE(reference.empty()) << c.pattern << " in " << book;
        EXPECT_EQ(formatTocText(fast), formatTocText(reference))
            << c.pattern << " in " << ::testing::PrintToString(book);
      }
    }
  }
}

// Books that end where readable memory ends: no search may look at a byte
// past the book, however it takes the bytes in blocks.
// Many patterns with strings of common letters share one search for all
// their strings at once: each string, wherever it lies (across blocks of
// the search, at the book's start and end, twice in a line, cut short),
// gives what the reference scan gives.
TEST(ScanEquivalenceTest, ManyStringsAreFoundTogether) {
  const char* const kPatterns[] = {
      "whale",   "the sea", "ship[a-z]*",  "boat",   "[A-Z][a-z]+ oil",
      "deck",    "line",    "crew",        "the ca", "ab",
      "whales?", "sea",     "(a|the) boat"};
  std::vector<PatternLine> lines;
  for (const char* pattern : kPatterns) {
    lines.push_back({std::string(pattern) + "\n", pattern, ""});
  }
  const std::string kTails[] = {
      "whale", "the sea\r\n", "a boat deck", "Big oil",
      "ab",    "crew line\n", "the c",       "shipshape ship"};
  for (const std::string& tail : kTails) {
    for (std::size_t before = 0; before < 40; ++before) {
      std::string book;
      while (book.size() < before) book += "the whal boa sh ";
      book.resize(before);
      book += tail;
      expectSameTocBothWays(book, lines, describe(lines, book));
      expectSameTocBothWays(book + "\n" + book, lines, describe(lines, book));
    }
  }
}

TEST(ScanTest, EveryPathStopsAtTheBooksLastByte) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  void* map = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  char* const end = static_cast<char*>(map) + page;
  ASSERT_EQ(::mprotect(end, page, PROT_NONE), 0);
  const char* const kPatterns[] = {"whale",     "^CHAPTER.*", "[a-z]+$",
                                   "sea.*ship", "[0-9]+",     "(the|a) cat",
                                   ".*$",       "Ahab"};
  const std::string tails[] = {"whale",    "x whale\n",   "CHAPTER 1",
                               "sea ship", "the cat\r\n", "a cat",
                               "12",       "\nAhab"};
  for (const std::string& tail : tails) {
    for (std::size_t size = tail.size(); size < 100; size += 7) {
      const std::string text = std::string(size - tail.size(), 'e') + tail;
      char* const start = end - text.size();
      std::memcpy(start, text.data(), text.size());
      const std::string_view book(start, text.size());
      for (const char* pattern : kPatterns) {
        CompiledPattern compiled = CompiledPattern::compile(pattern);
        ASSERT_TRUE(compiled.ok()) << pattern;
        TocList reference, fast;
        scanBookReference(compiled, text, &reference);
        scanBook(compiled, book, &fast);
        EXPECT_EQ(formatTocText(fast), formatTocText(reference))
            << pattern << " in " << ::testing::PrintToString(text);
      }
    }
  }
  ::munmap(map, 2 * page);
}

TEST(ScanTest, EveryPathGivesNothingForAnEmptyBook) {
  // An empty book's bytes may be a null pointer: no path of either scan
  // may touch them.
  const char* const kPatterns[] = {
      "^a",    "a",         "x*",  "[a-z]+$", "^$",
      "whale", "sea.*ship", ".*$", "[.!?]$",  "^CHAPTER.*"};
  for (const char* pattern : kPatterns) {
    CompiledPattern compiled = CompiledPattern::compile(pattern);
    ASSERT_TRUE(compiled.ok()) << pattern;
    TocList fast, reference;
    scanBook(compiled, std::string_view(), &fast);
    scanBookReference(compiled, std::string_view(), &reference);
    EXPECT_TRUE(fast.empty()) << pattern;
    EXPECT_TRUE(reference.empty()) << pattern;
  }
}

// --- Real books --------------------------------------------------------

// Books of each kind the scan meets, read whole: English with CR LF line
// ends; LF line ends (one book has a single CR LF line among them); 8-bit
// text, with CR LF and with LF; and the largest, one of them of few and
// long lines.
const char* const kRealBooks[] = {
    "pg2701.txt",  "43429-0.txt",
    "43790-0.txt", "pg12388.txt",
    "nqpmr10.txt", "jnglb10.txt",
    "31251-0.txt", "pg345.txt",
    "pg120.txt",   "chesterton-brown.txt",
    "11430-0.txt", "lalka.txt",
    "800-8.txt",   "onegin.txt",
    "6593-8.txt",  "pg2000.txt",
    "3300-0.txt",  "idiot.txt",
    "23950-0.txt",
};

// Each test runs on one book of the shared books' folder; without that
// folder it skips, saying why.
class RealBookTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const testing::CorpusFolder corpus = testing::corpusFolder();
    if (corpus.path.empty()) {
      if (corpus.named) FAIL() << corpus.whyNone;
      GTEST_SKIP() << corpus.whyNone;
    }
    FileContents read =
        readWholeFile(corpus.path + "/" + GetParam(), kMaxBookSize);
    ASSERT_EQ(read.status, ReadStatus::kOk)
        << GetParam() << " in " << corpus.path << ": " << read.reason();
    book_ = std::move(read.bytes);
  }

  std::string book_;
};

std::string testNameOf(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

TEST_P(RealBookTest, FastScanEqualsReferenceScan) {
  const char* const kPatterns[] = {
      "^CHAPTER.*", "^CHAPTER [0-9]+\\. .*$", "^[A-Z][A-Z ]+[A-Z]\\.",
      "\\<[A-Z][a-z]+\\>", "[0-9]+", "^ *[IVXLC]+\\.", "Chapter|CHAPTER", "^$",
      "[a-z]$", "[a-z]+$", "(the|a|an) whale", "[[:punct:]]$", "[.!?]$",
      "whale", "[A-Z][a-z]+ [0-9]+",
      // Bytes past ASCII: runs of them, an
      // 8-bit capital opening a line, a
      // two-byte UTF-8 letter opening one,
      // and either ending one.
      "[\x80-\xFF]+", "^[\xC0-\xDF][\xE0-\xFF]+", "^[\xC2-\xDF][\x80-\xBF]",
      "[\x80-\xFF]$"};
  const char* const kLinePassingPatterns[] = {
      "sea.*ship", ".*$",       "^.*$", "Ahab.*Starbuck",
      "^[^a-z]+$", ".*whale.*", "the.*"};
  // Matches that may run over line ends cost the reference scan a pass
  // over the rest of the book per match: such patterns as match on many
  // lines are compared on a part of it.
  constexpr std::size_t kPartSize = 20000;
  for (const char* pattern : kPatterns) {
    expectBothScansAgree(pattern, book_, GetParam());
  }
  const std::string part = book_.substr(book_.size() / 2, kPartSize);
  for (const char* pattern : kLinePassingPatterns) {
    expectBothScansAgree(pattern, part, "part of " + std::string(GetParam()));
  }
}

PatternLine patternLineOf(const std::string& pattern) {
  return {pattern + "\n", pattern, ""};
}

TEST_P(RealBookTest, ManyPatternsInOnePassEqualTheReference) {
  // Heading patterns of the kinds books ask for, some that find lines of
  // prose, and shapes for each way of scanning: over the whole book.
  std::vector<std::string> patterns = {
      "^CHAPTER [0-9]+\\..*",
      "^CHAPTER [IVXLC]+\\.?.*",
      "^Chapter [0-9IVXLC]+.*",
      "^BOOK .*",
      "^PART [A-Z]+.*",
      "^(PREFACE|INTRODUCTION|EPILOGUE|ETYMOLOGY|EXTRACTS|CONTENTS)\\>.*",
      "^ +CHAPTER [0-9]+.*",
      "^ *[IVXLC]+\\. .*",
      "^[A-Z][A-Z ]+[A-Z]\\.?$",
      "^[A-Z][A-Z ]+[A-Z]\\.?\r",
      "^THE END",
      "^Epilogue",
      "^$",
      "[a-z]+$",
      "[.!?]$",
      "Loomings",
      "The Whale",
      "[0-9]+ [A-Z][a-z]+\\.",
      "whale-ship",
      "(the|a|an) whale",
      "\\<[A-Z][a-z]+\\>",
      "^[\xC0-\xDF][\xE0-\xFF]+",
      "^[\xC2-\xDF][\x80-\xBF].*",
      "[\x80-\xFF]{2}$",
  };
  for (const char* word :
       {"LETTER", "ACT", "SCENE", "VOLUME", "Book", "Part", "STAVE", "CANTO"}) {
    patterns.push_back(std::string("^") + word + " [0-9IVXLC]+\\>.*");
  }
  std::vector<PatternLine> lines;
  for (const std::string& pattern : patterns) {
    lines.push_back(patternLineOf(pattern));
  }
  expectSameTocBothWays(book_, lines, GetParam());
  // With patterns whose matches run over the ends of many lines, which
  // cost the reference a pass over the rest of the text each, and one that
  // costs the fast scan a search of each line per byte in books of long
  // lines of bytes past ASCII: on parts of the book, its start and its end.
  for (const char* pattern :
       {"^  +[A-Z].*", "^.*$", "Ahab.*Starbuck", "[\x80-\xFF]+$"}) {
    lines.push_back(patternLineOf(pattern));
  }
  constexpr std::size_t kPartSize = 60000;
  const std::size_t last = book_.size() - std::min(book_.size(), kPartSize);
  for (std::size_t from : {std::size_t{0}, last}) {
    expectSameTocBothWays(
        book_.substr(from, kPartSize), lines,
        std::string(GetParam()) + " from " + std::to_string(from));
  }
}

INSTANTIATE_TEST_SUITE_P(SharedBooks, RealBookTest,
                         ::testing::ValuesIn(kRealBooks), testNameOf);

}  // namespace
}  // namespace leafmark
