// The heading finder on books of very many headings: the patterns it
// writes for a family of its lines' own texts name each text once and stay
// few, however many lines the family has.
#include <gtest/gtest.h>

#include <string>

#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "headings/vocabulary.h"

namespace leafmark {
namespace {

const char kProse[] =
    "The lamps went out along the quay one by one and the ferry lay still\n"
    "while the tide came in over the flats and the gulls went up the "
    "river\n\n";

// "ALPHA", "BRAVO" ... spelled from `n`, so that every title differs.
std::string titleWord(int n) {
  const char* const kSyllables[] = {"KA",  "LO",  "MI", "NER", "TAS",
                                    "VEL", "DOR", "RI", "SA",  "PEN"};
  std::string word;
  do {
    word += kSyllables[n % 10];
    n /= 10;
  } while (n > 0);
  return word;
}

TEST(ManyHeadingsTest, AFamilyOfItsOwnTextsHasAtMostSoManyPatternLines) {
  // Titles in capitals over sections of text, more than the pattern lines
  // the family may take hold.
  constexpr int kTitles = 2500;
  std::string book = "\n\n";
  for (int i = 0; i < kTitles; ++i) {
    book += "THE " + titleWord(i) + " ROAD OVER THE HILLS\n\n" + kProse;
  }
  const BookLines lines(book);
  const Suggestion suggestion = suggestPatterns(lines);
  ASSERT_FALSE(suggestion.patterns.empty());
  EXPECT_LE(suggestion.patterns.size(), kThresholds.maxTextPatterns);
  // The first titles have their entries.
  ASSERT_FALSE(suggestion.headings.empty());
  EXPECT_EQ(suggestion.headings.front().offset, 2u);
  EXPECT_GT(suggestion.headings.size(), 1000u);
}

TEST(ManyHeadingsTest, TitlesPrintedManyTimesAreNamedOnceInTheirPatterns) {
  // A contents list of eighty titles, more than a pattern line holds,
  // each printed over twenty sections: the titles' patterns name each
  // title once.
  constexpr int kTitles = 80, kTimes = 20;
  std::string book = "CONTENTS\n\n";
  for (int i = 0; i < kTitles; ++i) book += "The Way to " + titleWord(i) + "\n";
  book += "\n\n\n";
  for (int time = 0; time < kTimes; ++time) {
    for (int i = 0; i < kTitles; ++i) {
      book += "The Way to " + titleWord(i) + "\n\n" + kProse;
    }
  }
  const BookLines lines(book);
  const Suggestion suggestion = suggestPatterns(lines);
  std::size_t named = 0;
  for (const SuggestedPattern& pattern : suggestion.patterns) {
    for (std::size_t at = pattern.pattern.find("The Way to ");
         at != std::string::npos;
         at = pattern.pattern.find("The Way to ", at + 1)) {
      ++named;
    }
  }
  EXPECT_EQ(named, static_cast<std::size_t>(kTitles));
  EXPECT_EQ(suggestion.headings.size(),
            static_cast<std::size_t>(kTitles * kTimes));
}

}  // namespace
}  // namespace leafmark
