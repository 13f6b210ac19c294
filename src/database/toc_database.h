// The device's compressed TOC database: the writer that packs a TOC text
// into it, and a reader that checks every field of such a file and gives
// the TOC text back. The layout, all numbers little-endian:
//
//   header, 92 bytes
//     0   32  name, zero-padded, at most 31 bytes (byte 31 always 0)
//     32  32  type name "PageLens TOC", the same way
//     64   2  header word 0x8939
//     66  22  zero
//     88   4  record count: TOC text size / 2048 + 2
//   record table, 16 bytes per record, record i:
//     0    4  offset of record i from the start of the file
//     4    4  id 0x80000000 + i
//     8    4  zero
//     12   2  word 1
//     14   2  zero
//   records, back to back from 92 + 16 * count, each a length prefix and
//   that many bytes:
//     record 0: prefix 0x11, "ZDOC", the TOC text size (4 bytes)
//     record i >= 1: the zlib stream of TOC text bytes from (i - 1) * 2048,
//       2048 of them, the last record only the rest (maybe none)
//
// A length prefix stores its value in 7-bit groups, least significant
// first, each byte holding a group shifted left by one; bit 0 marks the
// last byte.
#ifndef LEAFMARK_DATABASE_TOC_DATABASE_H_
#define LEAFMARK_DATABASE_TOC_DATABASE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace leafmark {

extern const char kTocTypeName[];  // "PageLens TOC"
// The prefix of every TOC's name, on the device and on disk: a book's TOC
// database is named "TOC." followed by the book's own name.
extern const char kTocPrefix[];  // "TOC."

// The longest name a name field holds.
constexpr std::size_t kMaxNameLength = 31;

constexpr std::size_t kChunkSize = 2048;
constexpr std::size_t kHeaderSize = 92;
constexpr std::size_t kRecordEntrySize = 16;
// The largest TOC text the format can carry: its size is printed and
// stored as a signed 32-bit number.
constexpr std::size_t kMaxTocTextSize = 2147483647;

// Appends the length prefix of `value` to `out`.
void appendLengthPrefix(std::uint32_t value, std::string* out);

struct PackedDatabase {
  std::string bytes;              // the whole file
  std::uint64_t compressedTotal;  // sum of the zlib stream lengths
};

// Packs `tocText` (at most kMaxTocTextSize bytes). Names longer than
// kMaxNameLength bytes are cut there, whatever they hold.
PackedDatabase buildDatabase(std::string_view name, std::string_view typeName,
                             std::string_view tocText);

// The percentage saved, (1 - compressed / text) * 100; 0 for an empty text.
double compressionSavings(std::size_t textSize, std::uint64_t compressedTotal);

// "Compressed %d into %d (%2.1f percent savings)\n"; an empty text shows
// 0.0 percent.
std::string formatCompressionSummary(std::size_t textSize,
                                     std::uint64_t compressedTotal);

struct DatabaseContents {
  std::string name;
  std::string typeName;
  std::uint32_t recordCount = 0;
  std::uint64_t compressedTotal = 0;
  std::string tocText;
};

// The most bytes a database whose file opens with `header` can hold: its
// header, the table of the records its record count tells, and each
// record at its longest (a length prefix and a zlib stream no longer than
// zlib makes of a chunk). The record count is taken no larger than the
// largest TOC text needs. For a header that names another type (or is cut
// short) the header's own size, so that nothing more is read of it.
std::size_t largestDatabaseFor(std::string_view header);

// Whether the type name field of `file` holds kTocTypeName. A file whose
// does not is something else (a TOC text given by mistake, say) rather
// than a damaged database.
bool namesTocType(std::string_view file);

// Checks `file` against the layout above, every field and every stream.
// On success fills `contents`; otherwise returns false and says in `error`
// what is wrong and where, the file's own bytes in it escaped for the
// terminal. Never reads outside `file`.
bool readDatabase(std::string_view file, DatabaseContents* contents,
                  std::string* error);

}  // namespace leafmark

#endif  // LEAFMARK_DATABASE_TOC_DATABASE_H_
