#include "headings/no_title.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "headings/vocabulary.h"
#include "headings/words.h"

namespace leafmark {
namespace {

// The blanks that open `text`: spaces, tabs and no-break spaces (one byte
// in an 8-bit book, two in UTF-8), counted, and the text after them.
std::size_t leadingBlanks(std::string_view text, BookEncoding encoding,
                          std::string_view* rest) {
  constexpr unsigned char kEightBitNoBreakSpace = 0xA0;
  constexpr std::string_view kUtf8NoBreakSpace = "\xC2\xA0";
  std::size_t blanks = 0, at = 0;
  for (;;) {
    if (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
      ++at;
    } else if (encoding == BookEncoding::kEightBit && at < text.size() &&
               static_cast<unsigned char>(text[at]) == kEightBitNoBreakSpace) {
      ++at;
    } else if (encoding == BookEncoding::kUtf8 &&
               text.substr(at, kUtf8NoBreakSpace.size()) == kUtf8NoBreakSpace) {
      at += kUtf8NoBreakSpace.size();
    } else {
      break;
    }
    ++blanks;
  }
  *rest = text.substr(at);
  return blanks;
}

// The dashes that open an author's name below a quotation ("— Pushkin",
// "-- Byron"): hyphens, and the em and en dashes of UTF-8.
std::string_view withoutOpeningDash(std::string_view text, bool* dashed) {
  const std::size_t at = dashesAt(text);
  *dashed = at > 0;
  return trimBlanks(text.substr(at));
}

// How a line of its own names a quotation's author: set in further than
// the block above it (at `indentAbove`), "SHAKESPEARE.", "Князь
// Вяземский"; or opened by a dash, "— Pushkin", "--Byron". A few words,
// the first a capital's; no comma after a dash (a line of dialogue).
enum class Attribution { kNone, kSetIn, kDashed };

Attribution attributionOf(std::string_view line, std::size_t indentAbove,
                          BookEncoding encoding) {
  constexpr std::size_t kMaxNameLength = 40;
  constexpr std::size_t kMaxNameWords = 4;
  std::string_view text;
  const bool setIn = leadingBlanks(line, encoding, &text) > indentAbove;
  const std::string name = withoutGluedNotes(trimBlanks(text));
  bool dashed = false;
  text = withoutOpeningDash(name, &dashed);
  if ((!setIn && !dashed) || text.empty() || text.size() > kMaxNameLength ||
      text.find_first_of(dashed && !setIn ? "!?:;\"," : "!?:;\"") !=
          std::string_view::npos ||
      !startsWithCapital(text, encoding) ||
      letterAt(text, encoding).length == 0) {
    return Attribution::kNone;
  }
  std::size_t words = 0;
  for (const Token& token : tokenize(text, encoding)) {
    words += token.kind == TokenKind::kWord;
  }
  if (words < 1 || words > kMaxNameWords) return Attribution::kNone;
  return dashed ? Attribution::kDashed : Attribution::kSetIn;
}

// The letters of a text, and those of them in a script other than Latin
// (in an 8-bit book, any byte past ASCII).
struct ScriptCount {
  std::size_t letters = 0;
  std::size_t otherScript = 0;

  void add(std::string_view text, BookEncoding encoding) {
    for (std::size_t at = 0; at < text.size();) {
      // Most of a book is ASCII: its letters are read here, the rest by
      // letterAt.
      if (static_cast<unsigned char>(text[at]) < 0x80) {
        letters += isAsciiUpper(text[at]) || isAsciiLower(text[at]);
        ++at;
        continue;
      }
      const Letter letter = letterAt(text.substr(at), encoding);
      if (letter.length == 0) {
        ++at;
        continue;
      }
      ++letters;
      otherScript += !isLatin(text.substr(at, letter.length), encoding);
      at += letter.length;
    }
  }
  double share() const {
    return letters == 0 ? 0.0
                        : static_cast<double>(otherScript) /
                              static_cast<double>(letters);
  }

 private:
  // ASCII letters, and in UTF-8 those of the Latin blocks past it: U+00C0
  // to U+027F, U+1E00 to U+1EFF.
  static bool isLatin(std::string_view letter, BookEncoding encoding) {
    const auto lead = static_cast<unsigned char>(letter[0]);
    if (lead < 0x80) return true;
    if (encoding == BookEncoding::kEightBit) return false;
    if (lead >= 0xC3 && lead <= 0xC9) return true;
    return lead == 0xE1 && letter.size() > 1 &&
           static_cast<unsigned char>(letter[1]) >= 0xB8 &&
           static_cast<unsigned char>(letter[1]) <= 0xBB;
  }
};

// Whether the lines [first, end) are in another script than the text
// below them: a quotation ("Fare thee well" over a chapter in Cyrillic).
bool inAnotherScript(const BookLines& lines, std::size_t first,
                     std::size_t end) {
  // The text below is read over this many lines, and must show this many
  // letters; the block this many.
  constexpr std::size_t kSampleLines = 40;
  constexpr std::size_t kMinSampleLetters = 100;
  constexpr std::size_t kMinBlockLetters = 4;
  // One script is at most this share of letters of the other's.
  constexpr double kMixedShare = 0.2;
  const BookEncoding encoding = lines.encoding();
  ScriptCount block, text;
  for (std::size_t line = first; line < end; ++line) {
    block.add(lines.text(line), encoding);
  }
  // Enough of the text tells its script.
  constexpr std::size_t kEnoughLetters = 4 * kMinSampleLetters;
  const std::size_t sampleEnd = std::min(lines.size(), end + kSampleLines);
  for (std::size_t line = end;
       line < sampleEnd && text.letters < kEnoughLetters; ++line) {
    text.add(lines.text(line), encoding);
  }
  if (block.letters < kMinBlockLetters || text.letters < kMinSampleLetters) {
    return false;
  }
  return (block.share() < kMixedShare && text.share() > 1 - kMixedShare) ||
         (block.share() > 1 - kMixedShare && text.share() < kMixedShare);
}

// The quotation marks a quotation opens and closes with, in either
// encoding (an 8-bit book's in Windows-1251 and Windows-1252, whose
// guillemets ISO-8859-1 shares).
bool opensQuotation(std::string_view text, BookEncoding encoding) {
  static const std::string_view kUtf8[] = {"\"", "\xE2\x80\x9C", "\xC2\xAB",
                                           "\xE2\x80\x9E"};
  static const std::string_view kEightBit[] = {"\"", "\x93", "\xAB", "\x84"};
  for (std::string_view quote :
       encoding == BookEncoding::kUtf8 ? kUtf8 : kEightBit) {
    if (text.substr(0, quote.size()) == quote) return true;
  }
  return false;
}

bool closesQuotation(std::string_view text, BookEncoding encoding) {
  static const std::string_view kUtf8[] = {"\"", "\xE2\x80\x9D", "\xC2\xBB",
                                           "\xE2\x80\x9C"};
  static const std::string_view kEightBit[] = {"\"", "\x94", "\xBB", "\x93"};
  for (std::string_view quote :
       encoding == BookEncoding::kUtf8 ? kUtf8 : kEightBit) {
    if (text.size() >= quote.size() &&
        text.substr(text.size() - quote.size()) == quote) {
      return true;
    }
  }
  return false;
}

// `text` without the blanks and italics marks around it, and at its end
// without the stop after a closing quotation mark.
std::string_view bareText(std::string_view text) {
  text = trimBlanks(text);
  while (!text.empty() && text.front() == '_') text.remove_prefix(1);
  while (!text.empty() && (text.back() == '_' || text.back() == '.' ||
                           text.back() == ',' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  return text;
}

// Whether `text` holds a stop inside it, before its last character: the
// marks of a sentence that goes on ("The weir sings, and", "Wait. We").
bool hasStopInside(std::string_view text) {
  text = bareText(text);
  const std::size_t stop = text.find_first_of(",;:.!?");
  return stop != std::string_view::npos && stop + 1 < text.size();
}

// What the text below a block is set as: the indent of its least indented
// line and the length of its longest, over the lines [from, from + this
// many).
struct TextMargins {
  std::size_t indent = SIZE_MAX;
  std::size_t width = 0;
};

TextMargins textMarginsFrom(const BookLines& lines, std::size_t from) {
  constexpr std::size_t kSampleLines = 40;
  TextMargins margins;
  std::string_view rest;
  const std::size_t end = std::min(lines.size(), from + kSampleLines);
  for (std::size_t line = from; line < end; ++line) {
    if (lines.isBlank(line)) continue;
    const std::string_view text = lines.text(line);
    margins.indent =
        std::min(margins.indent, leadingBlanks(text, lines.encoding(), &rest));
    margins.width = std::max(margins.width, trimBlanks(text).size());
  }
  return margins;
}

// Whether the lines [first, end) read as a quotation with no author named
// below it, in the script of the text, set as sentences (not every long
// word a capital's, as in a title): in quotation marks (an italic
// one's inside its italics), unless a name in quotes ("Pieces of Eight");
// set in further than the text with the stops of a sentence; or a verse,
// lines shorter than the text's that each open with a capital, one ending
// with a comma, semicolon or colon.
bool readsAsQuotation(const BookLines& lines, std::size_t first,
                      std::size_t end) {
  // A line set in by this many blanks more than the text's is set in; a
  // verse's lines are at most this share of the text's longest.
  constexpr std::size_t kSetIn = 2;
  constexpr double kVerseShare = 0.8;
  const BookEncoding encoding = lines.encoding();
  bool stopInside = false, capitalised = true;
  for (std::size_t line = first; line < end; ++line) {
    stopInside = stopInside || hasStopInside(lines.text(line));
    capitalised = capitalised && isCapitalised(lines.text(line), encoding);
  }
  // A title's words open with capitals; a quotation is set as sentences.
  if (capitalised) return false;
  const std::string_view opening = bareText(lines.text(first));
  const std::string_view closing = bareText(lines.text(end - 1));
  if (opensQuotation(opening, encoding) && closesQuotation(closing, encoding)) {
    return end - first > 1 || stopInside;
  }
  const TextMargins text = textMarginsFrom(lines, end);
  if (text.width == 0) return false;
  std::string_view rest;
  bool setIn = true, verse = end - first > 1, lineStop = false;
  for (std::size_t line = first; line < end; ++line) {
    const std::string_view raw = lines.text(line);
    setIn =
        setIn && leadingBlanks(raw, encoding, &rest) >= text.indent + kSetIn;
    const std::string_view bare = bareText(raw);
    verse = verse && startsWithCapital(bare, encoding) &&
            static_cast<double>(trimBlanks(raw).size()) <=
                kVerseShare * static_cast<double>(text.width);
    std::string_view kept = trimBlanks(raw);
    while (!kept.empty() && kept.back() == '_') kept.remove_suffix(1);
    const char last = kept.empty() ? ' ' : kept.back();
    lineStop = lineStop ||
               (line + 1 < end && (last == ',' || last == ';' || last == ':'));
  }
  return (setIn && stopInside) || (verse && lineStop);
}

// Whether `token` may be a word of a speaker's name: a capital's word of
// two letters at least, no numeral and no heading word.
bool isNameWord(const Token& token, BookEncoding encoding) {
  return token.kind == TokenKind::kWord &&
         countLetters(token.text, encoding) >= 2 &&
         startsWithCapital(token.text, encoding) &&
         romanValue(token.text) == 0 &&
         findHeadingWord(foldWord(token.text, encoding)) == nullptr;
}

// The folded name a speaker's line gives ("Nathan." gives "nathan"), or
// nothing.
std::optional<std::string> speakerOf(std::string_view text,
                                     BookEncoding encoding) {
  constexpr std::size_t kMaxNameLength = 40;
  constexpr std::size_t kMaxNameWords = 3;
  if (text.size() < 2 || text.size() > kMaxNameLength || text.back() != '.') {
    return std::nullopt;
  }
  const std::vector<Token> tokens =
      tokenize(text.substr(0, text.size() - 1), encoding);
  if (tokens.empty() || tokens.size() > kMaxNameWords) return std::nullopt;
  for (const Token& token : tokens) {
    if (!isNameWord(token, encoding)) return std::nullopt;
  }
  return foldWord(tokens.back().text, encoding);
}

// The folded name that opens a line of speech, the name in capitals and
// the speech run on after it on the same line: "HAMLET. To be", "LADY
// MACBETH. Out", "MRS. GRAY. Yes", "CARMODY (quietly). Well" give
// "hamlet", "macbeth", "gray", "carmody". Nothing for any other line.
std::optional<std::string> runInSpeakerOf(std::string_view text,
                                          BookEncoding encoding) {
  constexpr std::size_t kMaxNameWords = 3;
  // Most lines open with no capital: they are passed by on their first
  // byte.
  if (text.empty() || isAsciiLower(text[0]) || isAsciiDigit(text[0])) {
    return std::nullopt;
  }
  const std::vector<Token> tokens =
      tokenize(text, encoding, 2 * kMaxNameWords + 2);
  auto capitalsName = [&](std::size_t at) {
    return at < tokens.size() && isNameWord(tokens[at], encoding) &&
           caseOf(tokens[at].text, encoding) == TextCase::kCapitals;
  };
  std::size_t words = 0;
  for (std::size_t at = 0; capitalsName(at) && words < kMaxNameWords;) {
    ++words;
    const std::size_t next = at + 1;
    if (next + 1 >= tokens.size()) return std::nullopt;
    const Token& after = tokens[next];
    const bool stop = after.text == "." && !after.spaceBefore;
    if ((after.text == "(" && after.spaceBefore) ||
        (stop && tokens[next + 1].spaceBefore && !capitalsName(next + 1))) {
      return foldWord(tokens[at].text, encoding);
    }
    // A name of more words goes on, spaced or after an abbreviation's
    // stop.
    at = stop ? next + 1 : next;
    if (!tokens[at].spaceBefore) return std::nullopt;
  }
  return std::nullopt;
}

// "SCENE", "Scene: a hall": a heading word with no number after it is a
// stage label, no title.
bool opensWithStageLabel(std::string_view text, BookEncoding encoding) {
  constexpr std::size_t kLabelTokens = 2;
  const std::vector<Token> tokens = tokenize(text, encoding, kLabelTokens);
  if (tokens.empty() || tokens[0].kind != TokenKind::kWord) return false;
  const HeadingWord* word = findHeadingWord(foldWord(tokens[0].text, encoding));
  return word != nullptr && word->use == WordUse::kLabel &&
         (tokens.size() == 1 || tokens[1].kind == TokenKind::kMark);
}

}  // namespace

bool isEpigraph(const TitleSetting& setting, std::size_t first,
                std::size_t end) {
  const BookLines& lines = setting.lines();
  const BookEncoding encoding = lines.encoding();
  if (inAnotherScript(lines, first, end)) return true;
  std::string_view rest;
  // The block's own last line may name the author: after a dash, or set
  // in further where the block is set apart from the text.
  std::size_t quoteEnd = end;
  if (end - first > 1) {
    const Attribution author = attributionOf(
        lines.text(end - 1),
        leadingBlanks(lines.text(end - 2), encoding, &rest), encoding);
    const std::size_t gap = setting.blanksFrom(end);
    const bool setApart =
        gap > setting.paragraphGap() ||
        (end + gap < lines.size() && setting.isHeading(end + gap));
    if (author == Attribution::kDashed ||
        (author == Attribution::kSetIn && setApart)) {
      quoteEnd = end - 1;
    }
  }
  // A block in capitals is a title, whatever stands below it (the writer
  // of a letter, its place).
  for (std::size_t line = first; line < quoteEnd; ++line) {
    if (caseOf(lines.text(line), encoding) == TextCase::kCapitals) return false;
  }
  if (quoteEnd < end || readsAsQuotation(lines, first, quoteEnd)) return true;
  // The blocks of an epigraph: its lines, and the names below them. A
  // letter's place set in above its text is no author's name: the
  // epigraph is set apart from the text.
  constexpr std::size_t kMaxEpigraphBlocks = 12;
  std::size_t indentAbove = leadingBlanks(lines.text(first), encoding, &rest);
  bool named = false;
  for (std::size_t block = 0; block < kMaxEpigraphBlocks; ++block) {
    const std::size_t gap = setting.blanksFrom(end);
    if (gap > setting.paragraphGap() || end + gap >= lines.size()) {
      return named;
    }
    const std::size_t next = end + gap;
    if (setting.isHeading(next)) return named;
    end = setting.blockEnd(next);
    if (end - next > kThresholds.maxSummaryLines || isProse(lines, next, end)) {
      return false;
    }
    named = end - next == 1 && attributionOf(lines.text(next), indentAbove,
                                             encoding) != Attribution::kNone;
    indentAbove = leadingBlanks(lines.text(next), encoding, &rest);
  }
  return false;
}

bool isStageDirection(std::string_view firstLine, BookEncoding encoding) {
  return (!firstLine.empty() && firstLine.front() == '(') ||
         opensWithStageLabel(firstLine, encoding);
}

bool namesSpeaker(const TitleSetting& setting, std::size_t first,
                  std::size_t end) {
  if (!setting.isPlay()) return false;
  const BookLines& lines = setting.lines();
  for (std::size_t line = first; line < end; ++line) {
    for (const Token& token : tokenize(lines.text(line), lines.encoding())) {
      if (token.kind == TokenKind::kWord &&
          setting.isSpeaker(foldWord(token.text, lines.encoding()))) {
        return true;
      }
    }
  }
  return false;
}

std::set<std::string, std::less<>> speakerNames(const BookLines& lines,
                                                std::size_t first,
                                                std::size_t end) {
  // Speakers' lines head at least one block in this many in a play.
  constexpr std::size_t kPlayShare = 10;
  std::map<std::string, std::size_t> said;
  std::size_t blocks = 0, speeches = 0;
  // Each line is read once for whether it is blank: a line heads a block
  // with more below it when the one above is blank and it and the one
  // below are not.
  bool aboveBlank = true;
  bool blank = first >= end || lines.isBlank(first);
  for (std::size_t line = first; line < end; ++line) {
    const bool belowBlank = line + 1 >= end || lines.isBlank(line + 1);
    if (aboveBlank && !blank) {
      ++blocks;
      const std::string_view text = trimBlanks(lines.text(line));
      std::optional<std::string> name;
      if ((!belowBlank && (name = speakerOf(text, lines.encoding()))) ||
          (name = runInSpeakerOf(text, lines.encoding()))) {
        ++said[*name];
        ++speeches;
      }
    }
    aboveBlank = blank;
    blank = belowBlank;
  }
  std::set<std::string, std::less<>> names;
  if (speeches * kPlayShare < blocks) return names;
  for (const auto& [name, times] : said) {
    if (times > kThresholds.maxRepeats) names.insert(name);
  }
  return names;
}

}  // namespace leafmark
