/*
 * Checks the packed TOC database from both sides: the bytes buildDatabase lays down, and what
 * readDatabase makes of them, intact or damaged. The layout tests walk the raw file by its record
 * offsets and length prefixes rather than through the reader. The damage tests change one good
 * file in one way at a time, compare the reader's message, and then run leafmark-db on the same
 * bytes. They rest on one layout: a 92-byte header with the record count at offset 88, a table of
 * 16-byte entries, then the records. Generated inputs use fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "database/toc_database.h"
#include "test_support.h"

namespace leafmark {
namespace {

using testing::u32At;

// The first word of an entry is its record's file offset, so record 2's is read at 92 + 2 * 16 =
// 124. An i at or past the record count would read record bytes instead.
std::uint32_t recordOffset(const std::string& file, std::uint32_t i) {
  return u32At(file, kHeaderSize + kRecordEntrySize * i);
}

// Decodes the length prefix at *at and moves *at past it.
std::size_t decodePrefix(const std::string& bytes, std::size_t* at) {
  // A byte holds seven bits of the length above a low bit that marks the last byte. 0x58 0x05
  // gives 44, then 2 << 7, together 300. The loop stops at that mark alone, so *at must stand on
  // the first byte of a whole prefix.
  std::size_t length = 0, shift = 0;
  for (;;) {
    unsigned char byte = static_cast<unsigned char>(bytes[(*at)++]);
    length |= static_cast<std::size_t>(byte >> 1) << shift;
    shift += 7;
    if (byte & 1) return length;
  }
}

std::string prefixOf(std::uint32_t value) {
  std::string out;
  appendLengthPrefix(value, &out);
  return out;
}

// A TOC text of `size` bytes, in the shape leafmark writes.
std::string tocTextOfSize(std::size_t size, unsigned seed = 1) {
  std::mt19937 random(seed);
  std::string text;
  std::uint32_t offset = 0;
  while (text.size() < size) {
    // Steps of 0 to 4999 keep the offsets from going down from one line to the next.
    offset += static_cast<std::uint32_t>(random() % 5000);
    text += std::to_string(offset) + " CHAPTER " +
            std::to_string(random() % 200) + ". Heading\r\n";
  }
  // The loop usually overshoots, so the cut gives the exact size and may leave the last line
  // incomplete. A size of 0 skips the loop and gives an empty text.
  text.resize(size);
  return text;
}

// The cases sit on both sides of each step in length: 127 is the last value in one byte, 16383 the
// last in two. 2100 is 16 * 128 + 52, so it gives 52 << 1 = 0x68, then 16 << 1 | 1 = 0x21.
TEST(LengthPrefixTest, EncodesSevenBitGroupsLeastSignificantFirst) {
  const struct {
    std::uint32_t value;
    // Encodings that contain a zero byte are given as character lists, because a plain literal
    // would end at the zero.
    std::string bytes;
  } cases[] = {
      {0, "\x01"},         {8, "\x11"},
      {127, "\xff"},       {128, {'\x00', '\x03'}},
      {300, "\x58\x05"},   {2100, "\x68\x21"},
      {16383, "\xfe\xff"}, {16384, {'\x00', '\x00', '\x03'}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefixOf(c.value), c.bytes) << c.value;
  }
}

// The sizes add up to 32 + 32 + 2 + 22 + 4 = 92 for the header, 2 * 16 for the table and 9 + 9 for
// the records, 142 in all.
TEST(DatabaseLayoutTest, EmptyTocIsTheSmallestFile) {
  PackedDatabase db = buildDatabase("TOC.Empty", kTocTypeName, "");
  std::string expected;
  expected += std::string("TOC.Empty") + std::string(23, '\0');
  expected += std::string("PageLens TOC") + std::string(20, '\0');
  expected += "\x39\x89";
  expected += std::string(22, '\0');
  // The explicit lengths here and below keep the zero bytes, at which the string would otherwise
  // end.
  expected += std::string("\x02\0\0\0", 4);
  // Numbers are little-endian. Record 0 starts at 0x7c = 124, right after the table, and record 1
  // nine bytes later at 0x85 = 133.
  expected += std::string("\x7c\0\0\0\0\0\0\x80\0\0\0\0\x01\0\0\0", 16);
  expected += std::string("\x85\0\0\0\x01\0\0\x80\0\0\0\0\x01\0\0\0", 16);
  // 0x11 is the prefix for 8: four letters and the 32-bit text size, here 0.
  expected += std::string("\x11ZDOC\0\0\0\0", 9);
  // An empty text still gets a chunk record: the 8-byte zlib stream of no input, which ends in its
  // Adler-32 checksum of 1.
  expected += std::string("\x11\x78\x9c\x03\0\0\0\0\x01", 9);
  EXPECT_EQ(db.bytes, expected);
  EXPECT_EQ(db.bytes.size(), 142u);
  EXPECT_EQ(recordOffset(db.bytes, 0), 124u);
  EXPECT_EQ(recordOffset(db.bytes, 1), 133u);
  // Both payloads are 8 bytes long, so a total of 8 takes in just one of them and no prefix.
  EXPECT_EQ(db.compressedTotal, 8u);
}

// The count is size / 2048 + 2: record 0, the full chunks, and a last chunk that may be empty.
// 5000 bytes make 2 full chunks and one of 904, so 4 records. 4096 bytes also make 4, the last one
// holding an empty chunk.
TEST(DatabaseLayoutTest, RecordCountFollowsTheChunks) {
  const struct {
    std::size_t size;
    std::uint32_t count;
    std::size_t lastChunk;
  } cases[] = {{0, 2, 0},    {1, 2, 1},      {2047, 2, 2047}, {2048, 3, 0},
               {2049, 3, 1}, {5000, 4, 904}, {4096, 4, 0}};
  for (const auto& c : cases) {
    const std::string text = tocTextOfSize(c.size);
    PackedDatabase db = buildDatabase("TOC.x", kTocTypeName, text);
    EXPECT_EQ(u32At(db.bytes, 88), c.count) << c.size;
    // Table entries: id 0x80000000 + i, word 1, offsets back to back.
    std::size_t position = kHeaderSize + kRecordEntrySize * c.count;
    for (std::uint32_t i = 0; i < c.count; ++i) {
      const std::size_t entry = kHeaderSize + kRecordEntrySize * i;
      EXPECT_EQ(recordOffset(db.bytes, i), position) << c.size << " " << i;
      EXPECT_EQ(u32At(db.bytes, entry + 4), 0x80000000u + i);
      EXPECT_EQ(u32At(db.bytes, entry + 8), 0u);
      EXPECT_EQ(u32At(db.bytes, entry + 12), 1u);
      // Step over the record: its prefix and payload.
      std::size_t length = decodePrefix(db.bytes, &position);
      // decodePrefix has already moved position past the prefix, so adding the payload length
      // reaches the start of the next record.
      position += length;
    }
    // Ending exactly at the file's end shows that no bytes lie between the records or after them.
    EXPECT_EQ(position, db.bytes.size()) << c.size;
    DatabaseContents contents;
    std::string error;
    ASSERT_TRUE(readDatabase(db.bytes, &contents, &error)) << error;
    EXPECT_EQ(contents.tocText, text);
  }
}

// The name field has 32 bytes and the last stays zero. "TOC." with 28 letters would fill it, so
// one letter is dropped. The type name at offset 32 follows the same rule.
TEST(DatabaseLayoutTest, NameIsCutToThirtyOneBytes) {
  const std::string operand(28, 'n');
  PackedDatabase db = buildDatabase("TOC." + operand, kTocTypeName, "");
  EXPECT_EQ(db.bytes.substr(0, 32), "TOC." + std::string(27, 'n') + '\0');
  PackedDatabase longType = buildDatabase("x", std::string(40, 't'), "");
  EXPECT_EQ(longType.bytes.substr(32, 32), std::string(31, 't') + '\0');
}

// A payload of 128 bytes or more no longer fits the seven bits of a one-byte prefix. 3000 random
// bytes give a full chunk in record 1 and 952 bytes in record 2.
TEST(DatabaseLayoutTest, LongCompressedRecordTakesATwoBytePrefix) {
  std::mt19937 random(7);
  std::string noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  PackedDatabase db = buildDatabase("TOC.noise", kTocTypeName, noise);
  ASSERT_EQ(u32At(db.bytes, 88), 3u);
  const std::uint32_t record1 = recordOffset(db.bytes, 1);
  const std::uint32_t record2 = recordOffset(db.bytes, 2);
  // An incompressible 2048-byte chunk takes more than 128 bytes.
  const std::uint32_t c1 = record2 - record1 - 2;
  EXPECT_GT(c1, 2048u);
  // The subtraction above took a two-byte prefix for granted. Finding the encoding of c1 in those
  // same two bytes confirms it.
  EXPECT_EQ(db.bytes.substr(record1, 2), prefixOf(c1));
  EXPECT_EQ(db.bytes[record1] & 1, 0);
}

// Savings are 100 * (1 - compressed / original), so 10 into 18 comes out negative. An original
// size of 0, which cannot be divided by, is reported as 0.0.
TEST(DatabaseSummaryTest, ReportsSavingsInPercent) {
  EXPECT_EQ(formatCompressionSummary(0, 8),
            "Compressed 0 into 8 (0.0 percent savings)\n");
  EXPECT_EQ(formatCompressionSummary(1000, 250),
            "Compressed 1000 into 250 (75.0 percent savings)\n");
  EXPECT_EQ(formatCompressionSummary(10, 18),
            "Compressed 10 into 18 (-80.0 percent savings)\n");
  EXPECT_EQ(formatCompressionSummary(3, 2),
            "Compressed 3 into 2 (33.3 percent savings)\n");
}

TEST(DatabaseRoundTripTest, ReaderGivesBackWhatTheWriterPacked) {
  // Most sizes lie at a multiple of 2048 or one byte to either side, where a chunk fills up and
  // the next one begins.
  for (std::size_t size : {0, 1, 100, 2047, 2048, 2049, 4095, 4096, 4097, 6143,
                           6144, 6145, 300000}) {
    const std::string text = tocTextOfSize(size, static_cast<unsigned>(size));
    PackedDatabase db = buildDatabase("TOC.Round Trip", kTocTypeName, text);
    DatabaseContents contents;
    std::string error;
    ASSERT_TRUE(readDatabase(db.bytes, &contents, &error))
        << size << ": " << error;
    EXPECT_EQ(contents.tocText, text) << size;
    EXPECT_EQ(contents.name, "TOC.Round Trip");
    EXPECT_EQ(contents.typeName, "PageLens TOC");
    // 6143 bytes give 2 + 2 = 4 records, and one byte more gives 5.
    EXPECT_EQ(contents.recordCount, size / 2048 + 2);
    // The reader has just the file's bytes to go by, so it must reach the writer's total from the
    // records themselves.
    EXPECT_EQ(contents.compressedTotal, db.compressedTotal);
  }
}

// An empty result means the file was accepted, so tests compare with "" to tell acceptance from
// refusal.
std::string readError(const std::string& file) {
  DatabaseContents contents;
  std::string error;
  if (readDatabase(file, &contents, &error)) return "";
  return error;
}

// Overwrites four bytes in place, lowest first, so 5 becomes 05 00 00 00 and the file keeps its
// length. All four must already exist.
void putU32(std::string* bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// Each damage, as the reader names it and as leafmark-db's unpack and info
// tell it, writing nothing.
TEST(DatabaseReaderTest, SaysWhatIsWrongAndWhere) {
  // 5000 bytes make 4 records, so the table ends at 92 + 4 * 16 = 156. The cases below use that
  // number as the offset of record 0.
  const std::string good =
      buildDatabase("TOC.Book", kTocTypeName, tocTextOfSize(5000)).bytes;
  const std::uint32_t record2 = recordOffset(good, 2);
  const std::uint32_t record3 = recordOffset(good, 3);
  // decodePrefix moves the position it is given, so it gets a copy and record3 stays usable in the
  // expected messages.
  std::size_t afterPrefix = record3;
  const std::size_t c3 = decodePrefix(good, &afterPrefix);
  // Each change is made to a fresh copy, so the cases do not build on one another.
  auto damaged = [&](auto change) {
    std::string bytes = good;
    change(&bytes);
    return bytes;
  };
  // The reader takes the table's end from the count and wants record 0 there. A count of 5 puts it
  // at 92 + 80 = 172 and a count of 3 at 140, while record 0 stays at 156. A text size of 9000
  // needs 9000 / 2048 + 2 = 6 records.
  const struct {
    const char* name;
    std::string file;
    std::string error;
    // Whether the header still names the type: leafmark-db calls a file
    // that does not no database at all.
    bool namesType = true;
  } cases[] = {
      {"shorter than the header", good.substr(0, 91),
       "file of 91 bytes is shorter than the 92-byte header"},
      {"cut short after the header", good.substr(0, 100),
       "header: record count 4 does not fit a file of 100 bytes"},
      {"wrong header word", damaged([](std::string* b) { (*b)[64] = 0x38; }),
       "header: word at offset 64 is 0x8938, not 0x8939"},
      {"wrong type name", damaged([](std::string* b) { (*b)[32] = 'p'; }),
       "header: type name \"pageLens TOC\" is not \"PageLens TOC\"", false},
      {"control byte in the type name",
       damaged([](std::string* b) { (*b)[32] = '\x1b'; }),
       "header: type name \"\\x1bageLens TOC\" is not \"PageLens TOC\"", false},
      {"unterminated name",
       damaged([](std::string* b) { b->replace(0, 32, 32, 'x'); }),
       "header: the name at offset 0 is not zero-padded"},
      {"count larger than the file",
       damaged([](std::string* b) { putU32(b, 88, 100000); }),
       "header: record count 100000 does not fit a file of " +
           std::to_string(good.size()) + " bytes"},
      {"count one too many", damaged([](std::string* b) { putU32(b, 88, 5); }),
       "record table entry 0: record 0 at offset 156, expected 172 right "
       "after the table"},
      {"count one too few", damaged([](std::string* b) { putU32(b, 88, 3); }),
       "record table entry 0: record 0 at offset 156, expected 140 right "
       "after the table"},
      {"record offset outside the file",
       damaged([&](std::string* b) { putU32(b, 92 + 16 * 3, 1u << 30); }),
       "record table entry 3: offset 1073741824 is out of order or outside "
       "the file of " +
           std::to_string(good.size()) + " bytes"},
      {"record offsets out of order",
       damaged([&](std::string* b) { putU32(b, 92 + 16 * 3, record2); }),
       "record table entry 3: offset " + std::to_string(record2) +
           " is out of order or outside the file of " +
           std::to_string(good.size()) + " bytes"},
      {"wrong record id",
       damaged([](std::string* b) { (*b)[92 + 16 + 4] = 9; }),
       "record table entry 1 (offset 108): id 0x80000009, expected "
       "0x80000001"},
      {"text size disagrees with the count",
       damaged([](std::string* b) { putU32(b, 156 + 5, 9000); }),
       "record 0: text size 9000 needs 6 records, the header says 4"},
      {"corrupt zlib stream",
       damaged([&](std::string* b) { (*b)[record2 + 10] ^= 0x55; }),
       "record 2 at offset " + std::to_string(record2) +
           ": zlib stream is corrupt or incomplete"},
      {"truncated in the last record", good.substr(0, good.size() - 3),
       "record 3 at offset " + std::to_string(record3) +
           ": length prefix says " + std::to_string(c3) +
           " bytes, the record holds " + std::to_string(c3 - 3)},
      {"padding after the type name",
       damaged([](std::string* b) { (*b)[45] = 'x'; }),
       "header: the type name at offset 32 is not zero-padded"},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readError(c.file), c.error);
    testing::writeBytes(dir.file("bad.hdb"), c.file);
    const std::vector<std::string> commands[] = {
        {"unpack", "bad.hdb", "out.txt"}, {"info", "bad.hdb"}};
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(command[0]);
      testing::ProgramRun result =
          testing::runLeafmarkDbBinary(command, dir.path());
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.output, "");
      // The reader's message appears behind the program and file name, except where the type name
      // itself is wrong. Those files get one fixed message whatever the reader said.
      EXPECT_EQ(result.errors,
                c.namesType ? "leafmark-db: bad.hdb: " + c.error + "\n"
                            : "leafmark-db: bad.hdb is not a TOC database: its "
                              "header does not name the type \"PageLens "
                              "TOC\"\n");
      EXPECT_FALSE(testing::fileExists(dir.file("out.txt")));
    }
  }
}

// The type name is 12 bytes at offset 32. A file cut at 60 still holds it whole, while one cut at
// 40 ends after "PageLens".
TEST(DatabaseReaderTest, TellsADatabaseFromAnotherFileByItsTypeName) {
  const std::string good =
      buildDatabase("TOC.Book", kTocTypeName, "0 CHAPTER 1\r\n").bytes;
  std::string other = good;
  other[32] = 'p';
  const struct {
    const char* name;
    std::string file;
    bool namesType;
  } cases[] = {
      {"a database", good, true},
      {"damaged past its type name", good.substr(0, 60), true},
      {"another type name", other, false},
      {"cut inside the type name", good.substr(0, 40), false},
      {"a TOC text", "0 CHAPTER 1\r\n17 CHAPTER 2\r\n", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(namesTocType(c.file), c.namesType) << c.name;
  }
}

TEST(DatabaseReaderTest, RefusesEveryTruncationAndSurvivesEveryByteFlip) {
  const std::string text = tocTextOfSize(4500);
  const std::string good = buildDatabase("TOC.Book", kTocTypeName, text).bytes;
  // Starts at 0, so the empty file is covered, and stops one byte short of the intact file, which
  // would be accepted.
  for (std::size_t length = 0; length < good.size(); ++length) {
    EXPECT_NE(readError(good.substr(0, length)), "") << length;
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    // The three masks turn over the lowest bit, which in a prefix byte marks the end, then the
    // highest bit, then the whole byte.
    for (unsigned char flip :
         std::initializer_list<unsigned char>{0x01, 0x80, 0xff}) {
      std::string bytes = good;
      bytes[at] = static_cast<char>(bytes[at] ^ flip);
      DatabaseContents contents;
      std::string error;
      // A flip the checks cannot see (a name byte, a padding bit of a
      // deflate stream, a change Adler-32 misses) still gives a text of the
      // recorded size.
      if (readDatabase(bytes, &contents, &error)) {
        EXPECT_EQ(contents.tocText.size(), text.size()) << at;
      }
    }
  }
}

}  // namespace
}  // namespace leafmark
