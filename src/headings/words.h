// Words as the heading finder reads them, in any script: a book is either
// UTF-8 (letters are the Unicode letters) or 8-bit (every byte above 127
// is a letter, of no known case, since the code page is not known).
// Words are compared folded: ASCII and the Latin, Greek and Cyrillic
// letters of UTF-8 in lower case, accents off the Latin ones; in an 8-bit
// book the bytes of ISO-8859-1 and Windows-1252 fold as those letters
// would. Numbers are read here too: roman, arabic, and spelled out in the
// languages of vocabulary.h.
//
// Nothing here consults a locale.
#ifndef LEAFMARK_HEADINGS_WORDS_H_
#define LEAFMARK_HEADINGS_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace leafmark {

enum class BookEncoding { kUtf8, kEightBit };

// UTF-8 when the whole book is well-formed UTF-8, else 8-bit. The bytes
// before `from` are known to be well-formed, whole characters: a caller
// that found the first byte past ASCII on another pass says so.
BookEncoding encodingOf(std::string_view book, std::size_t from = 0);

enum class LetterCase { kNone, kUpper, kLower };

// The letter at the start of `text`: its length in bytes (0 when `text`
// does not start with a letter) and its case.
struct Letter {
  std::size_t length = 0;
  LetterCase letterCase = LetterCase::kNone;
};
Letter letterAt(std::string_view text, BookEncoding encoding);

// `word` folded, as the vocabulary holds words.
std::string foldWord(std::string_view word, BookEncoding encoding);

// The case of a run of text: every cased letter capital (and at least one),
// every one small, or mixed; letters without case do not count.
enum class TextCase { kNoCase, kCapitals, kSmall, kMixed };
TextCase caseOf(std::string_view text, BookEncoding encoding);

// Whether the first letter of `text` is a capital (or of no case).
bool startsWithCapital(std::string_view text, BookEncoding encoding);

// The number of letters in `text`.
std::size_t countLetters(std::string_view text, BookEncoding encoding);

// How many characters `text` holds: its UTF-8 characters, or its bytes in
// an 8-bit book. A line's length is read in characters, so that a line of
// Devanagari or Thai (three bytes a letter) is as long as it looks.
std::size_t widthOf(std::string_view text, BookEncoding encoding);
// Whether `text` is more than `width` characters wide, read no further
// than that takes: a line of prose is told from a heading at once.
bool widerThan(std::string_view text, BookEncoding encoding, std::size_t width);

// A line cut into tokens: words (letters, with an apostrophe or a single
// hyphen inside), runs of digits, and single marks (any other byte, or a
// whole non-letter UTF-8 character). Spaces and tabs separate tokens.
enum class TokenKind { kWord, kDigits, kMark };
struct Token {
  TokenKind kind;
  std::string_view text;
  bool spaceBefore;
};
// The tokens of `text`, or only its first `maxTokens`, exactly as the
// whole reading gives them.
std::vector<Token> tokenize(std::string_view text, BookEncoding encoding,
                            std::size_t maxTokens = SIZE_MAX);

enum class NumberStyle {
  kNone,
  kRomanUpper,    // IV
  kRomanLower,    // iv
  kArabic,        // 12
  kSpelled,       // ONE, Twenty-One, the First, Erstes, premier
  kScriptDigits,  // the digits of another script: ١٢, १२, ๑๒, １２
  kCjk,           // Chinese numerals: 十二, 一百零一, 一○○
  kLetters,       // letters of an alphabet as numerals: Greek ΙΑʹ, Hebrew
                  // יא, Armenian ԺԱ
};

// A number read from the front of a run of tokens.
struct ReadNumber {
  NumberStyle style = NumberStyle::kNone;
  int value = 0;                  // 0 where unknown ("the last")
  bool ordinal = false;           // spelled as an ordinal
  std::size_t tokens = 0;         // how many tokens it takes; 0: no number
  std::uint32_t digitZero = '0';  // kScriptDigits: the script's zero
};

// The number that the tokens from `at` open, if any: digits of any
// script (at most four), a roman number in one case (or in capitals with
// a scanner's slip, "XVl"), letters as numerals (alphabeticValue), or
// number words
// ("twenty-one", "twenty one", "the First", "vingt et un",
// "Sechsunddreißigstes", "décimo tercero").
ReadNumber readNumber(const std::vector<Token>& tokens, std::size_t at,
                      BookEncoding encoding);

// A decimal digit of any script at the start of `text`, UTF-8: its value,
// its length in bytes (0: no digit) and the code point of its script's
// zero ('0' for ASCII).
struct Digit {
  int value = 0;
  std::size_t length = 0;
  std::uint32_t zero = '0';
};
Digit digitAt(std::string_view text, BookEncoding encoding);

// The Chinese numerals that open `text`, UTF-8, read by rule: with the
// multipliers ten, hundred, thousand ("十二" 12, "二十" 20, "一百零一"
// 101) or digit by digit ("一○○" 100, "二〇五" 205). Their value, or 0,
// and their length in bytes.
int cjkNumberValue(std::string_view text, std::size_t* length);

// The characters Chinese numerals are written with, and the character
// at code point `codePoint`, UTF-8.
extern const std::uint32_t kCjkNumerals[];
extern const std::size_t kCjkNumeralCount;
std::string utf8Of(std::uint32_t codePoint);

// The value of the letters `word` (UTF-8) as numerals of their alphabet,
// or 0: Greek ("ΙΑ" 11, "ΡΚΓ" 123, "ΣΤ" 6), Hebrew ("יא" 11, "טו" 15,
// "קכג" 123) and Armenian ("ԺԱ" 11), below a thousand, each letter of a
// lower order than the one before it, and at most one of each order.
// What marks the letters as a numeral (a keraia, a geresh) is not part of
// `word`.
int alphabeticValue(std::string_view word);

// The value of a roman number ("XIV" is 14, "IIII" the clock's 4), or 0
// when it is not one. All capitals or all small letters.
int romanValue(std::string_view text);

// The value of a roman number in capitals with the slip a scanner makes,
// a small "l" for an "I" ("XVl" is 16), or 0 when it is not one; the first
// letter is a capital, and one "l" at least is there.
int romanValueWithSlips(std::string_view text);

// The value of a folded number word or compound ("twenty-one",
// "sechsunddreissigste", "dix-septieme"), or 0.
int numberWordValue(std::string_view folded, bool* ordinal);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_WORDS_H_
