// The TOC text parser and the leafmark-db tool, end to end.
#include "app/leafmark_db.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/version.h"
#include "database/toc_database.h"
#include "test_support.h"

namespace leafmark {
namespace {

using testing::fileExists;
using testing::ProgramRun;
using testing::readBytes;
using testing::runLeafmarkBinary;
using testing::runLeafmarkDbBinary;
using testing::TempDir;
using testing::u32At;
using testing::writeBytes;

// Fixture for tests that run the built programs as child processes and judge them by exit status,
// the two output streams and the files left behind. GoogleTest makes a new fixture object for each
// test, so files made by one test are not seen by the next. The leading :: matters: inside
// leafmark, plain testing means the project's own helper namespace.
class LeafmarkDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string book;
    // Three hundred headings make a table of contents long enough to spill over several text
    // records, which the size check in the first test relies on.
    for (int i = 1; i <= 300; ++i) {
      book += "CHAPTER " + std::to_string(i) + ". A heading of some length\r\n";
      book += "Some text of chapter " + std::to_string(i) + ".\r\n\r\n";
    }
    writeBytes(dir_.file("book.txt"), book);
    // Matches the heading lines only; the body lines start with "Some", so the anchor keeps them
    // out.
    writeBytes(dir_.file("regexp.txt"), "^CHAPTER.*\n");
  }

  // Runs the tool with the temporary directory as its working directory. Arguments can then be
  // bare file names, and the expected messages can quote those names without a path that changes
  // from run to run.
  ProgramRun db(const std::vector<std::string>& args) {
    return runLeafmarkDbBinary(args, dir_.path());
  }
  std::string file(const char* name) { return readBytes(dir_.file(name)); }

  TempDir dir_;
};

TEST_F(LeafmarkDbTest, PackGivesWhatLeafmarkZhdbWrites) {
  // This run leaves TOC.book.txt behind, which the pack command below takes as input, so a failure
  // here ends the test.
  ASSERT_EQ(runLeafmarkBinary({"book.txt"}, dir_.path()).status, 0);
  // The device name must be the same "My Book" that pack gets, since it goes into the file. Only
  // the output file names differ, so the comparison below also shows that the output name does not
  // affect the bytes.
  ProgramRun direct = runLeafmarkBinary(
      {"-zhdb", "book.txt", "My Book", "direct.hdb"}, dir_.path());
  ASSERT_EQ(direct.status, 0);
  ProgramRun packed = db({"pack", "TOC.book.txt", "My Book", "packed.hdb"});
  EXPECT_EQ(packed.status, 0);
  EXPECT_EQ(packed.errors, "");
  // The summary is the last line leafmark printed.
  const std::string& log = direct.output;
  // rfind finds the last "Compressed", and substr takes everything from there to the end, so
  // anything printed after the summary would break the match. If the word is missing, substr
  // throws and the test fails.
  EXPECT_EQ(packed.output, log.substr(log.rfind("Compressed")));
  EXPECT_EQ(file("packed.hdb"), file("direct.hdb"));
  EXPECT_GT(file("packed.hdb").size(), 500u);  // several text records
}

TEST_F(LeafmarkDbTest, EditedLfTextPacksAndUnpacksAsCrLf) {
  // Bare LF line ends and a last line with no line end at all, as a text editor might leave them.
  // Unpacking must give CR LF after all three lines.
  writeBytes(dir_.file("edited.txt"), "0 Title\n120 CHAPTER 1\n560 The End");
  ASSERT_EQ(db({"pack", "edited.txt", "Book", "e.hdb"}).status, 0);
  ProgramRun unpacked = db({"unpack", "e.hdb"});
  EXPECT_EQ(unpacked.status, 0);
  EXPECT_EQ(unpacked.output, "0 Title\r\n120 CHAPTER 1\r\n560 The End\r\n");
  ProgramRun described = db({"info", "e.hdb"});
  const std::string& text = unpacked.output;
  // The compressed size comes from the library instead of a fixed number, so a change in the
  // compressor does not break this test. The text size is fixed: 9 + 15 + 13 = 37 bytes with the
  // CR LF pairs. The tool was given "Book" and puts "TOC." in front itself.
  PackedDatabase expected = buildDatabase("TOC.Book", kTocTypeName, text);
  // "Compressed A into B (S percent savings)\n" gives "(S percent savings)".
  std::string summary =
      formatCompressionSummary(text.size(), expected.compressedTotal);
  std::string savings = summary.substr(summary.find('('));
  // Drops the summary's newline, because the expected text adds its own after the savings.
  savings.pop_back();
  EXPECT_EQ(described.status, 0);
  EXPECT_EQ(described.output,
            "name:         TOC.Book\n"
            "type name:    PageLens TOC\n"
            "records:      2\n"
            "TOC text:     37 bytes\n"
            "compressed:   " +
                std::to_string(expected.compressedTotal) + " bytes " + savings +
                "\n"
                "entries:      3\n"
                "first entry:  0 Title\n"
                "last entry:   560 The End\n");
}

TEST_F(LeafmarkDbTest, PackRefusesBadTextAndWritesNothing) {
  writeBytes(dir_.file("bad.txt"), "0 a\n50 b\n40 c\n");
  ProgramRun result = db({"pack", "bad.txt", "Book", "out.hdb"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
            "leafmark-db: bad.txt:3: offset 40 is below the offset 50 before "
            "it: \"40 c\"\n");
  EXPECT_FALSE(fileExists(dir_.file("out.hdb")));
}

TEST_F(LeafmarkDbTest, AFileThatIsNoDatabaseIsCalledSo) {
  writeBytes(dir_.file("toc.txt"), "0 CHAPTER 1\r\n");
  writeBytes(dir_.file("empty.hdb"), "");
  // The input file is the second word in each row, because the loop builds the expected message
  // from args[1]. The last row also names an output file, which must not exist after the refusal.
  const std::vector<std::string> commands[] = {
      {"unpack", "toc.txt"},
      {"info", "toc.txt"},
      {"unpack", "empty.hdb", "out.txt"},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    ProgramRun result = db(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "leafmark-db: " + args[1] +
                                 " is not a TOC database: its header does not "
                                 "name the type \"PageLens TOC\"\n");
  }
  EXPECT_FALSE(fileExists(dir_.file("out.txt")));
}

// Output may sit in a buffer until the program ends, so a write error can show up late. On Linux
// /dev/full fails each write with "No space left on device", which makes that case repeatable.
TEST_F(LeafmarkDbTest, AResultLostOnStandardOutputFailsTheRun) {
  writeBytes(dir_.file("x.hdb"),
             buildDatabase("TOC.x", kTocTypeName, "0 CHAPTER 1\r\n").bytes);
  const struct {
    const char* script;  // $0 is leafmark-db
    int status;
    std::string errorsEnd;  // how standard error ends
  } cases[] = {
      {"\"$0\" unpack x.hdb > /dev/full", 1,
       "leafmark-db: cannot write standard output: No space left on device\n"},
      {"\"$0\" info x.hdb > /dev/full", 1,
       "leafmark-db: cannot write standard output: No space left on device\n"},
      {"\"$0\" --help > /dev/full", 1,
       "leafmark-db: cannot write standard output: No space left on device\n"},
      // A failure keeps its own complaint and status.
      {"\"$0\" info missing.hdb > /dev/full", 1,
       "leafmark-db: cannot read missing.hdb: No such file or directory\n"},
      {"\"$0\" bogus > /dev/full", 2,
       "Try 'leafmark-db --help' for more information.\n"},
      {"\"$0\" unpack x.hdb > /dev/null", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // A shell is needed for the redirection. With sh -c, the first argument after the script
    // becomes $0, so the path of the tool needs no quoting inside the script text.
    ProgramRun run = testing::runProgram(
        "/bin/sh", {"-c", c.script, LEAFMARK_DB_BINARY}, dir_.path());
    EXPECT_EQ(run.status, c.status);
    // Guards the subtraction below: with a shorter error text the unsigned difference would wrap
    // round and substr would throw. Only the end is compared because the usage error prints its
    // own line before the hint.
    ASSERT_GE(run.errors.size(), c.errorsEnd.size()) << run.errors;
    EXPECT_EQ(run.errors.substr(run.errors.size() - c.errorsEnd.size()),
              c.errorsEnd);
  }
}

TEST_F(LeafmarkDbTest, PackAndUnpackNeverOverwriteTheirInput) {
  // The hard link made next gives the same file a second name. Comparing names would not reveal
  // that input and output are one file, yet pack must refuse and leave the text as it was.
  writeBytes(dir_.file("toc.txt"), "0 a\n");
  ::link(dir_.file("toc.txt").c_str(), dir_.file("same.hdb").c_str());
  ProgramRun result = db({"pack", "toc.txt", "Book", "same.hdb"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors,
            "leafmark-db: will not overwrite the TOC file same.hdb\n");
  EXPECT_EQ(file("toc.txt"), "0 a\n");
  ASSERT_EQ(db({"pack", "toc.txt", "Book", "good.hdb"}).status, 0);
  const std::string before = file("good.hdb");
  // The same file again, this time through another spelling of its path.
  result = db({"unpack", "good.hdb", "./good.hdb"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors,
            "leafmark-db: will not overwrite the database ./good.hdb\n");
  EXPECT_EQ(file("good.hdb"), before);
}

TEST_F(LeafmarkDbTest, PackReportsWriteFailures) {
  // The output name is a symbolic link to /dev/full, so the failure comes from writing the data.
  // No summary may be printed for a database that was not stored.
  writeBytes(dir_.file("toc.txt"), "0 a\n");
  ::symlink("/dev/full", dir_.file("full.hdb").c_str());
  ProgramRun result = db({"pack", "toc.txt", "Book", "full.hdb"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
            "leafmark-db: cannot write full.hdb: No space left on device\n");
}

TEST_F(LeafmarkDbTest, InfoShowsTheTextItCannotParseAndEscapesWhatItShows) {
  const std::string text = "5 b\r\n1 a\r\n";
  // Built through the library because the pack command refuses falling offsets, while
  // buildDatabase packs the text as given.
  writeBytes(dir_.file("bad.hdb"),
             buildDatabase("TOC.Book", kTocTypeName, text).bytes);
  ProgramRun bad = db({"info", "bad.hdb"});
  EXPECT_EQ(bad.status, 1);
  // What can be told without parsing the entries is still printed: the text is 5 + 5 = 10 bytes
  // long. Then "unreadable" must be the last line, with no first or last entry after it.
  EXPECT_NE(bad.output.find("records:      2\n"), std::string::npos);
  EXPECT_NE(bad.output.find("TOC text:     10 bytes\n"), std::string::npos);
  EXPECT_EQ(bad.output.substr(bad.output.rfind("entries:")),
            "entries:      unreadable\n");
  EXPECT_EQ(bad.errors,
            "leafmark-db: the TOC text in bad.hdb:2: offset 1 is below the "
            "offset 5 before it: \"1 a\"\n");

  // Control bytes that a terminal would act on, and a lone 0xE9 that is not valid UTF-8. info must
  // show these bytes as \x and two lower-case hex digits and leave the printable characters around
  // them alone.
  writeBytes(dir_.file("odd.hdb"),
             buildDatabase("TOC.\x1b]0;x\x07", kTocTypeName,
                           "0 \x1b[2J\r\n9 caf\xE9\r\n")
                 .bytes);
  ProgramRun odd = db({"info", "odd.hdb"});
  EXPECT_EQ(odd.status, 0) << odd.errors;
  EXPECT_NE(odd.output.find("name:         TOC.\\x1b]0;x\\x07\n"),
            std::string::npos)
      << odd.output;
  EXPECT_NE(odd.output.find("first entry:  0 \\x1b[2J\n"
                            "last entry:   9 caf\\xe9\n"),
            std::string::npos)
      << odd.output;
  // unpack gives the bytes as they are.
  EXPECT_EQ(db({"unpack", "odd.hdb"}).output, "0 \x1b[2J\r\n9 caf\xE9\r\n");
}

TEST_F(LeafmarkDbTest, DeviceNamesAreCutBetweenCharactersAndNeverEmpty) {
  writeBytes(dir_.file("toc.txt"), "0 a\n");
  // With "TOC." in front this makes 30 bytes. The two-byte letter would need 32, so the name is
  // cut before it, and the "e" after it goes too although one byte is free. In the second row one
  // more "n" gives exactly 31, which fits without a warning.
  const std::string n26(26, 'n');
  const struct {
    std::string name;
    std::string header;  // the name field's first bytes, then zeros
    std::string errors;
  } cases[] = {
      // "TOC." and 26 letters leave one byte of the 31 for a two-byte
      // letter.
      {n26 + "\xC3\xA9" + "e", "TOC." + n26,
       "leafmark-db: warning: the device name \"TOC." + n26 + "\xC3\xA9" +
           "e\" is longer than 31 bytes; cut to \"TOC." + n26 + "\"\n"},
      {n26 + "n", "TOC." + n26 + "n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun packed = db({"pack", "toc.txt", c.name, "out.hdb"});
    EXPECT_EQ(packed.status, 0);
    EXPECT_EQ(packed.errors, c.errors);
    // The name field is 32 bytes, so a name of at most 31 leaves at least one zero at its end.
    EXPECT_EQ(file("out.hdb").substr(0, 32),
              c.header + std::string(32 - c.header.size(), '\0'));
  }
  // The vector type is spelled out because a range-for cannot deduce an element type from nested
  // braces alone. Both commands must refuse an empty name before they create the database.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"pack", "toc.txt", "", "empty.hdb"},
        std::vector<std::string>{"auto", "book.txt", "", "empty.hdb"}}) {
    ProgramRun empty = db(args);
    EXPECT_EQ(empty.status, 1) << args[0];
    EXPECT_EQ(empty.output, "") << args[0];
    EXPECT_EQ(empty.errors, "leafmark-db: the device name is empty\n")
        << args[0];
    EXPECT_FALSE(fileExists(dir_.file("empty.hdb")));
  }
}

TEST_F(LeafmarkDbTest, CommandLinesAndWhatTheyAreTold) {
  // Ends each complaint about the command line itself. Those exit with 2, while work that was
  // started and failed exits with 1 in the tests above.
  const std::string hint = "Try 'leafmark-db --help' for more information.\n";
  // A near miss such as "unpak" or "--hepl" gets a suggestion, "bogus" gets none. Unknown words
  // are escaped before they are echoed, as info does with names and entries.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string output;
    std::string errors;
  } cases[] = {
      {{"--help"}, 0, leafmarkDbUsage(), ""},
      {{"-h"}, 0, leafmarkDbUsage(), ""},
      {{"-h", "pack"},
       2,
       "",
       "leafmark-db: --help takes no operand; extra operand 'pack'\n" + hint},
      {{"--version"}, 0, "leafmark-db " LEAFMARK_VERSION "\n", ""},
      {{}, 2, "", "leafmark-db: missing command\n" + hint},
      {{"bogus"}, 2, "", "leafmark-db: unknown command 'bogus'\n" + hint},
      {{"unpak", "x.hdb"},
       2,
       "",
       "leafmark-db: unknown command 'unpak'; did you mean 'unpack'?\n" + hint},
      {{"--hepl"},
       2,
       "",
       "leafmark-db: unknown command '--hepl'; did you mean '--help'?\n" +
           hint},
      {{"pack", "a", "b"},
       2,
       "",
       "leafmark-db: pack needs TOCFILE NAME DATABASE\n" + hint},
      {{"unpack"}, 2, "", "leafmark-db: unpack needs DATABASE [OUT]\n" + hint},
      {{"info", "a", "b"},
       2,
       "",
       "leafmark-db: info needs DATABASE; extra operand 'b'\n" + hint},
      {{"--version", "x"},
       2,
       "",
       "leafmark-db: --version takes no operand; extra operand 'x'\n" + hint},
      {{"unknown\x1b[2J"},
       2,
       "",
       "leafmark-db: unknown command 'unknown\\x1b[2J'\n" + hint},
  };
  for (const auto& c : cases) {
    ProgramRun result = db(c.args);
    EXPECT_EQ(result.status, c.status) << ::testing::PrintToString(c.args);
    EXPECT_EQ(result.output, c.output) << ::testing::PrintToString(c.args);
    EXPECT_EQ(result.errors, c.errors) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace leafmark
