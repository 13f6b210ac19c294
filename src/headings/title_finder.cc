#include "headings/title_finder.h"

#include <cctype>
#include <optional>

#include "headings/heading_shape.h"
#include "util/text.h"

namespace leafmark {
namespace {

// A title is looked for this many lines below its heading at most, and it
// may run over this many lines when set in italics.
constexpr std::size_t kTitleSearchLines = 6;
constexpr std::size_t kMaxItalicLines = 3;
constexpr std::size_t kMaxTitleLength = 60;
// In a title, words of this many letters or more start with a capital.
constexpr std::size_t kSignificantWord = 4;

bool isNote(std::string_view text) {
  return !text.empty() && text.front() == '[' && text.back() == ']';
}

bool hasLowerCase(std::string_view text) {
  for (char c : text) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

// "The Two Oaths", "Of the Reason Why": every long word capitalised.
bool isCapitalised(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() &&
           !std::isalpha(static_cast<unsigned char>(text[i])))
      ++i;
    std::size_t start = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
      ++i;
    if (i - start >= kSignificantWord &&
        !(text[start] >= 'A' && text[start] <= 'Z')) {
      return false;
    }
  }
  return true;
}

// Whether the heading holds only a word and a number, or a number alone.
bool needsTitle(std::string_view text) {
  std::optional<HeadingShape> shape = readHeadingShape(text);
  return shape && shape->kind != HeadingKind::kNamed && !shape->hasTitle;
}

// An italic title: "_Of the reason why ..._", over a few lines.
std::optional<std::string> italicTitle(const BookLines& lines,
                                       std::size_t first) {
  std::string title;
  for (std::size_t i = first; i < lines.size() && i < first + kMaxItalicLines;
       ++i) {
    std::string_view text = trimBlanks(lines.text(i));
    if (text.empty()) return std::nullopt;
    if (!title.empty()) title += ' ';
    title += std::string(text);
    if (text.back() == '_' ||
        (text.size() > 1 && text[text.size() - 2] == '_')) {
      if (i + 1 < lines.size() && !lines.isBlank(i + 1)) return std::nullopt;
      std::string inner;
      for (char c : title) {
        if (c != '_') inner += c;
      }
      return inner;
    }
  }
  return std::nullopt;
}

// The title set below the heading at `heading`, if there is one.
std::optional<std::string> titleBelow(const BookLines& lines,
                                      std::size_t heading) {
  for (std::size_t i = heading + 1;
       i < lines.size() && i <= heading + kTitleSearchLines; ++i) {
    std::string_view text = trimBlanks(lines.text(i));
    if (text.empty() || isNote(text)) continue;
    if (text.front() == '_') return italicTitle(lines, i);
    bool followedByBlank = i + 1 >= lines.size() || lines.isBlank(i + 1);
    if (!followedByBlank || text.size() > kMaxTitleLength) return std::nullopt;
    if (needsTitle(text)) return std::nullopt;  // the next heading
    if (!hasLowerCase(text) || isCapitalised(text)) return std::string(text);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

TocList addTitles(const BookLines& lines, const TocList& toc) {
  TocList titled;
  for (const TocEntry& entry : toc.entries()) {
    std::string text(trimBlanks(entryText(entry)));
    if (needsTitle(text)) {
      std::optional<std::string> title =
          titleBelow(lines, lines.lineAt(entry.offset));
      if (title) {
        text += text.back() == '.' || text.back() == ':' ? " " : ". ";
        text += *title;
      }
    }
    titled.add(entry.offset, cutAtUtf8Boundary(text, kMaxEntryText));
  }
  return titled;
}

}  // namespace leafmark
