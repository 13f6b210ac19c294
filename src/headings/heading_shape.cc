#include "headings/heading_shape.h"

#include <algorithm>
#include <vector>

#include "headings/book_lines.h"
#include "util/text.h"

namespace leafmark {
namespace {

constexpr std::size_t kMaxLabelLetters = 20;
// The tokens a shape is read from, at most: a prefix of up to four tokens
// and its separator, the heading word and a dot, a number of up to three
// words ("vingt et un"), the punctuation after it and the first token of
// the title (tokens 0 to 11). Past them a line is read as text.
constexpr std::size_t kShapeTokens = 12;
constexpr std::size_t kMaxBareDigits = 3;
// Marks that part a prefix from its heading word: "Inferno • Canto I".
constexpr std::string_view kPrefixSeparators[] = {
    "\xE2\x80\xA2", "\xC2\xB7",     "|", "-",
    "\xE2\x80\x93", "\xE2\x80\x94", ":", "/"};

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

bool isMark(const Token& token, std::string_view marks) {
  return token.kind == TokenKind::kMark && token.text.size() == 1 &&
         marks.find(token.text[0]) != std::string_view::npos;
}

bool isPrefixSeparator(const Token& token) {
  // A mark is one character: a separator, at most three bytes.
  constexpr std::size_t kLongestSeparator = 3;
  if (token.kind != TokenKind::kMark || token.text.size() > kLongestSeparator) {
    return false;
  }
  for (std::string_view separator : kPrefixSeparators) {
    if (token.text == separator) return true;
  }
  return false;
}

// A dash that sets off a title: "-", "--", an en or em dash.
bool opensWithDash(std::string_view text) {
  return text.substr(0, 1) == "-" || text.substr(0, 3) == "\xE2\x80\x93" ||
         text.substr(0, 3) == "\xE2\x80\x94";
}

// The text of `line` after token `index` - 1, or "" past the end.
std::string_view textFrom(std::string_view line,
                          const std::vector<Token>& tokens, std::size_t index) {
  if (index >= tokens.size()) return {};
  return line.substr(
      static_cast<std::size_t>(tokens[index].text.data() - line.data()));
}

std::string_view textBefore(std::string_view line, const Token& token) {
  return line.substr(0,
                     static_cast<std::size_t>(token.text.data() - line.data()));
}

std::string_view textUpTo(std::string_view line, const Token& last) {
  return line.substr(0,
                     static_cast<std::size_t>(last.text.data() - line.data()) +
                         last.text.size());
}

// What follows the number or the name: punctuation set right after it,
// then a title, a note mark, or nothing. `strictTitle` asks that a title
// with no punctuation before it start with a capital or a dash.
bool readRest(std::string_view line, const std::vector<Token>& tokens,
              std::size_t at, bool strictTitle, BookEncoding encoding,
              HeadingShape* shape) {
  shape->head = at > 0 ? textUpTo(line, tokens[at - 1]) : std::string_view();
  if (at < tokens.size() && !tokens[at].spaceBefore &&
      isMark(tokens[at], ".:)")) {
    shape->punctuation = std::string(tokens[at].text);
    ++at;
  }
  shape->rest = trimBlanks(textFrom(line, tokens, at));
  if (shape->rest.empty()) return true;
  if (isNoteMark(shape->rest)) return true;
  const bool separated = !shape->punctuation.empty() ||
                         opensWithDash(shape->rest) ||
                         shape->rest.substr(0, 1) == "(";
  if (!separated && strictTitle && !startsWithCapital(shape->rest, encoding)) {
    return false;
  }
  if (!separated && strictTitle &&
      caseOf(shape->rest, encoding) == TextCase::kSmall) {
    return false;
  }
  shape->hasTitle = true;
  return true;
}

bool looksLikeLabel(const Token& token, BookEncoding encoding) {
  if (token.kind != TokenKind::kWord) return false;
  const std::size_t letters = countLetters(token.text, encoding);
  if (letters < 2 || letters > kMaxLabelLetters) return false;
  const TextCase textCase = caseOf(token.text, encoding);
  if (textCase == TextCase::kSmall) return false;
  if (textCase == TextCase::kMixed) {
    // Chapter, not cHaPtEr.
    return startsWithCapital(token.text, encoding) &&
           caseOf(token.text.substr(letterAt(token.text, encoding).length),
                  encoding) != TextCase::kCapitals;
  }
  return true;
}

bool isLabelWord(const HeadingWord* word) {
  return word != nullptr && word->use != WordUse::kName;
}

bool isNameWord(const HeadingWord* word) {
  return word != nullptr && word->use != WordUse::kLabel;
}

// `number` is the number read at the line's first token, as for
// readNumberFirst.
std::optional<HeadingShape> readBareNumber(std::string_view line,
                                           const std::vector<Token>& tokens,
                                           const ReadNumber& number,
                                           BookEncoding encoding) {
  if (number.tokens == 0 || number.style == NumberStyle::kSpelled) {
    return std::nullopt;
  }
  if (number.style == NumberStyle::kArabic &&
      tokens[0].text.size() > kMaxBareDigits) {
    return std::nullopt;
  }
  HeadingShape shape;
  shape.kind = HeadingKind::kBareNumber;
  shape.number = number;
  shape.numberText = textUpTo(line, tokens[number.tokens - 1]);
  if (!readRest(line, tokens, number.tokens, true, encoding, &shape)) {
    return std::nullopt;
  }
  // "I went": a title needs its punctuation or a dash.
  if (shape.hasTitle && shape.punctuation.empty() &&
      !opensWithDash(shape.rest)) {
    return std::nullopt;
  }
  return shape;
}

// "Erstes Kapitel", "FIRST ACT", "Primera parte del ...", "SECOND EPILOGUE".
std::optional<HeadingShape> readNumberFirst(std::string_view line,
                                            const std::vector<Token>& tokens,
                                            const ReadNumber& number,
                                            BookEncoding encoding) {
  if (number.tokens == 0 || number.style != NumberStyle::kSpelled ||
      !number.ordinal || number.tokens >= tokens.size()) {
    return std::nullopt;
  }
  const Token& label = tokens[number.tokens];
  if (label.kind != TokenKind::kWord) return std::nullopt;
  HeadingShape shape;
  shape.label = foldWord(label.text, encoding);
  shape.known = findHeadingWord(shape.label);
  if (shape.known == nullptr) return std::nullopt;
  shape.kind = HeadingKind::kLabelled;
  shape.labelText = label.text;
  shape.numberFirst = true;
  shape.number = number;
  shape.numberText = textUpTo(line, tokens[number.tokens - 1]);
  // "Primera parte del ingenioso hidalgo": a title may follow unmarked.
  if (!readRest(line, tokens, number.tokens + 1, false, encoding, &shape)) {
    return std::nullopt;
  }
  return shape;
}

// "CHAPTER IV.", "CHAP. XII", "Book the First", and after a prefix and a
// separator, "Inferno • Canto I".
std::optional<HeadingShape> readWordFirst(std::string_view line,
                                          const std::vector<Token>& tokens,
                                          std::size_t labelAt,
                                          BookEncoding encoding) {
  const Token& label = tokens[labelAt];
  if (!looksLikeLabel(label, encoding)) return std::nullopt;
  std::size_t at = labelAt + 1;
  // An abbreviated heading word: "CHAP.", "Vol.", "SECT.".
  if (at < tokens.size() && !tokens[at].spaceBefore &&
      isMark(tokens[at], ".")) {
    ++at;
  }
  if (at >= tokens.size() || !tokens[at].spaceBefore) return std::nullopt;
  const ReadNumber number = readNumber(tokens, at, encoding);
  if (number.tokens == 0) return std::nullopt;
  HeadingShape shape;
  shape.kind = HeadingKind::kLabelled;
  shape.label = foldWord(label.text, encoding);
  shape.known = findHeadingWord(shape.label);
  if (labelAt > 0 && !isLabelWord(shape.known)) return std::nullopt;
  if (shape.known != nullptr && !isLabelWord(shape.known)) {
    return std::nullopt;
  }
  // A word the vocabulary lacks goes with a plain number only.
  if (shape.known == nullptr && number.style == NumberStyle::kSpelled) {
    return std::nullopt;
  }
  shape.labelText = label.text;
  shape.number = number;
  shape.numberText = textUpTo(line, tokens[at + number.tokens - 1])
                         .substr(static_cast<std::size_t>(
                             tokens[at].text.data() - line.data()));
  if (labelAt > 0) shape.prefix = textBefore(line, label);
  const std::size_t after = at + number.tokens;
  // The number ends the word: "CHAPTER IVth" is no heading, "CHAPTER
  // XVIII(*)" is.
  if (after < tokens.size() && !tokens[after].spaceBefore &&
      tokens[after].kind != TokenKind::kMark) {
    return std::nullopt;
  }
  if (!readRest(line, tokens, after, true, encoding, &shape)) {
    return std::nullopt;
  }
  return shape;
}

std::optional<HeadingShape> readPrefixed(std::string_view line,
                                         const std::vector<Token>& tokens,
                                         BookEncoding encoding) {
  constexpr std::size_t kMaxPrefixTokens = 4;
  for (std::size_t i = 1; i < tokens.size() && i <= kMaxPrefixTokens; ++i) {
    if (!isPrefixSeparator(tokens[i]) || i + 1 >= tokens.size()) continue;
    if (tokens[i + 1].kind != TokenKind::kWord) continue;
    std::optional<HeadingShape> shape =
        readWordFirst(line, tokens, i + 1, encoding);
    if (shape) return shape;
  }
  return std::nullopt;
}

// "PREFACE", "THE PROLOGUE", "AUTHOR'S ADVERTISEMENT.", "EXTRACTS
// (Supplied by a Sub-Sub-Librarian).", "PRÓLOGO AL LECTOR".
std::optional<HeadingShape> readNamed(std::string_view line,
                                      const std::vector<Token>& tokens,
                                      BookEncoding encoding) {
  if (widerThan(line, encoding, kThresholds.maxHeadingLength)) {
    return std::nullopt;
  }
  std::size_t at = 0;
  const auto foldedAt = [&](std::size_t i) {
    return i < tokens.size() && tokens[i].kind == TokenKind::kWord
               ? foldWord(tokens[i].text, encoding)
               : std::string();
  };
  // An article, or one word before the name: a possessive ("AUTHOR'S
  // PREFACE") or, in a line of capitals, any ("CRITICAL REMARKS").
  const std::string first = foldedAt(0);
  if (tokens.size() > 1 && tokens[1].kind == TokenKind::kWord &&
      !isNameWord(findHeadingWord(first))) {
    const bool possessive =
        first.size() > 2 &&
        (endsWith(first, "'s") || endsWith(first, "\xE2\x80\x99s"));
    if (isArticle(first) || possessive ||
        (caseOf(textUpTo(line, tokens[1]), encoding) == TextCase::kCapitals &&
         isNameWord(findHeadingWord(foldedAt(1))))) {
      at = 1;
    }
  }
  if (at >= tokens.size() || tokens[at].kind != TokenKind::kWord) {
    return std::nullopt;
  }
  HeadingShape shape;
  shape.label = at == 0 ? first : foldedAt(at);
  shape.known = findHeadingWord(shape.label);
  if (!isNameWord(shape.known) || !looksLikeLabel(tokens[at], encoding)) {
    return std::nullopt;
  }
  shape.kind = HeadingKind::kNamed;
  shape.labelText = tokens[at].text;
  shape.nameText = textUpTo(line, tokens[at]);
  // The name ends the word: "Notes" is one, "Notebook" another word.
  if (at + 1 < tokens.size() && !tokens[at + 1].spaceBefore &&
      tokens[at + 1].kind != TokenKind::kMark) {
    return std::nullopt;
  }
  if (!readRest(line, tokens, at + 1, true, encoding, &shape)) {
    return std::nullopt;
  }
  return shape;
}

// Marks that set a bare number off, each with the one that closes it
// (none for the section sign): "-I-", "- I -", "— I —", "[I]", "(I)",
// "* I *", "§ 1".
constexpr struct {
  std::string_view before, after;
} kNumberMarks[] = {
    {"-", "-"},
    {"\xE2\x80\x94", "\xE2\x80\x94"},  // em dash
    {"\xE2\x80\x93", "\xE2\x80\x93"},  // en dash
    {"[", "]"},
    {"(", ")"},
    {"*", "*"},
    {"~", "~"},
    {"=", "="},
    {"<", ">"},
    {"\xC2\xAB", "\xC2\xBB"},          // « »
    {"\xE2\x80\xA2", "\xE2\x80\xA2"},  // bullet
    {"\xC2\xA7", ""},                  // section sign, UTF-8
    {"\xA7", ""},                      // and 8-bit
};

// The number of `text`, as the run of ASCII letters or digits it opens
// with: a roman number in one case, or at most kMaxBareDigits digits.
ReadNumber leadingNumber(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() &&
         (isAsciiDigit(text[end]) || isAsciiUpper(text[end]) ||
          isAsciiLower(text[end]))) {
    ++end;
  }
  ReadNumber number;
  const std::string_view run = text.substr(0, end);
  if (run.empty()) return number;
  if (std::all_of(run.begin(), run.end(), isAsciiDigit)) {
    if (run.size() > kMaxBareDigits) return number;
    number.style = NumberStyle::kArabic;
    number.value = std::stoi(std::string(run));
  } else if (const int roman = romanValue(run); roman > 0) {
    number.style = isAsciiUpper(run[0]) ? NumberStyle::kRomanUpper
                                        : NumberStyle::kRomanLower;
    number.value = roman;
  } else {
    return number;
  }
  number.tokens = end;  // here: its length in bytes
  return number;
}

// A bare number set off by marks, the title after them on the same line
// or below: "- IV -", "— IV — The Pier", "[IV]", "(4)", "* IV *", "§ 4".
// A number in brackets with a sentence after it is a note's mark, no
// heading.
std::optional<HeadingShape> readMarkedNumber(std::string_view line,
                                             BookEncoding encoding) {
  // Every mark opens with one of these bytes.
  switch (static_cast<unsigned char>(line.front())) {
    case '-':
    case '[':
    case '(':
    case '*':
    case '~':
    case '=':
    case '<':
    case 0xE2:
    case 0xC2:
    case 0xA7:
      break;
    default:
      return std::nullopt;
  }
  for (const auto& marks : kNumberMarks) {
    if (line.substr(0, marks.before.size()) != marks.before) continue;
    if (marks.before == "\xA7" && encoding == BookEncoding::kUtf8) continue;
    std::size_t at = marks.before.size();
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t numberStart = at;
    ReadNumber number = leadingNumber(line.substr(at));
    if (number.tokens == 0) return std::nullopt;
    at += number.tokens;
    number.tokens = 1;
    const std::size_t numberEnd = at;
    // "[IV.]", "- 4. -": a dot inside the marks is theirs.
    if (!marks.after.empty() && at < line.size() && line[at] == '.') ++at;
    while (at < line.size() && line[at] == ' ') ++at;
    if (line.substr(at, marks.after.size()) != marks.after) {
      return std::nullopt;
    }
    at += marks.after.size();
    HeadingShape shape;
    shape.kind = HeadingKind::kBareNumber;
    shape.number = number;
    shape.numberText = line.substr(numberStart, numberEnd - numberStart);
    shape.markBefore = line.substr(0, numberStart);
    if (marks.after.empty()) {
      at = numberEnd;  // "§ 4 The Pier": the spaces part the title
    } else {
      shape.markAfter = line.substr(numberEnd, at - numberEnd);
    }
    shape.head = line.substr(0, at);
    if (at < line.size() && (line[at] == '.' || line[at] == ':')) {
      shape.punctuation = std::string(1, line[at]);
      ++at;
    }
    // The number ends where a word would: "[IVth]", "(1st" are none.
    if (at < line.size() && line[at] != ' ' && shape.punctuation.empty() &&
        letterAt(line.substr(at), encoding).length > 0) {
      return std::nullopt;
    }
    shape.rest = trimBlanks(line.substr(at));
    shape.hasTitle = !shape.rest.empty();
    const bool bracketed = marks.before == "[" || marks.before == "(";
    if (shape.hasTitle && bracketed) {
      const char last = shape.rest.back();
      if (last == '.' || last == ',' || last == ';' ||
          caseOf(shape.rest, encoding) == TextCase::kSmall ||
          !startsWithCapital(shape.rest, encoding)) {
        return std::nullopt;
      }
    }
    return shape;
  }
  return std::nullopt;
}

// Whether the ASCII digits `line` opens with are followed by a character
// of three bytes at least, as a heading word counted in digits is
// ("1장").
bool opensCountedWord(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && isAsciiDigit(line[at])) ++at;
  if (at < line.size() && line[at] == ' ') ++at;
  return at < line.size() && static_cast<unsigned char>(line[at]) >= 0xE0;
}

// Marks of order before a number and the word it counts: Chinese and
// Japanese "第", Korean "제".
constexpr std::string_view kOrdinalMarks[] = {"\xE7\xAC\xAC", "\xEC\xA0\x9C"};
// What may part such a heading from its title: a full-width colon or
// space, an ideographic comma, a colon, a dot or a space.
constexpr std::string_view kTitleSeparators[] = {
    "\xEF\xBC\x9A", "\xE3\x80\x80", "\xE3\x80\x81", ":", ".", " "};

// "第一回：宴桃園", "第十二章 风雪", "第一○○回", "第3章", "제1장", "1장": a
// mark of order, a number in Chinese numerals or in digits of any script,
// and a heading word of one character, then a title. With no mark, the
// word ends the line or a separator follows it ("1장 바다"): a line of
// text may open with a number and a character that counts ("一回到家").
std::optional<HeadingShape> readOrdinalMarked(std::string_view line,
                                              BookEncoding encoding) {
  if (encoding != BookEncoding::kUtf8) return std::nullopt;
  HeadingShape shape;
  for (std::string_view mark : kOrdinalMarks) {
    if (line.substr(0, mark.size()) == mark) shape.ordinalMark = mark;
  }
  std::size_t at = shape.ordinalMark.size();
  const auto skipSpace = [&]() {
    if (at < line.size() && line[at] == ' ') ++at;
  };
  skipSpace();
  const std::size_t numberStart = at;
  std::size_t length = 0;
  if (const int value = cjkNumberValue(line.substr(at), &length); value > 0) {
    shape.number = {NumberStyle::kCjk, value, true, 1};
    at += length;
  } else {
    Digit digit = digitAt(line.substr(at), encoding);
    const std::uint32_t zero = digit.zero;
    int number = 0;
    std::size_t digits = 0;
    while (digit.length > 0 && digit.zero == zero && digits < kMaxBareDigits) {
      number = number * 10 + digit.value;
      at += digit.length;
      ++digits;
      digit = digitAt(line.substr(at), encoding);
    }
    if (digits == 0 || number == 0) return std::nullopt;
    shape.number = {
        zero == '0' ? NumberStyle::kArabic : NumberStyle::kScriptDigits, number,
        true, 1, zero};
  }
  shape.numberText = line.substr(numberStart, at - numberStart);
  skipSpace();
  const std::size_t labelLength = utf8CharacterLength(line.substr(at));
  if (labelLength < 2) return std::nullopt;
  shape.labelText = line.substr(at, labelLength);
  shape.label = foldWord(shape.labelText, encoding);
  shape.known = findHeadingWord(shape.label);
  if (!isLabelWord(shape.known)) return std::nullopt;
  shape.kind = HeadingKind::kLabelled;
  shape.numberFirst = true;
  at += labelLength;
  shape.head = line.substr(0, at);
  for (std::string_view separator : kTitleSeparators) {
    if (line.substr(at, separator.size()) == separator) {
      shape.punctuation = std::string(separator == " " ? "" : separator);
      at += separator.size();
      break;
    }
  }
  std::string_view rest = line.substr(at);
  if (shape.ordinalMark.empty() && shape.head.size() == at &&
      !trimBlanks(rest).empty()) {
    return std::nullopt;  // no mark, and the word runs on into text
  }
  while (!rest.empty() &&
         (rest.front() == ' ' || rest.substr(0, 3) == kTitleSeparators[1])) {
    rest.remove_prefix(rest.front() == ' ' ? 1 : 3);
  }
  shape.rest = trimBlanks(rest);
  // A script that sets no spaces gives no word's end: what follows the
  // heading word is its title, "分" of "第一部分" too.
  shape.hasTitle = !shape.rest.empty();
  return shape;
}

// What sets a bare number in Chinese numerals off from its title: an
// ideographic comma, a full-width dot, a dot.
constexpr std::string_view kCjkNumberMarks[] = {"\xE3\x80\x81", "\xEF\xBC\x8E",
                                                "."};

// "一、", "十二、山村", "一○一．": Chinese numerals and the mark that sets
// them off, then a title or nothing.
std::optional<HeadingShape> readCjkBareNumber(std::string_view line,
                                              BookEncoding encoding) {
  if (encoding != BookEncoding::kUtf8) return std::nullopt;
  std::size_t length = 0;
  const int value = cjkNumberValue(line, &length);
  if (value == 0) return std::nullopt;
  for (std::string_view mark : kCjkNumberMarks) {
    if (line.substr(length, mark.size()) != mark) continue;
    HeadingShape shape;
    shape.kind = HeadingKind::kBareNumber;
    shape.number = {NumberStyle::kCjk, value, false, 1};
    shape.numberText = line.substr(0, length);
    shape.head = shape.numberText;
    shape.punctuation = std::string(mark);
    std::string_view rest = line.substr(length + mark.size());
    while (rest.substr(0, 3) == kTitleSeparators[1]) rest.remove_prefix(3);
    shape.rest = trimBlanks(rest);
    shape.hasTitle = !shape.rest.empty();
    return shape;
  }
  return std::nullopt;
}

// The words of a loose shape: at most this many, each of two letters or
// more, none of them a number.
constexpr std::size_t kMaxLooseWords = 3;

bool isLooseWord(const Token& token, BookEncoding encoding) {
  return token.kind == TokenKind::kWord && token.spaceBefore &&
         countLetters(token.text, encoding) >= 2 && romanValue(token.text) == 0;
}

// "Rozdział jedenasty", "TJUGOFÖRSTA KAPITLET", "Letzter Auftritt.": a
// heading word and at most kMaxLooseWords other words, in either order,
// and at most a dot or a colon after them.
std::optional<HeadingShape> readLoose(std::string_view line,
                                      const std::vector<Token>& tokens,
                                      BookEncoding encoding) {
  if (widerThan(line, encoding, kThresholds.maxHeadingLength) ||
      tokens.size() < 2) {
    return std::nullopt;
  }
  std::size_t words = tokens.size();
  if (tokens.back().kind == TokenKind::kMark) {
    if (tokens.back().spaceBefore || !isMark(tokens.back(), ".:")) {
      return std::nullopt;
    }
    --words;
  }
  if (words < 2 || words > kMaxLooseWords + 1) return std::nullopt;
  for (std::size_t i = 0; i < words; ++i) {
    if (tokens[i].kind != TokenKind::kWord) return std::nullopt;
  }
  HeadingShape shape;
  shape.kind = HeadingKind::kLabelled;
  shape.loose = true;
  shape.number.style = NumberStyle::kSpelled;
  shape.number.tokens = words - 1;
  // The heading word first, or last.
  for (const bool first : {true, false}) {
    const Token& label = first ? tokens[0] : tokens[words - 1];
    if (!looksLikeLabel(label, encoding)) continue;
    shape.label = foldWord(label.text, encoding);
    shape.known = findHeadingWord(shape.label);
    if (!isLabelWord(shape.known)) continue;
    const std::size_t from = first ? 1 : 0;
    bool allWords = true;
    for (std::size_t i = from; i < from + words - 1; ++i) {
      allWords = allWords && isLooseWord(tokens[i], encoding);
    }
    if (!allWords || (!first && !startsWithCapital(tokens[0].text, encoding))) {
      continue;
    }
    shape.labelText = label.text;
    shape.numberFirst = !first;
    shape.numberText = textUpTo(line, tokens[from + words - 2])
                           .substr(static_cast<std::size_t>(
                               tokens[from].text.data() - line.data()));
    shape.head = textUpTo(line, tokens[words - 1]);
    if (words < tokens.size())
      shape.punctuation = std::string(tokens[words].text);
    return shape;
  }
  return std::nullopt;
}

}  // namespace

bool isNoteMark(std::string_view text) {
  if (text.size() < 2) return false;
  const char open = text.front(), close = text.back();
  return (open == '[' && close == ']') ||
         (open == '(' && close == ')' && text.size() <= 5);
}

std::string_view headBeforeTitle(std::string_view line) {
  // The separators: ": ", a full-width colon, and a hyphen, an en or an
  // em dash between spaces; the first that stands in the line counts.
  constexpr std::string_view kFullWidthColon = "\xEF\xBC\x9A";
  constexpr std::string_view kDashes[] = {"- ", "\xE2\x80\x93 ",
                                          "\xE2\x80\x94 "};
  for (std::size_t at = 1; at + 1 < line.size(); ++at) {
    std::size_t length = 0;
    const char c = line[at];
    if (c == ':' && line[at + 1] == ' ') {
      length = 2;
    } else if (c == '\xEF' &&
               line.compare(at, kFullWidthColon.size(), kFullWidthColon) == 0) {
      length = kFullWidthColon.size();
    } else if (c == ' ' && (line[at + 1] == '-' || line[at + 1] == '\xE2')) {
      for (std::string_view dash : kDashes) {
        if (line.compare(at + 1, dash.size(), dash) == 0) {
          length = 1 + dash.size();
        }
      }
    }
    if (length == 0) continue;
    if (trimBlanks(line.substr(at + length)).empty()) return line;
    return trimBlanks(line.substr(0, at));
  }
  return line;
}

std::optional<HeadingShape> wordAfterNumber(const HeadingShape& bare,
                                            BookEncoding encoding) {
  if (bare.kind != HeadingKind::kBareNumber || !bare.hasTitle ||
      !bare.markBefore.empty() || !bare.markAfter.empty() ||
      bare.number.style == NumberStyle::kCjk) {
    return std::nullopt;
  }
  const std::vector<Token> tokens = tokenize(bare.rest, encoding, 3);
  if (tokens.empty() ||
      (!looksLikeLabel(tokens[0], encoding) &&
       caseOf(tokens[0].text, encoding) != TextCase::kSmall)) {
    return std::nullopt;
  }
  if (tokens[0].kind != TokenKind::kWord ||
      countLetters(tokens[0].text, encoding) < 2 || tokens.size() > 2 ||
      (tokens.size() == 2 &&
       (tokens[1].spaceBefore || !isMark(tokens[1], ".:")))) {
    return std::nullopt;
  }
  HeadingShape shape = bare;
  shape.kind = HeadingKind::kLabelled;
  shape.labelText = tokens[0].text;
  shape.label = foldWord(shape.labelText, encoding);
  shape.known = findHeadingWord(shape.label);
  if (!isLabelWord(shape.known)) shape.known = nullptr;
  shape.numberFirst = true;
  const char* end = shape.labelText.data() + shape.labelText.size();
  shape.head = std::string_view(
      bare.head.data(), static_cast<std::size_t>(end - bare.head.data()));
  shape.punctuation = tokens.size() == 2 ? std::string(tokens[1].text) : "";
  shape.rest = {};
  shape.hasTitle = false;
  return shape;
}

std::optional<HeadingShape> readHeadingShape(
    std::string_view line, BookEncoding encoding,
    std::optional<HeadingShape>* loose) {
  line = trimBlanks(line);
  if (line.empty() || line.size() > kThresholds.maxLabelledLength) {
    return std::nullopt;
  }
  if (std::optional<HeadingShape> shape = readMarkedNumber(line, encoding)) {
    return shape;
  }
  // "[Illustration: CHAPTER I.]", "[Footnote: Volume II. of ...": a note
  // about the page or the text, not a heading.
  if (line.front() == '[') return std::nullopt;
  // Marks of order and Chinese numerals open with these bytes, other
  // scripts' digits with these and more; a number in ASCII digits before
  // its heading word is followed by one of them ("1장").
  const auto front = static_cast<unsigned char>(line.front());
  if (front >= 0xE2 && front <= 0xEF) {
    if (std::optional<HeadingShape> shape = readCjkBareNumber(line, encoding)) {
      return shape;
    }
  }
  if (front >= 0xE2 || (isAsciiDigit(line.front()) && opensCountedWord(line))) {
    if (std::optional<HeadingShape> shape = readOrdinalMarked(line, encoding)) {
      return shape;
    }
  }
  const std::vector<Token> tokens = tokenize(line, encoding, kShapeTokens);
  if (tokens.empty()) return std::nullopt;
  const ReadNumber number = readNumber(tokens, 0, encoding);
  if (std::optional<HeadingShape> shape =
          readBareNumber(line, tokens, number, encoding)) {
    return shape;
  }
  if (std::optional<HeadingShape> shape =
          readNumberFirst(line, tokens, number, encoding)) {
    return shape;
  }
  if (tokens[0].kind == TokenKind::kWord) {
    if (std::optional<HeadingShape> shape =
            readWordFirst(line, tokens, 0, encoding)) {
      return shape;
    }
  }
  if (std::optional<HeadingShape> shape =
          readPrefixed(line, tokens, encoding)) {
    return shape;
  }
  std::optional<HeadingShape> named = readNamed(line, tokens, encoding);
  if (!named && loose != nullptr) *loose = readLoose(line, tokens, encoding);
  return named;
}

}  // namespace leafmark
