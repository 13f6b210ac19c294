// The TOC text file, both ways: the writer that makes it from a TocList and
// the reader that takes back a text a user may have edited. The format:
//
//   OFFSET " " TEXT CR LF     one line per entry, ascending by offset
//
// OFFSET is the decimal byte offset in the book, written as a signed 32-bit
// number (so a book holds at most kMaxBookSize bytes); TEXT is the entry's
// bytes up to its first zero byte (at most 63, never a CR or LF). No
// header, no count; no entries give an empty file.
//
// The reader takes what an editor makes of that: LF or CR LF line ends, a
// last line without its line end, a UTF-8 byte-order mark before the first
// line and blank lines after the last. Offsets run from 0 to kMaxTocOffset
// and never go down; texts hold at most 63 bytes and no CR or NUL. The first
// line that breaks a rule is reported with its number and its bytes.
#ifndef LEAFMARK_TOC_TOC_TEXT_H_
#define LEAFMARK_TOC_TOC_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "toc/toc_list.h"

namespace leafmark {

// The largest offset a line holds, and so the largest book: 2^31 - 1.
constexpr std::uint32_t kMaxTocOffset = 2147483647;
constexpr std::size_t kMaxBookSize = kMaxTocOffset;

// The whole TOC text of `list`.
std::string formatTocText(const TocList& list);

// The same, handed to `write` a piece of at most about `pieceSize` bytes at
// a time; false as soon as `write` returns false.
template <typename Write>
bool writeTocText(const TocList& list, std::size_t pieceSize, Write write);

// One line of the TOC text, appended to `text`.
void appendTocLine(std::uint32_t offset, std::string_view entry,
                   std::string* text);

struct ParsedTocText {
  TocList entries;       // entry i is line i + 1 of the text
  std::string crlfText;  // the same lines, each ended by CR LF
};

// Parses `text`. On failure returns false and sets `error` to
// "<fileName>:<line>: <what is wrong>: \"<the line, escaped>\"".
bool parseTocText(std::string_view text, std::string_view fileName,
                  ParsedTocText* parsed, std::string* error);

template <typename Write>
bool writeTocText(const TocList& list, std::size_t pieceSize, Write write) {
  std::string piece;
  bool ok = true;
  list.forEachEntry([&](std::uint32_t offset, std::string_view text) {
    if (!ok) return;
    appendTocLine(offset, text, &piece);
    if (piece.size() >= pieceSize) {
      ok = write(std::string_view(piece));
      piece.clear();
    }
  });
  return ok && (piece.empty() || write(std::string_view(piece)));
}

}  // namespace leafmark

#endif  // LEAFMARK_TOC_TOC_TEXT_H_
