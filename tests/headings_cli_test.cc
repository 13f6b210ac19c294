// leafmark-db suggest, try, titles and auto, run as a user runs them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "database/toc_database.h"
#include "test_support.h"

namespace leafmark {
namespace {

using testing::crlf;
using testing::endsWith;
using testing::fileExists;
using testing::ProgramRun;
using testing::runLeafmarkBinary;
using testing::writeBytes;

// Two lines and a blank one, 149 bytes once crlf() has put in the CRs; the offsets the tests
// expect are built on that length. It must hold nothing like a heading, since prose.txt is made of
// it alone and has to give "found no headings".
const char kProse[] =
    "The wind kept on over the grey water and the men at the oars said "
    "nothing\n"
    "at all, for there was nothing to say and the shore was still far "
    "away.\n\n";

// A CR LF book whose chapters set their titles two lines below.
std::string bookWithTitlesBelow() {
  // The marker is 52 bytes, so with its CR LF the body starts at 54, and the blank line after it
  // puts the first chapter at 56.
  std::string book = "*** START OF THIS PROJECT GUTENBERG EBOOK A TEST ***\n\n";
  const char* const titles[] = {"THE PIER", "THE INN", "THE CHAPEL"};
  const char* const numbers[] = {"I", "II", "III"};
  for (int i = 0; i < 3; ++i) {
    book += std::string("CHAPTER ") + numbers[i] + "\n\n" + titles[i] + "\n\n" +
            kProse + kProse;
  }
  // The line after the end marker looks like a numbered heading, but lies outside the body, so no
  // pattern may come of it.
  book +=
      "*** END OF THIS PROJECT GUTENBERG EBOOK A TEST ***\n\n"
      "Section 1.  General Terms of Use\n\n";
  // The text above is written with bare LFs; the expected offsets count the CRs added here.
  return crlf(book);
}

class HeadingsCliTest : public testing::FolderRunTest {
 protected:
  void SetUp() override {
    writeBytes(dir_.file("book.txt"), bookWithTitlesBelow());
    writeBytes(dir_.file("prose.txt"), std::string(kProse) + kProse);
  }
};

// Standard output carries the patterns alone and standard error the report on them, so the output
// can be saved and handed to leafmark as it is.
TEST_F(HeadingsCliTest, SuggestWritesPatternsThatLeafmarkReads) {
  ProgramRun run = db({"suggest", "book.txt"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, "^CHAPTER [IVXLCDM]+\n");
  EXPECT_EQ(run.errors,
            "body: lines 2 to 32 (bytes 54 to 1029), between the start and "
            "end markers\n"
            "pattern 1: ^CHAPTER [IVXLCDM]+\n"
            "  3 entries, first 56 CHAPTER I, last 702 CHAPTER III\n");
  writeBytes(dir_.file("patterns.txt"), run.output);
  ProgramRun leafmark =
      runLeafmarkBinary({"-regexp", "patterns.txt", "book.txt"}, dir_.path());
  EXPECT_EQ(leafmark.status, 0);
  EXPECT_EQ(file("TOC.book.txt"),
            "56 CHAPTER I\r\n379 CHAPTER II\r\n702 CHAPTER III\r\n");
}

TEST_F(HeadingsCliTest, EachOutputGoesToItsFileOrToStandardOutputAlike) {
  // The second entry has a title other than the book's THE INN, to show that titles does not
  // replace it. The lines end in a bare LF here, while titles and unpack are expected to write CR
  // LF.
  const std::string toc =
      "56 CHAPTER I\n379 CHAPTER II. Kept As It Is\n702 CHAPTER III\n";
  writeBytes(dir_.file("toc.txt"), toc);
  // Makes the database that the unpack case reads.
  ASSERT_EQ(db({"pack", "toc.txt", "Test", "test.hdb"}).status, 0);
  const struct {
    std::vector<std::string> args;
    const char* out;
    std::string expected;
  } cases[] = {
      {{"suggest", "book.txt"}, "patterns.txt", "^CHAPTER [IVXLCDM]+\n"},
      // Titles go where the book sets them; a title given stays.
      {{"titles", "book.txt", "toc.txt"},
       "titled.txt",
       "56 CHAPTER I. THE PIER\r\n379 CHAPTER II. Kept As It Is\r\n"
       "702 CHAPTER III. THE CHAPEL\r\n"},
      {{"unpack", "test.hdb"},
       "back.txt",
       "56 CHAPTER I\r\n379 CHAPTER II. Kept As It Is\r\n"
       "702 CHAPTER III\r\n"},
  };
  const std::string book = file("book.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ProgramRun toStdout = db(c.args);
    EXPECT_EQ(toStdout.status, 0) << toStdout.errors;
    EXPECT_EQ(toStdout.output, c.expected);
    std::vector<std::string> args = c.args;
    // The output file is the optional last argument, so the same command serves for both runs.
    args.push_back(c.out);
    ProgramRun toFile = db(args);
    EXPECT_EQ(toFile.status, 0) << toFile.errors;
    // With a file named, nothing may go to standard output as well.
    EXPECT_EQ(toFile.output, "");
    EXPECT_EQ(file(c.out), c.expected);
  }
  // The commands may not touch their inputs: the TOC still has its bare LFs and no added titles.
  EXPECT_EQ(file("toc.txt"), toc);
  EXPECT_EQ(file("book.txt"), book);
}

TEST_F(HeadingsCliTest, AutoPacksWhatPackWouldForTheTitledToc) {
  const std::string book = file("book.txt");
  ProgramRun run = db({"auto", "book.txt", "Test", "book.hdb"});
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::string toc =
      "56 CHAPTER I. THE PIER\r\n379 CHAPTER II. THE INN\r\n"
      "702 CHAPTER III. THE CHAPEL\r\n";
  writeBytes(dir_.file("toc.txt"), toc);
  ProgramRun pack = db({"pack", "toc.txt", "Test", "packed.hdb"});
  EXPECT_EQ(pack.status, 0);
  // Compared byte for byte, with the same name "Test" given to both commands. The bytes therefore
  // may not depend on the output file's name or on which command built them.
  EXPECT_EQ(file("book.hdb"), file("packed.hdb"));
  EXPECT_EQ(run.output, pack.output);  // the compression summary
  EXPECT_NE(run.errors.find("pattern 1: ^CHAPTER [IVXLCDM]+\n"),
            std::string::npos);
  EXPECT_EQ(file("book.txt"), book);
}

TEST_F(HeadingsCliTest, TryReportsEachPatternAndTheToc) {
  // In a CR LF book a CR follows the numeral, so the first pattern, which wants the line to end
  // right there, finds nothing. The second asks for no line end and takes I, II and III.
  writeBytes(dir_.file("patterns.txt"), "^CHAPTER [IVX]+$\n^CHAPTER I+\n");
  ProgramRun run = db({"try", "book.txt", "patterns.txt"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.output.find("pattern 1: ^CHAPTER [IVX]+$\n  0 entries\n"
                            "  problem: it can never match in this book"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("pattern 2: ^CHAPTER I+\n  3 entries\n"
                            "    56 CHAPTER I\n    379 CHAPTER II\n"
                            "    702 CHAPTER III\n"),
            std::string::npos)
      << run.output;
  // The first pattern adds nothing, so the joint TOC has just the second's three entries.
  EXPECT_NE(run.output.find("TOC as leafmark would write it, 3 entries:\n"
                            " 56 CHAPTER I"),
            std::string::npos)
      << run.output;
  // try only shows the TOC; it must not leave the file a leafmark run would write.
  EXPECT_FALSE(fileExists(dir_.file("TOC.book.txt")));
}

TEST_F(HeadingsCliTest, ErrorsAndExitStatuses) {
  ASSERT_EQ(::mkdir(dir_.file("folder").c_str(), 0755), 0);
  const std::string hint = "Try 'leafmark-db --help' for more information.\n";
  const std::string bookSize = std::to_string(file("book.txt").size());
  // A sparse file one byte over the limit costs no disk.
  const int huge =
      ::open(dir_.file("huge.txt").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_EQ(::ftruncate(huge, 2147483648), 0);
  ::close(huge);
  // The length is passed because the text holds zero bytes, and a plain C string would end at the
  // first. The literal is split after \xFE since the C of CHAPTER is a hex digit and would be read
  // as part of the escape.
  writeBytes(dir_.file("wide.txt"),
             std::string("\xFF\xFE"
                         "C\0H\0A\0P\0T\0E\0R\0 \0I\0\n\0",
                         20));
  // The same heading with the zero byte first in each pair.
  writeBytes(dir_.file("wide-be.txt"),
             std::string("\xFE\xFF"
                         "\0C\0H\0A\0P\0T\0E\0R\0 \0I\0\n",
                         20));
  writeBytes(dir_.file("far.txt"),
             "56 CHAPTER I\n" + bookSize + " CHAPTER IX\n");
  // Status 1 is for a command that could not do its work, 2 for one called with too few arguments;
  // only the latter adds the hint.
  const struct {
    std::vector<std::string> args;
    int status;
    // Just the end is compared, as suggest and auto also send their pattern report to standard
    // error.
    std::string errorsEnd;  // how standard error ends
  } cases[] = {
      {{"suggest", "missing.txt"},
       1,
       "leafmark-db: cannot read missing.txt: No such file or directory\n"},
      {{"auto", "missing.txt", "X", "x.hdb"},
       1,
       "leafmark-db: cannot read missing.txt: No such file or directory\n"},
      {{"try", "book.txt", "missing.txt"},
       1,
       "leafmark-db: cannot read missing.txt: No such file or directory\n"},
      {{"titles", "missing.txt", "toc.txt"},
       1,
       "leafmark-db: cannot read missing.txt: No such file or directory\n"},
      {{"info", "missing.hdb"},
       1,
       "leafmark-db: cannot read missing.hdb: No such file or directory\n"},
      {{"pack", "missing.txt", "N", "o.hdb"},
       1,
       "leafmark-db: cannot read missing.txt: No such file or directory\n"},
      {{"try", "folder", "p.txt"},
       1,
       "leafmark-db: cannot read folder: Is a directory\n"},
      {{"unpack", "folder"},
       1,
       "leafmark-db: cannot read folder: Is a directory\n"},
      {{"auto", "huge.txt", "X", "x.hdb"},
       1,
       "leafmark-db: cannot read huge.txt: it holds more than 2147483647 "
       "bytes, the largest book leafmark reads\n"},
      {{"pack", "huge.txt", "X", "x.hdb"},
       1,
       "leafmark-db: cannot read huge.txt: it holds more than 2147483647 "
       "bytes, the most a database holds\n"},
      {{"titles", "book.txt", "far.txt", "titled.txt"},
       1,
       "leafmark-db: far.txt:2: offset " + bookSize +
           " is beyond the end of book.txt (" + bookSize + " bytes)\n"},
      {{"suggest", "prose.txt", "patterns.txt"},
       1,
       "leafmark-db: found no headings in prose.txt\n"},
      {{"auto", "prose.txt", "X", "x.hdb"},
       1,
       "leafmark-db: found no headings in prose.txt\n"},
      {{"suggest", "wide.txt"},
       1,
       "leafmark-db: wide.txt is UTF-16 text (little-endian), not a text "
       "leafmark can read; convert it to UTF-8 first: iconv -f UTF-16 -t "
       "UTF-8 wide.txt > wide-utf8.txt\n"},
      {{"auto", "wide-be.txt", "X", "x.hdb"},
       1,
       "leafmark-db: wide-be.txt is UTF-16 text (big-endian), not a text "
       "leafmark can read; convert it to UTF-8 first: iconv -f UTF-16 -t "
       "UTF-8 wide-be.txt > wide-be-utf8.txt\n"},
      {{"suggest", "book.txt", "book.txt"},
       1,
       "leafmark-db: will not overwrite the book book.txt\n"},
      {{"auto", "book.txt", "X", "book.txt"},
       1,
       "leafmark-db: will not overwrite the book book.txt\n"},
      {{"titles", "book.txt", "book.txt", "book.txt"},
       1,
       "leafmark-db: will not overwrite the book book.txt\n"},
      {{"suggest", "book.txt", "folder"},
       1,
       "leafmark-db: cannot write folder: Is a directory\n"},
      {{"auto", "book.txt", "X", "no/such/x.hdb"},
       1,
       "leafmark-db: cannot write no/such/x.hdb: No such file or directory\n"},
      {{"suggest"},
       2,
       "leafmark-db: suggest needs BOOK [PATTERNFILE]\n" + hint},
      {{"try", "book.txt"},
       2,
       "leafmark-db: try needs [--levels FORM] BOOK PATTERNFILE\n" + hint},
      {{"auto", "book.txt", "X"},
       2,
       "leafmark-db: auto needs [--levels FORM] [--strict] BOOK NAME "
       "DATABASE\n" +
           hint},
  };
  const std::string book = file("book.txt");
  // Some cases name book.txt as their own output, so the book is compared again after each one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    ProgramRun run = db(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(endsWith(run.errors, c.errorsEnd));
    EXPECT_EQ(file("book.txt"), book);
  }
  // These are outputs named by the failing commands above; a failure must not leave even an empty
  // file behind.
  EXPECT_FALSE(fileExists(dir_.file("patterns.txt")));
  EXPECT_FALSE(fileExists(dir_.file("x.hdb")));
  EXPECT_FALSE(fileExists(dir_.file("o.hdb")));
  EXPECT_FALSE(fileExists(dir_.file("titled.txt")));
}

}  // namespace
}  // namespace leafmark
