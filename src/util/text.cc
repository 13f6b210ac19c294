#include "util/text.h"

#include <cstdio>

namespace leafmark {

std::string asciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = asciiLower(c);
  return lower;
}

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
  return 0;
}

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

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = utf8CharacterLength(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string_view cutAtUtf8Boundary(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // Back off over continuation bytes to the byte that opens the sequence
  // at the cut, and drop that sequence too unless it ends exactly there.
  std::size_t lead = limit;
  std::size_t back = 0;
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

bool endsInsideUtf8Character(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto c = static_cast<unsigned char>(text[text.size() - back]);
    if (isUtf8Continuation(c)) continue;
    return utf8SequenceLength(c) > back;
  }
  return false;
}

bool startsWithUtf8ByteOrderMark(std::string_view bytes) {
  return bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark;
}

Utf16ByteOrder utf16ByteOrderMark(std::string_view bytes) {
  if (bytes.size() < 2) return Utf16ByteOrder::kNone;
  const auto first = static_cast<unsigned char>(bytes[0]);
  const auto second = static_cast<unsigned char>(bytes[1]);
  if (first == 0xFF && second == 0xFE) return Utf16ByteOrder::kLittleEndian;
  if (first == 0xFE && second == 0xFF) return Utf16ByteOrder::kBigEndian;
  return Utf16ByteOrder::kNone;
}

namespace {

void appendHexEscape(unsigned char byte, std::string* out) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  out->append(escape, 4);
}

bool isC1Control(std::string_view character) {
  return character.size() == 2 &&
         static_cast<unsigned char>(character[0]) == 0xC2 &&
         static_cast<unsigned char>(character[1]) < 0xA0;
}

}  // namespace

std::string escapeForTerminal(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\t') {
      shown += "\\t";
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      appendHexEscape(byte, &shown);
      ++i;
    } else if (byte < 0x80) {
      shown += static_cast<char>(byte);
      ++i;
    } else {
      const std::size_t length = utf8CharacterLength(text.substr(i));
      const std::string_view character = text.substr(i, length);
      if (length == 0 || isC1Control(character)) {
        for (std::size_t k = 0; k < (length == 0 ? 1 : length); ++k) {
          appendHexEscape(static_cast<unsigned char>(text[i + k]), &shown);
        }
        i += length == 0 ? 1 : length;
      } else {
        shown.append(character);
        i += length;
      }
    }
  }
  return shown;
}

}  // namespace leafmark
