#include "toc/toc_text.h"

#include <cstdint>

#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

constexpr std::uint32_t kMaxOffset = 2147483647;

// Checks one line (without its line end); on success sets offset and text.
// Returns the complaint, or an empty string.
std::string checkLine(std::string_view line, std::uint32_t* offset,
                      std::string_view* text) {
  std::size_t digits = 0;
  while (digits < line.size() && isAsciiDigit(line[digits])) ++digits;
  if (digits == 0 || digits == line.size() || line[digits] != ' ') {
    return "expected a decimal offset, one space and a text";
  }
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < digits && value <= kMaxOffset; ++i) {
    value = value * 10 + static_cast<std::uint64_t>(line[i] - '0');
  }
  if (value > kMaxOffset) {
    return stringPrintf("offset %.*s is beyond %u", static_cast<int>(digits),
                        line.data(), kMaxOffset);
  }
  *offset = static_cast<std::uint32_t>(value);
  *text = line.substr(digits + 1);
  if (text->size() > kMaxEntryText) {
    return stringPrintf("text of %zu bytes is longer than %zu", text->size(),
                        kMaxEntryText);
  }
  if (text->find('\r') != std::string_view::npos) return "text holds a CR";
  if (text->find('\0') != std::string_view::npos) return "text holds a NUL";
  return std::string();
}

}  // namespace

bool parseTocText(std::string_view text, std::string_view fileName,
                  ParsedTocText* parsed, std::string* error) {
  parsed->entries = TocList();
  parsed->crlfText.clear();
  std::uint32_t previous = 0;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    std::size_t lineFeed = text.find('\n');
    std::string_view line = text.substr(0, lineFeed);
    text.remove_prefix(lineFeed == text.npos ? text.size() : lineFeed + 1);
    if (lineFeed != text.npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    std::uint32_t offset = 0;
    std::string_view entryText;
    std::string complaint = checkLine(line, &offset, &entryText);
    if (complaint.empty() && offset < previous) {
      complaint = stringPrintf("offset %u is below the offset %u before it",
                               offset, previous);
    }
    if (!complaint.empty()) {
      *error = stringPrintf("%.*s:%zu: %s", static_cast<int>(fileName.size()),
                            fileName.data(), lineNumber, complaint.c_str());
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
