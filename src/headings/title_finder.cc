#include "headings/title_finder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "headings/heading_shape.h"
#include "headings/no_title.h"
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

// Whether `text` opens as an item of a numbered list or a note does, a
// number, a stop and words after a blank ("3.  Store. See above", "12)
// The mill"): a heading of its own, or the text's, no title.
bool opensNumberedItem(std::string_view text) {
  constexpr std::size_t kMaxItemDigits = 4;
  std::size_t digits = 0;
  while (digits < text.size() && isAsciiDigit(text[digits])) ++digits;
  return digits > 0 && digits <= kMaxItemDigits && digits + 2 < text.size() &&
         (text[digits] == '.' || text[digits] == ')') &&
         (text[digits + 1] == ' ' || text[digits + 1] == '\t');
}

// Whether `text` is one mark (no ASCII letter or digit) set again and
// again, blanks between: a row of dots for omitted lines ("……………", an
// 8-bit book's bytes being letters of no known case), a rule of
// asterisks.
bool isRowOfOneMark(std::string_view text, BookEncoding encoding) {
  text = trimBlanks(text);
  if (text.empty() || isAsciiUpper(text[0]) || isAsciiLower(text[0]) ||
      isAsciiDigit(text[0])) {
    return false;
  }
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = encoding == BookEncoding::kEightBit || lead < 0xC0
                                 ? 1
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                                            : 2;
  const std::string_view mark = text.substr(0, length);
  std::size_t marks = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == ' ' || text[at] == '\t') {
      ++at;
    } else if (text.compare(at, mark.size(), mark) == 0) {
      at += mark.size();
      ++marks;
    } else {
      return false;
    }
  }
  return marks > 1;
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
  if (opensNumberedItem(firstText)) return TitleStrength::kNone;
  for (std::size_t i = first; i < end; ++i) {
    if (isRowOfOneMark(lines.text(i), encoding)) return TitleStrength::kNone;
  }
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

// A note's number has at most this many digits.
constexpr std::size_t kMaxNoteDigits = 4;

unsigned numberValue(std::string_view digits) {
  unsigned value = 0;
  for (char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
  return value;
}

// The digits at the end of `text` glued to a word of at least two letters
// that is no heading word ("manet892", not "Chapter12", "A4" or "1887"),
// counted; 0 when none.
std::size_t gluedNumberAtEnd(std::string_view text, BookEncoding encoding) {
  std::size_t digits = 0;
  while (digits < text.size() && isAsciiDigit(text[text.size() - 1 - digits])) {
    ++digits;
  }
  if (digits == 0 || digits > kMaxNoteDigits || digits == text.size()) {
    return 0;
  }
  const std::string_view before = text.substr(0, text.size() - digits);
  const std::size_t wordStart = before.find_last_of(" \t") + 1;
  const std::string_view word = before.substr(wordStart);
  const std::vector<Token> tokens = tokenize(word, encoding);
  if (tokens.size() != 1 || tokens[0].kind != TokenKind::kWord ||
      countLetters(word, encoding) < 2 ||
      findHeadingWord(foldWord(word, encoding)) != nullptr) {
    return 0;
  }
  return digits;
}

// For each number that opens a line as a note's does ("892. Tempus",
// "12) See", "3 On"), the last line that it opens.
std::map<unsigned, std::size_t> linesOpeningWithNotes(const BookLines& lines) {
  std::map<unsigned, std::size_t> notes;
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const std::string_view text = trimBlanks(lines.text(line));
    std::size_t digits = 0;
    while (digits < text.size() && digits <= kMaxNoteDigits &&
           isAsciiDigit(text[digits])) {
      ++digits;
    }
    if (digits == 0 || digits > kMaxNoteDigits || digits + 1 >= text.size()) {
      continue;
    }
    const char after = text[digits];
    if (after == '.' || after == ')' || after == ' ' || after == '\t') {
      notes[numberValue(text.substr(0, digits))] = line;
    }
  }
  return notes;
}

// The lines [first, end) joined by spaces, italics marks and glued notes
// off.
std::string blockText(const TitleSetting& setting, std::size_t first,
                      std::size_t end) {
  std::string text;
  for (std::size_t line = first; line < end; ++line) {
    if (!text.empty()) text += ' ';
    text += std::string(trimBlanks(setting.lines().text(line)));
  }
  text = withoutGluedNotes(withoutItalicMarks(text));
  text.resize(text.size() - setting.noteNumberAtEnd(text, end - 1));
  return text;
}

// `text`, UTF-8, with each full-width mark that parts the words of CJK
// text (the ideographic space and comma, the full-width comma, colon and
// semicolon), and the blanks around it, as one space: "第七回：山水，田"
// reads "第七回 山水 田", two bytes less for each mark.
std::string withNarrowSeparators(std::string_view text) {
  static const std::string_view kMarks[] = {"\xE3\x80\x80", "\xE3\x80\x81",
                                            "\xEF\xBC\x8C", "\xEF\xBC\x9A",
                                            "\xEF\xBC\x9B"};
  std::string narrow;
  bool space = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t mark = 0;
    for (std::string_view m : kMarks) {
      if (text.compare(at, m.size(), m) == 0) mark = m.size();
    }
    if (mark > 0 || text[at] == ' ' || text[at] == '\t') {
      space = true;
      at += mark > 0 ? mark : 1;
      continue;
    }
    if (space && !narrow.empty()) narrow += ' ';
    space = false;
    narrow += text[at++];
  }
  return narrow;
}

// The code point of the UTF-8 character that ends `text`, or 0.
std::uint32_t lastCodePoint(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && text.size() - start < 4 &&
         (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
    --start;
  }
  if (start == 0) return 0;
  --start;
  const auto lead = static_cast<unsigned char>(text[start]);
  const std::size_t length = text.size() - start;
  const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC0 || length != wanted) return 0;
  std::uint32_t code = lead & (0x3F >> (wanted - 1));
  for (std::size_t i = start + 1; i < text.size(); ++i) {
    code = code << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  return code;
}

// What joins a title to the heading `heading`: a full stop and a space
// after a word ("CHAPTER I. THE MILL"), a space alone after a mark of its
// own ("CHAPTER I.", "- I -", "[IV]", "§ 2:") or a CJK character ("第七回
// 山水"), whose text sets no full stops of ours.
std::string_view titleJoiner(std::string_view heading) {
  if (heading.empty()) return " ";
  const auto last = static_cast<unsigned char>(heading.back());
  if (last < 0x80) {
    return isAsciiUpper(last) || isAsciiLower(last) || isAsciiDigit(last) ? ". "
                                                                          : " ";
  }
  const std::uint32_t code = lastCodePoint(heading);
  const bool mark = code == 0x2013 || code == 0x2014 || code == 0x00BB ||
                    code == 0x201D || code == 0x2019;
  const bool cjk = (code >= 0x2E80 && code <= 0x9FFF) ||
                   (code >= 0xF900 && code <= 0xFAFF) ||
                   (code >= 0xFF00 && code <= 0xFFEF);
  return mark || cjk ? " " : ". ";
}

// The length of the dash that opens `text`: hyphens, an em or an en dash
// (UTF-8); 0 for none.
std::size_t dashAt(std::string_view text) {
  const std::size_t at = dashesAt(text);
  // One hyphen is a word's own ("Sea-dog").
  return at == 1 ? 0 : at;
}

// Where the last word of `text` but one ends: at its last space, or where
// its last dash between words opens ("THE FLAME--ITS SOURCES"); 0 when
// neither.
std::size_t lastWordEnd(std::string_view text) {
  const std::size_t space = text.rfind(' ');
  std::size_t end = space == std::string_view::npos ? 0 : space;
  for (std::size_t at = text.size(); at-- > end + 1;) {
    const std::size_t dash = dashAt(text.substr(at));
    if (dash > 0 && (at == 0 || dashAt(text.substr(at - 1)) == 0)) {
      return at;
    }
  }
  return end;
}

// Whether what would be a title, the lines [first, end), is an epigraph
// (looked for only past a blank line) or names the persons on stage.
bool isNoTitle(const TitleSetting& setting, bool ownBlock, std::size_t first,
               std::size_t end) {
  return (!ownBlock && isEpigraph(setting, first, end)) ||
         namesSpeaker(setting, first, end);
}

// Whether `line` is a line alone in capitals with text below it, as a
// part's heading inside a chapter is.
bool headsTextBelow(const BookLines& lines, const TitleSetting& setting,
                    std::size_t line) {
  if (line >= lines.size() || setting.blockEnd(line) != line + 1) return false;
  const std::string_view text = trimBlanks(lines.text(line));
  return caseOf(text, lines.encoding()) == TextCase::kCapitals &&
         strengthOf(lines, line, line + 1, false) == TitleStrength::kStrong;
}

}  // namespace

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

std::size_t TitleSetting::blockEnd(std::size_t first) const {
  std::size_t end = first;
  while (end < lines_.size() && !lines_.isBlank(end)) ++end;
  return end;
}

std::size_t TitleSetting::blanksFrom(std::size_t line) const {
  std::size_t blanks = 0;
  while (line + blanks < lines_.size() &&
         blanks < kThresholds.titleSearchLines &&
         lines_.isBlank(line + blanks)) {
    ++blanks;
  }
  return blanks;
}

bool TitleSetting::isPlay() const {
  if (!speakers_) speakers_ = speakerNames(lines_, first_, end_);
  return !speakers_->empty();
}

bool TitleSetting::isSpeaker(std::string_view folded) const {
  return isPlay() && speakers_->count(folded) != 0;
}

std::size_t TitleSetting::noteNumberAtEnd(std::string_view text,
                                          std::size_t line) const {
  const std::size_t digits = gluedNumberAtEnd(text, lines_.encoding());
  if (digits == 0) return 0;
  if (!noteLines_) noteLines_ = linesOpeningWithNotes(lines_);
  const auto it =
      noteLines_->find(numberValue(text.substr(text.size() - digits)));
  return it != noteLines_->end() && it->second > line ? digits : 0;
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
      const std::size_t blankFrom = i;
      while (i < lines.size() && i <= reach && lines.isBlank(i)) ++i;
      if (i >= lines.size() || i > reach) return title;
      title.place.above = i - blankFrom;
      if (!isNoteBlock(trimBlanks(lines.text(i)))) break;
      i = setting.blockEnd(i);
    }
  }
  if (i >= lines.size() || lines.isBlank(i) || setting.isHeading(i)) {
    return title;
  }
  const std::string_view firstText = trimBlanks(lines.text(i));
  if (isStageDirection(firstText, lines.encoding())) return title;
  std::size_t end = setting.blockEnd(i);
  const bool overText = ownBlock && titleLineOverText(lines, i, end);
  if (overText) end = i + 1;
  title.place.nextLine = ownBlock;
  title.place.below = end < lines.size() ? setting.blanksFrom(end) : 0;
  // A block with a wider gap below it than the book's paragraphs have is
  // set apart from the text: a summary, however long its sentences. The
  // gap parts it from the text, not from a line in capitals heading what
  // follows: then the block is the chapter's first paragraph.
  const bool setApart =
      !overText && end < lines.size() &&
      title.place.below > setting.paragraphGap() &&
      !headsTextBelow(lines, setting, end + title.place.below);
  if (end - i <= kThresholds.maxHeadingBlock) {
    title.strength = strengthOf(lines, i, end, false);
  }
  // What only the gap makes a title is one where its family agrees.
  if (title.strength == TitleStrength::kNone && setApart &&
      end - i <= kThresholds.maxSummaryLines &&
      strengthOf(lines, i, end, true) != TitleStrength::kNone) {
    title.strength = TitleStrength::kWeak;
  }
  if (title.strength == TitleStrength::kNone) {
    // What the family may yet make a title: the first line of the
    // heading's own block, or a summary with the wider gap above it.
    std::size_t familyEnd = i;
    if (ownBlock && end - i > 1 && firstText.size() < kThresholds.proseWidth &&
        strengthOf(lines, i, i + 1, false) != TitleStrength::kNone) {
      familyEnd = i + 1;
    } else if (!ownBlock && title.place.above > setting.paragraphGap() &&
               !setApart && end - i <= kThresholds.maxSummaryLines &&
               strengthOf(lines, i, end, true) != TitleStrength::kNone) {
      familyEnd = end;
    }
    if (familyEnd > i && !isNoTitle(setting, ownBlock, i, familyEnd)) {
      title.byFamily = blockText(setting, i, familyEnd);
    }
    return title;
  }
  // What would be a title may yet be an epigraph, or the persons on
  // stage.
  if (isNoTitle(setting, ownBlock, i, end)) {
    title.strength = TitleStrength::kNone;
    return title;
  }
  title.text = blockText(setting, i, end);
  if (title.text.empty()) title.strength = TitleStrength::kNone;
  return title;
}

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

std::string withoutGluedNotes(std::string_view text) {
  constexpr std::string_view kNoteTextOpens = " - ";
  std::string kept;
  std::size_t at = 0;
  for (;;) {
    // A note's mark in brackets, or in parentheses ("(*)", "(+)", "(2)").
    const std::size_t open = text.find_first_of("[(", at);
    if (open == std::string_view::npos) break;
    const bool bracket = text[open] == '[';
    std::size_t mark = open + 1;
    while (
        mark < text.size() && mark - open <= kMaxNoteDigits &&
        (isAsciiDigit(text[mark]) || text[mark] == '*' || text[mark] == '+')) {
      ++mark;
    }
    std::size_t close = std::string_view::npos;
    if (mark > open + 1 && open > 0 && text[open - 1] != ' ' &&
        text[open - 1] != '\t' && mark < text.size()) {
      if (text[mark] == (bracket ? ']' : ')')) {
        close = mark + 1;
      } else if (bracket &&
                 text.substr(mark, kNoteTextOpens.size()) == kNoteTextOpens) {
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
  if (encoding == BookEncoding::kUtf8) {
    std::string narrow = withNarrowSeparators(text);
    if (narrow.size() <= limit) return narrow;
  }
  std::string_view cut = encoding == BookEncoding::kUtf8
                             ? cutAtUtf8Boundary(text, limit)
                             : text.substr(0, limit);
  const std::string_view rest = text.substr(cut.size());
  if (rest.front() != ' ' && dashAt(rest) == 0) {
    const std::size_t end = lastWordEnd(cut);
    if (static_cast<double>(end) >=
        kThresholds.minWordCutShare * static_cast<double>(limit)) {
      cut = cut.substr(0, end);
    }
  }
  // A dash, comma, semicolon or colon that the cut leaves last parted
  // the words cut off: "OF CITIES AND TOWNS," reads "OF CITIES AND TOWNS".
  for (bool trimmed = true; trimmed;) {
    cut = trimBlanks(cut);
    const std::size_t dash = lastWordEnd(cut);
    // Never all of it: a text of marks alone keeps them.
    trimmed = cut.size() > 1 &&
              (cut.back() == ',' || cut.back() == ';' || cut.back() == ':');
    if (trimmed) {
      cut.remove_suffix(1);
    } else if (dash > 0 && dash < cut.size() &&
               dashAt(cut.substr(dash)) == cut.size() - dash) {
      cut = cut.substr(0, dash);
      trimmed = true;
    }
  }
  return std::string(cut);
}

std::string joinTitle(std::string_view heading, std::string_view title) {
  if (startsWithUtf8ByteOrderMark(heading)) {
    heading.remove_prefix(kUtf8ByteOrderMark.size());
  }
  heading.remove_prefix(indentOf(heading));
  std::string text = withoutGluedNotes(heading);
  if (title.empty()) {
    // A heading nothing else changes keeps its trailing blanks.
    return text == trimBlanks(heading) ? std::string(heading) : text;
  }
  text += titleJoiner(text);
  text += std::string(title);
  return text;
}

std::string titledEntry(std::string_view heading, std::string_view title,
                        BookEncoding encoding) {
  return cutAtWordBoundary(joinTitle(heading, title), kMaxEntryText, encoding);
}

std::string titleBelowEntry(const TitleSetting& setting, std::uint32_t offset,
                            std::string_view text) {
  const BookLines& lines = setting.lines();
  const BookEncoding encoding = lines.encoding();
  if (!needsTitle(text, encoding)) return std::string();
  TitleBelow below = titleBelow(setting, lines.lineAt(offset));
  if (below.strength == TitleStrength::kStrong ||
      (below.strength == TitleStrength::kWeak &&
       isCapitalised(below.text, encoding))) {
    return std::move(below.text);
  }
  return std::string();
}

TocList addTitles(const BookLines& lines, const TocList& toc) {
  const BookEncoding encoding = lines.encoding();
  const TitleSetting setting(lines, 0, lines.size(), [&](std::size_t line) {
    return readHeadingShape(lines.text(line), encoding).has_value();
  });
  TocList titled;
  for (const TocEntry& entry : toc.entries()) {
    std::string_view text = entryText(entry);
    const std::string title = titleBelowEntry(setting, entry.offset, text);
    titled.add(entry.offset, titledEntry(text, title, encoding));
  }
  return titled;
}

}  // namespace leafmark
