#include "util/not_text.h"

#include <array>

#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

bool opensWith(std::string_view bytes, std::string_view magic) {
  return bytes.substr(0, magic.size()) == magic;
}

// The magic bytes of the files a book is most often mistaken for.
NotTextKind kindByMagic(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (opensWith(bytes, "\x1F\x8B"sv)) return NotTextKind::kGzip;
  if (opensWith(bytes,
                "\xFD"
                "7zXZ\0"sv))
    return NotTextKind::kXz;
  // "BZh", the block size, then the magic of a block or of the end.
  if (opensWith(bytes, "BZh") && bytes.size() >= 10 && bytes[3] >= '1' &&
      bytes[3] <= '9' &&
      (bytes.substr(4, 6) == "1AY&SY" ||
       bytes.substr(4, 6) == "\x17\x72\x45\x38\x50\x90"sv)) {
    return NotTextKind::kBzip2;
  }
  if (opensWith(bytes, "PK\x03\x04") || opensWith(bytes, "PK\x05\x06")) {
    // An EPUB book is a zip archive whose first member, stored as it is,
    // is "mimetype", holding its media type.
    constexpr std::string_view kMimeType = "mimetypeapplication/epub+zip";
    constexpr std::size_t kFirstName = 30;
    return bytes.size() >= kFirstName &&
                   opensWith(bytes.substr(kFirstName), kMimeType)
               ? NotTextKind::kEpub
               : NotTextKind::kZip;
  }
  if (opensWith(bytes, "%PDF-")) return NotTextKind::kPdf;
  return NotTextKind::kNone;
}

NotText unicode(NotTextKind kind, ByteOrder order, bool byteOrderMark) {
  NotText notText;
  notText.kind = kind;
  notText.order = order;
  notText.byteOrderMark = byteOrderMark;
  return notText;
}

// UTF-32 and UTF-16 byte-order marks; UTF-32's first, as its
// little-endian mark opens with UTF-16's.
NotText byByteOrderMark(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (opensWith(bytes, "\xFF\xFE\0\0"sv)) {
    return unicode(NotTextKind::kUtf32, ByteOrder::kLittleEndian, true);
  }
  if (opensWith(bytes, "\0\0\xFE\xFF"sv)) {
    return unicode(NotTextKind::kUtf32, ByteOrder::kBigEndian, true);
  }
  if (opensWith(bytes, "\xFF\xFE")) {
    return unicode(NotTextKind::kUtf16, ByteOrder::kLittleEndian, true);
  }
  if (opensWith(bytes, "\xFE\xFF")) {
    return unicode(NotTextKind::kUtf16, ByteOrder::kBigEndian, true);
  }
  return NotText();
}

// A control byte that no text holds: C0 but for the tab, the line ends,
// the form feed and vertical tab, Ctrl-Z (an old end of file) and ESC
// (a terminal's colours).
bool isForeignControl(unsigned char byte) {
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' &&
         byte != '\f' && byte != '\r' && byte != 0x1A && byte != 0x1B;
}

// The bytes looked at are no text when more than one in this many are
// foreign control bytes (random bytes hold one in nine).
constexpr std::size_t kControlShare = 32;

// Of a run of bytes, how many are zero at each position modulo 4 (the
// byte of a UTF-32 character, or the half of a UTF-16 one), and how many
// positions of each there are; and how many of its 16-bit units at even
// positions read as an LF, little- or big-endian.
struct ZeroBytes {
  std::array<std::size_t, 4> zeros{};
  std::array<std::size_t, 4> positions{};
  std::size_t littleLineFeeds = 0;  // 0A 00
  std::size_t bigLineFeeds = 0;     // 00 0A

  // Whether the positions `k` are (nearly) all zero, or (nearly) none.
  bool mostlyZero(std::size_t k) const {
    return zeros[k] * 8 >= positions[k] * 7;
  }
  bool rarelyZero(std::size_t k) const { return zeros[k] * 8 <= positions[k]; }
};

// UTF-16 or UTF-32 with no mark, by where its zero bytes fall: the top
// bytes of an ASCII character's code unit, and in UTF-32 the top two
// bytes of any character but the rarest; or, for UTF-16 with little ASCII
// (CJK), by its line feeds. Else binary data.
NotText byZeroBytes(const ZeroBytes& z) {
  if (z.mostlyZero(2) && z.mostlyZero(3) && z.rarelyZero(0)) {
    return unicode(NotTextKind::kUtf32, ByteOrder::kLittleEndian, false);
  }
  if (z.mostlyZero(0) && z.mostlyZero(1) && z.rarelyZero(3)) {
    return unicode(NotTextKind::kUtf32, ByteOrder::kBigEndian, false);
  }
  // UTF-16: the zeros at one parity, twice as many as at the other (a CJK
  // text has U+3000 and the like, whose low bytes are zero too),
  // and not only a few (one in 64 code units, a text with little ASCII).
  constexpr std::size_t kUnitsPerAsciiZero = 64;
  const std::size_t even = z.zeros[0] + z.zeros[2];
  const std::size_t odd = z.zeros[1] + z.zeros[3];
  const std::size_t evenPositions = z.positions[0] + z.positions[2];
  const std::size_t oddPositions = z.positions[1] + z.positions[3];
  // Line feeds: a few, and four times as many in one order as in the
  // other (random bytes hold one in 65536 units of each).
  constexpr std::size_t kFewestLineFeeds = 4;
  constexpr std::size_t kLineFeedSkew = 4;
  const std::size_t little = z.littleLineFeeds, big = z.bigLineFeeds;
  if ((odd >= 2 * even && odd * kUnitsPerAsciiZero >= oddPositions &&
       odd > 0) ||
      (little >= kFewestLineFeeds && little >= kLineFeedSkew * big)) {
    return unicode(NotTextKind::kUtf16, ByteOrder::kLittleEndian, false);
  }
  if ((even >= 2 * odd && even * kUnitsPerAsciiZero >= evenPositions &&
       even > 0) ||
      (big >= kFewestLineFeeds && big >= kLineFeedSkew * little)) {
    return unicode(NotTextKind::kUtf16, ByteOrder::kBigEndian, false);
  }
  return NotText{NotTextKind::kBinary};
}

std::string byteOrderName(ByteOrder order) {
  return order == ByteOrder::kLittleEndian ? "little-endian" : "big-endian";
}

// The encoding iconv is told to read: with a mark it finds the order in
// the mark (and leaves the mark out); without one it must be told.
std::string iconvEncoding(const NotText& notText) {
  std::string name = notText.kind == NotTextKind::kUtf16 ? "UTF-16" : "UTF-32";
  if (notText.byteOrderMark) return name;
  return name + (notText.order == ByteOrder::kLittleEndian ? "LE" : "BE");
}

// The name of the text made of `path`: its container's extension and a
// ".txt" taken off, "-text.txt" put on ("book.txt.gz" gives
// "book-text.txt").
std::string textCopyName(std::string_view path) {
  std::string_view name = path;
  for (const char* extension :
       {".gz", ".bz2", ".xz", ".zip", ".epub", ".pdf", ".txt"}) {
    name = withoutExtension(name, extension);
  }
  return std::string(name) + "-text.txt";
}

}  // namespace

NotText findNotText(std::string_view bytes) {
  if (const NotTextKind kind = kindByMagic(bytes); kind != NotTextKind::kNone) {
    return NotText{kind};
  }
  if (NotText marked = byByteOrderMark(bytes)) return marked;
  const std::string_view sample = bytes.substr(0, kNotTextSample);
  ZeroBytes z;
  std::size_t controls = 0;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    const auto byte = static_cast<unsigned char>(sample[i]);
    ++z.positions[i % 4];
    if (byte == 0) ++z.zeros[i % 4];
    if (i % 2 == 0 && i + 1 < sample.size()) {
      const auto next = static_cast<unsigned char>(sample[i + 1]);
      if (byte == '\n' && next == 0) ++z.littleLineFeeds;
      if (byte == 0 && next == '\n') ++z.bigLineFeeds;
    }
    if (isForeignControl(byte)) ++controls;
  }
  if (controls * kControlShare <= sample.size()) return NotText();
  NotText notText = byZeroBytes(z);
  notText.controlBytes = controls;
  notText.bytesLookedAt = sample.size();
  notText.allLookedAt = sample.size() == bytes.size();
  return notText;
}

std::string describeNotText(const NotText& notText) {
  switch (notText.kind) {
    case NotTextKind::kNone:
      return "text";
    case NotTextKind::kUtf16:
    case NotTextKind::kUtf32:
      return std::string(notText.kind == NotTextKind::kUtf16 ? "UTF-16"
                                                             : "UTF-32") +
             " text (" + byteOrderName(notText.order) +
             (notText.byteOrderMark ? "" : ", with no byte-order mark") + ")";
    case NotTextKind::kGzip:
      return "gzip-compressed data";
    case NotTextKind::kBzip2:
      return "bzip2-compressed data";
    case NotTextKind::kXz:
      return "xz-compressed data";
    case NotTextKind::kZip:
      return "a zip archive";
    case NotTextKind::kEpub:
      return "an EPUB book";
    case NotTextKind::kPdf:
      return "a PDF document";
    case NotTextKind::kBinary:
      return stringPrintf(
          "binary data (%zu of its %s%zu bytes are NUL or control bytes no "
          "text holds)",
          notText.controlBytes, notText.allLookedAt ? "" : "first ",
          notText.bytesLookedAt);
  }
  return "";
}

std::string notTextFix(const NotText& notText, std::string_view path) {
  const std::string from = shellWord(path);
  const std::string to = shellWord(textCopyName(path));
  switch (notText.kind) {
    case NotTextKind::kUtf16:
    case NotTextKind::kUtf32:
      return "convert it to UTF-8 first: iconv -f " + iconvEncoding(notText) +
             " -t UTF-8 " + from + " > " + shellWord(copyName(path, "-utf8"));
    case NotTextKind::kGzip:
      return "unpack it first: gunzip -c " + from + " > " + to;
    case NotTextKind::kBzip2:
      return "unpack it first: bunzip2 -c " + from + " > " + to;
    case NotTextKind::kXz:
      return "unpack it first: unxz -c " + from + " > " + to;
    case NotTextKind::kZip:
      return "take the book out first: unzip -p " + from + " > " + to;
    case NotTextKind::kEpub:
      return "convert it to text first: pandoc -f epub -t plain " + from +
             " -o " + to;
    case NotTextKind::kPdf:
      return "take its text out first: pdftotext -layout " + from + " " + to;
    case NotTextKind::kNone:
    case NotTextKind::kBinary:
      break;
  }
  return "";
}

std::string notTextComplaint(const NotText& notText, std::string_view path) {
  std::string complaint = escapeForTerminal(path) + " is " +
                          describeNotText(notText) +
                          ", not a text leafmark can read";
  const std::string fix = notTextFix(notText, path);
  if (!fix.empty()) complaint += "; " + fix;
  return complaint;
}

}  // namespace leafmark
