#include "headings/title_finder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "headings/heading_shape.h"
#include "headings/vocabulary.h"
#include "util/text.h"

namespace leafmark {
namespace {

// In a title, words of this many letters or more start with a capital.
constexpr std::size_t kSignificantWord = 4;

bool isNoteBlock(std::string_view firstLine) {
  return !firstLine.empty() && firstLine.front() == '[';
}

// `text` without its italic spans ("_continued_").
std::string outsideItalics(std::string_view text) {
  std::string kept;
  bool italic = false;
  for (char c : text) {
    if (c == '_') {
      italic = !italic;
    } else if (!italic) {
      kept += c;
    }
  }
  return kept;
}

bool opensWithQuote(std::string_view text) {
  static const std::string_view kQuotes[] = {"\"",           "'",
                                             "\xE2\x80\x9C", "\xE2\x80\x98",
                                             "\xC2\xAB",     "\xE2\x80\x94",
                                             "\xE2\x80\x9E", "-"};
  for (std::string_view quote : kQuotes) {
    if (text.substr(0, quote.size()) == quote) return true;
  }
  return false;
}

// The text between the quotes of a line that is one quotation ("..." or
// the typographic pair), or nothing.
std::string_view insideQuotes(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kPairs[] = {
      {"\"", "\""}, {"\xE2\x80\x9C", "\xE2\x80\x9D"}};
  for (const auto& [open, close] : kPairs) {
    if (text.size() > open.size() + close.size() &&
        text.substr(0, open.size()) == open &&
        text.substr(text.size() - close.size()) == close) {
      return text.substr(open.size(), text.size() - open.size() - close.size());
    }
  }
  return {};
}

// "The Two Oaths", "Of the Reason Why": every long word capitalised.
bool isCapitalised(std::string_view text, BookEncoding encoding) {
  for (const Token& token : tokenize(text, encoding)) {
    if (token.kind == TokenKind::kWord &&
        countLetters(token.text, encoding) >= kSignificantWord &&
        !startsWithCapital(token.text, encoding)) {
      return false;
    }
  }
  return true;
}

// `text` without its italics marks, each run of blanks one space: "The
// miller is out.  We wait" reads "The miller is out. We wait".
std::string withoutItalicMarks(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c == '_') continue;
    if (c == '\t') c = ' ';
    if (c == ' ' && !kept.empty() && kept.back() == ' ') continue;
    kept += c;
  }
  return std::string(trimBlanks(kept));
}

// The end of the block of non-blank lines from `first`.
std::size_t blockEnd(const BookLines& lines, std::size_t first) {
  std::size_t end = first;
  while (end < lines.size() && !lines.isBlank(end)) ++end;
  return end;
}

// How a block of lines reads as a title: [first, end), set apart from the
// text below by a wider gap than the book's paragraphs when `setApart`.
TitleStrength strengthOf(const BookLines& lines, std::size_t first,
                         std::size_t end, bool setApart) {
  const BookEncoding encoding = lines.encoding();
  std::size_t total = 0;
  bool capitals = true, italic = true;
  for (std::size_t i = first; i < end; ++i) {
    std::string_view text = trimBlanks(lines.text(i));
    if (text.size() > kThresholds.maxTitleLineLength)
      return TitleStrength::kNone;
    total += text.size();
    const TextCase textCase = caseOf(outsideItalics(text), encoding);
    capitals = capitals && (textCase == TextCase::kCapitals ||
                            textCase == TextCase::kNoCase);
  }
  if (total >
      (setApart ? kThresholds.maxSummaryLength : kThresholds.maxTitleLength)) {
    return TitleStrength::kNone;
  }
  std::string_view firstText = trimBlanks(lines.text(first));
  std::string_view lastText = trimBlanks(lines.text(end - 1));
  italic = firstText.front() == '_' &&
           (lastText.back() == '_' ||
            (lastText.size() > 1 && lastText[lastText.size() - 2] == '_'));
  if (italic) return TitleStrength::kStrong;
  if (opensWithQuote(firstText)) {
    // A name in quotes ("Pieces of Eight") may be a title; a line of
    // speech is not.
    const std::string_view inside = insideQuotes(firstText);
    if (end - first != 1 || inside.empty()) return TitleStrength::kNone;
    // A quotation in capitals is set as a title ("IS CATS TO BE
    // TRUSTED?").
    if (capitals && countLetters(inside, encoding) > 0) {
      return TitleStrength::kStrong;
    }
    const bool quotedName =
        inside.find_first_of(".,;:!?\"") == std::string_view::npos &&
        isCapitalised(inside, encoding);
    return quotedName ? TitleStrength::kWeak : TitleStrength::kNone;
  }
  if (capitals) {
    // A number alone below a heading is a stanza's or a note's, no title;
    // a year is one ("1887").
    constexpr std::size_t kYearDigits = 4;
    const bool year =
        end - first == 1 && firstText.size() == kYearDigits &&
        std::all_of(firstText.begin(), firstText.end(), isAsciiDigit);
    return countLetters(firstText, encoding) > 0 || year
               ? TitleStrength::kStrong
               : TitleStrength::kNone;
  }
  const char last = lastText.back();
  // One line, or a title that wraps onto the next lines and ends as a
  // title does, with no full stop (a short paragraph ends with one); a
  // summary set apart from the text ends as its sentences do.
  const bool endsAsTitle = end - first == 1 || setApart
                               ? last != ':' && last != ',' && last != ';'
                               : isAsciiUpper(last) || isAsciiLower(last) ||
                                     isAsciiDigit(last) ||
                                     static_cast<unsigned char>(last) >= 0x80;
  // "St. Petersburgh, Dec. 11th, 17--.": a letter's place and date.
  const bool dateLine =
      firstText.find(',') != std::string_view::npos &&
      std::any_of(firstText.begin(), firstText.end(), isAsciiDigit);
  if (startsWithCapital(firstText, encoding) && endsAsTitle && !dateLine) {
    return TitleStrength::kWeak;
  }
  return TitleStrength::kNone;
}

// The blank lines from `line` on, counted up to the title search's reach.
std::size_t blanksFrom(const BookLines& lines, std::size_t line) {
  std::size_t blanks = 0;
  while (line + blanks < lines.size() &&
         blanks < kThresholds.titleSearchLines &&
         lines.isBlank(line + blanks)) {
    ++blanks;
  }
  return blanks;
}

// Whether the line after a heading, in the heading's own block, is a
// title with the first paragraph straight after it: a short line, and a
// paragraph's line below it (one longer than a title's, or the start of a
// paragraph of prose).
bool titleLineOverText(const BookLines& lines, std::size_t line,
                       std::size_t blockEnd) {
  if (line + 1 >= blockEnd ||
      trimBlanks(lines.text(line)).size() >= kThresholds.proseWidth) {
    return false;
  }
  return trimBlanks(lines.text(line + 1)).size() >
             kThresholds.maxTitleLineLength ||
         isProse(lines, line + 1, blockEnd);
}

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

// Whether a line of its own, set in further than the block above it (at
// `indentAbove`), names a quotation's author: "SHAKESPEARE.", "--Byron",
// "Князь Вяземский": a few words, the first a capital's.
bool isAttribution(std::string_view line, std::size_t indentAbove,
                   BookEncoding encoding) {
  constexpr std::size_t kMaxNameLength = 40;
  constexpr std::size_t kMaxNameWords = 4;
  std::string_view text;
  if (leadingBlanks(line, encoding, &text) <= indentAbove) return false;
  const std::string name = withoutGluedNotes(trimBlanks(text));
  text = name;
  while (!text.empty() && (text.front() == '-' || text.front() == ' ')) {
    text.remove_prefix(1);
  }
  constexpr std::string_view kDash = "\xE2\x80\x94";
  if (text.substr(0, kDash.size()) == kDash) text.remove_prefix(kDash.size());
  text = trimBlanks(text);
  if (text.empty() || text.size() > kMaxNameLength ||
      text.find_first_of("!?:;\"") != std::string_view::npos ||
      !startsWithCapital(text, encoding) ||
      letterAt(text, encoding).length == 0) {
    return false;
  }
  std::size_t words = 0;
  for (const Token& token : tokenize(text, encoding)) {
    words += token.kind == TokenKind::kWord;
  }
  return words >= 1 && words <= kMaxNameWords;
}

// The letters of a text, and those of them in a script other than Latin
// (in an 8-bit book, any byte past ASCII).
struct ScriptCount {
  std::size_t letters = 0;
  std::size_t otherScript = 0;

  void add(std::string_view text, BookEncoding encoding) {
    for (std::size_t at = 0; at < text.size();) {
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
  const std::size_t sampleEnd = std::min(lines.size(), end + kSampleLines);
  for (std::size_t line = end; line < sampleEnd; ++line) {
    text.add(lines.text(line), encoding);
  }
  if (block.letters < kMinBlockLetters || text.letters < kMinSampleLetters) {
    return false;
  }
  return (block.share() < kMixedShare && text.share() > 1 - kMixedShare) ||
         (block.share() > 1 - kMixedShare && text.share() < kMixedShare);
}

// Whether the block [first, end) below a heading is an epigraph: in
// another script than the text, or a quotation whose last block, where
// the text begins (past a wider gap than the paragraphs', or a paragraph
// of prose, or a heading), names its author, set in further.
bool isEpigraph(const TitleSetting& setting, std::size_t first,
                std::size_t end) {
  const BookLines& lines = setting.lines();
  const BookEncoding encoding = lines.encoding();
  if (inAnotherScript(lines, first, end)) return true;
  // The blocks of an epigraph: its lines, and the names below them.
  constexpr std::size_t kMaxEpigraphBlocks = 12;
  std::string_view rest;
  std::size_t indentAbove = leadingBlanks(lines.text(first), encoding, &rest);
  bool named = false;
  for (std::size_t block = 0; block < kMaxEpigraphBlocks; ++block) {
    const std::size_t gap = blanksFrom(lines, end);
    if (gap > setting.paragraphGap() || end + gap >= lines.size()) {
      return named;
    }
    const std::size_t next = end + gap;
    if (setting.isHeading(next)) return named;
    end = blockEnd(lines, next);
    if (end - next > kThresholds.maxSummaryLines || isProse(lines, next, end)) {
      return named;
    }
    named = end - next == 1 &&
            isAttribution(lines.text(next), indentAbove, encoding);
    indentAbove = leadingBlanks(lines.text(next), encoding, &rest);
  }
  return false;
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
    if (token.kind != TokenKind::kWord ||
        countLetters(token.text, encoding) < 2 ||
        !startsWithCapital(token.text, encoding) ||
        romanValue(token.text) > 0 ||
        findHeadingWord(foldWord(token.text, encoding)) != nullptr) {
      return std::nullopt;
    }
  }
  return foldWord(tokens.back().text, encoding);
}

// A block in brackets below a heading is a stage direction, or a note:
// "(Scene: a hall in the castle.)".
bool isInBrackets(std::string_view firstLine) {
  return !firstLine.empty() && firstLine.front() == '(';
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

// Whether the lines [first, end) name one of the play's speakers: the
// persons on stage in a scene ("Recha und die Vorigen."), no title.
bool namesSpeaker(const TitleSetting& setting, std::size_t first,
                  std::size_t end) {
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

}  // namespace

std::set<std::string, std::less<>> speakerNames(const BookLines& lines,
                                                std::size_t first,
                                                std::size_t end) {
  // Speakers' lines head at least one block in this many in a play.
  constexpr std::size_t kPlayShare = 10;
  std::map<std::string, std::size_t> said;
  std::size_t blocks = 0, speeches = 0;
  for (std::size_t line = first; line < end; ++line) {
    if (lines.isBlank(line) || (line > first && !lines.isBlank(line - 1))) {
      continue;
    }
    ++blocks;
    if (line + 1 >= end || lines.isBlank(line + 1)) continue;
    std::optional<std::string> name =
        speakerOf(trimBlanks(lines.text(line)), lines.encoding());
    if (name) {
      ++said[*name];
      ++speeches;
    }
  }
  std::set<std::string, std::less<>> names;
  if (speeches * kPlayShare < blocks) return names;
  for (const auto& [name, times] : said) {
    if (times > kThresholds.maxRepeats) names.insert(name);
  }
  return names;
}

std::size_t paragraphGap(const BookLines& lines, std::size_t first,
                         std::size_t end) {
  // Gaps are counted up to this many blank lines.
  constexpr std::size_t kMaxGap = 9;
  std::size_t gaps[kMaxGap + 1] = {};
  std::size_t blanks = 0, run = 0;
  bool text = false;
  for (std::size_t line = first; line < end; ++line) {
    if (lines.isBlank(line)) {
      ++blanks;
      ++run;
      continue;
    }
    if (run > 0 && text) ++gaps[std::min(run, kMaxGap)];
    run = 0;
    text = true;
  }
  if (blanks * kThresholds.blankPoorRatio < end - first) return 0;
  std::size_t gap = 0;
  for (std::size_t size = 1; size <= kMaxGap; ++size) {
    if (gaps[size] > gaps[gap]) gap = size;
  }
  return gap;
}

std::size_t TitleSetting::paragraphGap() const {
  if (!paragraphGap_) {
    paragraphGap_ = leafmark::paragraphGap(lines_, first_, end_);
  }
  return *paragraphGap_;
}

bool TitleSetting::isSpeaker(std::string_view folded) const {
  if (!speakers_) speakers_ = speakerNames(lines_, first_, end_);
  return speakers_->count(folded) != 0;
}

TitleBelow titleBelow(const TitleSetting& setting, std::size_t heading) {
  const BookLines& lines = setting.lines();
  TitleBelow title;
  std::size_t i = heading + 1;
  const std::size_t reach = heading + kThresholds.titleSearchLines;
  // The heading's own block may go on with its title; else the title is
  // the first block below, past notes.
  const bool ownBlock = i < lines.size() && !lines.isBlank(i);
  if (!ownBlock) {
    for (;;) {
      while (i < lines.size() && i <= reach && lines.isBlank(i)) ++i;
      if (i >= lines.size() || i > reach) return title;
      if (!isNoteBlock(trimBlanks(lines.text(i)))) break;
      i = blockEnd(lines, i);
    }
  }
  if (i >= lines.size() || lines.isBlank(i) || setting.isHeading(i)) {
    return title;
  }
  const std::string_view firstText = trimBlanks(lines.text(i));
  if (isInBrackets(firstText) ||
      opensWithStageLabel(firstText, lines.encoding())) {
    return title;
  }
  std::size_t end = blockEnd(lines, i);
  const bool overText = ownBlock && titleLineOverText(lines, i, end);
  if (overText) end = i + 1;
  if (!ownBlock && isEpigraph(setting, i, end)) return title;
  // A block with a wider gap below it than the book's paragraphs have is
  // set apart from the text: a summary, however long its sentences.
  const bool setApart = !overText && end < lines.size() &&
                        blanksFrom(lines, end) > setting.paragraphGap();
  if (end - i <= kThresholds.maxHeadingBlock) {
    title.strength = strengthOf(lines, i, end, false);
  }
  // What only the gap makes a title is one where its family agrees.
  if (title.strength == TitleStrength::kNone && setApart &&
      end - i <= kThresholds.maxSummaryLines &&
      strengthOf(lines, i, end, true) != TitleStrength::kNone) {
    title.strength = TitleStrength::kWeak;
  }
  if (title.strength == TitleStrength::kNone) return title;
  if (namesSpeaker(setting, i, end)) {
    title.strength = TitleStrength::kNone;
    return title;
  }
  std::string text;
  for (std::size_t line = i; line < end; ++line) {
    if (!text.empty()) text += ' ';
    text += std::string(trimBlanks(lines.text(line)));
  }
  title.text = withoutGluedNotes(withoutItalicMarks(text));
  if (title.text.empty()) title.strength = TitleStrength::kNone;
  return title;
}

std::string withoutGluedNotes(std::string_view text) {
  // A note's number has at most this many digits.
  constexpr std::size_t kMaxNoteDigits = 4;
  constexpr std::string_view kNoteTextOpens = " - ";
  std::string kept;
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = text.find('[', at);
    if (open == std::string_view::npos) break;
    std::size_t mark = open + 1;
    while (mark < text.size() && mark - open <= kMaxNoteDigits &&
           (isAsciiDigit(text[mark]) || text[mark] == '*')) {
      ++mark;
    }
    std::size_t close = std::string_view::npos;
    if (mark > open + 1 && open > 0 && text[open - 1] != ' ' &&
        text[open - 1] != '\t' && mark < text.size()) {
      if (text[mark] == ']') {
        close = mark + 1;
      } else if (text.substr(mark, kNoteTextOpens.size()) == kNoteTextOpens) {
        // The note's own text, to its closing bracket or to the end.
        const std::size_t end = text.find(']', mark);
        close = end == std::string_view::npos ? text.size() : end + 1;
      }
    }
    if (close == std::string_view::npos) {
      kept += text.substr(at, open + 1 - at);
      at = open + 1;
      continue;
    }
    kept += text.substr(at, open - at);
    at = close;
  }
  kept += text.substr(at);
  return std::string(trimBlanks(kept));
}

bool needsTitle(std::string_view text, BookEncoding encoding) {
  std::optional<HeadingShape> shape = readHeadingShape(text, encoding);
  return shape && shape->kind != HeadingKind::kNamed && !shape->hasTitle;
}

std::string cutAtWordBoundary(std::string_view text, std::size_t limit,
                              BookEncoding encoding) {
  if (text.size() <= limit) return std::string(text);
  std::string_view cut = encoding == BookEncoding::kUtf8
                             ? cutAtUtf8Boundary(text, limit)
                             : text.substr(0, limit);
  if (text[cut.size()] != ' ') {
    const std::size_t space = cut.rfind(' ');
    if (space != std::string_view::npos &&
        static_cast<double>(space) >=
            kThresholds.minWordCutShare * static_cast<double>(limit)) {
      cut = cut.substr(0, space);
    }
  }
  return std::string(trimBlanks(cut));
}

std::string titledEntry(std::string_view heading, std::string_view title,
                        BookEncoding encoding) {
  if (startsWithUtf8ByteOrderMark(heading)) {
    heading.remove_prefix(kUtf8ByteOrderMark.size());
  }
  std::string text(trimBlanks(heading));
  if (!title.empty()) {
    const char last = text.empty() ? ' ' : text.back();
    text += last == '.' || last == ':' ? " " : ". ";
    text += std::string(title);
  }
  return cutAtWordBoundary(text, kMaxEntryText, encoding);
}

TocList addTitles(const BookLines& lines, const TocList& toc) {
  const BookEncoding encoding = lines.encoding();
  const TitleSetting setting(lines, 0, lines.size(), [&](std::size_t line) {
    return readHeadingShape(lines.text(line), encoding).has_value();
  });
  TocList titled;
  for (const TocEntry& entry : toc.entries()) {
    std::string_view text = entryText(entry);
    std::string title;
    if (needsTitle(text, encoding)) {
      TitleBelow below = titleBelow(setting, lines.lineAt(entry.offset));
      if (below.strength == TitleStrength::kStrong ||
          (below.strength == TitleStrength::kWeak &&
           isCapitalised(below.text, encoding))) {
        title = below.text;
      }
    }
    titled.add(entry.offset, titledEntry(text, title, encoding));
  }
  return titled;
}

}  // namespace leafmark
