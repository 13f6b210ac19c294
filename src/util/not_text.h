// Whether a book's bytes are a text leafmark can read (ASCII, UTF-8 or an
// 8-bit text: letters as bytes, lines ended by CR or LF) and, when they
// are not, what they are, as far as the bytes say: UTF-16 or UTF-32 (by a
// byte-order mark, or by where the zero bytes of their ASCII letters
// fall), a compressed file, an archive, an EPUB book or a PDF document (by
// their magic bytes), or binary data (NUL and control bytes no text
// holds). Each comes with the command that makes a text of it. Only the
// opening bytes are looked at, so the check costs the same for any book.
#ifndef LEAFMARK_UTIL_NOT_TEXT_H_
#define LEAFMARK_UTIL_NOT_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace leafmark {

enum class NotTextKind {
  kNone,  // a text
  kUtf16,
  kUtf32,
  kGzip,
  kBzip2,
  kXz,
  kZip,
  kEpub,
  kPdf,
  kBinary,
};

enum class ByteOrder { kLittleEndian, kBigEndian };

// What a book is when it is no text; true when it is none.
struct NotText {
  NotTextKind kind = NotTextKind::kNone;
  ByteOrder order = ByteOrder::kLittleEndian;  // of UTF-16 and UTF-32
  bool byteOrderMark = false;  // UTF-16 and UTF-32: the book opens with one
  // Binary data: how many of the bytes looked at are NUL or control
  // bytes no text holds, of how many, and whether that is all of them.
  std::size_t controlBytes = 0;
  std::size_t bytesLookedAt = 0;
  bool allLookedAt = false;

  explicit operator bool() const { return kind != NotTextKind::kNone; }
};

// How many of a book's first bytes are looked at.
constexpr std::size_t kNotTextSample = 1 << 16;

// What the bytes of a book are when they are no text, or kNone.
NotText findNotText(std::string_view bytes);

// "UTF-16 text (little-endian)", "gzip-compressed data", "a PDF
// document"... as a message names it.
std::string describeNotText(const NotText& notText);

// What to do, as a message says it, with the shell line that does it:
// "convert it to UTF-8 first: iconv -f UTF-16 -t UTF-8 book.txt >
// book-utf8.txt". Empty for binary data, which no command makes a text.
std::string notTextFix(const NotText& notText, std::string_view path);

// The whole complaint about the book at `path`: "book.txt is UTF-16 text
// (little-endian), not a text leafmark can read; convert it to UTF-8
// first: iconv ...".
std::string notTextComplaint(const NotText& notText, std::string_view path);

}  // namespace leafmark

#endif  // LEAFMARK_UTIL_NOT_TEXT_H_
