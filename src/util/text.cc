/*
 * Checks UTF-8, measures and cuts text by terminal columns, escapes control and malformed bytes
 * for display, and derives shell words and file names from paths. utf8SequenceLength() judges a
 * lead byte and utf8CharacterLength() a whole character; the width and escape walks are built on
 * the latter. A length of 0 means malformed there, and those walks then take a single byte and go
 * on, so they get through any input. The escaping functions share one walk that splits text into
 * shown units, and cutShownToDisplayWidth() works on their output. No state is kept between calls.
 */
#include "util/text.h"

#include <cstdio>

namespace leafmark {

std::string asciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = asciiLower(c);
  return lower;
}

// The sizes are compared first, which also keeps b[i] in range in the loop.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;  // a continuation byte, or an overlong C0/C1
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  // F5 to FF open no character: F5 would already encode past U+10FFFF.
  return 0;
}

// The length of the well-formed character that opens `text`, or 0 when `text` is empty, the
// character is cut short, or its bytes are malformed. The lead byte gives the length, the loop
// checks that continuation bytes follow, and the last tests narrow the second byte for the four
// leads where not every continuation byte is allowed.
std::size_t utf8CharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(text[i]);
  };
  const std::size_t length = utf8SequenceLength(byte(0));
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!isUtf8Continuation(byte(i))) return 0;
  }
  if (length == 3) {
    // E0 needs A0..BF next (no overlong form); ED needs 80..9F (no
    // surrogate).
    if (byte(0) == 0xE0 && byte(1) < 0xA0) return 0;
    if (byte(0) == 0xED && byte(1) > 0x9F) return 0;
  } else if (length == 4) {
    // F0 needs 90..BF (no overlong form); F4 needs 80..8F (<= U+10FFFF).
    if (byte(0) == 0xF0 && byte(1) < 0x90) return 0;
    if (byte(0) == 0xF4 && byte(1) > 0x8F) return 0;
  }
  return length;
}

// An empty text is valid. A length of 0 returns at once, so each further turn moves `i` on by at
// least one byte.
bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = utf8CharacterLength(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// At most `limit` bytes of `text`, with no character split by the cut. For 61 C3 A9 and a limit of
// 2, the byte at the cut is A9, so `lead` backs up to C3 at 1; its 2 bytes would end at 3, past
// the limit, and only 61 is kept.
std::string_view cutAtUtf8Boundary(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // Back off over continuation bytes to the byte that opens the sequence
  // at the cut, and drop that sequence too unless it ends exactly there.
  std::size_t lead = limit;
  std::size_t back = 0;
  // A character has at most three continuation bytes, so backing off further could not find its
  // lead; text[lead] is in range at the start because the size exceeds `limit`.
  while (lead > 0 && back < 3 &&
         isUtf8Continuation(static_cast<unsigned char>(text[lead]))) {
    --lead;
    ++back;
  }
  const std::size_t length =
      utf8SequenceLength(static_cast<unsigned char>(text[lead]));
  if (length > 1 && lead + length > limit) return text.substr(0, lead);
  return text.substr(0, limit);
}

// Finds the last byte that is no continuation byte, among the last three, and asks whether its
// sequence needs more bytes than are there. E2 82 gives true (3 > 2), E2 82 AC gives false (3 >
// 3). Three are enough, as a lead four bytes back would already have its whole sequence.
bool endsInsideUtf8Character(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto c = static_cast<unsigned char>(text[text.size() - back]);
    if (isUtf8Continuation(c)) continue;
    return utf8SequenceLength(c) > back;
  }
  return false;
}

namespace {

// Both ends are included. The tables below must stay sorted and free of overlaps, since inRanges()
// searches them by halves.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Characters that take no column of their own: combining marks (of the
// scripts most books use), zero-width spaces and joiners, direction marks,
// variation selectors, Hangul vowel and final jamo, the byte-order mark.
constexpr CodePointRange kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF},
    {0x05C1, 0x05C2}, {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0902}, {0x093C, 0x093C},
    {0x0941, 0x0948}, {0x094D, 0x094D}, {0x0951, 0x0957}, {0x0962, 0x0963},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1160, 0x11FF},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E},
    {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x302A, 0x302D}, {0x3099, 0x309A},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// East Asian wide and fullwidth characters: CJK ideographs, kana, Hangul
// syllables, fullwidth forms, and the pictographs terminals draw wide.
constexpr CodePointRange kDoubleWidth[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},
    {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},
    {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},
    {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},
    {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},
    {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},
    {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x3029},
    {0x302E, 0x303E},   {0x3041, 0x3098},   {0x309B, 0x33FF},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N>
bool inRanges(const CodePointRange (&ranges)[N], char32_t c) {
  std::size_t low = 0, high = N;  // binary search: the ranges are sorted
  while (low < high) {
    // Still to be searched are the ranges from `low` up to but not including `high`; an empty span
    // means that `c` lies in a gap.
    const std::size_t middle = (low + high) / 2;
    if (c < ranges[middle].first) {
      high = middle;
    } else if (c > ranges[middle].last) {
      low = middle + 1;
    } else {
      return true;
    }
  }
  return false;
}

// The code point of a well-formed character of `length` bytes.
char32_t decodeUtf8(std::string_view character) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(character[i]);
  };
  if (character.size() == 1) return byte(0);
  // The shift leaves the lead byte's payload: 1F for two bytes, 0F for three, 07 for four. E2 82
  // AC gives 2, then 82, then 20AC (hex).
  char32_t c = byte(0) & (0x7F >> character.size());
  for (std::size_t i = 1; i < character.size(); ++i) {
    c = c << 6 | (byte(i) & 0x3F);
  }
  return c;
}

// The columns of the character (or lone byte) at the start of `text`, and
// its length in bytes.
std::size_t nextCharacterWidth(std::string_view text, std::size_t* length) {
  // `text` must not be empty. ASCII is settled here without a table search, control bytes
  // included, which count as one column.
  if (static_cast<unsigned char>(text[0]) < 0x80) {
    *length = 1;
    return 1;
  }
  *length = utf8CharacterLength(text);
  // A malformed byte counts as one column and one byte, so that callers stepping by `length`
  // always advance.
  if (*length == 0) {
    *length = 1;
    return 1;
  }
  const char32_t c = decodeUtf8(text.substr(0, *length));
  if (inRanges(kZeroWidth, c)) return 0;
  if (inRanges(kDoubleWidth, c)) return 2;
  return 1;
}

}  // namespace

std::size_t displayWidth(std::string_view text) {
  std::size_t columns = 0;
  while (!text.empty()) {
    std::size_t length = 0;
    columns += nextCharacterWidth(text, &length);
    text.remove_prefix(length);
  }
  return columns;
}

// The longest opening part of `text` that fits in `columns`. A wide character is kept whole or not
// at all, so the result may be a column short: two wide characters cut to 3 columns leave one.
// Zero-width characters still fit once the columns are full, so a combining mark stays with its
// letter.
std::string_view cutToDisplayWidth(std::string_view text, std::size_t columns) {
  std::size_t used = 0, kept = 0;
  while (kept < text.size()) {
    std::size_t length = 0;
    const std::size_t width = nextCharacterWidth(text.substr(kept), &length);
    if (used + width > columns) break;
    used += width;
    kept += length;
  }
  return text.substr(0, kept);
}

bool startsWithUtf8ByteOrderMark(std::string_view bytes) {
  return bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark;
}

namespace {

void appendHexEscape(unsigned char byte, std::string* out) {
  // Four characters and the NUL that snprintf adds, which is not appended.
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  out->append(escape, 4);
}

// U+0080 to U+009F, encoded as C2 80 to C2 9F. The lower bound needs no test, as a two-byte unit
// has already passed utf8CharacterLength().
bool isC1Control(std::string_view character) {
  return character.size() == 2 &&
         static_cast<unsigned char>(character[0]) == 0xC2 &&
         static_cast<unsigned char>(character[1]) < 0xA0;
}

// How many bytes of `text`, from `at`, the next shown unit covers: a
// character shown as it is, one escaped byte, or a C1 control (its two
// bytes escaped); `escaped` tells which.
std::size_t nextShownUnit(std::string_view text, std::size_t at,
                          bool backslashEscaped, bool* escaped) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte == '\t' || (backslashEscaped && byte == '\\')) {
    *escaped = true;
    return 1;
  }
  const std::size_t length =
      byte < 0x80 ? 1 : utf8CharacterLength(text.substr(at));
  // A malformed byte becomes a unit of its own, so the walk picks up again at the very next byte.
  const std::string_view character = text.substr(at, length == 0 ? 1 : length);
  *escaped =
      length == 0 || byte < 0x20 || byte == 0x7F || isC1Control(character);
  return character.size();
}

void appendShownUnit(std::string_view unit, bool escaped, std::string* out) {
  if (!escaped) {
    out->append(unit);
  } else if (unit == "\t") {
    *out += "\\t";
  } else if (unit == "\\") {
    *out += "\\\\";
  } else {
    // A C1 control gets one escape for each of its bytes: C2 9B is shown as \xc2\x9b.
    for (char c : unit) appendHexEscape(static_cast<unsigned char>(c), out);
  }
}

std::string escaped(std::string_view text, bool backslashEscaped) {
  std::string shown;
  shown.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    bool isEscaped = false;
    const std::size_t length =
        nextShownUnit(text, i, backslashEscaped, &isEscaped);
    appendShownUnit(text.substr(i, length), isEscaped, &shown);
    i += length;
  }
  return shown;
}

// The length of the escape that opens `shown`, or 0 when none does.
std::size_t escapeLength(std::string_view shown) {
  constexpr std::size_t kHexEscape = 4;  // "\x1b"
  if (shown.size() < 2 || shown[0] != '\\') return 0;
  if (shown[1] == 't' || shown[1] == '\\') return 2;
  if (shown[1] == 'x' && shown.size() >= kHexEscape) return kHexEscape;
  return 0;
}

}  // namespace

std::string escapeForTerminal(std::string_view text) {
  // Backslashes stay as they are, so a tab and a backslash followed by "t" look alike here.
  return escaped(text, false);
}

std::string escapeForReport(std::string_view text) {
  // Backslashes are doubled, so that each escape can be told from the same characters in the text.
  return escaped(text, true);
}

// Escapes each line but passes its ending, LF or CR LF, through unchanged; a CR anywhere else is
// escaped. The last line may lack an ending.
std::string escapeLinesForTerminal(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::size_t next = end == text.npos ? text.size() : end + 1;
    // The CR moves over to the ending: in "a\r\n", `end` goes from 2 to 1 while `next` stays 3, so
    // "a" is escaped and "\r\n" is copied.
    if (end != text.npos && end > 0 && text[end - 1] == '\r') --end;
    const std::size_t textEnd = end == text.npos ? text.size() : end;
    shown += escapeForTerminal(text.substr(0, textEnd));
    shown.append(text.substr(textEnd, next - textEnd));
    text.remove_prefix(next);
  }
  return shown;
}

// Like cutToDisplayWidth(), but for text already escaped: an escape is kept whole or dropped, so
// "\x1b" cut to 3 columns leaves nothing.
std::string_view cutShownToDisplayWidth(std::string_view shown,
                                        std::size_t columns) {
  std::size_t used = 0, kept = 0;
  while (kept < shown.size()) {
    std::size_t length = escapeLength(shown.substr(kept));
    std::size_t width = length;  // an escape takes a column a byte
    if (length == 0) width = nextCharacterWidth(shown.substr(kept), &length);
    if (used + width > columns) break;
    used += width;
    kept += length;
  }
  return shown.substr(0, kept);
}

std::string shellWord(std::string_view path) {
  constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._/+,:@-";
  if (!path.empty() && path.find_first_not_of(kPlain) == path.npos) {
    return escapeForTerminal(path);
  }
  // Within single quotes the shell takes all but the quote itself literally. Each quote in the
  // path closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An
  // empty path gives '', still a word.
  std::string quoted = "'";
  for (char c : path) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return escapeForTerminal(quoted + "'");
}

std::string_view withoutExtension(std::string_view path,
                                  std::string_view extension) {
  const std::size_t slash = path.rfind('/');
  const std::size_t base = slash == path.npos ? 0 : slash + 1;
  // The base name must be longer than the extension, so "dir/.txt" keeps its name while
  // "dir/book.TXT" becomes "dir/book".
  if (path.size() > base + extension.size() &&
      equalsIgnoringAsciiCase(path.substr(path.size() - extension.size()),
                              extension)) {
    path.remove_suffix(extension.size());
  }
  return path;
}

std::string copyName(std::string_view path, std::string_view suffix) {
  std::string name(path);
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == name.npos ? 0 : slash + 1;
  // The suffix goes before the last dot of the base name: "book.txt" with "-utf8" gives
  // "book-utf8.txt". A dot in a folder's name, or one that opens a hidden file's name, starts no
  // extension, and the suffix then goes at the end.
  if (dot != name.npos && dot > base) {
    name.insert(dot, suffix);
  } else {
    name += suffix;
  }
  return name;
}

}  // namespace leafmark
