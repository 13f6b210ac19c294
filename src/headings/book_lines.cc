#include "headings/book_lines.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace leafmark {
namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// Where a contents list may begin: within this many lines of the body's
// start, and it runs for at most this many lines.
constexpr std::size_t kContentsSearchLines = 1500;
constexpr std::size_t kMaxContentsLines = 700;
// Three blank lines in a row end a contents list, and so do this many
// lines of prose in a row.
constexpr std::size_t kContentsGap = 3;
constexpr std::size_t kProseRun = 3;
constexpr std::size_t kProseWidth = 60;
// "THE END" ends the body when it stands in the last part of it, one
// tenth of its lines.
constexpr std::size_t kTailFraction = 10;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool isRomanLetter(char c) {
  return std::strchr("IVXLCDMivxlcdm", c) != nullptr && c != '\0';
}

bool isWordByte(unsigned char c) { return std::isalnum(c) || c >= 0x80; }

// "*** START OF THIS PROJECT GUTENBERG EBOOK", with or without the spaces.
bool isMarker(std::string_view text, std::string_view word) {
  std::string_view rest = text;
  if (!startsWith(rest, "***")) return false;
  rest.remove_prefix(3);
  rest = trimBlanks(rest);
  return startsWith(rest, word);
}

bool isEndOfSmallPrint(std::string_view text) {
  return startsWith(text, "*END") &&
         text.find("SMALL PRINT") != std::string_view::npos;
}

bool isOldStyleEnd(std::string_view text) {
  const std::string lower = asciiLower(text);
  return startsWith(lower, "end of the project gutenberg") ||
         startsWith(lower, "end of project gutenberg");
}

// The heading of a list at the front: contents, or illustrations.
bool isContentsHeading(std::string_view text) {
  std::string lower = asciiLower(trimBlanks(text));
  while (!lower.empty() && (lower.back() == '.' || lower.back() == ':')) {
    lower.pop_back();
  }
  return lower == "contents" || lower == "table of contents" ||
         lower == "contents page" || lower == "illustrations" ||
         lower == "list of illustrations";
}

// A trailing page number: "  63", "...... 112", "  vii".
bool endsWithPageNumber(std::string_view text) {
  text = trimBlanks(text);
  std::size_t end = text.size();
  std::size_t i = end;
  while (i > 0 && (std::isdigit(static_cast<unsigned char>(text[i - 1])) ||
                   std::strchr("ivxlc", text[i - 1]) != nullptr)) {
    --i;
  }
  return i < end && i > 0 && (text[i - 1] == ' ' || text[i - 1] == '.');
}

struct ContentsRange {
  std::size_t first, end;
  std::vector<std::string> titles;
};

// The list that follows the contents heading at `heading`: up to a long
// gap, a run of prose, or the first heading that repeats one of its
// entries (the book itself beginning), whichever comes first.
ContentsRange readContentsList(const BookLines& lines, std::size_t heading,
                               std::size_t limit) {
  ContentsRange range{heading, heading + 1, {}};
  std::size_t blanks = 0, prose = 0, lastEntry = heading;
  const std::size_t stop = std::min(limit, heading + kMaxContentsLines);
  for (std::size_t i = heading + 1; i < stop; ++i) {
    if (lines.isBlank(i)) {
      if (++blanks >= kContentsGap && !range.titles.empty()) break;
      continue;
    }
    blanks = 0;
    std::string_view text = lines.text(i);
    if (trimBlanks(text).size() >= kProseWidth && !endsWithPageNumber(text)) {
      if (++prose >= kProseRun) {
        range.end = i + 1 - prose;
        return range;
      }
      continue;
    }
    prose = 0;
    std::string title = normaliseTitle(text);
    if (!title.empty() &&
        std::find(range.titles.begin(), range.titles.end(), title) !=
            range.titles.end() &&
        !endsWithPageNumber(text)) {
      // The book begins: give back the heading lines that lead up to it.
      std::size_t end = i;
      while (end > lastEntry + 1 &&
             (lines.isBlank(end - 1) ||
              trimBlanks(lines.text(end - 1)).size() < kProseWidth / 3)) {
        --end;
      }
      range.end = end;
      return range;
    }
    if (!title.empty()) range.titles.push_back(title);
    lastEntry = i;
  }
  range.end = lastEntry + 1;
  return range;
}

}  // namespace

BookLines::BookLines(std::string_view book) : book_(book) {
  std::size_t pos = 0;
  if (startsWith(book, kByteOrderMark)) {
    pos = 3;
    bom_ = true;
  }
  const char* const bytes = book.data();
  while (pos < book.size()) {
    // The line ends at the first CR or LF: look for the LF, then for a CR
    // before it (in a CR LF book, the byte just before).
    const void* lineFeed = std::memchr(bytes + pos, '\n', book.size() - pos);
    std::size_t end = lineFeed != nullptr
                          ? static_cast<const char*>(lineFeed) - bytes
                          : book.size();
    const void* carriageReturn = std::memchr(bytes + pos, '\r', end - pos);
    if (carriageReturn != nullptr) {
      end = static_cast<const char*>(carriageReturn) - bytes;
    }
    starts_.push_back(static_cast<std::uint32_t>(pos));
    ends_.push_back(static_cast<std::uint32_t>(end));
    if (end < book.size() && book[end] == '\r' && end + 1 < book.size() &&
        book[end + 1] == '\n') {
      crlf_ = true;
      ++end;
    }
    pos = end + 1;
  }
}

std::string_view BookLines::text(std::size_t line) const {
  return book_.substr(starts_[line], ends_[line] - starts_[line]);
}

bool BookLines::isBlank(std::size_t line) const {
  return trimBlanks(text(line)).empty();
}

std::size_t BookLines::lineAt(std::uint32_t offset) const {
  auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  if (after == starts_.begin()) return 0;
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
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

std::string normaliseTitle(std::string_view text) {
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
    return std::all_of(w.begin(), w.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c));
    });
  };
  auto isRoman = [](const std::string& w, bool lowerOnly) {
    return std::all_of(w.begin(), w.end(), [&](char c) {
      return isRomanLetter(c) && (!lowerOnly || (c >= 'a' && c <= 'z'));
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
    title += asciiLower(words[i]);
  }
  return title == "page" ? std::string() : title;
}

BookBody findBody(const BookLines& lines) {
  BookBody body;
  body.endLine = lines.size();
  bool started = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view text = lines.text(i);
    if (!started && (isMarker(text, "START OF") || isEndOfSmallPrint(text))) {
      body.firstLine = i + 1;
      started = true;
    } else if (started && (isMarker(text, "END OF") || isOldStyleEnd(text))) {
      body.endLine = i;
      body.markers = true;
      break;
    }
  }
  // "THE END" near the end closes the book: what follows (the
  // publisher's advertisements, say) is no part of it.
  const std::size_t tailStart =
      body.endLine - (body.endLine - body.firstLine) / kTailFraction;
  for (std::size_t i = body.endLine; i-- > tailStart;) {
    const std::string title = normaliseTitle(lines.text(i));
    if (title == "the end" || title == "finis") {
      body.endLine = i + 1;
      break;
    }
  }
  const std::size_t searchEnd =
      std::min(body.endLine, body.firstLine + kContentsSearchLines);
  for (std::size_t i = body.firstLine; i < searchEnd; ++i) {
    if (!isContentsHeading(lines.text(i))) continue;
    ContentsRange range = readContentsList(lines, i, body.endLine);
    if (!body.hasContents()) body.contentsFirst = range.first;
    body.contentsEnd = range.end;
    body.contentsTitles.insert(body.contentsTitles.end(), range.titles.begin(),
                               range.titles.end());
    i = range.end;
  }
  return body;
}

}  // namespace leafmark
