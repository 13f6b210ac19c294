/*
 * Turns a list of offsets and texts into lines and reads such lines back. Writing appends each
 * entry to one string, with no checks on the way. Reading takes the input line by line, strips the
 * line end, checks the line by itself and then against the offset before it, and stops at the
 * first complaint. Entries and their CR LF lines are stored in the same step, so the two results
 * stay parallel.
 */
#include "toc/toc_text.h"

#include <charconv>
#include <cstdint>

#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {

void appendTocLine(std::uint32_t offset, std::string_view entry,
                   std::string* text) {
  // Exactly enough for the longest 32-bit value, sign included; to_chars adds no terminating zero,
  // so the length comes from the pointer it returns.
  constexpr std::size_t kOffsetDigits = 11;  // "-2147483648"
  char digits[kOffsetDigits];
  auto printed = std::to_chars(digits, digits + kOffsetDigits,
                               static_cast<std::int32_t>(offset));
  text->append(digits, printed.ptr);
  *text += ' ';
  *text += entry;
  *text += "\r\n";
}

std::string formatTocText(const TocList& list) {
  std::string text;
  list.forEachEntry([&](std::uint32_t offset, std::string_view entry) {
    appendTocLine(offset, entry, &text);
  });
  return text;
}

namespace {

// How much of a bad line a complaint shows.
constexpr std::size_t kLineShown = 80;

// Checks one line (without its line end); on success sets offset and text.
// Returns the complaint, or an empty string.
std::string checkLine(std::string_view line, std::uint32_t* offset,
                      std::string_view* text) {
  std::size_t digits = 0;
  while (digits < line.size() && isAsciiDigit(line[digits])) ++digits;
  // The size test must come before line[digits] is read. "12" is refused here, while "12 " passes
  // with an empty text.
  if (digits == 0 || digits == line.size() || line[digits] != ' ') {
    return "expected a decimal offset, one space and a text";
  }
  std::uint64_t value = 0;
  // Stopping once the value is past the limit keeps a long run of digits from overflowing:
  // "99999999999999" ends at 9999999999, after ten digits.
  for (std::size_t i = 0; i < digits && value <= kMaxTocOffset; ++i) {
    value = value * 10 + static_cast<std::uint64_t>(line[i] - '0');
  }
  if (value > kMaxTocOffset) {
    return stringPrintf("offset %.*s is beyond %u", static_cast<int>(digits),
                        line.data(), kMaxTocOffset);
  }
  *offset = static_cast<std::uint32_t>(value);
  *text = line.substr(digits + 1);
  if (text->size() > kMaxEntryText) {
    return stringPrintf("text of %zu bytes is longer than %zu", text->size(),
                        kMaxEntryText);
  }
  // The caller strips one CR, and only before an LF, so "5 a" followed by CR CR LF, or by a lone
  // CR at the end of the input, is refused here.
  if (text->find('\r') != std::string_view::npos) return "text holds a CR";
  if (text->find('\0') != std::string_view::npos) return "text holds a NUL";
  return std::string();
}

// A line that holds nothing an editor shows.
bool isBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The line as a complaint shows it: escaped, and cut when long.
std::string quotedLine(std::string_view line) {
  std::string_view shown = cutAtUtf8Boundary(line, kLineShown);
  return "\"" + escapeForTerminal(shown) +
         (shown.size() < line.size() ? "\"..." : "\"");
}

}  // namespace

bool parseTocText(std::string_view text, std::string_view fileName,
                  ParsedTocText* parsed, std::string* error) {
  parsed->entries = TocList();
  parsed->crlfText.clear();
  if (startsWithUtf8ByteOrderMark(text)) {
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  std::uint32_t previous = 0;
  std::size_t lineNumber = 0;
  // The first of the blank lines read since the last entry: an error only
  // when an entry follows.
  std::size_t firstBlank = 0;
  std::string_view blankLine;
  while (!text.empty()) {
    ++lineNumber;
    std::size_t lineFeed = text.find('\n');
    std::string_view line = text.substr(0, lineFeed);
    text.remove_prefix(lineFeed == text.npos ? text.size() : lineFeed + 1);
    if (lineFeed != text.npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (isBlankLine(line)) {
      // Lines count from 1, so 0 can stand for no blank line seen.
      if (firstBlank == 0) {
        firstBlank = lineNumber;
        blankLine = line;
      }
      continue;
    }
    std::uint32_t offset = 0;
    std::string_view entryText;
    std::string complaint = checkLine(line, &offset, &entryText);
    // Equal offsets pass; only a step down is refused.
    if (complaint.empty() && offset < previous) {
      complaint = stringPrintf("offset %u is below the offset %u before it",
                               offset, previous);
    }
    if (firstBlank != 0) {
      complaint = "expected a decimal offset, one space and a text";
      lineNumber = firstBlank;
      line = blankLine;
    }
    if (!complaint.empty()) {
      *error =
          stringPrintf("%.*s:%zu: %s: %s", static_cast<int>(fileName.size()),
                       fileName.data(), lineNumber, complaint.c_str(),
                       quotedLine(line).c_str());
      return false;
    }
    previous = offset;
    parsed->entries.add(offset, entryText);
    parsed->crlfText.append(line.data(), line.size());
    parsed->crlfText += "\r\n";
  }
  return true;
}

}  // namespace leafmark
