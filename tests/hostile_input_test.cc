// Odd and hostile inputs given to the real programs, end to end: what each
// says, byte for byte, its exit status, and the files it writes or leaves
// alone. Books that are no text (UTF-16 and UTF-32 with and without a
// mark, compressed files, archives, PDF, binary data, a database given
// for its book), outputs that are standard output itself, a standard
// output that is closed, full or a terminal, device names that would
// clash, a book of one heading a thousand times, and command lines that
// slip.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "database/toc_database.h"
#include "test_support.h"

namespace leafmark {
namespace {

using testing::fileExists;
using testing::ProgramRun;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

const char kProse[] =
    "Gorse grew thick on the dunes above the bay, and the gulls wheeled\n"
    "over the nets that the fishers had left to dry in the low sun.\n"
    "Nobody on the quay spoke of the storm that had come the week before.\n"
    "\n";

// A book of three chapters, each "CHAPTER n" with its title two lines
// below, LF line ends.
std::string chapters() {
  std::string book;
  const char* const numbers[] = {"I", "II", "III"};
  const char* const titles[] = {"THE DUNES", "THE NETS", "THE STORM"};
  for (int i = 0; i < 3; ++i) {
    book += std::string("CHAPTER ") + numbers[i] + "\n\n" + titles[i] + "\n\n" +
            kProse + kProse + kProse;
  }
  return book;
}

// `text` (ASCII) in code units of `width` bytes, little- or big-endian,
// after a byte-order mark when `mark`.
std::string wide(const std::string& text, std::size_t width, bool little,
                 bool mark) {
  std::string bytes;
  auto unit = [&](unsigned code) {
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t shift = 8 * (little ? i : width - 1 - i);
      bytes += static_cast<char>((code >> shift) & 0xFF);
    }
  };
  if (mark) unit(0xFEFF);
  for (char c : text) unit(static_cast<unsigned char>(c));
  return bytes;
}

// `text` gzip-compressed, as gzip writes it.
std::string gzipped(const std::string& text) {
  z_stream stream = {};
  constexpr int kGzipWindow = 15 + 16;
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8,
               Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A zip archive's first member, stored as it is: its local header, name
// and bytes (what the magic and an EPUB's "mimetype" are read from).
std::string zipMember(const std::string& name, const std::string& bytes) {
  auto u16 = [](unsigned v) {
    return std::string{static_cast<char>(v & 0xFF),
                       static_cast<char>(v >> 8 & 0xFF)};
  };
  auto u32 = [&](unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); };
  const auto size = static_cast<unsigned>(bytes.size());
  return "PK\x03\x04" + u16(10) + u16(0) + u16(0) + u16(0) + u16(0) + u32(0) +
         u32(size) + u32(size) + u16(static_cast<unsigned>(name.size())) +
         u16(0) + name + bytes;
}

std::string binaryBytes() {
  std::string bytes;
  for (int round = 0; round < 8; ++round) {
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  }
  return bytes;
}

// One heading line, the same, a thousand times.
std::string sameHeading() {
  std::string book;
  for (int i = 0; i < 1000; ++i) book += "CHAPTER I\n";
  return book;
}

// A book of capitals titles that a contents list names, the second of
// them holding `odd` bytes: its headings' pattern holds them too.
std::string titlesNamed(const std::string& odd) {
  const std::string titles[] = {"THE OLD MILL", "THE RIVER" + odd + " MOUTH",
                                "THE LONG ROAD"};
  std::string book = "CONTENTS\n\n   PREFACE\n";
  for (const std::string& title : titles) book += "   " + title + "\n";
  book += "\n\n\n\n\nPREFACE\n\n\n" + std::string(kProse);
  for (const std::string& title : titles) {
    book += "\n\n\n" + title + "\n\n\n" + kProse + kProse;
  }
  return book;
}

// The books and other files every case finds in its folder.
std::vector<std::pair<std::string, std::string>> inputs() {
  const std::string text = chapters();
  return {
      {"book.txt", text},
      {"toc.txt", "0 CHAPTER I\n"},
      {"p.txt", "^CHAPTER [IVX]+\n"},
      {"nul.txt", std::string("^CHAPTER I\0X\n", 13)},
      {"same.txt", sameHeading()},
      // A Ctrl-Z, which no pattern file can hold.
      {"control.txt", titlesNamed("\x1a")},
      {"u16le.txt", wide(text, 2, true, false)},
      {"u16be.txt", wide(text, 2, false, false)},
      {"u16mark.txt", wide(text, 2, true, true)},
      {"u32le.txt", wide(text, 4, true, false)},
      {"u32be.txt", wide(text, 4, false, false)},
      {"u32mark.txt", wide(text, 4, false, true)},
      {"gz.txt", gzipped(text)},
      {"zip.txt", zipMember("book.txt", text)},
      {"book.epub", zipMember("mimetype", "application/epub+zip")},
      {"paper.pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< >>\nendobj\n"},
      {"binary.txt", binaryBytes()},
      // A book's database, given for the book (the two swapped).
      {"toc.hdb", buildDatabase("TOC.book.txt", kTocTypeName,
                                "0 CHAPTER I\r\n622 CHAPTER II\r\n")
                      .bytes},
      {"back\\slash.txt", text},
  };
}

enum class Match { kExact, kStartsWith, kContains, kLines, kAbsent, kSameAs };

struct Text {
  Match how = Match::kExact;
  std::string text;
};
Text exact(std::string text) { return {Match::kExact, std::move(text)}; }
Text startsWith(std::string text) {
  return {Match::kStartsWith, std::move(text)};
}
Text contains(std::string text) { return {Match::kContains, std::move(text)}; }
// So many lines, each ended by an LF.
Text lines(std::size_t count) { return {Match::kLines, std::to_string(count)}; }
// For files: none there, or the same bytes as the file named.
Text absent() { return {Match::kAbsent, ""}; }
Text sameAs(std::string file) { return {Match::kSameAs, std::move(file)}; }
// For files: there, whatever it holds.
Text written() { return startsWith(""); }

void expectText(const std::string& what, const std::string& got,
                const Text& wanted) {
  switch (wanted.how) {
    case Match::kExact:
      EXPECT_EQ(got, wanted.text) << what;
      break;
    case Match::kStartsWith:
      EXPECT_EQ(got.substr(0, wanted.text.size()), wanted.text) << what;
      break;
    case Match::kContains:
      EXPECT_NE(got.find(wanted.text), std::string::npos) << what << ":\n"
                                                          << got;
      break;
    case Match::kLines:
      EXPECT_EQ(std::to_string(std::count(got.begin(), got.end(), '\n')),
                wanted.text)
          << what << ":\n"
          << got;
      EXPECT_TRUE(got.empty() || got.back() == '\n') << what;
      break;
    case Match::kAbsent:
    case Match::kSameAs:
      ADD_FAILURE() << what << ": not a text to match";
  }
}

struct HostileCase {
  const char* name;
  std::string script;  // a shell line: "$db" is leafmark-db, "$lm" leafmark
  int status;
  Text output;
  Text errors;
  std::vector<std::pair<std::string, Text>> files = {};
};

// Runs `script` in a fresh folder holding inputs().
class ScriptRun {
 public:
  explicit ScriptRun(const std::string& script) {
    for (const auto& [name, bytes] : inputs())
      writeBytes(dir_.file(name), bytes);
    run_ = testing::runProgram("/bin/sh",
                               {"-c", "db=\"$0\"; lm=\"$1\"; " + script,
                                LEAFMARK_DB_BINARY, LEAFMARK_BINARY},
                               dir_.path());
  }
  const ProgramRun& run() const { return run_; }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_;
  ProgramRun run_;
};

void check(const HostileCase& c) {
  SCOPED_TRACE(c.name);
  ScriptRun script(c.script);
  const ProgramRun& run = script.run();
  EXPECT_EQ(run.status, c.status) << run.errors;
  expectText("output", run.output, c.output);
  expectText("errors", run.errors, c.errors);
  for (const auto& [name, wanted] : c.files) {
    const std::string path = script.file(name);
    if (wanted.how == Match::kAbsent) {
      EXPECT_FALSE(fileExists(path)) << name;
    } else if (!fileExists(path)) {
      ADD_FAILURE() << name << " was not written";
    } else if (wanted.how == Match::kSameAs) {
      EXPECT_EQ(readBytes(path), readBytes(script.file(wanted.text))) << name;
    } else {
      expectText(name, readBytes(path), wanted);
    }
  }
}

// A book that is no text is named, with the command that makes a text of
// it, and refused by suggest, try, titles, check and auto; the library
// form marks it failed. The command said is one that works, where it is at
// hand.
TEST(HostileInputTest, ABookThatIsNoTextIsNamedAndRefused) {
  const struct {
    const char* file;
    std::string complaint;
    const char* convert;  // a shell line that makes out.txt a text, or none
  } books[] = {
      {"u16le.txt",
       "u16le.txt is UTF-16 text (little-endian, with no byte-order mark), "
       "not a text leafmark can read; convert it to UTF-8 first: iconv -f "
       "UTF-16LE -t UTF-8 u16le.txt > u16le-utf8.txt",
       "iconv -f UTF-16LE -t UTF-8 u16le.txt > out.txt"},
      {"u16be.txt",
       "u16be.txt is UTF-16 text (big-endian, with no byte-order mark), not "
       "a text leafmark can read; convert it to UTF-8 first: iconv -f "
       "UTF-16BE -t UTF-8 u16be.txt > u16be-utf8.txt",
       "iconv -f UTF-16BE -t UTF-8 u16be.txt > out.txt"},
      {"u16mark.txt",
       "u16mark.txt is UTF-16 text (little-endian), not a text leafmark can "
       "read; convert it to UTF-8 first: iconv -f UTF-16 -t UTF-8 "
       "u16mark.txt > u16mark-utf8.txt",
       "iconv -f UTF-16 -t UTF-8 u16mark.txt > out.txt"},
      {"u32le.txt",
       "u32le.txt is UTF-32 text (little-endian, with no byte-order mark), "
       "not a text leafmark can read; convert it to UTF-8 first: iconv -f "
       "UTF-32LE -t UTF-8 u32le.txt > u32le-utf8.txt",
       "iconv -f UTF-32LE -t UTF-8 u32le.txt > out.txt"},
      {"u32be.txt",
       "u32be.txt is UTF-32 text (big-endian, with no byte-order mark), not "
       "a text leafmark can read; convert it to UTF-8 first: iconv -f "
       "UTF-32BE -t UTF-8 u32be.txt > u32be-utf8.txt",
       "iconv -f UTF-32BE -t UTF-8 u32be.txt > out.txt"},
      {"u32mark.txt",
       "u32mark.txt is UTF-32 text (big-endian), not a text leafmark can "
       "read; convert it to UTF-8 first: iconv -f UTF-32 -t UTF-8 "
       "u32mark.txt > u32mark-utf8.txt",
       "iconv -f UTF-32 -t UTF-8 u32mark.txt > out.txt"},
      {"gz.txt",
       "gz.txt is gzip-compressed data, not a text leafmark can read; "
       "unpack it first: gunzip -c gz.txt > gz-text.txt",
       "gunzip -c gz.txt > out.txt"},
      {"zip.txt",
       "zip.txt is a zip archive, not a text leafmark can read; take the "
       "book out first: unzip -p zip.txt > zip-text.txt",
       nullptr},
      {"book.epub",
       "book.epub is an EPUB book, not a text leafmark can read; convert it "
       "to text first: pandoc -f epub -t plain book.epub -o book-text.txt",
       nullptr},
      {"paper.pdf",
       "paper.pdf is a PDF document, not a text leafmark can read; take its "
       "text out first: pdftotext -layout paper.pdf paper-text.txt",
       nullptr},
      {"binary.txt",
       "binary.txt is binary data (200 of its 2048 bytes are NUL or "
       "control bytes no text holds), not a text leafmark can read",
       nullptr},
      {"toc.hdb", "toc.hdb is a TOC database, not a text leafmark can read",
       nullptr},
  };
  for (const auto& book : books) {
    const std::string file = book.file;
    const std::string said = "leafmark-db: " + book.complaint + "\n";
    const std::string report = file + "\tout/" + file +
                               ".hdb\tfailed: " + book.complaint +
                               "\t0\t0\t0\t";
    const HostileCase cases[] = {
        {"suggest",
         "\"$db\" suggest " + file + " found.txt",
         1,
         exact(""),
         exact(said),
         {{"found.txt", absent()}}},
        {"try", "\"$db\" try " + file + " p.txt", 1, exact(""), exact(said)},
        {"titles",
         "\"$db\" titles " + file + " toc.txt out.txt",
         1,
         exact(""),
         exact(said),
         {{"out.txt", absent()}}},
        // A book that is no text is trouble to check, as cmp answers.
        {"check", "\"$db\" check " + file + " toc.txt", 2, exact(""),
         exact(said)},
        {"auto",
         "\"$db\" auto " + file + " N out.hdb",
         1,
         exact(""),
         exact(said),
         {{"out.hdb", absent()}}},
        {"auto -o",
         "mkdir out; \"$db\" auto --report r.tsv -o out " + file,
         1,
         startsWith("0 of 1 books done, 1 failed"),
         exact(said),
         {{"out/" + file + ".hdb", absent()}, {"r.tsv", contains(report)}}},
        // leafmark itself reads bytes, whatever they are.
        {"leafmark",
         "\"$lm\" -regexp p.txt " + file,
         0,
         contains("Saving TOC...\n"),
         exact(""),
         {{"TOC." + file, written()}}},
    };
    for (const HostileCase& c : cases) {
      SCOPED_TRACE(file);
      check(c);
    }
    if (book.convert != nullptr) {
      SCOPED_TRACE(book.convert);
      check({"converted",
             std::string(book.convert) +
                 " && \"$db\" auto out.txt N out.hdb 2>&1",
             0,
             contains("Compressed"),
             exact(""),
             {{"out.hdb", startsWith("TOC.N")}}});
    }
  }
}

TEST(HostileInputTest, MessagesStatusesAndFiles) {
  const std::string hint = "Try 'leafmark-db --help' for more information.\n";
  const HostileCase cases[] = {
      // suggest never writes a pattern that leafmark would not read back.
      {"a pattern that a pattern file cannot hold",
       "\"$db\" suggest control.txt found.txt 2>&1 >/dev/null | tail -1",
       0,
       exact("leafmark-db: warning: pattern 2 is left out of the pattern "
             "file: it holds a Ctrl-Z byte, where leafmark would end the "
             "file\n"),
       exact(""),
       {{"found.txt", exact("^PREFACE *([[:cntrl:]]|$)\n")}}},
      {"leafmark reads what suggest wrote",
       "\"$db\" suggest control.txt found.txt 2>/dev/null; \"$lm\" -regexp "
       "found.txt control.txt >/dev/null; cat TOC.control.txt",
       0, startsWith("79 PREFACE\r\n"), exact("")},
      // A database on standard output gets it alone.
      {"auto to /dev/stdout",
       "\"$db\" auto book.txt N ref.hdb 2>/dev/null >/dev/null; \"$db\" auto "
       "book.txt N /dev/stdout 2>&1 >f.hdb | tail -1",
       0,
       exact("Compressed 79 into 58 (26.6 percent savings)\n"),
       exact(""),
       {{"f.hdb", sameAs("ref.hdb")}}},
      {"auto to the file standard output was sent to",
       "\"$db\" auto book.txt N ref.hdb >/dev/null 2>&1; \"$db\" auto book.txt "
       "N f.hdb > f.hdb 2>/dev/null",
       0,
       exact(""),
       exact(""),
       {{"f.hdb", sameAs("ref.hdb")}}},
      {"pack to /dev/stdout",
       "\"$db\" pack toc.txt N ref.hdb >/dev/null; \"$db\" pack toc.txt N "
       "/dev/stdout > f.hdb",
       0,
       exact(""),
       exact("Compressed 13 into 21 (-61.5 percent savings)\n"),
       {{"f.hdb", sameAs("ref.hdb")}}},
      {"the library report to /dev/stdout",
       "mkdir out; \"$db\" auto --report /dev/stdout -o out book.txt > r.tsv "
       "2>/dev/null",
       0,
       exact(""),
       exact(""),
       // The report alone, its two lines: no summary among them.
       {{"r.tsv", lines(2)},
        {"r.tsv",
         contains("\nbook.txt\tout/book.txt.hdb\tdone\t3\t1\t0\t0 "
                  "CHAPTER I. THE DUNES\t1244 CHAPTER III. THE STORM\t")}}},
      {"leafmark's database to the file standard output was sent to",
       "\"$lm\" -regexp p.txt -zhdb book.txt N ref.hdb >/dev/null; \"$lm\" "
       "-regexp p.txt -zhdb book.txt N f.hdb > f.hdb",
       0,
       exact(""),
       startsWith("Source Text File: book.txt\n"),
       {{"f.hdb", sameAs("ref.hdb")}}},
      // A device such as /dev/null holds nothing to spoil: the messages
      // stay where standard output goes.
      {"a database and the messages to /dev/null",
       "\"$lm\" -regexp p.txt -zhdb book.txt N /dev/null > /dev/null", 0,
       exact(""), exact("")},
      // A full standard output fails the run, and says so.
      {"leafmark's help to a full disk", "\"$lm\" --help > /dev/full", 255,
       exact(""),
       exact("leafmark: cannot write standard output: No space left on "
             "device\n")},
      {"leafmark's run to a full disk, the TOC written",
       "\"$lm\" -regexp p.txt book.txt > /dev/full",
       255,
       exact(""),
       exact("leafmark: cannot write standard output: No space left on "
             "device\n"),
       {{"TOC.book.txt", exact("0 CHAPTER I\r\n622 CHAPTER II\r\n1244 CHAPTER "
                               "III\r\n")}}},
      {"a command's help to a full disk", "\"$db\" auto --help > /dev/full", 1,
       exact(""),
       exact("leafmark-db: cannot write standard output: No space left on "
             "device\n")},
      // A result longer than what standard output buffers fails on its
      // way out, and the reason is the system's all the same.
      {"a long TOC text to a full disk",
       "awk 'BEGIN { for (i = 0; i < 1000; i++) print i \" CHAPTER\" }' > "
       "long.txt && \"$db\" pack long.txt N long.hdb > /dev/null && \"$db\" "
       "unpack long.hdb > /dev/full",
       1, exact(""),
       exact("leafmark-db: cannot write standard output: No space left on "
             "device\n")},
      {"the library's summary to a full disk, the database written",
       "mkdir out; \"$db\" auto -o out book.txt > /dev/full",
       1,
       exact(""),
       exact("book.txt -> out/book.txt.hdb: 3 entries, 1 pattern\n"
             "leafmark-db: cannot write standard output: No space left on "
             "device\n"),
       {{"out/book.txt.hdb", startsWith("TOC.book.txt")}}},
      // check's 1 says that its doubts were said: doubts that cannot be
      // said are trouble, as is any other failure of check.
      {"check's doubts to a full disk",
       ": > none.txt; \"$db\" check book.txt none.txt > /dev/full", 2,
       exact(""),
       exact("leafmark-db: cannot write standard output: No space left on "
             "device\n")},
      {"check's help to a full disk", "\"$db\" check --help > /dev/full", 2,
       exact(""),
       exact("leafmark-db: cannot write standard output: No space left on "
             "device\n")},
      // What auto leaves out of its patterns' entries is said, and the
      // count said is the count written.
      {"one heading a thousand times",
       "\"$db\" auto same.txt N same.hdb && \"$db\" unpack same.hdb", 0,
       exact("Compressed 13 into 21 (-61.5 percent savings)\n0 CHAPTER "
             "I\r\n"),
       startsWith(
           "body: lines 1 to 1000 (bytes 0 to 10000)\n"
           "pattern 1: ^CHAPTER [IVXLCDM]+\n"
           "  1000 entries, first 0 CHAPTER I, last 9990 CHAPTER I\n"
           "TOC: 1 entry of the 1000 the patterns give; left out: 999 of "
           "pattern 1 on lines of the body that are no headings\n")},
      // The report's book field names one path only.
      {"a backslash in a report field",
       "mkdir out; \"$db\" auto --report r.tsv -o out 'back\\slash.txt' "
       ">/dev/null 2>&1",
       0,
       exact(""),
       exact(""),
       {{"r.tsv", contains("\nback\\\\slash.txt\tout/back\\\\slash.txt.hdb\t"
                           "done\t")}}},
      // try shows a NUL in a pattern line, and where leafmark ends it.
      {"a NUL in a pattern", "\"$db\" try book.txt nul.txt", 0,
       startsWith("pattern 1: ^CHAPTER I\\x00X\n"
                  "  3 entries\n"
                  "    0 CHAPTER I\n"
                  "    622 CHAPTER I\n"
                  "    1244 CHAPTER I\n"
                  "  problem: it holds a NUL byte, where leafmark ends the "
                  "pattern: it runs \"^CHAPTER I\"\n"
                  "  fix: take the NUL out of the line\n"),
       exact("")},
      // titles leaves alone an entry it gives no title, but for the
      // blanks that open it.
      {"titles keeps the blanks that end an entry",
       "printf '0   CHAPTER I. Kept  \\n622 CHAPTER II\\n' > t.txt; \"$db\" "
       "titles book.txt t.txt",
       0, exact("0 CHAPTER I. Kept  \r\n622 CHAPTER II. THE NETS\r\n"),
       exact("")},
      // Each command takes --help; "--" ends the options; slips get the
      // nearest; an option given twice is refused.
      {"a command's help", "\"$db\" info --help", 0,
       exact("Usage: leafmark-db info DATABASE\n\nCommands:\n"
             "  info DATABASE          check DATABASE and describe it\n"),
       exact("")},
      {"auto's help", "\"$db\" auto --help", 0,
       // Each form's synopsis, as the table has it (command_table_test).
       startsWith("Usage: leafmark-db auto ["), exact("")},
      {"a file named --help", "\"$db\" info -- --help", 1, exact(""),
       exact("leafmark-db: cannot read --help: No such file or directory\n")},
      {"a file whose name starts with a dash",
       "\"$db\" pack toc.txt N ./-x.hdb >/dev/null && \"$db\" unpack -- -x.hdb",
       0, exact("0 CHAPTER I\r\n"), exact("")},
      {"an unknown option", "\"$db\" unpack -x.hdb", 2, exact(""),
       exact("leafmark-db: unpack: unknown option '-x.hdb'\n" + hint)},
      {"a command in capitals",
       "\"$db\" AUTO book.txt N out.hdb",
       2,
       exact(""),
       exact("leafmark-db: unknown command 'AUTO'; did you mean 'auto'?\n" +
             hint),
       {{"out.hdb", absent()}}},
      {"the start of an option", "\"$db\" --vers", 2, exact(""),
       exact("leafmark-db: unknown command '--vers'; did you mean "
             "'--version'?\n" +
             hint)},
      {"the start of a command's option",
       "mkdir out; \"$db\" auto --rep r.tsv -o out book.txt",
       2,
       exact(""),
       exact("leafmark-db: auto: unknown option '--rep'; did you mean "
             "'--report'?\n" +
             hint),
       {{"r.tsv", absent()}, {"out/book.txt.hdb", absent()}}},
      // A database given for a TOC text is named so, with the command
      // that takes its text out.
      {"a database given to titles for a TOC text",
       "\"$db\" pack toc.txt N in.hdb > /dev/null && \"$db\" titles book.txt "
       "in.hdb out.txt",
       1,
       exact(""),
       exact("leafmark-db: in.hdb is a TOC database, not a TOC text; take its "
             "text out first: leafmark-db unpack in.hdb in-toc.txt\n"),
       {{"out.txt", absent()}}},
      {"a database given to pack for a TOC text, and the command said",
       "\"$db\" pack toc.txt N 'my book.hdb' > /dev/null && { \"$db\" pack "
       "'my book.hdb' N out.hdb; s=$?; \"$db\" unpack 'my book.hdb' 'my "
       "book-toc.txt'; exit $s; }",
       1,
       exact(""),
       exact("leafmark-db: my book.hdb is a TOC database, not a TOC text; take "
             "its text out first: leafmark-db unpack 'my book.hdb' 'my "
             "book-toc.txt'\n"),
       {{"out.hdb", absent()}, {"my book-toc.txt", exact("0 CHAPTER I\r\n")}}},
      // An option and its value typed as one word, as other tools take
      // them, get the two words this one takes.
      {"an option joined to its value by \"=\"",
       "\"$db\" auto --levels=path book.txt N out.hdb",
       2,
       exact(""),
       exact("leafmark-db: auto: unknown option '--levels=path'; did you mean "
             "'--levels path'?\n" +
             hint),
       {{"out.hdb", absent()}}},
      {"a short option with its value glued on",
       "mkdir out; \"$db\" auto -j2 -o out book.txt",
       2,
       exact(""),
       exact("leafmark-db: auto: unknown option '-j2'; did you mean '-j 2'?\n" +
             hint),
       {{"out/book.txt.hdb", absent()}}},
      {"an option given twice",
       "mkdir out; \"$db\" auto -j 1 -j 2 -o out book.txt",
       2,
       exact(""),
       exact("leafmark-db: auto: option -j is given more than once\n" + hint),
       {{"out/book.txt.hdb", absent()}}},
  };
  for (const HostileCase& c : cases) check(c);
}

// The name a database carries on the device: its header's first field.
std::string deviceNameIn(const std::string& database) {
  const std::string field = database.substr(0, 32);
  return field.substr(0, field.find('\0'));
}

// The library form gives each database a device name no other database of
// the run has, and says how it cut each.
TEST(HostileInputTest, ManyBooksOfOneLongPrefixGetNamesOfTheirOwn) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("lib").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0755), 0);
  std::vector<std::string> names;
  for (int i = 1; i <= 30; ++i) {
    names.push_back(std::string("a-very-long-book-file-name-") +
                    (i < 10 ? "0" : "") + std::to_string(i) + ".txt");
  }
  names.push_back("another-long-name-that-is-cut-alone.txt");
  for (const std::string& name : names) {
    writeBytes(dir.file("lib/" + name), chapters());
  }
  ProgramRun run = testing::runLeafmarkDbBinary(
      {"auto", "-j", "4", "-o", "out", "lib"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output.substr(0, 47),
            "31 of 31 books done, 0 failed, 31 with warnings");
  std::set<std::string> deviceNames;
  for (const std::string& name : names) {
    deviceNames.insert(
        deviceNameIn(readBytes(dir.file("out/" + name + ".hdb"))));
  }
  EXPECT_EQ(deviceNames.size(), names.size());
  const struct {
    const char* book;
    const char* device;
    std::string warning;
  } cuts[] = {
      {"a-very-long-book-file-name-01.txt", "TOC.a-very-long-book-file-nam~1",
       "leafmark-db: warning: the device name "
       "\"TOC.a-very-long-book-file-name-01.txt\" is longer than 31 bytes; "
       "cut to \"TOC.a-very-long-book-file-nam~1\", a name no other database "
       "of this run has (30 books would be \"TOC.a-very-long-book-file-name-"
       "\")\n"},
      {"a-very-long-book-file-name-30.txt", "TOC.a-very-long-book-file-na~30",
       "cut to \"TOC.a-very-long-book-file-na~30\""},
      // A name cut to one no other has is cut as the one-book form cuts it.
      {"another-long-name-that-is-cut-alone.txt",
       "TOC.another-long-name-that-is-c",
       "leafmark-db: warning: the device name "
       "\"TOC.another-long-name-that-is-cut-alone.txt\" is longer than 31 "
       "bytes; cut to \"TOC.another-long-name-that-is-c\"\n"},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.book);
    EXPECT_EQ(deviceNameIn(
                  readBytes(dir.file("out/" + std::string(cut.book) + ".hdb"))),
              cut.device);
    EXPECT_NE(run.errors.find(cut.warning), std::string::npos) << run.errors;
  }
}

// A closed standard output ends the printing, not the run.
TEST(HostileInputTest, AClosedStandardOutputEndsThePrintingNotTheRun) {
  TempDir dir;
  for (const auto& [name, bytes] : inputs()) writeBytes(dir.file(name), bytes);
  ProgramRun run = testing::runProgramWithOutputClosed(
      LEAFMARK_BINARY, {"-regexp", "p.txt", "book.txt"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(readBytes(dir.file("TOC.book.txt")),
            "0 CHAPTER I\r\n622 CHAPTER II\r\n1244 CHAPTER III\r\n");
  run = testing::runProgramWithOutputClosed(
      LEAFMARK_BINARY, {"-regexp", "p.txt", "-zhdb", "book.txt", "N", "b.hdb"},
      dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(deviceNameIn(readBytes(dir.file("b.hdb"))), "TOC.N");
  // leafmark-db's result is its standard output: it fails, and says so.
  run = testing::runProgramWithOutputClosed(LEAFMARK_DB_BINARY,
                                            {"unpack", "b.hdb"}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "leafmark-db: cannot write standard output: Broken pipe\n");
}

// On a terminal, a book's control bytes are escaped; piped, the data
// keeps its bytes.
TEST(HostileInputTest, ATerminalGetsControlBytesEscaped) {
  TempDir dir;
  const std::string toc = "0 CHAPTER I\x1b]0;PWNED\x07\x1b[2J\r\n";
  writeBytes(dir.file("toc.txt"), toc);
  ASSERT_EQ(testing::runLeafmarkDbBinary({"pack", "toc.txt", "N", "x.hdb"},
                                         dir.path())
                .status,
            0);
  const std::string book = titlesNamed("\x1b[2J");
  writeBytes(dir.file("book.txt"), book);
  const struct {
    std::vector<std::string> args;
    std::string onTerminal;
    std::string piped;
  } cases[] = {
      {{"unpack", "x.hdb"}, "0 CHAPTER I\\x1b]0;PWNED\\x07\\x1b[2J\r\n", toc},
      {{"unpack", "x.hdb", "/dev/stdout"},
       "0 CHAPTER I\\x1b]0;PWNED\\x07\\x1b[2J\r\n",
       toc},
      {{"titles", "--keep-outside", "book.txt", "toc.txt"},
       "0 CHAPTER I\\x1b]0;PWNED\\x07\\x1b[2J\r\n",
       toc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ProgramRun terminal = testing::runProgramOnTerminal(LEAFMARK_DB_BINARY,
                                                        c.args, dir.path(), 80);
    EXPECT_EQ(terminal.status, 0) << terminal.errors;
    EXPECT_EQ(terminal.output, c.onTerminal);
    ProgramRun piped = testing::runLeafmarkDbBinary(c.args, dir.path());
    EXPECT_EQ(piped.output, c.piped);
  }
  // suggest's patterns hold the book's bytes.
  ProgramRun piped =
      testing::runLeafmarkDbBinary({"suggest", "book.txt"}, dir.path());
  ASSERT_EQ(piped.status, 0) << piped.errors;
  ASSERT_NE(piped.output.find('\x1b'), std::string::npos) << piped.output;
  ProgramRun terminal = testing::runProgramOnTerminal(
      LEAFMARK_DB_BINARY, {"suggest", "book.txt"}, dir.path(), 80);
  EXPECT_EQ(terminal.status, 0);
  std::string escaped = piped.output;
  for (std::size_t at; (at = escaped.find('\x1b')) != std::string::npos;) {
    escaped.replace(at, 1, "\\x1b");
  }
  EXPECT_EQ(terminal.output, escaped);
}

}  // namespace
}  // namespace leafmark
