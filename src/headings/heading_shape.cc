#include "headings/heading_shape.h"

#include <cctype>
#include <cstring>

#include "headings/book_lines.h"

namespace leafmark {
namespace {

// Words that open a numbered heading, in lower case.
const char* const kHeadingWords[] = {
    "chapter",  "book",     "part",    "volume", "vol",    "section",
    "letter",   "stave",    "act",     "scene",  "canto",  "adventure",
    "appendix", "lecture",  "lesson",  "essay",  "story",  "tale",
    "fytte",    "division", "epistle", "psalm",  "sermon", "article"};

// Headings that stand without a number, in lower case.
const char* const kNamedHeadings[] = {
    "preface",    "foreword",  "introduction", "prologue",   "epilogue",
    "conclusion", "appendix",  "afterword",    "postscript", "prelude",
    "interlude",  "etymology", "extracts",     "addenda",    "glossary",
    "dedication", "envoi",     "finale",       "proem",      "induction"};

const char* const kUnits[] = {"zero",    "one",       "two",      "three",
                              "four",    "five",      "six",      "seven",
                              "eight",   "nine",      "ten",      "eleven",
                              "twelve",  "thirteen",  "fourteen", "fifteen",
                              "sixteen", "seventeen", "eighteen", "nineteen"};
const char* const kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                             "fifty", "sixty", "seventy", "eighty", "ninety"};
const char* const kOrdinals[] = {
    "",          "first",     "second",      "third",      "fourth",
    "fifth",     "sixth",     "seventh",     "eighth",     "ninth",
    "tenth",     "eleventh",  "twelfth",     "thirteenth", "fourteenth",
    "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth",
    "twentieth"};

constexpr std::size_t kMaxWordLength = 12;
constexpr int kMaxSpelled = 99;

template <std::size_t N>
int indexIn(const char* const (&list)[N], std::string_view lower) {
  for (std::size_t i = 0; i < N; ++i) {
    if (lower == list[i]) return static_cast<int>(i);
  }
  return -1;
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A word as books set headings: CHAPTER, Chapter or chapter.
bool hasHeadingCase(std::string_view word) {
  bool upper = true, lowerRest = true;
  for (std::size_t i = 0; i < word.size(); ++i) {
    bool isUpper = word[i] >= 'A' && word[i] <= 'Z';
    upper = upper && isUpper;
    if (i > 0) lowerRest = lowerRest && !isUpper;
  }
  return upper || lowerRest;
}

std::size_t takeLetters(std::string_view text, std::size_t at) {
  while (at < text.size() && isLetter(text[at])) ++at;
  return at;
}

// A spelled-out number at the front of `text` ("TWENTY-ONE", "the First"):
// its length and value, or 0.
std::size_t readSpelled(std::string_view text, int* value) {
  std::size_t at = 0;
  if (asciiLower(text.substr(0, 4)) == "the ") at = 4;
  std::size_t end = takeLetters(text, at);
  std::string word = asciiLower(text.substr(at, end - at));
  int ordinal = indexIn(kOrdinals, word);
  if (ordinal > 0) {
    *value = ordinal;
    return end;
  }
  if (at != 0) return 0;  // "the" goes only with an ordinal
  int unit = indexIn(kUnits, word);
  if (unit > 0) {
    *value = unit;
    return end;
  }
  int tens = indexIn(kTens, word);
  if (tens < 2) return 0;
  *value = tens * 10;
  if (end < text.size() && text[end] == '-') {
    std::size_t unitEnd = takeLetters(text, end + 1);
    int more =
        indexIn(kUnits, asciiLower(text.substr(end + 1, unitEnd - end - 1)));
    if (more > 0 && more < 10) {
      *value += more;
      end = unitEnd;
    }
  }
  return *value <= kMaxSpelled ? end : 0;
}

// A number at the front of `text`: roman, arabic or spelled out.
std::size_t readNumber(std::string_view text, NumberStyle* style, int* value) {
  std::size_t end = 0;
  while (end < text.size() &&
         std::isdigit(static_cast<unsigned char>(text[end]))) {
    ++end;
  }
  if (end > 0 && end <= 4) {
    *style = NumberStyle::kArabic;
    *value = std::stoi(std::string(text.substr(0, end)));
    return end;
  }
  if (end > 0) return 0;
  end = takeLetters(text, 0);
  std::string_view letters = text.substr(0, end);
  int roman = romanValue(letters);
  if (roman > 0) {
    *style =
        letters[0] >= 'a' ? NumberStyle::kRomanLower : NumberStyle::kRomanUpper;
    *value = roman;
    return end;
  }
  std::size_t spelled = readSpelled(text, value);
  if (spelled > 0) *style = NumberStyle::kSpelled;
  return spelled;
}

// What follows a number (or a named heading's word): punctuation, then a
// title set off by a separator, or nothing, or something else.
void readRest(std::string_view rest, HeadingShape* shape) {
  std::size_t at = 0;
  if (at < rest.size() && (rest[at] == '.' || rest[at] == ':')) {
    shape->punctuation = std::string(1, rest[at]);
    ++at;
  }
  std::string_view after = rest.substr(at);
  if (trimBlanks(after).empty()) return;
  std::string_view trimmed = trimBlanks(after);
  bool separated = (after[0] == ' ' && !shape->punctuation.empty()) ||
                   trimmed.substr(0, 1) == "-" ||
                   trimmed.substr(0, 3) == "\xE2\x80\x94";
  if (separated || (after[0] == ' ' && shape->punctuation.empty())) {
    shape->hasTitle = true;
  } else {
    shape->hasTail = true;
  }
}

}  // namespace

int romanValue(std::string_view text) {
  if (text.empty() || text.size() > 9) return 0;
  bool upper = text[0] >= 'A' && text[0] <= 'Z';
  int total = 0, previous = 0;
  for (std::size_t i = text.size(); i-- > 0;) {
    char c =
        static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    if (upper != (text[i] >= 'A' && text[i] <= 'Z')) return 0;
    int digit = c == 'I'   ? 1
                : c == 'V' ? 5
                : c == 'X' ? 10
                : c == 'L' ? 50
                : c == 'C' ? 100
                : c == 'D' ? 500
                : c == 'M' ? 1000
                           : 0;
    if (digit == 0) return 0;
    if (digit < previous) {
      total -= digit;
    } else {
      total += digit;
      previous = digit;
    }
  }
  if (total <= 0 || total >= 4000) return 0;
  // Only the usual spelling: "IIII" and "VX" are words, not numbers.
  static const char* const kThousands[] = {"", "M", "MM", "MMM"};
  static const char* const kHundreds[] = {"",  "C",  "CC",  "CCC",  "CD",
                                          "D", "DC", "DCC", "DCCC", "CM"};
  static const char* const kTensRoman[] = {"",  "X",  "XX",  "XXX",  "XL",
                                           "L", "LX", "LXX", "LXXX", "XC"};
  static const char* const kOnes[] = {"",  "I",  "II",  "III",  "IV",
                                      "V", "VI", "VII", "VIII", "IX"};
  std::string canonical = std::string(kThousands[total / 1000]) +
                          kHundreds[total / 100 % 10] +
                          kTensRoman[total / 10 % 10] + kOnes[total % 10];
  std::string given(text);
  for (char& c : given)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return given == canonical ? total : 0;
}

std::optional<HeadingShape> readHeadingShape(std::string_view line) {
  HeadingShape shape;
  shape.indent = indentOf(line);
  std::string_view text = trimBlanks(line);
  if (text.empty()) return std::nullopt;

  NumberStyle style;
  int value = 0;
  std::size_t numberEnd = readNumber(text, &style, &value);
  if (numberEnd > 0 && style != NumberStyle::kSpelled) {
    std::string_view rest = text.substr(numberEnd);
    if (rest.empty() || rest == ".") {
      shape.kind = HeadingKind::kBareNumeral;
      shape.number = style;
      shape.numberText = std::string(text.substr(0, numberEnd));
      shape.value = value;
      shape.punctuation = std::string(rest);
      return shape;
    }
  }

  std::size_t wordEnd = takeLetters(text, 0);
  if (wordEnd == 0 || wordEnd > kMaxWordLength) return std::nullopt;
  std::string_view word = text.substr(0, wordEnd);
  if (!hasHeadingCase(word)) return std::nullopt;
  const std::string lower = asciiLower(word);
  shape.word = std::string(word);
  shape.knownWord = indexIn(kHeadingWords, lower) >= 0;
  if (wordEnd + 1 < text.size() && text[wordEnd] == ' ') {
    std::string_view afterWord = text.substr(wordEnd + 1);
    numberEnd = readNumber(afterWord, &style, &value);
    if (numberEnd > 0 &&
        (numberEnd == afterWord.size() || !isLetter(afterWord[numberEnd]))) {
      shape.kind = HeadingKind::kNumbered;
      shape.number = style;
      shape.numberText = std::string(afterWord.substr(0, numberEnd));
      shape.value = value;
      readRest(afterWord.substr(numberEnd), &shape);
      // A word that is no heading word must stand alone with its number.
      if (!shape.knownWord &&
          (shape.hasTitle || shape.hasTail || style == NumberStyle::kSpelled)) {
        return std::nullopt;
      }
      return shape;
    }
  }
  if (indexIn(kNamedHeadings, lower) < 0) return std::nullopt;
  shape.kind = HeadingKind::kNamed;
  readRest(text.substr(wordEnd), &shape);
  return shape;
}

}  // namespace leafmark
