// What a book's bytes are when they are no text, and the command said for
// each.
#include "util/not_text.h"

#include <gtest/gtest.h>

#include <string>

namespace leafmark {
namespace {

// `units` (code points below 0x10000) in UTF-16, little- or big-endian.
std::string utf16(const std::u16string& units, bool little) {
  std::string bytes;
  for (char16_t unit : units) {
    // The mask and the shift split a unit into its two bytes: U+3000 becomes 00 30 in
    // little-endian order and 30 00 in big-endian. No byte-order mark is added, so a case that
    // needs one puts it in front itself.
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    // The braces make a string of exactly these two characters; a zero byte is kept like any
    // other.
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

TEST(NotTextTest, TellsWhatTheBytesAre) {
  const std::u16string latin = u"CHAPTER I\r\n\r\nThe quay was wet.\r\n";
  // A CJK text: few ASCII characters, and ideographic spaces (U+3000),
  // whose low byte is zero too.
  const std::u16string cjk =
      u"\u7B2C\u4E00\u56DE\u3000\u5BB4\u6843\u5712\u8C6A\u5091\u4E09"
      u"\u7D50\u7FA9\r\n\u3000\u3000\u8A71\u8AAA\u5929\u4E0B\u5927\u52E2"
      u"\uFF0C\u5206\u4E45\u5FC5\u5408\uFF0C\u5408\u4E45\u5FC5\u5206\u3002"
      u"\r\n";
  std::u16string longCjk;
  // Each copy is 35 units with four zero high bytes (two CR LF pairs) and four zero low bytes
  // (U+4E00 and three U+3000). Zeros thus fall equally on odd and even offsets, and their count
  // alone cannot tell the byte order.
  for (int i = 0; i < 50; ++i) longCjk += cjk;
  const struct {
    const char* name;
    // The UTF-32 cases pass an explicit length, since a bare literal would end at its first NUL.
    std::string bytes;
    NotTextKind kind;
    // Compared only for UTF-16 and UTF-32; in the other cases it is a filler.
    ByteOrder order;
    // Also compared only for those two kinds, so the UTF-8 case holds false although its bytes
    // open with a mark.
    bool mark;
  } cases[] = {
      {"ASCII", "CHAPTER I\r\n\r\nThe quay.\r\n", NotTextKind::kNone,
       ByteOrder::kLittleEndian, false},
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF"
       "Cap\xC3\xADtulo\n",
       NotTextKind::kNone, ByteOrder::kLittleEndian, false},
      {"8-bit", "Fa\xE7on d\xE9j\xE0 vu\n", NotTextKind::kNone,
       ByteOrder::kLittleEndian, false},
      {"form feeds, ESC and Ctrl-Z", "A\fB\x1b[1mC\x1b[0m\n\x1a",
       NotTextKind::kNone, ByteOrder::kLittleEndian, false},
      {"a stray NUL in a long text",
       std::string(4000, 'a') + std::string(1, '\0') + std::string(4000, 'b'),
       NotTextKind::kNone, ByteOrder::kLittleEndian, false},
      {"empty", "", NotTextKind::kNone, ByteOrder::kLittleEndian, false},
      {"UTF-16 LE", utf16(latin, true), NotTextKind::kUtf16,
       ByteOrder::kLittleEndian, false},
      {"UTF-16 BE", utf16(latin, false), NotTextKind::kUtf16,
       ByteOrder::kBigEndian, false},
      {"UTF-16 LE, CJK", utf16(longCjk, true), NotTextKind::kUtf16,
       ByteOrder::kLittleEndian, false},
      {"UTF-16 BE, CJK", utf16(longCjk, false), NotTextKind::kUtf16,
       ByteOrder::kBigEndian, false},
      {"UTF-16 LE, marked", "\xFF\xFE" + utf16(latin, true),
       NotTextKind::kUtf16, ByteOrder::kLittleEndian, true},
      {"UTF-32 LE, marked", std::string("\xFF\xFE\0\0C\0\0\0", 8),
       NotTextKind::kUtf32, ByteOrder::kLittleEndian, true},
      {"UTF-32 BE, marked", std::string("\0\0\xFE\xFF\0\0\0C", 8),
       NotTextKind::kUtf32, ByteOrder::kBigEndian, true},
      {"UTF-32 LE", std::string("C\0\0\0H\0\0\0A\0\0\0P\0\0\0", 16),
       NotTextKind::kUtf32, ByteOrder::kLittleEndian, false},
      {"UTF-32 BE", std::string("\0\0\0C\0\0\0H\0\0\0A\0\0\0P", 16),
       NotTextKind::kUtf32, ByteOrder::kBigEndian, false},
      {"gzip", "\x1F\x8B\x08\x00rest", NotTextKind::kGzip,
       ByteOrder::kLittleEndian, false},
      {"bzip2", "BZh91AY&SYrest", NotTextKind::kBzip2, ByteOrder::kLittleEndian,
       false},
      {"a text that opens like bzip2", "BZh9 is not a heading\n",
       NotTextKind::kNone, ByteOrder::kLittleEndian, false},
      {"xz",
       std::string("\xFD"
                   "7zXZ\0rest",
                   10),
       NotTextKind::kXz, ByteOrder::kLittleEndian, false},
      {"zip", "PK\x03\x04rest", NotTextKind::kZip, ByteOrder::kLittleEndian,
       false},
      {"PDF", "%PDF-1.7\n", NotTextKind::kPdf, ByteOrder::kLittleEndian, false},
      {"binary", std::string("\x01\x02\x03\x04\x05\x06text", 10),
       NotTextKind::kBinary, ByteOrder::kLittleEndian, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NotText found = findNotText(c.bytes);
    EXPECT_EQ(found.kind, c.kind);
    if (c.kind == NotTextKind::kUtf16 || c.kind == NotTextKind::kUtf32) {
      EXPECT_EQ(found.order, c.order);
      EXPECT_EQ(found.byteOrderMark, c.mark);
    }
  }
}

TEST(NotTextTest, OnlyTheFirstBytesAreLookedAt) {
  std::string book(kNotTextSample, 'a');
  // The control bytes start just past the sample, so the whole book passes as text.
  book += std::string(kNotTextSample, '\x01');
  EXPECT_FALSE(findNotText(book));
  // Dropping half a sample from the front moves the window over the border: it now holds the
  // remaining 'a's and kNotTextSample / 2 control bytes. The string is still longer than the
  // sample, hence allLookedAt is false.
  const NotText binary = findNotText(book.substr(kNotTextSample / 2));
  EXPECT_EQ(binary.kind, NotTextKind::kBinary);
  EXPECT_EQ(binary.controlBytes, kNotTextSample / 2);
  EXPECT_FALSE(binary.allLookedAt);
}

TEST(NotTextTest, EachKindComesWithItsCommand) {
  NotText gzip{NotTextKind::kGzip};
  // The output name drops ".gz" and gains "-text", so the shell's redirection cannot truncate the
  // file being read.
  EXPECT_EQ(notTextFix(gzip, "books/moby.txt.gz"),
            "unpack it first: gunzip -c books/moby.txt.gz > "
            "books/moby-text.txt");
  // A name with a space is quoted in both places, and the capital extension gives way to ".txt".
  EXPECT_EQ(notTextFix(NotText{NotTextKind::kPdf}, "My Book.PDF"),
            "take its text out first: pdftotext -layout 'My Book.PDF' "
            "'My Book-text.txt'");
  // Plain binary has no command to offer, which shows as an empty string.
  EXPECT_EQ(notTextFix(NotText{NotTextKind::kBinary}, "x.txt"), "");
  NotText utf32;
  utf32.kind = NotTextKind::kUtf32;
  utf32.order = ByteOrder::kBigEndian;
  // byteOrderMark keeps its default here, which the message words as "with no byte-order mark".
  // The order shows up twice, in the description and in the encoding name given to iconv.
  EXPECT_EQ(notTextComplaint(utf32, "a.txt"),
            "a.txt is UTF-32 text (big-endian, with no byte-order mark), not "
            "a text leafmark can read; convert it to UTF-8 first: iconv -f "
            "UTF-32BE -t UTF-8 a.txt > a-utf8.txt");
}

}  // namespace
}  // namespace leafmark
