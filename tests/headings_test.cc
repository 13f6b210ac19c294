// The heading finder, the title finder and the pattern report, on small
// books written for these tests, one per heading style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "headings/heading_shape.h"
#include "headings/pattern_report.h"
#include "headings/title_finder.h"
#include "test_support.h"
#include "toc/pattern_file.h"
#include "toc/toc_scan.h"
#include "toc/toc_text.h"

namespace leafmark {
namespace {

using testing::crlf;

// A paragraph of prose: long lines, which are never headings.
std::string prose(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text +=
        "The wind kept on over the grey water and the men at the oars said "
        "nothing\n";
  }
  return text + "\n";
}

// A chapter's worth of prose after a heading block.
std::string section(const std::string& heading) {
  return heading + "\n\n" + prose(4) + prose(3);
}

const char kFrontMatter[] =
    "The Project Gutenberg EBook of A Test Book\n\n"
    "This eBook is for the use of anyone anywhere at no cost and with almost\n"
    "no restrictions whatsoever. Chapter 1 of the rules is below here now.\n\n"
    "*** START OF THIS PROJECT GUTENBERG EBOOK A TEST BOOK ***\n\n\n";

const char kLicense[] =
    "*** END OF THIS PROJECT GUTENBERG EBOOK A TEST BOOK ***\n\n"
    "CHAPTER I.\n\n"
    "Section 1.  General Terms of Use and Redistributing Project Gutenberg\n\n"
    "1.A.  By reading or using any part of this Project Gutenberg-tm work\n\n"
    "Section 2.\n\n"
    "Section 3.\n\n";

struct Heading {
  std::string line;   // the heading line as in the book, found by search
  std::string entry;  // the TOC entry it must give
};

struct BookCase {
  std::string name;
  std::string book;  // LF line ends
  std::vector<Heading> headings;
};

std::string join(const std::vector<std::string>& blocks) {
  std::string text;
  for (const std::string& block : blocks) text += block;
  return text;
}

std::vector<BookCase> bookCases() {
  std::vector<BookCase> cases;
  cases.push_back({"title on the same line",
                   join({kFrontMatter, section("CHAPTER 1. The Pier"),
                         section("CHAPTER 2. The Inn"),
                         section("CHAPTER 3. The Chapel"), kLicense}),
                   {{"CHAPTER 1. The Pier", "CHAPTER 1. The Pier"},
                    {"CHAPTER 2. The Inn", "CHAPTER 2. The Inn"},
                    {"CHAPTER 3. The Chapel", "CHAPTER 3. The Chapel"}}});
  cases.push_back(
      {"title on a later line",
       join({kFrontMatter, section("CHAPTER I\n\nTHE TWO OATHS"),
             section("CHAPTER II\n\n[Illustration: a ship]\n\nTHE SEVEN WIVES"),
             section("CHAPTER III\n\n\nThe Warning"), section("CHAPTER IV"),
             kLicense}),
       {{"CHAPTER I\n", "CHAPTER I. THE TWO OATHS"},
        {"CHAPTER II\n", "CHAPTER II. THE SEVEN WIVES"},
        {"CHAPTER III\n", "CHAPTER III. The Warning"},
        {"CHAPTER IV\n", "CHAPTER IV"}}});
  cases.push_back({"two levels",
                   join({kFrontMatter, "BOOK ONE\n\n", section("CHAPTER I."),
                         section("CHAPTER II."), "BOOK TWO\n\n",
                         section("CHAPTER III."), section("CHAPTER IV.")}),
                   {{"BOOK ONE", "BOOK ONE"},
                    {"CHAPTER I.", "CHAPTER I."},
                    {"CHAPTER II.", "CHAPTER II."},
                    {"BOOK TWO", "BOOK TWO"},
                    {"CHAPTER III.", "CHAPTER III."},
                    {"CHAPTER IV.", "CHAPTER IV."}}});
  cases.push_back({"bare numerals, centred",
                   join({section("                    I."),
                         section("                    II."),
                         section("                    III.")}),
                   {{"                    I.", "I."},
                    {"                    II.", "II."},
                    {"                    III.", "III."}}});
  cases.push_back(
      {"spelled-out numbers and named headings",
       join({section("PREFACE"), section("Chapter One: Arrival"),
             section("Chapter Two: The Letter"),
             section("Chapter Three: Departure"), section("EPILOGUE")}),
       {{"PREFACE", "PREFACE"},
        {"Chapter One", "Chapter One: Arrival"},
        {"Chapter Two", "Chapter Two: The Letter"},
        {"Chapter Three", "Chapter Three: Departure"},
        {"EPILOGUE", "EPILOGUE"}}});
  cases.push_back({"all-capital titles",
                   join({kFrontMatter, section("HISTORY OF THE PEAR"),
                         section("SITUATION AND SOIL"),
                         section("PLANTING AND STAKING"), kLicense}),
                   {{"HISTORY OF THE PEAR", "HISTORY OF THE PEAR"},
                    {"SITUATION AND SOIL", "SITUATION AND SOIL"},
                    {"PLANTING AND STAKING", "PLANTING AND STAKING"}}});
  cases.push_back(
      {"front contents list",
       join({kFrontMatter, "CONTENTS\n\n", "CHAPTER I. The Pier        1\n\n",
             "CHAPTER II. The Inn         9\n\n",
             "CHAPTER III. The Chapel    20\n\n\n\n",
             section("CHAPTER I. The Pier"), section("CHAPTER II. The Inn"),
             section("CHAPTER III. The Chapel"), kLicense}),
       {{"CHAPTER I. The Pier\n\n", "CHAPTER I. The Pier"},
        {"CHAPTER II. The Inn\n\n", "CHAPTER II. The Inn"},
        {"CHAPTER III. The Chapel\n\n", "CHAPTER III. The Chapel"}}});
  cases.push_back(
      {"contents list of titles without numbers",
       join({"CONTENTS\n\n", "The Pier\nThe Inn\nThe Chapel\n\n\n\n",
             section("The Pier"), section("The Inn"), section("The Chapel")}),
       {{"The Pier\n\n", "The Pier"},
        {"The Inn\n\n", "The Inn"},
        {"The Chapel\n\n", "The Chapel"}}});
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

TEST(HeadingFinderTest, EachStyleGivesItsToc) {
  for (const BookCase& c : bookCases()) {
    for (bool crlfEnds : {false, true}) {
      SCOPED_TRACE(c.name + (crlfEnds ? ", CR LF" : ", LF"));
      std::string book = crlfEnds ? crlf(c.book) : c.book;
      std::vector<Heading> headings = c.headings;
      if (crlfEnds) {
        for (Heading& h : headings) h.line = crlf(h.line);
      }
      // A contents list repeats the headings: the body's are the last.
      std::string expected;
      {
        TocList toc;
        std::size_t from = 0;
        if (c.name.find("contents") != std::string::npos) {
          from = book.find("\n\n\n\n") + 4;
        }
        for (const Heading& h : headings) {
          toc.add(offsetOf(book, h.line, &from), h.entry);
        }
        expected = formatTocText(toc);
      }
      EXPECT_EQ(autoToc(book), expected);
    }
  }
}

TEST(HeadingFinderTest, PatternsAreWhatLeafmarkRunsAndNeedNoLineFeed) {
  for (const BookCase& c : bookCases()) {
    SCOPED_TRACE(c.name);
    const std::string book = crlf(c.book);
    const BookLines lines(book);
    Suggestion suggestion = suggestPatterns(lines);
    ASSERT_FALSE(suggestion.patterns.empty());
    const std::string file = suggestion.patternFile();
    std::vector<PatternLine> patternLines = splitPatternLines(file);
    ASSERT_EQ(patternLines.size(), suggestion.patterns.size());
    TocList scanned = buildToc(book, patternLines, [](const std::string&) {});
    std::size_t total = 0;
    for (std::size_t i = 0; i < suggestion.patterns.size(); ++i) {
      EXPECT_EQ(patternLines[i].pattern, suggestion.patterns[i].pattern);
      EXPECT_FALSE(hasLineEndAnchor(suggestion.patterns[i].pattern) &&
                   suggestion.patterns[i].pattern.find("[[:cntrl:]]|$") ==
                       std::string::npos);
      total += suggestion.patterns[i].entries.size();
    }
    EXPECT_EQ(scanned.size(), total);
    // The same book, the same suggestion.
    EXPECT_EQ(suggestPatterns(lines).patternFile(), file);
  }
}

TEST(HeadingFinderTest, ByteOrderMarkAndLicenseGiveNoEntries) {
  const BookCase same = bookCases()[0];
  const std::string book = "\xEF\xBB\xBF" + crlf(same.book);
  std::string toc = autoToc(book);
  EXPECT_EQ(toc.find("Section"), std::string::npos) << toc;
  EXPECT_EQ(std::count(toc.begin(), toc.end(), '\n'), 3) << toc;
}

TEST(HeadingFinderTest, ProseAloneGivesNoPatterns) {
  const std::string book = prose(5) + prose(5);
  const BookLines lines(book);
  EXPECT_TRUE(suggestPatterns(lines).patterns.empty());
  const BookLines empty("");
  EXPECT_TRUE(suggestPatterns(empty).patterns.empty());
}

TEST(HeadingFinderTest, BodyLiesBetweenTheMarkersAndPastTheContents) {
  const std::string book = join({kFrontMatter, "CONTENTS\n\n",
                                 "CHAPTER I. The Pier        1\n\n\n\n",
                                 section("CHAPTER I. The Pier"), kLicense});
  const BookLines lines(book);
  BookBody body = findBody(lines);
  EXPECT_TRUE(body.markers);
  EXPECT_EQ(lines.text(body.firstLine - 1).substr(0, 12), "*** START OF");
  EXPECT_EQ(lines.text(body.endLine).substr(0, 10), "*** END OF");
  ASSERT_TRUE(body.hasContents());
  EXPECT_EQ(lines.text(body.contentsFirst), "CONTENTS");
  EXPECT_EQ(body.contentsTitles,
            std::vector<std::string>{"chapter i the pier"});
}

TEST(HeadingFinderTest, TheEndClosesTheBook) {
  std::string book = join({kFrontMatter});
  for (int i = 1; i <= 12; ++i) {
    book += section("CHAPTER " + std::to_string(i) + ".");
  }
  book += "THE END.\n\n\nINTRODUCTION\n\nTo our new catalogue of books.\n\n";
  book += kLicense;
  const std::string toc = autoToc(book);
  EXPECT_EQ(std::count(toc.begin(), toc.end(), '\n'), 12) << toc;
  EXPECT_EQ(toc.find("INTRODUCTION"), std::string::npos) << toc;
}

TEST(HeadingShapeTest, ReadsWordNumberAndTitle) {
  const struct {
    std::string line;
    bool heading;
    HeadingKind kind;
    int value;
    bool hasTitle;
  } cases[] = {
      {"CHAPTER IV.", true, HeadingKind::kNumbered, 4, false},
      {"Chapter 12: The End", true, HeadingKind::kNumbered, 12, true},
      {"BOOK TWENTY-ONE", true, HeadingKind::kNumbered, 21, false},
      {"Book the First", true, HeadingKind::kNumbered, 1, false},
      {"STAVE III - The Last", true, HeadingKind::kNumbered, 3, true},
      {"  XIV.", true, HeadingKind::kBareNumeral, 14, false},
      {"12.", true, HeadingKind::kBareNumeral, 12, false},
      {"EPILOGUE", true, HeadingKind::kNamed, 0, false},
      {"CHAPTER IIII", false, HeadingKind::kNumbered, 0, false},
      {"It was dark.", false, HeadingKind::kNumbered, 0, false},
      {"cHaPtEr 1", false, HeadingKind::kNumbered, 0, false},
      {"Then 12 men came", false, HeadingKind::kNumbered, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<HeadingShape> shape = readHeadingShape(c.line);
    ASSERT_EQ(shape.has_value(), c.heading);
    if (!shape) continue;
    EXPECT_EQ(shape->kind, c.kind);
    EXPECT_EQ(shape->value, c.value);
    EXPECT_EQ(shape->hasTitle, c.hasTitle);
  }
}

TEST(HeadingShapeTest, NormalisedTitlesCompareContentsAndHeadings) {
  EXPECT_EQ(normaliseTitle("  IV. Of Justice ...... 63"), "of justice");
  EXPECT_EQ(normaliseTitle("OF JUSTICE."), "of justice");
  EXPECT_EQ(normaliseTitle("  INTRODUCTION      vii"), "introduction");
  EXPECT_EQ(normaliseTitle("CHAPTER II."), "chapter ii");
  EXPECT_EQ(normaliseTitle("PUSSY\xE2\x80\x99S LOVE"), "pussy s love");
  EXPECT_EQ(normaliseTitle("PAGE"), "");
}

TEST(TitleFinderTest, CutsNeverSplitACharacter) {
  const std::string e = "\xC3\xA9";  // é, two bytes
  std::string text = std::string(62, 'a') + e + "b";
  EXPECT_EQ(cutAtUtf8Boundary(text, 63), std::string(62, 'a'));
  EXPECT_EQ(cutAtUtf8Boundary(std::string(61, 'a') + e, 63),
            std::string(61, 'a') + e);
  EXPECT_EQ(cutAtUtf8Boundary("short", 63), "short");
}

TEST(TitleFinderTest, AddsTitlesOnlyWhereTheBookGivesOne) {
  const std::string book = crlf(
      "CHAPTER I\n\n   THE LONG AND WINDING ROAD TO THE SEA, AND WHAT CAME "
      "\xC3\xA9\n\n" +
      prose(3) + "CHAPTER II. Already Titled\n\n" + prose(3) +
      "CHAPTER III\n\n" + prose(3) + "   CHAPTER IV\n\nA Short Title\n\n");
  const BookLines lines(book);
  TocList toc;
  auto offset = [&](const char* line) {
    return static_cast<std::uint32_t>(book.find(line));
  };
  toc.add(offset("CHAPTER I\r"), "CHAPTER I");
  toc.add(offset("CHAPTER II."), "CHAPTER II. Already Titled");
  toc.add(offset("CHAPTER III"), "CHAPTER III");
  toc.add(offset("   CHAPTER IV"), "   CHAPTER IV");
  TocList titled = addTitles(lines, toc);
  const auto& entries = titled.entries();
  ASSERT_EQ(entries.size(), 4u);
  // Cut at 63 bytes, before the two-byte character that would not fit.
  EXPECT_EQ(std::string(entryText(entries[0])),
            "CHAPTER I. THE LONG AND WINDING ROAD TO THE SEA, AND WHAT CAME ");
  EXPECT_EQ(std::string(entryText(entries[1])), "CHAPTER II. Already Titled");
  EXPECT_EQ(std::string(entryText(entries[2])), "CHAPTER III");
  EXPECT_EQ(std::string(entryText(entries[3])), "CHAPTER IV. A Short Title");
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(entries[i].offset, toc.entries()[i].offset);
  }
}

TEST(PatternReportTest, SaysWhatIsWrongWithEachPattern) {
  const std::string book = crlf(join(
      {kFrontMatter, "CONTENTS\n\nCHAPTER I. The Pier      1\n\n\n\n",
       section("CHAPTER I. The Pier"), section("CHAPTER II. The Inn"),
       std::string("CHAPTER III. ") + std::string(49, 'x') + "\xC3\xA9\n\n",
       kLicense}));
  const BookLines lines(book);
  const std::string patterns =
      "^CHAPTER [IVX]+\\.$\n"
      "*bad\n"
      "^Nothing here\n"
      "CHAPTER [IVX]+\\..*\n"
      "^CHAPTER II\\.\n";
  const std::string report = reportPatterns(lines, "book.txt", patterns, 80);
  const char* const expected[] = {
      "pattern 1: ^CHAPTER [IVX]+\\.$\n  0 entries\n  problem: it can never "
      "match in this book: \"$\" needs an LF",
      "alike: ^CHAPTER [IVX]+\\. *([[:cntrl:]]|$)\n",
      "pattern 2: *bad\n  problem: it does not compile: Invalid preceding "
      "regular expression\n",
      "pattern 3: ^Nothing here\n  0 entries\n  problem: it found nothing in "
      "this book\n",
      "  problem: 2 entries outside the body (front matter, contents list, "
      "license), the first: ",
      "  fix: anchor it at the line start with \"^\"\n",
      "  problem: 1 entry that another pattern also gives at the same "
      "offset\n",
      "  problem: 1 entry whose 63-byte cut splits a UTF-8 character\n",
      "TOC as leafmark would write it, 6 entries:\n",
  };
  for (const char* part : expected) {
    EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
  }
}

TEST(PatternReportTest, BarsShowHowMuchOfTheBookEachEntryCovers) {
  // Chapter two runs twice as long as the others: its bar is twice theirs.
  const std::string book = section("CHAPTER 1.") + section("CHAPTER 2.") +
                           prose(7) + section("CHAPTER 3.");
  const BookLines lines(book);
  const std::string report =
      reportPatterns(lines, "book.txt", "^CHAPTER [0-9]+\\.\n", 80);
  std::vector<std::size_t> bars;
  std::size_t at = report.find("TOC as leafmark");
  while ((at = report.find('\n', at)) != std::string::npos &&
         ++at < report.size()) {
    std::size_t end = report.find('\n', at);
    std::string line = report.substr(at, end - at);
    EXPECT_LE(line.size(), 80u) << line;
    bars.push_back(std::count(line.begin(), line.end(), '#'));
  }
  ASSERT_EQ(bars.size(), 3u) << report;
  EXPECT_NEAR(static_cast<double>(bars[1]) / static_cast<double>(bars[0]), 2.0,
              0.1)
      << report;
}

}  // namespace
}  // namespace leafmark
