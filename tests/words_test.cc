// How the heading finder reads a book's lines and its words in any
// script, and the order of the vocabulary's tables, which its look-ups
// depend on.
#include "headings/words.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "headings/book_lines.h"
#include "headings/vocabulary.h"
#include "test_support.h"

namespace leafmark {
namespace {

// Sorted by word; a table whose words may stand twice (`twice`) keeps
// them side by side.
template <typename Entry>
void expectSortedByWord(const Entry* table, std::size_t count, const char* name,
                        bool twice = false) {
  for (std::size_t i = 1; i < count; ++i) {
    if (twice) {
      EXPECT_LE(table[i - 1].word, table[i].word) << name << " at " << i;
    } else {
      EXPECT_LT(table[i - 1].word, table[i].word) << name << " at " << i;
    }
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
  expectSortedByWord(tables.numberParts, tables.numberPartCount, "number parts",
                     true);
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
  // Each word is found, and words just beside one are not.
  for (std::size_t i = 0; i < tables.headingWordCount; ++i) {
    const std::string word(tables.headingWords[i].word);
    EXPECT_EQ(findHeadingWord(word), &tables.headingWords[i]) << word;
    EXPECT_EQ(findHeadingWord(word + "\x7F"), nullptr) << word;
  }
  for (std::size_t i = 0; i < tables.numberWordCount; ++i) {
    const std::string word(tables.numberWords[i].word);
    EXPECT_EQ(foldWord(word, BookEncoding::kUtf8), word);
    EXPECT_EQ(findNumberWord(word), &tables.numberWords[i]) << word;
    EXPECT_EQ(findNumberWord(word + "\x7F"), nullptr) << word;
    EXPECT_EQ(lookUpNumberPrefix(word).word, &tables.numberWords[i]) << word;
    EXPECT_TRUE(lookUpNumberPrefix(word.substr(0, 2)).opens) << word;
  }
  // A part is found with the others of its word, the first of them first.
  for (std::size_t i = 0; i < tables.numberPartCount; ++i) {
    const std::string word(tables.numberParts[i].word);
    const NumberPart* first = &tables.numberParts[i];
    while (first > tables.numberParts && first[-1].word == word) --first;
    EXPECT_EQ(findNumberPart(word), first) << word;
    const NumberPrefix prefix = lookUpNumberPrefix(word);
    EXPECT_EQ(prefix.part, first) << word;
    EXPECT_GT(prefix.part + prefix.parts, &tables.numberParts[i]) << word;
    EXPECT_TRUE(lookUpNumberPrefix(word.substr(0, 2)).opens) << word;
  }
  EXPECT_FALSE(lookUpNumberPrefix("qx").opens);
  EXPECT_EQ(findHeadingWord(""), nullptr);
  EXPECT_EQ(findNumberWord("\xFF"), nullptr);
  // Every list heading passes the first-letter test, as written in
  // capitals too, and so does one that opens with an accented letter.
  for (const auto& [table, count] :
       {std::pair{tables.contentsHeadings, tables.contentsHeadingCount},
        std::pair{tables.illustrationHeadings,
                  tables.illustrationHeadingCount}}) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view word = table[i];
      EXPECT_TRUE(mayBeListHeading(word)) << word;
      std::string capitals(word);
      for (char& c : capitals) c = asciiUpper(c);
      EXPECT_TRUE(mayBeListHeading(capitals)) << word;
    }
  }
  EXPECT_TRUE(mayBeListHeading("\xC3\x8Dndice"));
  EXPECT_FALSE(mayBeListHeading(""));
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
      {"\xD0\x9F\xD0\x95\xD0\xA0\xD0\x92\xD0\xAB\xD0\x99", BookEncoding::kUtf8,
       "\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2\xD1\x8B\xD0\xB8"},  // ПЕРВЫЙ, первыи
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
  // A scanner's small "l" for an "I".
  EXPECT_EQ(romanValueWithSlips("XVl"), 16);
  EXPECT_EQ(romanValueWithSlips("XlV"), 14);
  EXPECT_EQ(romanValueWithSlips("XV"), 0);
  EXPECT_EQ(romanValueWithSlips("xvl"), 0);
  EXPECT_EQ(romanValueWithSlips("lV"), 0);
  EXPECT_EQ(romanValueWithSlips("Xla"), 0);
  const ReadNumber slip =
      readNumber(tokenize("XVl", BookEncoding::kUtf8), 0, BookEncoding::kUtf8);
  EXPECT_EQ(slip.style, NumberStyle::kRomanUpper);
  EXPECT_EQ(slip.value, 16);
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
      // Compounds, read by rule: tens then units, joined or hyphenated.
      {"tjugoforsta", 21, true},
      {"tjuguandra", 22, true},
      {"tjugoattonde", 28, true},
      {"quatre-vingt-dix-neuvieme", 99, true},
      {"soixante-dix-septieme", 77, true},
      {"quatre-vingtieme", 80, true},
      {"vingt-et-unieme", 21, true},
      {"decimotercero", 13, true},
      {"ventunesimo", 21, true},
      {"ventiduesima", 22, true},
      {"centunesimo", 101, true},
      // Units before the tens, with the word that joins them.
      {"einundsiebzig", 71, false},
      {"hundertdreiundzwanzigste", 123, true},
      {"eenentwintigste", 21, true},
      // A unit times its tens, or the unit and the tens it falls in.
      {"kahdeskymmenes", 20, true},
      {"viideskymmenes", 50, true},
      {"kahdeskymmenesensimmainen", 21, true},
      {"yhdestoista", 11, true},
      {"kaksitoista", 12, false},
      {"yhdeksasneljatta", 39, true},
      {"kahdesviidetta", 42, true},
      // Danish: the unit, "og" and the tens; the tens from sixty on in
      // twenties, half a twenty less after "halv".
      {"enogtyvende", 21, true},
      {"toogtyvende", 22, true},
      {"niogtredivte", 39, true},
      {"femogfyrretyvende", 45, true},
      {"halvtredsindstyvende", 50, true},
      {"enoghalvtredsindstyvende", 51, true},
      {"tresindstyvende", 60, true},
      {"seksogtresindstyvende", 66, true},
      {"halvfjerdsindstyvende", 70, true},
      {"firsindstyvende", 80, true},
      {"halvfemsindstyvende", 90, true},
      {"syvoghalvfemsindstyvende", 97, true},
      {"treogtyve", 23, false},
      {"halvtredsindstyve", 50, false},
      // Latin: a unit taken from the tens.
      {"duodevicesimus", 18, true},
      {"undevicesimus", 19, true},
      {"duodetricesimum", 28, true},
      {"undequadragesima", 39, true},
      // No numbers: parts in a wrong order, a part alone, a word that
      // merely opens like one.
      {"vent", 0, false},
      {"toista", 0, false},
      {"primerodecimo", 0, false},
      {"forstatjugo", 0, false},
      {"seventeenish", 0, false},
      {"tenement", 0, false},
      {"undsiebzig", 0, false},
      {"halvtreds", 0, false},
      {"halvtyvende", 0, false},
      {"enogto", 0, false},
      {"tredevicesimus", 0, false},
      {"duode", 0, false},
      {"toni", 0, false},
      {"define", 0, false},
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

// Numbers of several words: tens and units spaced, with or without a word
// that joins them, up to and past a hundred.
TEST(WordsTest, ReadsNumbersOfSeveralWords) {
  const struct {
    const char* text;
    int value;
    bool ordinal;
    std::size_t tokens;
  } cases[] = {
      {"twenty one", 21, false, 2},
      {"Twenty-First", 21, true, 1},
      {"vingt et un", 21, false, 3},
      {"cent vingt et uni\xC3\xA8me", 121, true, 4},
      {"dwudziesty pierwszy", 21, true, 2},
      {"siedemdziesi\xC4\x85ty czwarty", 74, true, 2},
      {"sto pierwszy", 101, true, 2},
      {"d\xC3\xA9\x63imo tercero", 13, true, 2},
      {"vig\xC3\xA9simo primeiro", 21, true, 2},
      {"one hundred and first", 101, true, 4},
      {"one hundred and ninety-ninth", 199, true, 4},
      {"one and twenty", 21, false, 3},
      {"treinta y uno", 31, false, 3},
      // Latin: the unit before the ten, or after the tens, or joined.
      {"tertius decimus", 13, true, 2},
      {"Septimum Decimum", 17, true, 2},
      {"decimus tertius", 13, true, 2},
      {"vicesimus primus", 21, true, 2},
      {"unus et vicesimus", 21, true, 3},
      {"tricesima quinta", 35, true, 2},
      {"centesimus quadragesimus", 140, true, 2},
      // Twenty first, in Russian.
      {"\xD0\xB4\xD0\xB2\xD0\xB0\xD0\xB4\xD1\x86\xD0\xB0\xD1\x82\xD1\x8C "
       "\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB0\xD1\x8F",
       21, true, 2},
      // Greek, its accents off: twenty-first, thirteenth.
      {"\xCE\x95\xCE\xB9\xCE\xBA\xCE\xBF\xCF\x83\xCF\x84\xCF\x8C "
       "\xCF\x80\xCF\x81\xCF\x8E\xCF\x84\xCE\xBF",
       21, true, 2},
      {"\xCE\x94\xCE\x95\xCE\x9A\xCE\x91\xCE\xA4\xCE\x9F\xCE\xA3 "
       "\xCE\xA4\xCE\xA1\xCE\x99\xCE\xA4\xCE\x9F\xCE\xA3",
       13, true, 2},
      // Ukrainian fifth, with a typographic apostrophe.
      {"\xD0\xBF\xE2\x80\x99\xD1\x8F\xD1\x82\xD0\xB8\xD0\xB9", 5, true, 1},
      // Words after a number that are no part of it.
      {"twenty men", 20, false, 1},
      {"one and two", 1, false, 1},
      {"third one", 3, true, 1},
      {"vingt et", 20, false, 1},
      {"tertius tertius", 3, true, 1},
      {"quartus decem", 4, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<Token> tokens = tokenize(c.text, BookEncoding::kUtf8);
    const ReadNumber number = readNumber(tokens, 0, BookEncoding::kUtf8);
    EXPECT_EQ(number.style, NumberStyle::kSpelled);
    EXPECT_EQ(number.value, c.value);
    EXPECT_EQ(number.ordinal, c.ordinal);
    EXPECT_EQ(number.tokens, c.tokens);
  }
}

// Letters as numerals, read by rule: each letter of a lower order than
// the one before, one of each order, below a thousand.
TEST(WordsTest, ReadsLettersAsNumerals) {
  const struct {
    const char* word;
    int value;
  } cases[] = {
      {"\xCE\x91", 1},                            // Α
      {"\xCE\x99\xCE\x91", 11},                   // ΙΑ
      {"\xCE\xB9\xCE\xB2", 12},                   // ιβ
      {"\xCE\xA3\xCE\xA4", 6},                    // ΣΤ
      {"\xCE\x99\xCE\xA3\xCE\xA4", 16},           // ΙΣΤ
      {"\xCE\xA1\xCE\x9A\xCE\x93", 123},          // ΡΚΓ
      {"\xD7\x99\xD7\x90", 11},                   // יא
      {"\xD7\x98\xD7\x95", 15},                   // טו
      {"\xD7\xAA\xD7\xA7\xD7\x9B\xD7\x92", 523},  // תקכג
      {"\xD4\xBA\xD4\xB1", 11},                   // ԺԱ
      // No numerals: two of one order, a lower before a higher, a letter
      // of no value, Hebrew's 10+5.
      {"\xCE\x91\xCE\x91", 0},          // ΑΑ
      {"\xCE\x91\xCE\x99", 0},          // ΑΙ
      {"\xCE\x9A\xCE\x91\xCE\x99", 0},  // ΚΑΙ
      {"\xD7\x99\xD7\x94", 0},          // יה
      {"\xD0\x90", 0},                  // Cyrillic А
      {"A", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(alphabeticValue(c.word), c.value);
  }
  // In a line, a Greek numeral needs its keraia; a Hebrew one may have a
  // geresh or gershayim, or none.
  const struct {
    const char* text;
    int value;
    std::size_t tokens;
  } lines[] = {
      {"\xCE\x99\xCE\x91' \xCE\xA4", 11, 2},  // ΙΑ' Τ
      {"\xCE\x99\xCE\x91\xCA\xB9", 11, 2},    // ΙΑʹ
      {"\xCE\x99\xCE\x91\xCD\xB4", 11, 1},    // ΙΑʹ (U+0374)
      {"\xCE\x99\xCE\x91 \xCE\xA4", 0, 0},    // ΙΑ Τ
      {"\xD7\x99\xD7\xB4\xD7\x90", 11, 1},    // י״א
      {"\xD7\x99\"\xD7\x90", 11, 3},          // י"א
      {"\xD7\x92'", 3, 2},                    // ג'
      {"\xD7\x99\xD7\x90", 11, 1},            // יא
  };
  for (const auto& c : lines) {
    SCOPED_TRACE(c.text);
    const std::vector<Token> tokens = tokenize(c.text, BookEncoding::kUtf8);
    const ReadNumber number = readNumber(tokens, 0, BookEncoding::kUtf8);
    EXPECT_EQ(number.value, c.value);
    EXPECT_EQ(number.tokens, c.tokens);
    if (c.value > 0) {
      EXPECT_EQ(number.style, NumberStyle::kLetters);
    }
  }
}

// Chinese numerals, read by rule: with multipliers, or digit by digit.
TEST(WordsTest, ReadsChineseNumerals) {
  const struct {
    const char* text;
    int value;
    std::size_t length;
  } cases[] = {
      {"\xE4\xB8\x80\xE5\x9B\x9E", 1, 3},               // 一回
      {"\xE5\x8D\x81\xE4\xBA\x8C", 12, 6},              // 十二
      {"\xE4\xBA\x8C\xE5\x8D\x81", 20, 6},              // 二十
      {"\xE4\xB9\x9D\xE5\x8D\x81\xE4\xB9\x9D", 99, 9},  // 九十九
      {"\xE4\xB8\x80\xE7\x99\xBE\xE9\x9B\xB6\xE4\xB8\x80", 101,
       12},                                              // 一百零一
      {"\xE7\x99\xBE\xE4\xBA\x8C\xE5\x8D\x81", 120, 9},  // 百二十
      {"\xE4\xB8\x80\xE2\x97\x8B\xE2\x97\x8B\xE5\x9B\x9E", 100, 9},  // 一○○回
      {"\xE4\xB8\x80\xE2\x97\x8B\xE4\xBA\x8C", 102, 9},  // 一○二
      {"\xE4\xBA\x8C\xE3\x80\x87\xE4\xBA\x94", 205, 9},  // 二〇五
      {"\xE5\xBB\xBF\xE4\xB8\x80", 21, 6},               // 廿一
      {"\xE2\x97\x8B", 0, 0},                            // ○
      {"\xE5\x8D\x81\xE5\x8D\x81", 0, 0},                // 十十
      {"\xE4\xBA\x8C\xE4\xB8\x89\xE5\x8D\x81", 0, 0},    // 二三十
      {"\xE5\x9B\x9E", 0, 0},                            // 回
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::size_t length = 99;
    EXPECT_EQ(cjkNumberValue(c.text, &length), c.value);
    EXPECT_EQ(length, c.length);
  }
}

// Digits of other scripts are digits: a token of their own, read as a
// number of the script.
TEST(WordsTest, ReadsTheDigitsOfOtherScripts) {
  const struct {
    const char* text;
    int value;
    std::uint32_t zero;
  } cases[] = {
      {"\xD9\xA1\xD9\xA2", 12, 0x660},           // ١٢, Arabic-Indic
      {"\xDB\xB4", 4, 0x6F0},                    // ۴, Persian
      {"\xE0\xA5\xA9", 3, 0x966},                // ३, Devanagari
      {"\xE0\xB9\x95\xE0\xB9\x90", 50, 0xE50},   // ๕๐, Thai
      {"\xEF\xBC\x91\xEF\xBC\x90", 10, 0xFF10},  // １０, full-width
      {"42", 42, '0'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string line = std::string("Vorn ") + c.text + " Tal";
    const std::vector<Token> tokens = tokenize(line, BookEncoding::kUtf8);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].kind, TokenKind::kDigits);
    const ReadNumber number = readNumber(tokens, 1, BookEncoding::kUtf8);
    EXPECT_EQ(number.value, c.value);
    EXPECT_EQ(number.digitZero, c.zero);
    EXPECT_EQ(number.style, c.zero == '0' ? NumberStyle::kArabic
                                          : NumberStyle::kScriptDigits);
  }
  // In an 8-bit book those bytes are letters.
  EXPECT_EQ(digitAt("\xD9\xA1", BookEncoding::kEightBit).length, 0u);
}

TEST(WordsTest, TellsUtf8FromEightBitBooks) {
  EXPECT_EQ(encodingOf("plain text"), BookEncoding::kUtf8);
  EXPECT_EQ(encodingOf("caf\xC3\xA9"), BookEncoding::kUtf8);
  EXPECT_EQ(encodingOf("caf\xE9"), BookEncoding::kEightBit);
  EXPECT_EQ(encodingOf("cut \xC3"), BookEncoding::kEightBit);
}

// Every line end a book may have, each read as one; offsets stay those of
// the book as stored.
TEST(BookLinesTest, ReadsEveryKindOfLineEnd) {
  const struct {
    const char* name;
    std::string book;
    std::vector<std::string> lines;
    std::vector<std::uint32_t> starts;
    bool crlf;
    bool loneCr;
  } cases[] = {
      {"LF", "ab\ncd\n", {"ab", "cd"}, {0, 3}, false, false},
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}, {0, 4}, true, false},
      {"lone CR", "ab\rcd\r", {"ab", "cd"}, {0, 3}, false, true},
      {"CR CR LF", "ab\r\r\ncd\r\r\n", {"ab", "cd"}, {0, 5}, true, false},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "ab\ncd",
       {"ab", "cd"},
       {3, 6},
       false,
       false},
      {"no final line end", "ab\r\ncd", {"ab", "cd"}, {0, 4}, true, false},
      {"a CR inside a CR LF book",
       "ab\rcd\r\nef\r\n",
       {"ab", "cd", "ef"},
       {0, 3, 7},
       true,
       false},
      {"blank lines",
       "\n\r\n\nab",
       {"", "", "", "ab"},
       {0, 1, 3, 4},
       true,
       false},
      {"two lone CRs", "ab\r\rcd", {"ab", "", "cd"}, {0, 3, 4}, false, true},
      {"CR CR LF among lone CRs",
       "ab\rcd\r\r\nef\r",
       {"ab", "cd", "ef"},
       {0, 3, 8},
       true,
       true},
      {"a line of CRs", "\r\r\nab\n", {"", "ab"}, {0, 3}, true, false},
      {"empty", "", {}, {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BookLines lines(c.book);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines.text(i), c.lines[i]);
      EXPECT_EQ(lines.start(i), c.starts[i]);
    }
    EXPECT_EQ(lines.usesCrLf(), c.crlf);
    EXPECT_EQ(lines.endsLinesWithLoneCr(), c.loneCr);
    // Where the LFs stand, for a scan, whenever every line ends at one.
    const std::optional<LineFeedIndex> index = lines.lineFeedIndex();
    bool lineFeedsOnly = true;  // every CR, with those after it, before an LF
    for (std::size_t at = 0; at < c.book.size(); ++at) {
      if (c.book[at] != '\r') continue;
      const std::size_t after = c.book.find_first_not_of('\r', at);
      lineFeedsOnly =
          lineFeedsOnly && after != std::string::npos && c.book[after] == '\n';
    }
    ASSERT_EQ(index.has_value(), lineFeedsOnly);
    if (!index) continue;
    EXPECT_EQ(std::vector<std::uint32_t>(index->afterLineFeeds,
                                         index->afterLineFeeds + index->count),
              testing::offsetsAfterLineFeeds(c.book));
  }
}

}  // namespace
TEST(BookMarkersTest, OldAndNewStylesOpenAndCloseTheBody) {
  const struct {
    const char* line;
    bool start;
    bool end;
  } cases[] = {
      {"*** START OF THE PROJECT GUTENBERG EBOOK A TALE ***", true, false},
      {"***START OF THE PROJECT GUTENBERG EBOOK A TALE***", true, false},
      {"*END*THE SMALL PRINT! FOR PUBLIC DOMAIN ETEXTS*Ver.04.29.93*END*", true,
       false},
      {"*END THE SMALL PRINT! FOR PUBLIC DOMAIN EBOOKS*Ver.02/11/02*END*", true,
       false},
      {"*** END OF THE PROJECT GUTENBERG EBOOK A TALE ***", false, true},
      {"End of the Project Gutenberg Etext of A Tale", false, true},
      {"End of Project Gutenberg's A Tale, by Someone", false, true},
      {"  END OF THIS PROJECT GUTENBERG EBOOK A TALE", false, true},
      {"Ende dieses Projekt Gutenberg Etextes", false, true},
      {"Fin del Proyecto Gutenberg", false, true},
      // Lines of the text that speak of the same things.
      {"The end of the project came at last.", false, false},
      {"*Start of a footnote*", false, false},
      {"End of Chapter I", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(isStartMarker(c.line), c.start);
    EXPECT_EQ(isEndMarker(c.line), c.end);
  }
}

}  // namespace leafmark
