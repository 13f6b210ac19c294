/*
 * Builds a TOC database as a byte string and reads one back, checking it strictly. The layout is a
 * header with two names and a record count, a table with an entry for each record, then the
 * records, each behind a length prefix: record 0 tells the text's size, the others hold its chunks
 * compressed by zlib. buildDatabase and DatabaseReader share the constants and size formulas
 * below, so a change of layout must be made on both sides. The reader works through header, table,
 * descriptor and text in that order, each stage relying on what the one before has proved, and
 * stops at the first error.
 */
#include "database/toc_database.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {

const char kTocTypeName[] = "PageLens TOC";
const char kTocPrefix[] = "TOC.";

namespace {

// One byte more than the longest name, so a stored name has at least one zero after it.
constexpr std::size_t kNameFieldSize = kMaxNameLength + 1;
// buildDatabase appends the two name fields back to back while the reader goes by this offset, so
// it has to equal kNameFieldSize.
constexpr std::size_t kTypeNameOffset = 32;
constexpr std::size_t kHeaderWordOffset = 64;
constexpr std::size_t kRecordCountOffset = 88;
constexpr std::uint16_t kHeaderWord = 0x8939;
constexpr std::uint32_t kRecordIdBase = 0x80000000u;
constexpr std::uint16_t kRecordWord = 1;
constexpr char kDescriptorTag[] = "ZDOC";
constexpr std::size_t kDescriptorPayload = 8;  // tag and text size
constexpr std::size_t kCompressBufferSize = 4096;
constexpr std::size_t kMaxPrefixBytes = 5;  // 32 bits in 7-bit groups

// Numbers are stored low byte first, whatever the byte order of the machine.
void appendU16(std::uint16_t value, std::string* out) {
  out->push_back(static_cast<char>(value & 0xff));
  out->push_back(static_cast<char>(value >> 8));
}

void appendU32(std::uint32_t value, std::string* out) {
  for (int shift = 0; shift < 32; shift += 8) {
    out->push_back(static_cast<char>((value >> shift) & 0xff));
  }
}

// A name longer than kMaxNameLength is cut without notice; a shorter one is filled up with zeros,
// which readNameField insists on.
void appendNameField(std::string_view name, std::string* out) {
  name = name.substr(0, kMaxNameLength);
  out->append(name.data(), name.size());
  out->append(kNameFieldSize - name.size(), '\0');
}

std::uint16_t readU16(std::string_view bytes, std::size_t at) {
  // The casts to unsigned char keep a byte of 0x80 or more from being sign-extended over the other
  // one.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1])
                                        << 8);
}

// Starts at the highest byte and shifts it up as the lower ones come in. There is no bounds check
// here: the caller must know that four bytes are there.
std::uint32_t readU32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

std::uint32_t recordCountFor(std::size_t textSize) {
  // One record for the descriptor, one per full chunk and one for the remainder, which is there
  // even when empty: an empty text takes 2 records, and one of exactly 2 * kChunkSize bytes takes
  // 4.
  return static_cast<std::uint32_t>(textSize / kChunkSize + 2);
}

// The length of text record `index` (1-based) of a text of `textSize`.
std::size_t chunkLength(std::size_t textSize, std::uint32_t index) {
  // The index must be from 1 to recordCountFor(textSize) - 1; beyond that the start can pass
  // textSize and the unsigned subtraction would wrap. For the last record the result may be 0.
  std::size_t start = (index - 1) * kChunkSize;
  return std::min(kChunkSize, textSize - start);
}

// zlib's bound on the compressed size of a chunk (compressBound's formula).
constexpr std::size_t kMaxChunkStream = kChunkSize + (kChunkSize >> 12) +
                                        (kChunkSize >> 14) +
                                        (kChunkSize >> 25) + 13;
// It fits the buffer, so compress() cannot run out of room: it fails only
// for want of memory, which is then reported as any allocation's failure
// is.
static_assert(kCompressBufferSize >= kMaxChunkStream);
// A length prefix of that many bytes takes two bytes.
constexpr std::size_t kMaxChunkPrefix = 2;
// Two prefix bytes carry 7 bits each, so they reach up to 2^14 - 1.
static_assert(kMaxChunkStream < 1 << 14);

std::string compressChunk(std::string_view chunk) {
  unsigned char buffer[kCompressBufferSize];
  // Goes into compress() as the room in the buffer and comes back as the number of bytes written.
  uLongf length = sizeof buffer;
  if (compress(buffer, &length, reinterpret_cast<const Bytef*>(chunk.data()),
               static_cast<uLong>(chunk.size())) != Z_OK) {
    throw std::bad_alloc();
  }
  return std::string(reinterpret_cast<const char*>(buffer), length);
}

// Writes 16 bytes: offset at 0, id at 4, a zero word at 8, the record word at 12 and two zero
// bytes at 14. readTable checks these same positions.
void appendTableEntry(std::uint32_t index, std::uint32_t offset,
                      std::string* out) {
  appendU32(offset, out);
  appendU32(kRecordIdBase + index, out);
  appendU32(0, out);
  appendU16(kRecordWord, out);
  out->push_back('\0');
  out->push_back('\0');
}

}  // namespace

// Writes the value in groups of 7 bits, lowest group first, each in the upper bits of a byte whose
// lowest bit is 1 on the last byte only. 8 gives 0x11; 300 is 44 + 2 * 128 and gives 0x58 0x05.
// The loop runs at least once, so 0 still gets a byte, 0x01.
void appendLengthPrefix(std::uint32_t value, std::string* out) {
  do {
    unsigned char byte = static_cast<unsigned char>((value & 0x7f) << 1);
    value >>= 7;
    if (value == 0) byte |= 1;
    out->push_back(static_cast<char>(byte));
  } while (value != 0);
}

PackedDatabase buildDatabase(std::string_view name, std::string_view typeName,
                             std::string_view tocText) {
  const std::uint32_t count = recordCountFor(tocText.size());

  std::string records;
  appendLengthPrefix(kDescriptorPayload, &records);
  // Appending stops at the literal's ending zero, so the tag adds 4 bytes, and with the size after
  // it makes up the 8 announced by the prefix.
  records += kDescriptorTag;
  appendU32(static_cast<std::uint32_t>(tocText.size()), &records);

  // The table's length depends on the record count alone, so the place of each record is known
  // while the table is still being filled.
  const std::size_t recordsStart = kHeaderSize + kRecordEntrySize * count;
  std::string table;
  appendTableEntry(0, static_cast<std::uint32_t>(recordsStart), &table);
  std::uint64_t compressedTotal = 0;
  for (std::uint32_t i = 1; i < count; ++i) {
    // The entry is made before the record is appended, so that its offset points at the record's
    // length prefix.
    appendTableEntry(
        i, static_cast<std::uint32_t>(recordsStart + records.size()), &table);
    std::string stream = compressChunk(
        tocText.substr((i - 1) * kChunkSize, chunkLength(tocText.size(), i)));
    // Only the zlib streams count, not their prefixes; readTextRecords adds up the same, so both
    // totals agree for one database.
    compressedTotal += stream.size();
    appendLengthPrefix(static_cast<std::uint32_t>(stream.size()), &records);
    records += stream;
  }

  PackedDatabase packed{std::string(), compressedTotal};
  std::string& file = packed.bytes;
  file.reserve(recordsStart + records.size());
  appendNameField(name, &file);
  appendNameField(typeName, &file);
  appendU16(kHeaderWord, &file);
  // Zeros fill the 22 bytes from 66, just after the header word, up to the record count at 88.
  // readHeader refuses the file if one of them is not zero.
  file.append(kRecordCountOffset - file.size(), '\0');
  appendU32(count, &file);
  file += table;
  file += records;
  return packed;
}

double compressionSavings(std::size_t textSize, std::uint64_t compressedTotal) {
  // An empty text still has a compressed chunk, and dividing by its size of 0 must be avoided.
  // Otherwise 4000 bytes into 1000 give 75.0, and a stream larger than its text gives a negative
  // figure.
  if (textSize == 0) return 0.0;
  return (1.0 - static_cast<double>(compressedTotal) /
                    static_cast<double>(textSize)) *
         100.0;
}

std::string formatCompressionSummary(std::size_t textSize,
                                     std::uint64_t compressedTotal) {
  return stringPrintf("Compressed %d into %d (%2.1f percent savings)\n",
                      static_cast<int>(textSize),
                      static_cast<int>(compressedTotal),
                      compressionSavings(textSize, compressedTotal));
}

namespace {

// Checks one file field by field; each check that fails sets the error.
class DatabaseReader {
 public:
  // Keeps a view, not a copy, so the file's bytes must outlive the reader.
  explicit DatabaseReader(std::string_view file) : file_(file) {}

  bool read(DatabaseContents* contents, std::string* error) {
    // The order matters: readHeader bounds the record count, readTable fills offsets_, and
    // readDescriptor sets textSize_, which the text records need. On failure contents may be
    // partly filled.
    bool ok = readHeader(contents) && readTable() && readDescriptor() &&
              readTextRecords(contents);
    if (!ok) *error = error_;
    return ok;
  }

 private:
  // Returns false so that a check can record its message and leave in one statement.
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // A name field holds a string and zeros after it, byte 31 among them.
  bool readNameField(std::size_t at, const char* what, std::string* into) {
    std::string_view field = file_.substr(at, kNameFieldSize);
    std::string_view name = field.substr(0, field.find('\0'));
    // Two cases fail: something other than zero after the first zero, and no zero at all, where
    // find() gives npos and the name takes up the whole field.
    if (field.find_first_not_of('\0', name.size()) != std::string_view::npos ||
        name.size() == kNameFieldSize) {
      return fail(
          stringPrintf("header: the %s at offset %zu is not "
                       "zero-padded",
                       what, at));
    }
    *into = std::string(name);
    return true;
  }

  bool readHeader(DatabaseContents* contents) {
    // Has to come first, because the reads at fixed offsets below do not check the file's size
    // themselves.
    if (file_.size() < kHeaderSize) {
      return fail(
          stringPrintf("file of %zu bytes is shorter than the %zu-byte header",
                       file_.size(), kHeaderSize));
    }
    if (!readNameField(0, "name", &contents->name) ||
        !readNameField(kTypeNameOffset, "type name", &contents->typeName)) {
      return false;
    }
    if (contents->typeName != kTocTypeName) {
      return fail(stringPrintf("header: type name \"%s\" is not \"%s\"",
                               escapeForTerminal(contents->typeName).c_str(),
                               kTocTypeName));
    }
    std::uint16_t word = readU16(file_, kHeaderWordOffset);
    if (word != kHeaderWord) {
      return fail(
          stringPrintf("header: word at offset %zu is 0x%04x, not 0x%04x",
                       kHeaderWordOffset, word, kHeaderWord));
    }
    for (std::size_t at = kHeaderWordOffset + 2; at < kRecordCountOffset;
         ++at) {
      if (file_[at] != '\0') {
        return fail(stringPrintf(
            "header: reserved byte at offset %zu is not zero", at));
      }
    }
    count_ = readU32(file_, kRecordCountOffset);
    contents->recordCount = count_;
    // Worked out in 64 bits, as a count read from the file may be near 2^32 and its product with
    // the entry size would overflow 32.
    std::uint64_t tableEnd =
        kHeaderSize + static_cast<std::uint64_t>(kRecordEntrySize) * count_;
    // Even an empty text needs the descriptor and one text record.
    if (count_ < 2) {
      return fail(stringPrintf("header: record count %u is below 2", count_));
    }
    // Every record holds at least its one-byte length prefix.
    if (tableEnd + count_ > file_.size()) {
      return fail(
          stringPrintf("header: record count %u does not fit a file of %zu "
                       "bytes",
                       count_, file_.size()));
    }
    return true;
  }

  bool readTable() {
    // The extra slot takes the file's size, so that record() finds the end of the last record like
    // that of the others. readHeader has already held count_ to what fits the file, which limits
    // this allocation.
    offsets_.resize(count_ + 1);
    const std::size_t recordsStart = kHeaderSize + kRecordEntrySize * count_;
    for (std::uint32_t i = 0; i < count_; ++i) {
      std::size_t at = kHeaderSize + kRecordEntrySize * i;
      std::uint32_t offset = readU32(file_, at);
      std::uint32_t id = readU32(file_, at + 4);
      if (id != kRecordIdBase + i) {
        return fail(
            stringPrintf("record table entry %u (offset %zu): id 0x%08x, "
                         "expected 0x%08x",
                         i, at, id, kRecordIdBase + i));
      }
      if (readU32(file_, at + 8) != 0 ||
          readU16(file_, at + 12) != kRecordWord || file_[at + 14] != '\0' ||
          file_[at + 15] != '\0') {
        return fail(
            stringPrintf("record table entry %u (offset %zu): reserved "
                         "fields or record word are wrong",
                         i, at));
      }
      // Each record must start at least one byte after the one before. Offsets thus rise strictly
      // and no record is empty, which record() needs for its subtraction.
      std::size_t earliest = i == 0 ? recordsStart : offsets_[i - 1] + 1;
      if (i == 0 && offset != recordsStart) {
        return fail(
            stringPrintf("record table entry 0: record 0 at offset %u, "
                         "expected %zu right after the table",
                         offset, recordsStart));
      }
      if (offset < earliest || offset >= file_.size()) {
        return fail(
            stringPrintf("record table entry %u: offset %u is out of order "
                         "or outside the file of %zu bytes",
                         i, offset, file_.size()));
      }
      offsets_[i] = offset;
    }
    offsets_[count_] = file_.size();
    return true;
  }

  std::string_view record(std::uint32_t i) const {
    return file_.substr(offsets_[i], offsets_[i + 1] - offsets_[i]);
  }

  // Splits a record into its length prefix value and payload.
  bool splitRecord(std::uint32_t i, std::string_view* payload) {
    std::string_view bytes = record(i);
    std::uint64_t value = 0;
    std::size_t used = 0;
    for (;;) {
      // Stops at the record's end, so the next record is not read into, and after five bytes,
      // which carry 35 bits and so cover any 32-bit length.
      if (used == bytes.size() || used == kMaxPrefixBytes) {
        return fail(
            stringPrintf("record %u at offset %zu: length prefix is "
                         "unterminated",
                         i, offsets_[i]));
      }
      unsigned char byte = static_cast<unsigned char>(bytes[used]);
      // Undoes appendLengthPrefix: 0x58 0x05 gives 44 + (2 << 7) = 300. In 64 bits all five groups
      // fit without loss.
      value |= static_cast<std::uint64_t>(byte >> 1) << (7 * used);
      ++used;
      if (byte & 1) break;
    }
    // The payload has to fill the record exactly; spare bytes before the next record are an error
    // too.
    if (value != bytes.size() - used) {
      return fail(
          stringPrintf("record %u at offset %zu: length prefix says %llu "
                       "bytes, the record holds %zu",
                       i, offsets_[i], static_cast<unsigned long long>(value),
                       bytes.size() - used));
    }
    *payload = bytes.substr(used);
    return true;
  }

  bool readDescriptor() {
    std::string_view payload;
    if (!splitRecord(0, &payload)) return false;
    if (payload.size() != kDescriptorPayload ||
        payload.substr(0, 4) != kDescriptorTag) {
      return fail(stringPrintf(
          "record 0 at offset %zu: not a \"ZDOC\" descriptor", offsets_[0]));
    }
    textSize_ = readU32(payload, 4);
    // Besides catching a header and descriptor that disagree, this keeps every index below count_
    // within the range chunkLength needs.
    if (recordCountFor(textSize_) != count_) {
      return fail(
          stringPrintf("record 0: text size %zu needs %u records, the "
                       "header says %u",
                       textSize_, recordCountFor(textSize_), count_));
    }
    return true;
  }

  bool inflateChunk(std::uint32_t i, std::string_view stream,
                    std::string* out) {
    const std::size_t expected = chunkLength(textSize_, i);
    // The spare byte lets a stream one byte too long for a full chunk unpack, to be refused by the
    // length check below; longer ones run out of room and give Z_BUF_ERROR.
    unsigned char text[kChunkSize + 1];
    uLongf textLength = sizeof text;
    uLong streamLength = static_cast<uLong>(stream.size());
    // Both lengths are in and out: textLength becomes the bytes produced, and streamLength the
    // bytes consumed, which shows whether anything follows the stream.
    int status = uncompress2(text, &textLength,
                             reinterpret_cast<const Bytef*>(stream.data()),
                             &streamLength);
    if (status != Z_OK) {
      return fail(stringPrintf(
          "record %u at offset %zu: zlib stream is %s", i, offsets_[i],
          status == Z_BUF_ERROR ? "too long for its chunk"
                                : "corrupt or incomplete"));
    }
    if (streamLength != stream.size()) {
      return fail(
          stringPrintf("record %u at offset %zu: %zu bytes follow the end "
                       "of the zlib stream",
                       i, offsets_[i], stream.size() - streamLength));
    }
    if (textLength != expected) {
      return fail(stringPrintf(
          "record %u at offset %zu: holds %lu bytes of text, "
          "expected %zu",
          i, offsets_[i], static_cast<unsigned long>(textLength), expected));
    }
    out->append(reinterpret_cast<const char*>(text), textLength);
    return true;
  }

  // Chunks are appended in record order, so the text comes out whole; whatever contents held
  // before is dropped first.
  bool readTextRecords(DatabaseContents* contents) {
    contents->tocText.clear();
    contents->compressedTotal = 0;
    for (std::uint32_t i = 1; i < count_; ++i) {
      std::string_view stream;
      if (!splitRecord(i, &stream) ||
          !inflateChunk(i, stream, &contents->tocText)) {
        return false;
      }
      contents->compressedTotal += stream.size();
    }
    return true;
  }

  std::string_view file_;
  std::uint32_t count_ = 0;
  std::size_t textSize_ = 0;
  std::vector<std::size_t> offsets_;  // record starts, then the file size
  std::string error_;
};

}  // namespace

// Gives an upper bound on a database's size from its first bytes, before the rest is at hand. When
// they are too few for a header or do not name the TOC type, the answer is just their own number.
std::size_t largestDatabaseFor(std::string_view header) {
  if (header.size() < kHeaderSize || !namesTocType(header)) {
    return header.size();
  }
  // The count is unchecked at this point, so it is capped at what the largest allowed text needs;
  // a huge number in the header cannot raise the bound further.
  const std::size_t count = std::min<std::size_t>(
      readU32(header, kRecordCountOffset), recordCountFor(kMaxTocTextSize));
  // The 1 is the descriptor's length prefix, as 8 fits in one byte.
  const std::size_t descriptor = 1 + kDescriptorPayload;
  // A count of 0 would wrap around when reduced by one.
  const std::size_t textRecords = count > 0 ? count - 1 : 0;
  return kHeaderSize + kRecordEntrySize * count + descriptor +
         textRecords * (kMaxChunkPrefix + kMaxChunkStream);
}

bool namesTocType(std::string_view file) {
  // sizeof takes in the ending zero, so a longer type name that merely begins with "PageLens TOC"
  // does not match. The min() keeps substr from throwing on a file shorter than the offset; the
  // field is then empty and unequal.
  const std::string_view field =
      file.substr(std::min(file.size(), kTypeNameOffset), sizeof kTocTypeName);
  return field == std::string_view(kTocTypeName, sizeof kTocTypeName);
}

// Sets error only when it returns false; on success the string is left as it was.
bool readDatabase(std::string_view file, DatabaseContents* contents,
                  std::string* error) {
  return DatabaseReader(file).read(contents, error);
}

}  // namespace leafmark
