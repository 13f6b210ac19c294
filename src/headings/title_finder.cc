#include "headings/title_finder.h"

#include <algorithm>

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

std::string withoutItalicMarks(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != '_') kept += c;
  }
  return std::string(trimBlanks(kept));
}

// The end of the block of non-blank lines from `first`.
std::size_t blockEnd(const BookLines& lines, std::size_t first) {
  std::size_t end = first;
  while (end < lines.size() && !lines.isBlank(end)) ++end;
  return end;
}

TitleStrength strengthOf(const BookLines& lines, std::size_t first,
                         std::size_t end) {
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
  if (total > kThresholds.maxTitleLength) return TitleStrength::kNone;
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
  // title does, with no full stop (a short paragraph ends with one).
  const bool endsAsTitle = end - first == 1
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

}  // namespace

TitleBelow titleBelow(const BookLines& lines, std::size_t heading,
                      const IsHeadingLine& isHeading) {
  TitleBelow title;
  std::size_t i = heading + 1;
  const std::size_t reach = heading + kThresholds.titleSearchLines;
  // The heading's own block may go on with its title; else the title is
  // the first block below, past notes.
  if (i < lines.size() && lines.isBlank(i)) {
    for (;;) {
      while (i < lines.size() && i <= reach && lines.isBlank(i)) ++i;
      if (i >= lines.size() || i > reach) return title;
      if (!isNoteBlock(trimBlanks(lines.text(i)))) break;
      i = blockEnd(lines, i);
    }
  }
  if (i >= lines.size() || lines.isBlank(i) || isHeading(i)) return title;
  const std::size_t end = blockEnd(lines, i);
  if (end - i > kThresholds.maxHeadingBlock) return title;
  title.strength = strengthOf(lines, i, end);
  if (title.strength == TitleStrength::kNone) return title;
  std::string text;
  for (std::size_t line = i; line < end; ++line) {
    if (!text.empty()) text += ' ';
    text += std::string(trimBlanks(lines.text(line)));
  }
  title.text = withoutItalicMarks(text);
  if (title.text.empty()) title.strength = TitleStrength::kNone;
  return title;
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

std::string joinTitle(std::string_view heading, std::string_view title) {
  if (startsWithUtf8ByteOrderMark(heading)) {
    heading.remove_prefix(kUtf8ByteOrderMark.size());
  }
  std::string text(trimBlanks(heading));
  if (!title.empty()) {
    const char last = text.empty() ? ' ' : text.back();
    text += last == '.' || last == ':' ? " " : ". ";
    text += std::string(title);
  }
  return text;
}

std::string titledEntry(std::string_view heading, std::string_view title,
                        BookEncoding encoding) {
  return cutAtWordBoundary(joinTitle(heading, title), kMaxEntryText, encoding);
}

std::string titleBelowEntry(const BookLines& lines, std::uint32_t offset,
                            std::string_view text,
                            const IsHeadingLine& isHeading) {
  const BookEncoding encoding = lines.encoding();
  if (!needsTitle(text, encoding)) return std::string();
  TitleBelow below = titleBelow(lines, lines.lineAt(offset), isHeading);
  if (below.strength == TitleStrength::kStrong ||
      (below.strength == TitleStrength::kWeak &&
       isCapitalised(below.text, encoding))) {
    return std::move(below.text);
  }
  return std::string();
}

TocList addTitles(const BookLines& lines, const TocList& toc) {
  const BookEncoding encoding = lines.encoding();
  const IsHeadingLine isHeading = [&](std::size_t line) {
    return readHeadingShape(lines.text(line), encoding).has_value();
  };
  TocList titled;
  for (const TocEntry& entry : toc.entries()) {
    std::string_view text = entryText(entry);
    const std::string title =
        titleBelowEntry(lines, entry.offset, text, isHeading);
    titled.add(entry.offset, titledEntry(text, title, encoding));
  }
  return titled;
}

}  // namespace leafmark
