// How the heading finder reads words in any script, and the order of the
// vocabulary's tables, which its look-ups depend on.
#include "headings/words.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "headings/vocabulary.h"

namespace leafmark {
namespace {

template <typename Entry>
void expectSortedByWord(const Entry* table, std::size_t count,
                        const char* name) {
  for (std::size_t i = 1; i < count; ++i) {
    EXPECT_LT(table[i - 1].word, table[i].word) << name << " at " << i;
  }
}

void expectSorted(const std::string_view* table, std::size_t count,
                  const char* name) {
  for (std::size_t i = 1; i < count; ++i) {
    EXPECT_LT(table[i - 1], table[i]) << name << " at " << i;
  }
}

TEST(VocabularyTest, TablesAreSortedForTheirLookUps) {
  const VocabularyTables tables = vocabularyTables();
  expectSortedByWord(tables.headingWords, tables.headingWordCount,
                     "heading words");
  expectSortedByWord(tables.numberWords, tables.numberWordCount,
                     "number words");
  expectSorted(tables.articles, tables.articleCount, "articles");
  expectSorted(tables.contentsHeadings, tables.contentsHeadingCount,
               "contents headings");
  expectSorted(tables.illustrationHeadings, tables.illustrationHeadingCount,
               "illustration headings");
  expectSorted(tables.closingLines, tables.closingLineCount, "closing lines");
  expectSorted(tables.endWords, tables.endWordCount, "end words");
  // Every word is kept folded, as the look-ups fold what they look for.
  for (std::size_t i = 0; i < tables.headingWordCount; ++i) {
    const std::string_view word = tables.headingWords[i].word;
    EXPECT_EQ(foldWord(word, BookEncoding::kUtf8), word);
  }
}

TEST(WordsTest, FoldsCaseAndAccentsInEachEncoding) {
  const struct {
    std::string word;
    BookEncoding encoding;
    std::string folded;
  } cases[] = {
      {"CHAPTER", BookEncoding::kUtf8, "chapter"},
      {"Cap\xC3\xADtulo", BookEncoding::kUtf8, "capitulo"},
      {"F\xC3\xBCnftes", BookEncoding::kUtf8, "funftes"},
      {"\xD0\x93\xD0\x9B\xD0\x90\xD0\x92\xD0\x90", BookEncoding::kUtf8,
       "\xD0\xB3\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0"},  // ГЛАВА, глава
      {"Cap\xEDtulo", BookEncoding::kEightBit, "capitulo"},  // Latin-1 í
      {"PR\xC9"
       "FACE",
       BookEncoding::kEightBit, "preface"},  // Latin-1 É
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(foldWord(c.word, c.encoding), c.folded);
  }
}

TEST(WordsTest, ReadsRomanNumbersInTheUsualAndTheClockSpelling) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"IV", 4}, {"IIII", 4}, {"VIIII", 9}, {"MCMXC", 1990},
      {"vi", 6}, {"xiv", 14}, {"IIIII", 0}, {"VX", 0},
      {"Iv", 0}, {"MMMM", 0}, {"", 0},      {"CHAPTER", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(romanValue(c.text), c.value);
  }
}

TEST(WordsTest, ReadsNumberWordsAndTheirCompounds) {
  const struct {
    const char* folded;
    int value;
    bool ordinal;
  } cases[] = {
      {"twenty-one", 21, false},
      {"first", 1, true},
      {"sechsunddreissigstes", 36, true},
      {"dix-septieme", 17, true},
      {"premier", 1, true},
      {"primero", 1, true},
      {"pier", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folded);
    bool ordinal = false;
    EXPECT_EQ(numberWordValue(c.folded, &ordinal), c.value);
    if (c.value > 0) {
      EXPECT_EQ(ordinal, c.ordinal);
    }
  }
}

TEST(WordsTest, TellsUtf8FromEightBitBooks) {
  EXPECT_EQ(encodingOf("plain text"), BookEncoding::kUtf8);
  EXPECT_EQ(encodingOf("caf\xC3\xA9"), BookEncoding::kUtf8);
  EXPECT_EQ(encodingOf("caf\xE9"), BookEncoding::kEightBit);
  EXPECT_EQ(encodingOf("cut \xC3"), BookEncoding::kEightBit);
}

}  // namespace
}  // namespace leafmark
