// Small byte-level text helpers the whole program uses: ASCII letter case
// and digits (the program never consults a locale), UTF-8 character
// boundaries, and the escaping that makes book text safe to show on a
// terminal. Nothing here allocates except where a string is returned.
#ifndef LEAFMARK_UTIL_TEXT_H_
#define LEAFMARK_UTIL_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace leafmark {

constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `c` is one of the bytes of `set`. Unlike strchr, a NUL byte is
// in no set that does not hold one.
constexpr bool isOneOf(char c, std::string_view set) {
  return set.find(c) != std::string_view::npos;
}
constexpr bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr char asciiLower(char c) {
  return isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char asciiUpper(char c) {
  return isAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

// `text` with its ASCII capitals made small; other bytes as they are.
std::string asciiLower(std::string_view text);

// Whether `a` and `b` are the same once ASCII letter case is ignored.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// A UTF-8 continuation byte: 10xxxxxx.
constexpr bool isUtf8Continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that `lead` opens, or 0 when it cannot
// open one (a continuation byte, C0, C1, F5 and above).
std::size_t utf8SequenceLength(unsigned char lead);

// The length of the well-formed UTF-8 character at the start of `text`
// (overlong forms, surrogates and code points past U+10FFFF are not well
// formed), or 0 when there is none.
std::size_t utf8CharacterLength(std::string_view text);

// Whether the whole of `text` is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// The longest start of `text` of at most `limit` bytes that does not end
// inside a UTF-8 character: a sequence that would be cut is left out
// whole. Bytes that open no sequence are kept as single bytes, so an
// 8-bit text is cut at `limit` exactly.
std::string_view cutAtUtf8Boundary(std::string_view text, std::size_t limit);

// Whether the last bytes of `text` open a UTF-8 sequence they do not
// complete.
bool endsInsideUtf8Character(std::string_view text);

// The columns `text` takes on a terminal, without asking a locale: 2 for
// an East Asian wide or fullwidth character, 0 for a combining mark or a
// zero-width character, 1 for any other character and for each byte that
// is not part of a well-formed UTF-8 character (reports escape those
// first: escapeForTerminal).
std::size_t displayWidth(std::string_view text);

// The longest start of `text` that takes at most `columns` columns, cut
// between characters; the combining marks of the last character kept stay.
std::string_view cutToDisplayWidth(std::string_view text, std::size_t columns);

// The UTF-8 byte-order mark, and whether `bytes` open with it.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
bool startsWithUtf8ByteOrderMark(std::string_view bytes);

// `text` as a report may show it on a terminal: well-formed UTF-8 and
// printable ASCII pass; a tab is "\t"; every other control byte (C0, DEL),
// a UTF-8 encoded C1 control, and each byte that is not part of a
// well-formed UTF-8 character is "\xHH". So no byte of a book can move the
// cursor, clear the screen or retitle the window. Data outputs never pass
// through here, unless they go to a terminal (escapeLinesForTerminal).
std::string escapeForTerminal(std::string_view text);

// The same, and a backslash is "\\": every escape then reads back as the
// one byte it stands for, so no two texts are shown alike. For fields that
// a program reads back, such as the library report's.
std::string escapeForReport(std::string_view text);

// A data output (a TOC text, a pattern file) as a terminal may show it:
// each line escaped as above, its line end (LF, or CR LF) kept as it is.
std::string escapeLinesForTerminal(std::string_view text);

// The longest start of `shown`, a text escapeForTerminal or
// escapeForReport gave (or one built of such texts and plain words), that
// takes at most `columns` columns: cut between characters, as
// cutToDisplayWidth cuts, and never inside an escape ("\x1b", "\t",
// "\\").
std::string_view cutShownToDisplayWidth(std::string_view shown,
                                        std::size_t columns);

// `path` as a word a shell reads back as it is (in single quotes unless
// it holds only plain bytes), escaped for the terminal.
std::string shellWord(std::string_view path);

// `path` without `extension` at its end, letter case ignored, when its
// file name holds more than that: "dir/Book.HDB" and ".hdb" give
// "dir/Book"; "dir/.hdb" stays as it is.
std::string_view withoutExtension(std::string_view path,
                                  std::string_view extension);

// The name of a converted copy of `path`: the suffix goes before the
// extension of its file name ("book.txt" and "-lf" give "book-lf.txt"),
// or at the end when it has none.
std::string copyName(std::string_view path, std::string_view suffix);

}  // namespace leafmark

#endif  // LEAFMARK_UTIL_TEXT_H_
