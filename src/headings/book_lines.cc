#include "headings/book_lines.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "headings/vocabulary.h"
#include "util/byte_scan.h"

namespace leafmark {
namespace {

// A line at least this long is a paragraph on a line of its own.
constexpr std::size_t kOneLineParagraph = 3 * kThresholds.proseWidth;

bool isRomanLetter(char c) {
  switch (asciiLower(c)) {
    case 'i':
    case 'v':
    case 'x':
    case 'l':
    case 'c':
    case 'd':
    case 'm':
      return true;
    default:
      return false;
  }
}

bool isWordByte(unsigned char c) {
  return isAsciiDigit(static_cast<char>(c)) ||
         isAsciiUpper(static_cast<char>(c)) ||
         isAsciiLower(static_cast<char>(c)) || c >= 0x80;
}

// A line folded and without its final punctuation, as list headings are
// written in the vocabulary.
std::string foldedLine(std::string_view text, BookEncoding encoding) {
  std::string folded = foldWord(trimBlanks(text), encoding);
  while (!folded.empty() && (folded.back() == '.' || folded.back() == ':' ||
                             folded.back() == ' ')) {
    folded.pop_back();
  }
  return folded;
}

// The end of the block of non-blank lines that starts at `first`.
std::size_t blockEnd(const BookLines& lines, std::size_t first,
                     std::size_t limit) {
  std::size_t end = first;
  while (end < limit && !lines.isBlank(end)) ++end;
  return end;
}

// How a line opens when it opens with a number, or with a heading word
// and a number: "#4" for "IV. The Storm", "chapter#4" for "CHAPTER IV";
// else "".
std::string numberedOpening(std::string_view text, BookEncoding encoding) {
  constexpr std::size_t kOpeningTokens = 6;
  const std::vector<Token> tokens =
      tokenize(trimBlanks(text), encoding, kOpeningTokens);
  std::size_t at = 0;
  std::string word;
  if (!tokens.empty() && tokens[0].kind == TokenKind::kWord) {
    word = foldWord(tokens[0].text, encoding);
    if (findHeadingWord(word) != nullptr) {
      at = 1;
    } else {
      word.clear();
    }
  }
  const ReadNumber number = readNumber(tokens, at, encoding);
  if (number.tokens == 0) return std::string();
  return word + "#" + std::to_string(number.value);
}

// What marks where a list ends and the body begins, read off the text
// before the list and the book's gaps.
struct ListBounds {
  // The fewest blank lines before a repeat of the list's first entry that
  // part the list from the body: one in a book whose every gap is one
  // blank line, else two (a list's own gaps between volumes are narrower).
  std::size_t repeatGap = 2;
  // The lines above the list heading (a title page), normalised: one of
  // them printed again opens the body.
  std::set<std::string> titlePage;
};

// A block of a list: lines [first, end), after blanksBefore blank lines.
struct ListBlock {
  std::size_t first, end, blanksBefore;
  bool isOneLine() const { return end == first + 1; }
};

// The list's first entry, as later lines are compared with it.
struct FirstEntry {
  std::string title;    // normalised
  std::string opening;  // numberedOpening()
};

// Of the blocks in [from, blocks.size()), the first whose first line opens
// the body: the list's first entry again, by its text or its number, or a
// title page's line again; or blocks.size().
std::size_t bodyOpening(const BookLines& lines,
                        const std::vector<ListBlock>& blocks, std::size_t from,
                        const FirstEntry& entry, const ListBounds& bounds) {
  for (std::size_t b = from; b < blocks.size(); ++b) {
    // A heading is a short block; a longer one is more of the list.
    if (blocks[b].end - blocks[b].first > kThresholds.maxHeadingBlock) continue;
    const std::string_view text = lines.text(blocks[b].first);
    const std::string title = normaliseTitle(text, lines.encoding());
    if (title.empty()) continue;
    if (title == entry.title || bounds.titlePage.count(title) != 0) return b;
    if (!entry.opening.empty() &&
        numberedOpening(text, lines.encoding()) == entry.opening) {
      return b;
    }
  }
  return blocks.size();
}

// In a list of bare titles, when the block that opens the body (the
// index `opening`, or blocks.size() for the one at `line`) is the list's
// first title again, the numbered one-line heading just above it opens
// the body instead ("CHAPTER I" over "The Pier").
std::size_t numberedHeadingAbove(const BookLines& lines,
                                 const std::vector<ListBlock>& blocks,
                                 std::size_t opening, std::size_t firstLooked,
                                 std::size_t line, const FirstEntry& entry) {
  if (!entry.opening.empty() || opening <= firstLooked) return opening;
  const std::size_t first =
      opening < blocks.size() ? blocks[opening].first : line;
  if (normaliseTitle(lines.text(first), lines.encoding()) != entry.title)
    return opening;
  // The heading is numbered, the entry above it, the list's last, not.
  const ListBlock& above = blocks[opening - 1];
  const BookEncoding encoding = lines.encoding();
  if (!above.isOneLine() ||
      numberedOpening(lines.text(above.first), encoding).empty() ||
      !numberedOpening(lines.text(blocks[opening - 2].first), encoding)
           .empty()) {
    return opening;
  }
  return opening - 1;
}

// Where a list of `blocks` ends when the text begins at `line`, after
// `blanks` blank lines (`repeated`: there the list's first entry comes
// again): before the heading lines that lead up to the text. Of the few
// blocks just above, those after the widest gap of two or more blank
// lines (the first such gap, when several are as wide); with no such gap,
// those from the first that opens the body as `bounds` tell it; or else a
// one-line block just above.
std::size_t listEndBefore(const BookLines& lines,
                          const std::vector<ListBlock>& blocks,
                          std::size_t line, std::size_t blanks, bool repeated,
                          const FirstEntry& entry, const ListBounds& bounds) {
  std::size_t listEnd = line;
  const std::size_t window =
      std::min(blocks.size(), kThresholds.maxHeadingBlock + 1);
  // Before the list's first entry again, only a gap as wide as the one
  // above it parts the list from the headings that lead up to it (the
  // list's own gaps between volumes are narrower).
  std::size_t widest = repeated ? std::max<std::size_t>(blanks - 1, 1) : 1;
  // The list's own first block stays in it.
  const std::size_t firstLooked =
      std::max<std::size_t>(1, blocks.size() - window);
  for (std::size_t b = firstLooked; b < blocks.size(); ++b) {
    if (blocks[b].blanksBefore > widest) {
      widest = blocks[b].blanksBefore;
      listEnd = blocks[b].first;
    }
  }
  if (listEnd == line && bounds.repeatGap == 1) {
    // Of the blocks just above, or the repeat at `line` itself (the index
    // blocks.size()), the one that opens the body.
    std::size_t opening =
        bodyOpening(lines, blocks, firstLooked, entry, bounds);
    if (opening < blocks.size() || repeated) {
      opening = numberedHeadingAbove(lines, blocks, opening, firstLooked, line,
                                     entry);
    }
    if (opening < blocks.size()) listEnd = blocks[opening].first;
  }
  if (!repeated && listEnd == line && !blocks.empty() &&
      blocks.back().isOneLine()) {
    listEnd = blocks.back().first;
  }
  return listEnd;
}

// The list that follows the list heading at `heading`: its blocks up to the
// first paragraph of prose (the book, or its preface, beginning), less the
// heading lines that lead up to that paragraph (listEndBefore).
LineRange readList(const BookLines& lines, std::size_t heading,
                   std::size_t limit, const ListBounds& bounds) {
  LineRange range{heading, heading + 1};
  const std::size_t stop =
      std::min(limit, heading + kThresholds.maxContentsLines);
  std::vector<ListBlock> blocks;
  FirstEntry entry;
  std::size_t i = heading + 1;
  while (i < stop) {
    std::size_t blanks = 0;
    while (i < stop && lines.isBlank(i)) {
      ++blanks;
      ++i;
    }
    if (i >= stop) break;
    const std::size_t end = blockEnd(lines, i, stop);
    // The list's first entry again, after a gap: the body has begun (a
    // play's list of scenes, with no prose before its first speech).
    bool repeated = false;
    if (blanks >= bounds.repeatGap && !blocks.empty()) {
      const std::string title = normaliseTitle(lines.text(i), lines.encoding());
      repeated = !title.empty() && title == entry.title;
    }
    if (entry.title.empty()) {
      entry.title = normaliseTitle(lines.text(i), lines.encoding());
      entry.opening = numberedOpening(lines.text(i), lines.encoding());
    }
    if (repeated || isProse(lines, i, end)) {
      std::size_t listEnd =
          listEndBefore(lines, blocks, i, blanks, repeated, entry, bounds);
      while (listEnd > heading + 1 && lines.isBlank(listEnd - 1)) --listEnd;
      range.end = listEnd;
      return range;
    }
    blocks.push_back({i, end, blanks});
    range.end = end;
    i = end;
  }
  return range;
}

// The titles a list names, normalised.
std::vector<std::string> titlesOf(const BookLines& lines, LineRange list) {
  std::vector<std::string> titles;
  for (std::size_t line = list.first + 1; line < list.end; ++line) {
    std::string title = normaliseTitle(lines.text(line), lines.encoding());
    if (!title.empty()) titles.push_back(std::move(title));
  }
  return titles;
}

// The first and last line of the body, between its marker lines.
void findMarkers(const BookLines& lines, BookBody* body) {
  body->endLine = lines.size();
  bool started = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view text = trimBlanks(lines.text(i));
    if (text.empty()) continue;
    if (!started && isStartMarker(text)) {
      body->firstLine = i + 1;
      started = true;
    } else if (isEndMarker(text)) {
      body->endLine = i;
      body->markers = started;
      if (!started) body->firstLine = 0;
      break;
    }
  }
}

// "THE END" near the end closes the book: what follows (the publisher's
// advertisements, notes) is no part of it.
void findClosingLine(const BookLines& lines, BookBody* body) {
  const std::size_t tailStart =
      body->endLine -
      (body->endLine - body->firstLine) / kThresholds.closingFraction;
  for (std::size_t i = body->endLine; i-- > tailStart;) {
    // A closing line is a few words alone.
    constexpr std::size_t kMaxClosingLine = 40;
    const std::string_view text = trimBlanks(lines.text(i));
    if (text.empty() || text.size() > kMaxClosingLine) continue;
    const std::string title = normaliseTitle(text, lines.encoding());
    if (!title.empty() && isClosingLine(foldWord(title, lines.encoding()))) {
      body->endLine = i + 1;
      return;
    }
  }
}

// The lines of the title page above the list heading at `heading`, each
// a short line alone between blank lines, outside the lists found so far;
// normalised.
std::set<std::string> titlePageAbove(const BookLines& lines,
                                     const BookBody& body,
                                     std::size_t heading) {
  std::set<std::string> titles;
  const std::size_t first =
      std::max(body.firstLine, heading > kThresholds.maxTitlePageLines
                                   ? heading - kThresholds.maxTitlePageLines
                                   : 0);
  for (std::size_t line = first; line < heading; ++line) {
    const std::string_view text = trimBlanks(lines.text(line));
    if (text.empty() || text.size() > kThresholds.maxHeadingLength ||
        body.inList(line) || (line > first && !lines.isBlank(line - 1)) ||
        !lines.isBlank(line + 1)) {
      continue;
    }
    std::string title = normaliseTitle(text, lines.encoding());
    if (!title.empty()) titles.insert(std::move(title));
  }
  return titles;
}

// The most blank lines in a row in the body.
std::size_t widestGap(const BookLines& lines, const BookBody& body) {
  std::size_t widest = 0, run = 0;
  for (std::size_t i = body.firstLine; i < body.endLine; ++i) {
    run = lines.isBlank(i) ? run + 1 : 0;
    widest = std::max(widest, run);
  }
  return widest;
}

// The lists at the front and back of the body: contents, illustrations.
void findLists(const BookLines& lines, BookBody* body) {
  const std::size_t searched = kThresholds.contentsSearchLines;
  const std::size_t frontEnd =
      std::min(body->endLine, body->firstLine + searched);
  const std::size_t backStart =
      std::max(frontEnd, body->endLine > searched ? body->endLine - searched
                                                  : body->firstLine);
  // The gaps are read when a first list heading is found.
  ListBounds bounds;
  bool gapsRead = false;
  for (std::size_t i = body->firstLine; i < body->endLine; ++i) {
    if (i >= frontEnd && i < backStart) i = backStart;
    if (i >= body->endLine) break;
    std::string_view text = trimBlanks(lines.text(i));
    if (text.empty() || text.size() > kThresholds.maxHeadingLength ||
        !mayBeListHeading(text)) {
      continue;
    }
    const ListKind kind = listHeadingKind(foldedLine(text, lines.encoding()));
    if (kind == ListKind::kNone) continue;
    if (!gapsRead) {
      bounds.repeatGap = widestGap(lines, *body) <= 1 ? 1 : 2;
      gapsRead = true;
    }
    // Only a book of single blank lines looks for its title page again.
    if (bounds.repeatGap == 1) {
      bounds.titlePage = titlePageAbove(lines, *body, i);
    }
    const LineRange list = readList(lines, i, body->endLine, bounds);
    body->lists.push_back(list);
    if (kind == ListKind::kContents) {
      if (!body->hasContents() && list.first < frontEnd) {
        body->contentsFirst = list.first;
      }
      if (list.first < frontEnd) body->contentsEnd = list.end;
      const std::vector<std::string> titles = titlesOf(lines, list);
      body->contentsTitles.insert(body->contentsTitles.end(), titles.begin(),
                                  titles.end());
    }
    i = list.end - 1;
  }
}

}  // namespace

BookLines::BookLines(std::string_view book) : book_(book) {
  std::size_t first = 0;
  if (startsWithUtf8ByteOrderMark(book)) {
    first = kUtf8ByteOrderMark.size();
    bom_ = true;
  }
  // Most books end their lines in LF or CR LF alone: split at the LFs, and
  // only when some CR stands elsewhere split again, at every CR.
  constexpr std::size_t kBytesPerLineGuess = 32;
  starts_.reserve(book.size() / kBytesPerLineGuess);
  if (!splitAtLineFeeds(first)) splitAtAnyLineEnd(first);
  encoding_ = encodingOf(book, firstNonAscii_);
}

namespace {

// The number of CRs just before an LF (a line end of CR LF, or of CR CR
// LF).
std::size_t crsBeforeLineFeeds(std::string_view book) {
  std::size_t crs = 0, run = 0;
  for (const char c : book) {
    if (c == '\r') {
      ++run;
      continue;
    }
    if (c == '\n') crs += run;
    run = 0;
  }
  return crs;
}

}  // namespace

bool BookLines::splitAtLineFeeds(std::size_t first) {
  const std::string_view book = book_;
  // A line starts at `first` and after each LF; the byte-order mark holds
  // no CR and no LF, so what the walk finds after it is the book's.
  starts_.push_back(static_cast<std::uint32_t>(first));
  const LineFeedWalk walk =
      walkLineFeeds(book.substr(first), [this, first](std::size_t at) {
        starts_.push_back(static_cast<std::uint32_t>(first + at + 1));
      });
  firstNonAscii_ = first + walk.firstNonAscii;
  if (walk.carriageReturns != walk.crLineFeeds &&
      walk.carriageReturns != crsBeforeLineFeeds(book.substr(first))) {
    starts_.clear();
    return false;
  }
  lineFeeds_ = starts_.size() - 1;
  crlf_ = walk.crLineFeeds > 0;
  if (starts_.back() < book.size()) {
    lastEnd_ = static_cast<std::uint32_t>(book.size());
    return true;
  }
  // The book ends with a line end: no line starts after it.
  starts_.pop_back();
  if (!starts_.empty()) {
    lastEnd_ = static_cast<std::uint32_t>(book.size() - 1);
    while (lastEnd_ > starts_.back() && book[lastEnd_ - 1] == '\r') {
      --lastEnd_;
    }
  }
  return true;
}

void BookLines::splitAtAnyLineEnd(std::size_t pos) {
  // The line ends at the first CR or LF. Each byte is searched for once
  // past the last one found, and a run of CRs is read to its end once, so
  // that a book of lone CRs is read in one pass.
  const std::string_view book = book_;
  const auto find = [&](char byte, std::size_t from) {
    const void* at = std::memchr(book.data() + from, byte, book.size() - from);
    return at != nullptr ? static_cast<std::size_t>(
                               static_cast<const char*>(at) - book.data())
                         : book.size();
  };
  std::size_t nextLineFeed = find('\n', pos);
  std::size_t nextCarriageReturn = find('\r', pos);
  std::size_t carriageReturnsEnd = 0;  // the end of the last run of CRs read
  while (pos < book.size()) {
    if (nextLineFeed < pos) nextLineFeed = find('\n', pos);
    if (nextCarriageReturn < pos) nextCarriageReturn = find('\r', pos);
    const std::size_t end = std::min(nextLineFeed, nextCarriageReturn);
    starts_.push_back(static_cast<std::uint32_t>(pos));
    lastEnd_ = static_cast<std::uint32_t>(end);
    std::size_t next = end + 1;
    if (end < book.size() && book[end] == '\r') {
      // CR LF, or CR CR LF: one line end. A CR alone ends the line too.
      if (end >= carriageReturnsEnd) {
        carriageReturnsEnd = end;
        while (carriageReturnsEnd < book.size() &&
               book[carriageReturnsEnd] == '\r') {
          ++carriageReturnsEnd;
        }
      }
      const std::size_t after = carriageReturnsEnd;
      if (after < book.size() && book[after] == '\n') {
        crlf_ = true;
        ++lineFeeds_;
        next = after + 1;
      } else {
        ++loneCrs_;
      }
    } else if (end < book.size()) {
      ++lineFeeds_;
    }
    pos = next;
  }
}

std::optional<LineFeedIndex> BookLines::lineFeedIndex() const {
  if (loneCrs_ > 0) return std::nullopt;
  LineFeedIndex index;
  if (starts_.size() > 1) {
    index.afterLineFeeds = starts_.data() + 1;
    index.count = starts_.size() - 1;
  }
  return index;
}

std::size_t BookLines::end(std::size_t line) const {
  if (line + 1 == starts_.size()) return lastEnd_;
  // The line end before the next line: a CR alone, or an LF with the CRs
  // just before it.
  std::size_t end = starts_[line + 1] - 1;
  if (book_[end] == '\n') {
    while (end > starts_[line] && book_[end - 1] == '\r') --end;
  }
  return end;
}

std::string_view BookLines::text(std::size_t line) const {
  return book_.substr(starts_[line], end(line) - starts_[line]);
}

bool BookLines::isBlank(std::size_t line) const {
  for (const char c : text(line)) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

std::size_t BookLines::lineAt(std::uint32_t offset) const {
  auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  if (after == starts_.begin()) return 0;
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

std::size_t dashesAt(std::string_view text) {
  static const std::string_view kDashes[] = {"\xE2\x80\x94", "\xE2\x80\x93"};
  std::size_t at = 0;
  for (bool more = true; more;) {
    more = false;
    if (at < text.size() && text[at] == '-') {
      ++at;
      more = true;
    }
    for (std::string_view dash : kDashes) {
      if (text.compare(at, dash.size(), dash) == 0) {
        at += dash.size();
        more = true;
      }
    }
  }
  return at;
}

std::string_view trimBlanks(std::string_view text) {
  std::size_t first = 0, end = text.size();
  while (first < end && (text[first] == ' ' || text[first] == '\t')) ++first;
  while (end > first && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(first, end - first);
}

std::size_t indentOf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

bool BookBody::inList(std::size_t line) const {
  return std::any_of(lists.begin(), lists.end(),
                     [&](const LineRange& list) { return list.holds(line); });
}

bool endsWithPageNumber(std::string_view text) {
  text = trimBlanks(text);
  const std::size_t end = text.size();
  std::size_t i = end;
  while (i > 0 && (isAsciiDigit(text[i - 1]) ||
                   (isAsciiLower(text[i - 1]) && isRomanLetter(text[i - 1])))) {
    --i;
  }
  return i < end && i > 0 && (text[i - 1] == ' ' || text[i - 1] == '.');
}

bool isProse(const BookLines& lines, std::size_t first, std::size_t end) {
  const BookEncoding encoding = lines.encoding();
  if (end < first + kThresholds.proseRun) {
    // A book that sets each paragraph on a line of its own: a line far
    // longer than a line of any page is a paragraph.
    if (end <= first) return false;
    for (std::size_t i = first; i < end; ++i) {
      const std::string_view text = trimBlanks(lines.text(i));
      const TextCase textCase = caseOf(text.substr(0, 80), encoding);
      if (text.size() < kOneLineParagraph || textCase == TextCase::kCapitals) {
        return false;
      }
    }
    return true;
  }
  std::size_t longLines = 0, numbered = 0;
  for (std::size_t i = first; i < end; ++i) {
    std::string_view text = trimBlanks(lines.text(i));
    const std::vector<Token> tokens = tokenize(text.substr(0, 40), encoding);
    if (!tokens.empty() &&
        (tokens[0].kind == TokenKind::kDigits ||
         readNumber(tokens, 0, encoding).tokens > 0 ||
         (tokens[0].kind == TokenKind::kWord &&
          findHeadingWord(foldWord(tokens[0].text, encoding)) != nullptr))) {
      ++numbered;
    }
    const TextCase textCase = caseOf(text, encoding);
    if (text.size() >= kThresholds.proseWidth && !endsWithPageNumber(text) &&
        (textCase == TextCase::kMixed || textCase == TextCase::kSmall ||
         textCase == TextCase::kNoCase)) {
      ++longLines;
    }
  }
  const std::size_t count = end - first;
  return longLines * 3 >= count * 2 && numbered * 2 < count;
}

std::string normaliseTitle(std::string_view text, BookEncoding encoding) {
  // Words of letters and digits, as written; typographic quotes and dashes
  // (UTF-8 E2 80 xx) count as punctuation, other non-ASCII bytes as
  // letters.
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0xE2 && i + 2 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) == 0x80) {
      i += 2;
      c = ' ';
    }
    if (isWordByte(c)) {
      word += static_cast<char>(c);
    } else if (c != '\'' || word.empty()) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  auto isDigits = [](const std::string& w) {
    return std::all_of(w.begin(), w.end(), isAsciiDigit);
  };
  auto isRoman = [](const std::string& w, bool lowerOnly) {
    return std::all_of(w.begin(), w.end(), [&](char c) {
      return isRomanLetter(c) && (!lowerOnly || isAsciiLower(c));
    });
  };
  std::size_t first = 0, end = words.size();
  // A leading number ("IV.", "12") and a trailing page number ("63",
  // "vii") are not part of a title.
  if (end - first > 1 &&
      (isDigits(words[first]) || isRoman(words[first], false))) {
    ++first;
  }
  if (end - first > 1 &&
      (isDigits(words[end - 1]) || isRoman(words[end - 1], true))) {
    --end;
  }
  std::string title;
  for (std::size_t i = first; i < end; ++i) {
    if (!title.empty()) title += ' ';
    title += foldWord(words[i], encoding);
  }
  return title == "page" ? std::string() : title;
}

BookBody findBody(const BookLines& lines) {
  BookBody body;
  findMarkers(lines, &body);
  findClosingLine(lines, &body);
  findLists(lines, &body);
  return body;
}

}  // namespace leafmark
