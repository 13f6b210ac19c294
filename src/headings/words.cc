#include "headings/words.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "headings/vocabulary.h"
#include "util/byte_scan.h"
#include "util/text.h"

namespace leafmark {
namespace {

// The base letters of U+00C0 to U+00FF (ISO-8859-1's upper half too),
// small, without accents; "" for the two signs among them.
const char* const kLatin1Base[64] = {
    "a", "a", "a", "a", "a",  "a",  "ae", "c", "e", "e", "e",  "e", "i",
    "i", "i", "i", "d", "n",  "o",  "o",  "o", "o", "o", "",   "o", "u",
    "u", "u", "u", "y", "th", "ss", "a",  "a", "a", "a", "a",  "a", "ae",
    "c", "e", "e", "e", "e",  "i",  "i",  "i", "i", "d", "n",  "o", "o",
    "o", "o", "o", "",  "o",  "u",  "u",  "u", "u", "y", "th", "y"};

// The base letters of U+0100 to U+017F (Latin Extended-A), one byte each;
// the two ligatures are written out in foldCodePoint.
const char kLatinExtendedABase[] =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii??jjkkkllllllllll"
    "nnnnnnnnnoooooo??rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

// Windows-1252's letters in 80..9F: Š Œ Ž š œ ž Ÿ.
const char* eightBitLetterBase(unsigned char byte) {
  switch (byte) {
    case 0x8A:
    case 0x9A:
      return "s";
    case 0x8C:
    case 0x9C:
      return "oe";
    case 0x8E:
    case 0x9E:
      return "z";
    case 0x9F:
      return "y";
    default:
      return nullptr;
  }
}

bool isAsciiLetter(char c) { return isAsciiUpper(c) || isAsciiLower(c); }

std::uint32_t decode(std::string_view character) {
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(character[i]));
  };
  switch (character.size()) {
    case 2:
      return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3:
      return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    case 4:
      return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 |
             (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
    default:
      return byte(0);
  }
}

void appendUtf8(std::uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | cp >> 6);
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += static_cast<char>(0xE0 | cp >> 12);
    *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | cp >> 18);
    *out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The case of Latin Extended-A letters: pairs of capital and small, which
// start on an even code point except from U+0139 to U+0148 and from
// U+0179 on.
LetterCase latinExtendedACase(std::uint32_t cp) {
  if (cp == 0x130) return LetterCase::kUpper;
  if (cp == 0x131 || cp == 0x138 || cp == 0x149 || cp == 0x17F) {
    return LetterCase::kLower;
  }
  if (cp == 0x178) return LetterCase::kUpper;
  const bool oddCapitals = (cp >= 0x139 && cp <= 0x148) || cp >= 0x179;
  return ((cp & 1) == 1) == oddCapitals ? LetterCase::kUpper
                                        : LetterCase::kLower;
}

// The zero of each script's decimal digits, the nine others after it:
// Arabic-Indic, Persian, N'Ko, the Indian scripts, Thai, Lao, Tibetan,
// Myanmar, Khmer, Mongolian, and the full-width digits.
constexpr std::uint32_t kDigitZeros[] = {
    0x660, 0x6F0, 0x7C0, 0x966, 0x9E6, 0xA66,  0xAE6,  0xB66,  0xBE6, 0xC66,
    0xCE6, 0xD66, 0xE50, 0xED0, 0xF20, 0x1040, 0x17E0, 0x1810, 0xFF10};

// The zero of the script whose digit is `cp`, or 0.
std::uint32_t scriptDigitZero(std::uint32_t cp) {
  if (cp < kDigitZeros[0] || (cp > 0x1819 && cp < 0xFF10) || cp > 0xFF19) {
    return 0;
  }
  for (std::uint32_t zero : kDigitZeros) {
    if (cp >= zero && cp <= zero + 9) return zero;
  }
  return 0;
}

// Whether code point `cp` is a letter, and its case. Marks that combine
// with a letter count as letters of no case, so that a word stays whole;
// digits of any script are no letters.
bool classifyCodePoint(std::uint32_t cp, LetterCase* letterCase) {
  *letterCase = LetterCase::kNone;
  if (cp < 0xC0) return false;  // ASCII is read apart; C1, signs, NBSP
  if (scriptDigitZero(cp) != 0) return false;
  if (cp <= 0xFF) {
    if (cp == 0xD7 || cp == 0xF7) return false;
    *letterCase = cp <= 0xDE ? LetterCase::kUpper : LetterCase::kLower;
    return true;
  }
  if (cp <= 0x17F) {
    *letterCase = latinExtendedACase(cp);
    return true;
  }
  if (cp < 0x2B0) return true;   // Latin Extended-B, IPA
  if (cp < 0x300) return false;  // spacing modifiers
  if (cp < 0x370) return true;   // combining marks
  if (cp < 0x400) {              // Greek
    if (cp == 0x37E || cp == 0x387 || cp < 0x386) return cp < 0x37E;
    if (cp <= 0x3AB) {
      *letterCase = cp == 0x390 ? LetterCase::kLower : LetterCase::kUpper;
    } else if (cp <= 0x3CE) {
      *letterCase = LetterCase::kLower;
    }
    return true;
  }
  if (cp < 0x530) {  // Cyrillic
    if (cp < 0x430) {
      *letterCase = LetterCase::kUpper;
    } else if (cp < 0x460) {
      *letterCase = LetterCase::kLower;
    } else if (cp >= 0x48A || cp < 0x482) {
      *letterCase = (cp & 1) == 0 ? LetterCase::kUpper : LetterCase::kLower;
    } else {
      return false;  // the signs in U+0482 to U+0489
    }
    return true;
  }
  if (cp < 0x2000) return true;   // other alphabets, Latin and Greek extended
  if (cp < 0x2C00) return false;  // punctuation, signs, arrows, boxes
  if (cp < 0x2E00) return true;
  if (cp < 0x3040) return false;  // more punctuation, CJK marks
  if (cp < 0xD800) return true;   // kana, CJK, Hangul
  if (cp < 0xF900) return false;  // private use
  if (cp < 0xFE00) return true;
  if (cp < 0xFE70) return false;
  if (cp < 0xFEFF) return true;
  if (cp >= 0xFF21 && cp <= 0xFF3A) {
    *letterCase = LetterCase::kUpper;
    return true;
  }
  if (cp >= 0xFF41 && cp <= 0xFF5A) {
    *letterCase = LetterCase::kLower;
    return true;
  }
  if (cp >= 0xFF66 && cp <= 0xFFDC) return true;
  if (cp < 0x10000) return false;
  return cp < 0x1F000 || cp >= 0x20000;  // not the pictographs
}

// Code point `cp` folded: small, Latin accents off, Greek accents off,
// Cyrillic Ё as Е and Й as И.
void foldCodePoint(std::uint32_t cp, std::string* out) {
  if (cp >= 0xC0 && cp <= 0xFF) {
    *out += kLatin1Base[cp - 0xC0];
  } else if (cp >= 0x100 && cp <= 0x17F) {
    if (cp == 0x132 || cp == 0x133) {
      *out += "ij";
    } else if (cp == 0x152 || cp == 0x153) {
      *out += "oe";
    } else {
      *out += kLatinExtendedABase[cp - 0x100];
    }
  } else if (cp >= 0x386 && cp <= 0x3CE) {
    if (cp >= 0x391 && cp <= 0x3AB) cp += 0x20;
    switch (cp) {
      case 0x386:
      case 0x3AC:
        cp = 0x3B1;
        break;
      case 0x388:
      case 0x3AD:
        cp = 0x3B5;
        break;
      case 0x389:
      case 0x3AE:
        cp = 0x3B7;
        break;
      case 0x38A:
      case 0x3AF:
      case 0x3CA:
      case 0x390:
        cp = 0x3B9;
        break;
      case 0x38C:
      case 0x3CC:
        cp = 0x3BF;
        break;
      case 0x38E:
      case 0x3CD:
      case 0x3CB:
      case 0x3B0:
        cp = 0x3C5;
        break;
      case 0x38F:
      case 0x3CE:
        cp = 0x3C9;
        break;
      case 0x3C2:
        cp = 0x3C3;
        break;
      default:
        break;
    }
    appendUtf8(cp, out);
  } else if (cp >= 0x400 && cp < 0x530) {
    if (cp < 0x410) {
      cp += 0x50;
    } else if (cp < 0x430) {
      cp += 0x20;
    } else if (cp >= 0x460 && (cp & 1) == 0 && (cp >= 0x48A || cp < 0x482)) {
      cp += 1;
    }
    if (cp == 0x451) cp = 0x435;
    if (cp == 0x439) cp = 0x438;
    appendUtf8(cp, out);
  } else {
    appendUtf8(cp, out);
  }
}

}  // namespace

BookEncoding encodingOf(std::string_view book, std::size_t from) {
  std::size_t at = from;
  for (;;) {
    at = firstNonAscii(book, at);
    if (at >= book.size()) return BookEncoding::kUtf8;
    const std::size_t length = utf8CharacterLength(book.substr(at));
    if (length == 0) return BookEncoding::kEightBit;
    at += length;
  }
}

std::size_t widthOf(std::string_view text, BookEncoding encoding) {
  if (encoding == BookEncoding::kEightBit) return text.size();
  // Every character but its continuation bytes (10xxxxxx).
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(),
      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool widerThan(std::string_view text, BookEncoding encoding,
               std::size_t width) {
  if (text.size() <= width) return false;
  if (encoding == BookEncoding::kEightBit) return true;
  std::size_t characters = 0;
  for (char c : text) {
    characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (characters > width) return true;
  }
  return false;
}

Letter letterAt(std::string_view text, BookEncoding encoding) {
  Letter letter;
  if (text.empty()) return letter;
  const char first = text[0];
  if (static_cast<unsigned char>(first) < 0x80) {
    if (isAsciiLetter(first)) {
      letter.length = 1;
      letter.letterCase =
          isAsciiUpper(first) ? LetterCase::kUpper : LetterCase::kLower;
    }
    return letter;
  }
  if (encoding == BookEncoding::kEightBit) {
    letter.length = 1;
    return letter;
  }
  const std::size_t length = utf8CharacterLength(text);
  if (length == 0) return letter;
  if (classifyCodePoint(decode(text.substr(0, length)), &letter.letterCase)) {
    letter.length = length;
  }
  return letter;
}

std::string foldWord(std::string_view word, BookEncoding encoding) {
  // Most words are ASCII: folded in place, byte by byte.
  std::size_t i = firstNonAscii(word, 0);
  std::string folded(word.substr(0, i));
  for (char& c : folded) c = asciiLower(c);
  if (i == word.size()) return folded;
  folded.reserve(word.size());
  while (i < word.size()) {
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte < 0x80) {
      folded += asciiLower(word[i]);
      ++i;
      continue;
    }
    if (encoding == BookEncoding::kEightBit) {
      const char* base =
          byte >= 0xC0 ? kLatin1Base[byte - 0xC0] : eightBitLetterBase(byte);
      if (base != nullptr && *base != '\0') {
        folded += base;
      } else {
        folded += word[i];
      }
      ++i;
      continue;
    }
    std::size_t length = utf8CharacterLength(word.substr(i));
    if (length == 0) {
      folded += word[i];
      ++i;
      continue;
    }
    foldCodePoint(decode(word.substr(i, length)), &folded);
    i += length;
  }
  return folded;
}

TextCase caseOf(std::string_view text, BookEncoding encoding) {
  bool upper = false, lower = false;
  std::size_t i = 0;
  while (i < text.size() && !(upper && lower)) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      upper = upper || isAsciiUpper(c);
      lower = lower || isAsciiLower(c);
      ++i;
      continue;
    }
    const Letter letter = letterAt(text.substr(i), encoding);
    if (letter.length == 0) {
      ++i;
      continue;
    }
    upper = upper || letter.letterCase == LetterCase::kUpper;
    lower = lower || letter.letterCase == LetterCase::kLower;
    i += letter.length;
  }
  if (upper && lower) return TextCase::kMixed;
  if (upper) return TextCase::kCapitals;
  if (lower) return TextCase::kSmall;
  return TextCase::kNoCase;
}

bool startsWithCapital(std::string_view text, BookEncoding encoding) {
  std::size_t i = 0;
  while (i < text.size()) {
    const Letter letter = letterAt(text.substr(i), encoding);
    if (letter.length > 0) return letter.letterCase != LetterCase::kLower;
    ++i;
  }
  return false;
}

std::size_t countLetters(std::string_view text, BookEncoding encoding) {
  std::size_t count = 0, i = 0;
  while (i < text.size()) {
    const Letter letter = letterAt(text.substr(i), encoding);
    if (letter.length > 0) {
      ++count;
      i += letter.length;
    } else {
      ++i;
    }
  }
  return count;
}

Digit digitAt(std::string_view text, BookEncoding encoding) {
  Digit digit;
  if (text.empty()) return digit;
  if (isAsciiDigit(text[0])) {
    digit.value = text[0] - '0';
    digit.length = 1;
    return digit;
  }
  // Every other script's digits lie past U+065F, and open with one of
  // these bytes in UTF-8.
  if (encoding != BookEncoding::kUtf8) return digit;
  switch (static_cast<unsigned char>(text[0])) {
    case 0xD9:
    case 0xDB:
    case 0xDF:
    case 0xE0:
    case 0xE1:
    case 0xEF:
      break;
    default:
      return digit;
  }
  const std::size_t length = utf8CharacterLength(text);
  if (length == 0) return digit;
  const std::uint32_t cp = decode(text.substr(0, length));
  const std::uint32_t zero = scriptDigitZero(cp);
  if (zero == 0) return digit;
  digit.value = static_cast<int>(cp - zero);
  digit.length = length;
  digit.zero = zero;
  return digit;
}

std::string utf8Of(std::uint32_t codePoint) {
  std::string text;
  appendUtf8(codePoint, &text);
  return text;
}

const std::uint32_t kCjkNumerals[] = {
    0x3007, 0x25CB, 0x96F6,  // 〇 ○ 零
    0x4E00, 0x4E8C, 0x4E24, 0x5169, 0x4E09, 0x56DB,
    0x4E94, 0x516D, 0x4E03, 0x516B, 0x4E5D,  // 一 二 两 兩 三 四 五 六 七 八 九
    0x5341, 0x767E, 0x5343,                  // 十 百 千
    0x5EFF, 0x5345, 0x534C,                  // 廿 卅 卌
};
const std::size_t kCjkNumeralCount = std::size(kCjkNumerals);

namespace {

// The digit (0 to 9) a Chinese numeral stands for, its multiplier (10,
// 100, 1000), or the tens it adds alone (廿 20, 卅 30, 卌 40); -1 for
// none.
struct CjkNumeral {
  int digit = -1;
  int multiplier = 0;
  int tens = 0;
};

CjkNumeral cjkNumeral(std::uint32_t cp) {
  static const struct {
    std::uint32_t cp;
    CjkNumeral numeral;
  } kNumerals[] = {
      {0x3007, {0, 0, 0}},    {0x25CB, {0, 0, 0}},     {0x96F6, {0, 0, 0}},
      {0x4E00, {1, 0, 0}},    {0x4E8C, {2, 0, 0}},     {0x4E24, {2, 0, 0}},
      {0x5169, {2, 0, 0}},    {0x4E09, {3, 0, 0}},     {0x56DB, {4, 0, 0}},
      {0x4E94, {5, 0, 0}},    {0x516D, {6, 0, 0}},     {0x4E03, {7, 0, 0}},
      {0x516B, {8, 0, 0}},    {0x4E5D, {9, 0, 0}},     {0x5341, {-1, 10, 0}},
      {0x767E, {-1, 100, 0}}, {0x5343, {-1, 1000, 0}}, {0x5EFF, {-1, 0, 20}},
      {0x5345, {-1, 0, 30}},  {0x534C, {-1, 0, 40}},
  };
  for (const auto& entry : kNumerals) {
    if (entry.cp == cp) return entry.numeral;
  }
  return {};
}

}  // namespace

int cjkNumberValue(std::string_view text, std::size_t* length) {
  // At most this many numerals: "九千九百九十九".
  constexpr std::size_t kMaxNumerals = 8;
  std::vector<CjkNumeral> numerals;
  std::size_t at = 0;
  while (at < text.size() && numerals.size() <= kMaxNumerals) {
    const std::size_t charLength = utf8CharacterLength(text.substr(at));
    if (charLength != 3) break;
    const CjkNumeral numeral = cjkNumeral(decode(text.substr(at, 3)));
    if (numeral.digit < 0 && numeral.multiplier == 0 && numeral.tens == 0) {
      break;
    }
    numerals.push_back(numeral);
    at += 3;
  }
  *length = 0;
  if (numerals.empty() || numerals.size() > kMaxNumerals) return 0;
  const bool positional =
      std::all_of(numerals.begin(), numerals.end(),
                  [](const CjkNumeral& n) { return n.digit >= 0; });
  int value = 0;
  if (positional) {
    // "一○○", "二〇五": digit by digit; a lone zero is no number.
    if (numerals.size() > 4 || numerals[0].digit == 0) return 0;
    for (const CjkNumeral& numeral : numerals) {
      value = value * 10 + numeral.digit;
    }
  } else {
    // "十二", "二十", "一百零一", "百二十", "廿一": a digit before a
    // multiplier multiplies it (one when none stands there), zeros only
    // hold a place, and the digit left over is the units.
    int digit = -1, lastMultiplier = 10000;
    for (const CjkNumeral& numeral : numerals) {
      if (numeral.digit > 0) {
        if (digit > 0) return 0;
        digit = numeral.digit;
      } else if (numeral.digit == 0) {
        if (digit > 0) return 0;
      } else if (numeral.multiplier > 0) {
        if (numeral.multiplier >= lastMultiplier) return 0;
        value += (digit > 0 ? digit : 1) * numeral.multiplier;
        lastMultiplier = numeral.multiplier;
        digit = -1;
      } else {
        if (lastMultiplier <= 10 || digit > 0) return 0;
        value += numeral.tens;
        lastMultiplier = 10;
      }
    }
    if (digit > 0) value += digit;
  }
  if (value == 0) return 0;
  *length = at;
  return value;
}

std::vector<Token> tokenize(std::string_view text, BookEncoding encoding,
                            std::size_t maxTokens) {
  // Room for the tokens of most heading lines, in one allocation.
  constexpr std::size_t kTokensReserved = 16;
  std::vector<Token> tokens;
  tokens.reserve(kTokensReserved);
  std::size_t i = 0;
  bool space = false;
  // The length of the letter at `at`: an ASCII byte read without a full
  // reading.
  const auto letterLength = [&](std::size_t at) -> std::size_t {
    if (at >= text.size()) return 0;
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      return isAsciiLetter(text[at]) ? 1 : 0;
    }
    return letterAt(text.substr(at), encoding).length;
  };
  const auto skipLetters = [&](std::size_t at) {
    for (std::size_t length = letterLength(at); length > 0;
         length = letterLength(at)) {
      at += length;
    }
    return at;
  };
  // An apostrophe (' or U+2019) or a single hyphen inside a word.
  const auto joinerLength = [&](std::size_t at) -> std::size_t {
    if (at >= text.size()) return 0;
    if (text[at] == '\'') return 1;
    if (text[at] == '-') {
      return at + 1 < text.size() && text[at + 1] == '-' ? 0 : 1;
    }
    if (text[at] == '\xE2' && text.substr(at, 3) == "\xE2\x80\x99") return 3;
    return 0;
  };
  while (i < text.size() && tokens.size() < maxTokens) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      space = true;
      ++i;
      continue;
    }
    const std::size_t start = i;
    TokenKind kind = TokenKind::kMark;
    if (isAsciiDigit(c)) {
      kind = TokenKind::kDigits;
      while (i < text.size() && isAsciiDigit(text[i])) ++i;
    } else if (std::size_t length = letterLength(i); length > 0) {
      kind = TokenKind::kWord;
      i += length;
      for (;;) {
        i = skipLetters(i);
        const std::size_t joiner = joinerLength(i);
        if (joiner == 0 || letterLength(i + joiner) == 0) break;
        i += joiner;
      }
    } else if (Digit digit = static_cast<unsigned char>(c) >= 0xD9
                                 ? digitAt(text.substr(i), encoding)
                                 : Digit();
               digit.length > 0) {
      // Digits of another script, all of the one script.
      kind = TokenKind::kDigits;
      do {
        i += digit.length;
        const Digit next = digitAt(text.substr(i), encoding);
        digit = next.zero == digit.zero ? next : Digit();
      } while (digit.length > 0);
    } else {
      std::size_t markLength = 1;
      if (encoding == BookEncoding::kUtf8) {
        markLength = utf8CharacterLength(text.substr(i));
        if (markLength == 0) markLength = 1;
      }
      i += markLength;
    }
    tokens.push_back(
        Token{kind, text.substr(start, i - start), space || start == 0});
    space = false;
  }
  return tokens;
}

int romanValue(std::string_view text) {
  if (text.empty() || text.size() > 12) return 0;
  const bool upper = isAsciiUpper(text[0]);
  int total = 0, previous = 0;
  for (std::size_t i = text.size(); i-- > 0;) {
    if (upper != isAsciiUpper(text[i])) return 0;
    int digit = 0;
    switch (asciiUpper(text[i])) {
      case 'I':
        digit = 1;
        break;
      case 'V':
        digit = 5;
        break;
      case 'X':
        digit = 10;
        break;
      case 'L':
        digit = 50;
        break;
      case 'C':
        digit = 100;
        break;
      case 'D':
        digit = 500;
        break;
      case 'M':
        digit = 1000;
        break;
      default:
        return 0;
    }
    if (digit < previous) {
      total -= digit;
    } else {
      total += digit;
      previous = digit;
    }
  }
  if (total <= 0 || total >= 4000) return 0;
  // Only the usual spelling, and the clock's IIII and VIIII for 4 and 9:
  // "IIIII" and "VX" are no numbers.
  static const char* const kThousands[] = {"", "M", "MM", "MMM"};
  static const char* const kHundreds[] = {"",  "C",  "CC",  "CCC",  "CD",
                                          "D", "DC", "DCC", "DCCC", "CM"};
  static const char* const kTens[] = {"",  "X",  "XX",  "XXX",  "XL",
                                      "L", "LX", "LXX", "LXXX", "XC"};
  static const char* const kOnes[] = {"",  "I",  "II",  "III",  "IV",
                                      "V", "VI", "VII", "VIII", "IX"};
  static const char* const kClockOnes[] = {"",  "I",  "II",  "III",  "IIII",
                                           "V", "VI", "VII", "VIII", "VIIII"};
  const std::string head = std::string(kThousands[total / 1000]) +
                           kHundreds[total / 100 % 10] + kTens[total / 10 % 10];
  std::string given(text);
  for (char& c : given) c = asciiUpper(c);
  if (given == head + kOnes[total % 10]) return total;
  // The clock's spelling adds up the same, so the total is already right.
  if (given == head + kClockOnes[total % 10]) return total;
  return 0;
}

namespace {

// The value of one letter as a numeral, and its order (1 units, 2 tens, 3
// hundreds), or 0.
struct LetterValue {
  int value = 0;
  int order = 0;
};

LetterValue letterValue(std::uint32_t cp) {
  // The numeral letters of each alphabet in order, 1 to 9, 10 to 90, 100
  // to 900 (0 where a place has none in use).
  static constexpr std::uint32_t kGreek[27] = {
      0x391, 0x392, 0x393, 0x394, 0x395, 0x3DA, 0x396, 0x397, 0x398,
      0x399, 0x39A, 0x39B, 0x39C, 0x39D, 0x39E, 0x39F, 0x3A0, 0x3DE,
      0x3A1, 0x3A3, 0x3A4, 0x3A5, 0x3A6, 0x3A7, 0x3A8, 0x3A9, 0x3E0};
  static constexpr std::uint32_t kHebrew[22] = {
      0x5D0, 0x5D1, 0x5D2, 0x5D3, 0x5D4, 0x5D5, 0x5D6, 0x5D7,
      0x5D8, 0x5D9, 0x5DB, 0x5DC, 0x5DE, 0x5E0, 0x5E1, 0x5E2,
      0x5E4, 0x5E6, 0x5E7, 0x5E8, 0x5E9, 0x5EA};
  static constexpr std::uint32_t kArmenian[27] = {
      0x531, 0x532, 0x533, 0x534, 0x535, 0x536, 0x537, 0x538, 0x539,
      0x53A, 0x53B, 0x53C, 0x53D, 0x53E, 0x53F, 0x540, 0x541, 0x542,
      0x543, 0x544, 0x545, 0x546, 0x547, 0x548, 0x549, 0x54A, 0x54B};
  const auto placeOf = [](int i) {
    static constexpr int kScale[] = {1, 10, 100};
    return LetterValue{(i % 9 + 1) * kScale[i / 9], i / 9 + 1};
  };
  // Small Greek and Armenian letters count as their capitals; Hebrew's
  // final forms as the letters they end.
  if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2) cp -= 0x20;
  if (cp == 0x3C2) cp = 0x3A3;
  if (cp == 0x3DB || cp == 0x3DF || cp == 0x3E1) --cp;
  if (cp == 0x3D8 || cp == 0x3D9) cp = 0x3DE;  // the old koppa
  if (cp >= 0x561 && cp <= 0x57B) cp -= 0x30;
  switch (cp) {
    case 0x5DA:
      cp = 0x5DB;
      break;
    case 0x5DD:
      cp = 0x5DE;
      break;
    case 0x5DF:
      cp = 0x5E0;
      break;
    case 0x5E3:
      cp = 0x5E4;
      break;
    case 0x5E5:
      cp = 0x5E6;
      break;
    default:
      break;
  }
  for (int i = 0; i < 27; ++i) {
    if (kGreek[i] == cp || kArmenian[i] == cp) return placeOf(i);
  }
  for (int i = 0; i < 22; ++i) {
    if (kHebrew[i] != cp) continue;
    // Past ק (100) the letters go on by hundreds to ת (400).
    return i < 18 ? placeOf(i) : LetterValue{(i - 17) * 100, 3};
  }
  return {};
}

}  // namespace

int alphabeticValue(std::string_view word) {
  constexpr std::size_t kMostLetters = 4;
  std::uint32_t letters[kMostLetters];
  std::size_t count = 0;
  for (std::size_t at = 0; at < word.size();) {
    const std::size_t length = utf8CharacterLength(word.substr(at));
    if (length != 2 || count == kMostLetters) return 0;
    letters[count++] = decode(word.substr(at, length));
    at += length;
  }
  // Greek writes six as ΣΤ, the stigma's two letters.
  const auto isSigma = [](std::uint32_t cp) {
    return cp == 0x3A3 || cp == 0x3C3;
  };
  const auto isTau = [](std::uint32_t cp) {
    return cp == 0x3A4 || cp == 0x3C4;
  };
  if (count >= 2 && isSigma(letters[count - 2]) && isTau(letters[count - 1])) {
    letters[count - 2] = 0x3DA;
    --count;
  }
  int total = 0, lastOrder = 4, lastValue = 1000;
  bool hebrew = false;
  for (std::size_t i = 0; i < count; ++i) {
    const LetterValue letter = letterValue(letters[i]);
    if (letter.value == 0) return 0;
    hebrew = hebrew || (letters[i] >= 0x5D0 && letters[i] <= 0x5EA);
    // Each letter of a lower order than the one before; but Hebrew adds
    // hundreds to four hundred ("תק" 500).
    const bool moreHundreds = hebrew && letter.order == 3 && lastOrder == 3 &&
                              letter.value <= lastValue;
    const bool fifteen =
        hebrew && lastValue == 9 && (letter.value == 6 || letter.value == 7);
    if (letter.order > lastOrder ||
        (letter.order == lastOrder && !moreHundreds && !fifteen)) {
      return 0;
    }
    total += letter.value;
    lastOrder = letter.order;
    lastValue = letter.value;
  }
  if (total == 0 || total >= 1000) return 0;
  // Hebrew writes 15 and 16 as 9+6 and 9+7 ("טו", "טז"), never 10+5, 10+6.
  if (hebrew && (total % 100 == 15 || total % 100 == 16) &&
      letters[count - 2] != 0x5D8) {
    return 0;
  }
  return total;
}

int romanValueWithSlips(std::string_view text) {
  // The longest roman number read at all, as romanValue reads them.
  constexpr std::size_t kLongestRoman = 12;
  if (text.size() < 2 || text.size() > kLongestRoman) return 0;
  char read[kLongestRoman];
  bool slip = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case 'l':
        if (i == 0) return 0;
        slip = true;
        read[i] = 'I';
        break;
      case 'I':
      case 'V':
      case 'X':
      case 'L':
      case 'C':
      case 'D':
      case 'M':
        read[i] = text[i];
        break;
      default:
        return 0;
    }
  }
  return slip ? romanValue(std::string_view(read, text.size())) : 0;
}

namespace {

constexpr int kMaxNumber = 3999;

int tableValue(std::string_view folded, bool* ordinal) {
  const NumberWord* word = findNumberWord(folded);
  if (word == nullptr) return 0;
  *ordinal = word->ordinal;
  return word->value;
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

// A compound number holds at most this many parts: "quatre-vingt-dix-
// neuvieme" four, "one hundred and twenty first" five.
constexpr std::size_t kMaxNumberParts = 6;
// Words shorter than this are never split into parts.
constexpr std::size_t kShortestCompound = 5;

// The parts of a compound number read so far, in order.
struct NumberParts {
  struct Part {
    int value;
    bool ordinal;
    NumberJoin join;
    bool wholeWord = false;   // a word of its own, not inside one
    bool multiplied = false;  // a unit times its tens word, made one part
  };
  Part at[kMaxNumberParts];
  std::size_t count = 0;

  bool full() const { return count == kMaxNumberParts; }
  void push(const Part& part) { at[count++] = part; }
  void pop() { --count; }
};

bool isTens(int value) { return value >= 10 && value <= 90 && value % 10 == 0; }

// A unit times the tens word right after it, and in Danish half a unit
// less ("halv|tred|sindstyve"), made one part of the tens, in place: the
// parts then read as tens read. False when a half stands before no such
// unit and tens, or an ordinal unit before a cardinal tens word.
bool multiplyUnits(NumberParts* parts) {
  NumberParts made;
  for (std::size_t i = 0; i < parts->count; ++i) {
    const NumberParts::Part& part = parts->at[i];
    const bool half = part.join == NumberJoin::kHalf;
    const std::size_t unitAt = half ? i + 1 : i;
    if (unitAt + 1 < parts->count) {
      const NumberParts::Part& unit = parts->at[unitAt];
      const NumberParts::Part& tens = parts->at[unitAt + 1];
      if (tens.join == NumberJoin::kTimesUnit &&
          unit.join == NumberJoin::kPlain && unit.value >= 2 &&
          unit.value < 10) {
        if (unit.ordinal && !tens.ordinal) return false;
        const int value = half ? (2 * unit.value - 1) * tens.value / 2
                               : unit.value * tens.value;
        made.push({value, tens.ordinal, NumberJoin::kPlain, false, true});
        i = unitAt + 1;
        continue;
      }
    }
    if (half) return false;
    made.push(part);
  }
  *parts = made;
  return true;
}

// The value of a compound's parts, by the rule every language of the
// tables follows, or 0 when they make no number:
//   - a hundred stands first, alone or after the unit that multiplies it
//     ("hundred and first", "zweihundert"); what follows adds below it;
//   - below a hundred: tens then a unit ("twenty-one", "vingt et un",
//     "dwudziesty pierwszy", "decimo tercero"); a unit, a word that joins
//     and the tens ("einundzwanzig", "eenentwintig", "one and twenty",
//     "en|og|tyvende"); a unit times the tens word after it
//     ("kahdeskymmenes", "quatre-vingt", "tre|sindstyve"), or half a unit
//     less ("halv|fems|indstyve"); a unit and the tens it falls in
//     ("yhdestoista", "yhdeskolmatta"); the teens after sixty and eighty
//     ("soixante-dix-sept", "quatre-vingt-onze"); an ordinal unit and the
//     ordinal ten ("tertius decimus"); a unit taken from the tens
//     ("duo|de|vicesimus");
//   - once a part is an ordinal, so is every part after it (but the tens a
//     unit falls in), and the number is an ordinal when its last part is.
int composeNumber(NumberParts parts, bool* ordinal) {
  if (!multiplyUnits(&parts)) return 0;
  enum class Open { kNothing, kUnit, kTens, kFrom, kClosed };
  Open open = Open::kNothing;
  int hundreds = 0, below = 0, taken = 0;
  bool joined = false, any = false, sawOrdinal = false, lastOrdinal = false;
  for (std::size_t i = 0; i < parts.count; ++i) {
    const NumberParts::Part& part = parts.at[i];
    if (part.join == NumberJoin::kConnector) {
      if (!any || joined) return 0;
      joined = true;
      continue;
    }
    if (part.join == NumberJoin::kFromTens) {
      if (open != Open::kUnit || joined || below > 2) return 0;
      taken = below;
      below = 0;
      open = Open::kFrom;
      continue;
    }
    const int value = part.value;
    const bool unitOrdinal = lastOrdinal;
    if (part.join != NumberJoin::kAfterUnit) {
      if (sawOrdinal && !part.ordinal) return 0;
      lastOrdinal = part.ordinal;
      sawOrdinal = sawOrdinal || part.ordinal;
    }
    const bool tens = part.multiplied || (value >= 20 && isTens(value));
    if (value == 100 && !part.multiplied) {
      if (hundreds != 0) return 0;
      if (open == Open::kNothing && !joined) {
        hundreds = 100;
      } else if (open == Open::kUnit && !joined) {
        hundreds = below * 100;
        below = 0;
        open = Open::kNothing;
      } else {
        return 0;
      }
    } else if (open == Open::kNothing) {
      if (part.join == NumberJoin::kAfterUnit ||
          (value > 99 && !part.multiplied)) {
        return 0;
      }
      below = value;
      open = part.multiplied ? Open::kTens
             : value < 10    ? Open::kUnit
             : isTens(value) ? Open::kTens
                             : Open::kClosed;
    } else if (open == Open::kUnit) {
      if (part.join == NumberJoin::kAfterUnit && !joined) {
        below += value;
        open = Open::kClosed;
      } else if (joined && tens) {
        below += value;
        open = Open::kClosed;
      } else if (!joined && value == 10 && part.ordinal && unitOrdinal &&
                 part.join == NumberJoin::kPlain && part.wholeWord &&
                 parts.at[i - 1].wholeWord) {
        below += value;
        open = Open::kClosed;
      } else {
        return 0;
      }
    } else if (open == Open::kFrom) {
      if (joined || !tens) return 0;
      below = value - taken;
      open = Open::kClosed;
    } else if (open == Open::kTens) {
      if (value < 10 && part.join != NumberJoin::kAfterUnit) {
        below += value;
        open = Open::kClosed;
      } else if (below >= 60 && below % 20 == 0 && value >= 10 && value < 20) {
        below += value;
        open = value == 10 ? Open::kTens : Open::kClosed;
      } else {
        return 0;
      }
    } else {
      return 0;
    }
    joined = false;
    any = true;
  }
  if (joined || !any || open == Open::kFrom) return 0;
  *ordinal = lastOrdinal;
  return hundreds + below;
}

// One part of a compound, found as `prefix`: a word that joins, a part
// that stands only inside a word, or a number word. `wholeWord`: the part
// is the whole word between hyphens or spaces.
// Each reading goes into `read`, in the tables' order, `room` at most; how
// many there are.
std::size_t readPart(const NumberPrefix& prefix, bool wholeWord,
                     NumberParts::Part* read, std::size_t room) {
  std::size_t count = 0;
  for (std::size_t p = 0; p < prefix.parts && count < room; ++p) {
    const NumberPart& found = prefix.part[p];
    if (found.ownWord != wholeWord && found.join == NumberJoin::kConnector) {
      continue;
    }
    read[count++] = {found.value, found.ordinal, found.join, wholeWord};
  }
  if (prefix.parts == 0 && prefix.word != nullptr) {
    read[count++] = {prefix.word->value, prefix.word->ordinal,
                     NumberJoin::kPlain, wholeWord};
  }
  return count;
}

// Reads `rest` as the parts of a compound after those in `parts`: number
// words and parts written together, a hyphen between two of them; the
// first reading that makes a number gives its value, or 0. The longest
// part is tried first.
int readParts(std::string_view rest, bool wordStart, NumberParts* parts,
              bool* ordinal) {
  if (rest.empty()) {
    return parts->count >= 2 ? composeNumber(*parts, ordinal) : 0;
  }
  if (rest[0] == '-') {
    return wordStart ? 0 : readParts(rest.substr(1), true, parts, ordinal);
  }
  if (parts->full()) return 0;
  const std::size_t wordEnd = std::min(rest.find('-'), rest.size());
  // The parts that open `rest`, found as its prefixes grow, up to the
  // first that no part opens with; of one byte are only the words that
  // join and stand alone ("-y-").
  constexpr std::size_t kLongestPart = 32, kReadings = 2;
  std::size_t lengths[kLongestPart];
  NumberParts::Part found[kLongestPart];
  std::size_t count = 0;
  for (std::size_t length = std::min<std::size_t>(wordEnd, 2);
       length <= wordEnd && count + kReadings <= kLongestPart; ++length) {
    const NumberPrefix prefix = lookUpNumberPrefix(rest.substr(0, length));
    if (!prefix.opens) break;
    NumberParts::Part read[kReadings];
    // Tried from the last found back: a prefix's readings go in backwards.
    for (std::size_t r =
             readPart(prefix, wordStart && length == wordEnd, read, kReadings);
         r-- > 0;) {
      lengths[count] = length;
      found[count++] = read[r];
    }
  }
  while (count-- > 0) {
    parts->push(found[count]);
    if (const int value =
            readParts(rest.substr(lengths[count]), false, parts, ordinal)) {
      return value;
    }
    parts->pop();
  }
  return 0;
}

// A number written in one word (or with hyphens) that the tables do not
// hold, read from its parts.
int compoundValue(std::string_view folded, bool* ordinal) {
  if (folded.size() < kShortestCompound || !mayBeCompoundNumber(folded)) {
    return 0;
  }
  NumberParts parts;
  return readParts(folded, true, &parts, ordinal);
}

// German cardinals, in the table or written in one word.
int germanCardinal(std::string_view folded) {
  bool ordinal = false;
  int value = tableValue(folded, &ordinal);
  if (value == 0) value = compoundValue(folded, &ordinal);
  return value > 0 && !ordinal ? value : 0;
}

// German ordinals: a cardinal with "t" (2 to 19) or "st" (20 on), then an
// ending: "Zweites", "Sechsunddreissigstes", and the irregular "erst",
// "dritt", "siebt", "acht".
int germanOrdinal(std::string_view folded) {
  static const std::string_view kEndings[] = {"es", "er", "en", "em", "e"};
  for (std::string_view ending : kEndings) {
    if (!endsWith(folded, ending)) continue;
    const std::string_view stem =
        folded.substr(0, folded.size() - ending.size());
    if (endsWith(stem, "st")) {
      const int value = germanCardinal(stem.substr(0, stem.size() - 2));
      if (value >= 20) return value;
    }
    if (endsWith(stem, "t")) {
      const std::string_view base = stem.substr(0, stem.size() - 1);
      if (base == "ers") return 1;
      if (base == "drit") return 3;
      if (base == "sieb") return 7;
      if (base == "ach" || base == "acht") return 8;
      const int value = germanCardinal(base);
      if (value >= 2 && value < 20) return value;
    }
    return 0;
  }
  return 0;
}

bool isGlued(const std::vector<Token>& tokens, std::size_t at,
             std::initializer_list<std::string_view> marks) {
  if (at >= tokens.size() || tokens[at].spaceBefore ||
      tokens[at].kind != TokenKind::kMark) {
    return false;
  }
  return std::find(marks.begin(), marks.end(), tokens[at].text) != marks.end();
}

// Letters as numerals at token `at`, with what marks them as one: Greek
// after a keraia ("Αʹ", "ΙΑ'", "Β΄"), Hebrew with or without a geresh or
// gershayim ("א", "יא", "י״א", "י\"א", "ג'"), Armenian capitals ("ԺԱ").
ReadNumber readLetterNumeral(const std::vector<Token>& tokens, std::size_t at) {
  ReadNumber number;
  std::string_view word = tokens[at].text;
  const auto lead = static_cast<unsigned char>(word[0]);
  std::string letters;
  std::size_t used = 1;
  if (lead == 0xCE || lead == 0xCF) {
    constexpr std::string_view kKeraia = "\xCD\xB4";  // ʹ
    if (endsWith(word, kKeraia)) {
      word.remove_suffix(kKeraia.size());
    } else if (isGlued(tokens, at + 1,
                       {"'", "\xCA\xB9", "\xCE\x84", "\xE2\x80\x99",
                        "\xE2\x80\xB2"})) {
      used = 2;  // ' ʹ ΄ ’ ′
    } else {
      return number;
    }
    letters = std::string(word);
  } else if (lead == 0xD7) {
    constexpr std::string_view kGeresh = "\xD7\xB3", kGershayim = "\xD7\xB4";
    for (std::size_t i = 0; i < word.size(); i += 2) {
      const std::string_view pair = word.substr(i, 2);
      if (pair != kGeresh && pair != kGershayim) letters += pair;
    }
    // "י\"א": a quote between the letters; "ג'": one after them.
    if (isGlued(tokens, at + 1, {"\""}) && at + 2 < tokens.size() &&
        !tokens[at + 2].spaceBefore &&
        tokens[at + 2].kind == TokenKind::kWord) {
      letters += tokens[at + 2].text;
      used = 3;
    } else if (isGlued(tokens, at + 1, {"'"})) {
      used = 2;
    }
  } else if (lead >= 0xD4 && lead <= 0xD6) {
    letters = std::string(word);
  } else {
    return number;
  }
  const int value = alphabeticValue(letters);
  if (value == 0) return number;
  number.style = NumberStyle::kLetters;
  number.value = value;
  number.tokens = used;
  return number;
}

}  // namespace

int numberWordValue(std::string_view folded, bool* ordinal) {
  *ordinal = false;
  if (int value = tableValue(folded, ordinal); value > 0) return value;
  if (int value = compoundValue(folded, ordinal); value > 0) return value;
  *ordinal = false;
  // Not in the table nor made of its words: a German ordinal.
  if (int value = germanOrdinal(folded); value > 0) {
    *ordinal = true;
    return value;
  }
  return 0;
}

ReadNumber readNumber(const std::vector<Token>& tokens, std::size_t at,
                      BookEncoding encoding) {
  ReadNumber number;
  if (at >= tokens.size()) return number;
  const Token& first = tokens[at];
  if (first.kind == TokenKind::kDigits) {
    // At most four digits, of any script.
    constexpr std::size_t kMaxDigits = 4;
    std::size_t count = 0, i = 0;
    int value = 0;
    std::uint32_t zero = '0';
    while (i < first.text.size() && count <= kMaxDigits) {
      const Digit digit = digitAt(first.text.substr(i), encoding);
      value = value * 10 + digit.value;
      zero = digit.zero;
      i += digit.length;
      ++count;
    }
    if (count <= kMaxDigits) {
      number.style =
          zero == '0' ? NumberStyle::kArabic : NumberStyle::kScriptDigits;
      number.value = value;
      number.digitZero = zero;
      number.tokens = 1;
    }
    return number;
  }
  if (first.kind != TokenKind::kWord) return number;
  if (const int roman = romanValue(first.text); roman > 0) {
    number.style = isAsciiUpper(first.text[0]) ? NumberStyle::kRomanUpper
                                               : NumberStyle::kRomanLower;
    number.value = roman;
    number.tokens = 1;
    return number;
  }
  // "XVl": a roman number as a scanner misread it.
  if (const int roman = romanValueWithSlips(first.text); roman > 0) {
    number = {NumberStyle::kRomanUpper, roman, false, 1};
    return number;
  }
  if (const ReadNumber letters = readLetterNumeral(tokens, at);
      letters.tokens > 0) {
    return letters;
  }
  const auto wordAt = [&](std::size_t i) -> std::string {
    return i < tokens.size() && tokens[i].kind == TokenKind::kWord
               ? foldWord(tokens[i].text, encoding)
               : std::string();
  };
  const std::string word = wordAt(at);
  // "the First", "the Last".
  if (word == "the") {
    const std::string next = wordAt(at + 1);
    bool ordinal = false;
    const int value = numberWordValue(next, &ordinal);
    if ((value > 0 && ordinal) || next == "last") {
      number = {NumberStyle::kSpelled, value, true, 2};
    }
    return number;
  }
  bool ordinal = false;
  const int value = numberWordValue(word, &ordinal);
  if (value == 0) return number;
  number = {NumberStyle::kSpelled, value, ordinal, 1};
  // Words of one number: "twenty one", "vingt et un", "dwudziesty
  // pierwszy", "one hundred and first".
  NumberParts parts;
  parts.push({value, ordinal, NumberJoin::kPlain, true});
  for (std::size_t i = at + 1; i < tokens.size() && !parts.full(); ++i) {
    if (tokens[i].kind != TokenKind::kWord || !tokens[i].spaceBefore) break;
    const std::string next = foldWord(tokens[i].text, encoding);
    const NumberPart* joiner = findNumberPart(next);
    if (joiner != nullptr && joiner->join == NumberJoin::kConnector &&
        joiner->ownWord) {
      parts.push({0, false, NumberJoin::kConnector});
      continue;
    }
    bool nextOrdinal = false;
    const int nextValue = numberWordValue(next, &nextOrdinal);
    if (nextValue == 0) break;
    parts.push({nextValue, nextOrdinal, NumberJoin::kPlain, true});
    bool totalOrdinal = false;
    const int total = composeNumber(parts, &totalOrdinal);
    if (total == 0) break;
    if (total <= kMaxNumber) {
      number.value = total;
      number.ordinal = totalOrdinal;
      number.tokens = i - at + 1;
    }
  }
  return number;
}

}  // namespace leafmark
