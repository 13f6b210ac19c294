// End-to-end runs of the leafmark binary: the command-line shapes, every
// message, the exit statuses and the files written; for the largest books,
// runs of leafmark's own run sequence in a child process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/leafmark_run.h"
#include "app/run_settings.h"
#include "app/version.h"
#include "database/toc_database.h"
#include "test_support.h"
#include "toc/toc_list.h"
#include "toc/toc_text.h"

namespace leafmark {
namespace {

using testing::fileExists;
using testing::kLeafmarkFailureStatus;
using testing::ProgramRun;
using testing::readBytes;
using testing::runLeafmarkBinary;
using testing::TempDir;
using testing::writeBytes;

// "Chapter 1" and its CR LF take 11 bytes and "Text" with its own 6, so "Text" starts at 11 and
// the second heading at 17. The offsets expected throughout the tests come from these sums.
const char kBook[] = "Chapter 1\r\nText\r\nChapter 2\r\n";
const char kBookToc[] = "0 Chapter 1\r\n17 Chapter 2\r\n";

// The settings are printed before any file is read, so every run that gets past its arguments
// opens with them, even one that then fails. `patterns` defaults to the name leafmark looks for in
// its current folder.
std::string plainSettings(const std::string& source, const std::string& dest,
                          const std::string& patterns = "regexp.txt") {
  return "Source Text File: " + source + "\nDestination TOC File: " + dest +
         "\nRegular Expression File: " + patterns + "\n\n";
}

// `name` is given here with its "TOC." already in front, as the run prints it, while the command
// line takes it without.
std::string databaseSettings(const std::string& source, const std::string& name,
                             const std::string& dest,
                             const std::string& patterns = "regexp.txt") {
  return "Source Text File: " + source + "\nHelio File Name: " + name +
         "\nHDB Destination File: " + dest +
         "\nRegular Expression File: " + patterns + "\n\n";
}

// `checks` holds one message for each pattern tried, line ends included. A run that stops before
// saving cannot use this, so such cases spell out the lines they reach.
std::string progress(const std::string& checks) {
  return "Reading source...\nGenerating TOC...\n" + checks + "Saving TOC...\n";
}

// The binary runs inside a new temporary folder for each test, so the relative names in the
// arguments and messages mean the files made here. regexp.txt is the default pattern file and
// finds both headings; p.txt finds the "Text" line instead, so a TOC of "11 Text" shows that
// another pattern file was really used.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeBytes(dir_.file("book.txt"), kBook);
    writeBytes(dir_.file("regexp.txt"), "^Chapter.*\n");
    writeBytes(dir_.file("p.txt"), "Text\n");
  }

  ProgramRun run(const std::vector<std::string>& args) {
    return runLeafmarkBinary(args, dir_.path());
  }

  TempDir dir_;
};

// One command line and all it must leave behind. `errors` stands last with a default, so that rows
// with a silent standard error can leave it out.
struct ShapeCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string output;
  const char* writes;  // the file written, or nullptr
  std::string contents;
  std::string errors = "";  // standard error
};

// The limit of 79 is counted in bytes without the LF, so that a line fits a terminal of 80
// columns. The tool named in the old usage text must not turn up in the help.
TEST(HelpTextTest, NamesTheCompanionToolAndNoOther) {
  const std::string help = kLeafmarkHelpText;
  EXPECT_EQ(help.rfind("Usage: leafmark ", 0), 0u);
  EXPECT_NE(help.find("leafmark-db pack"), std::string::npos);
  EXPECT_EQ(help.find("CRUNCHER"), std::string::npos);
  std::size_t start = 0;
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

// Each row runs in the same folder, and the file it writes is compared and then removed, so that a
// later row cannot pass on an earlier row's output. Usage errors print the usage on standard
// output, leave standard error empty and exit with the failure status.
TEST_F(CliTest, CommandLineShapes) {
  // The old program's usage text, to the byte.
  const std::string usage = R"(LEAFMARK v1.0:
Creates table of contents files (TOC.*) for use with PageLens on the Helio.

 Uses file "regexp.txt" in current directory to perform a pattern match and
 generate a simple text file containing character offset and TOC entry name.
 This file should then be uploaded to the Helio under the name TOC.xxxx where
 xxxx is replaced by the exact same name as used for the main text file on the
 Helio.  It's really not as hard as it seems.

USAGE: leafmark [-regexp c:\books\regexp.txt] filename.txt
       This will generate a file called "TOC.filename.txt" that you can edit in
       any text editor.  Convert and upload to the Helio using:
          CRUNCHER toc.filename.txt "TOC.HELIO FILENAME" TOC tochdbname.hdb

or, if you don't want to edit the TOC file you may run leafmark as:

leafmark [-regexp c:\regexp.txt] -zhdb filename.txt "Helio Filename" tocfile.hdb

Do not specify the "TOC." part of the filename when run with -zhdb switch.

)";
  const std::string checkChapter = "Checking for matches against: ^Chapter.*\n";
  // A book whose name looks like an option. The last argument is the book even with a dash in
  // front, unless it is an option that still lacks its operand.
  writeBytes(dir_.file("-foo"), "Chapter x\n");
  ::mkdir(dir_.file("sub").c_str(), 0755);
  // This book can be read, so the row that uses it fails only on its output: the prefix gives
  // "TOC.sub/book.txt", which lies in a folder that does not exist.
  writeBytes(dir_.file("sub/book.txt"), kBook);
  // After -zhdb exactly three operands must follow, and they are not looked at as options: "-ZHDB
  // -regexp x -zhdb" means the book "-regexp", the name "x" and the destination "-zhdb". Before
  // the book an unknown argument is skipped, a pattern option takes the argument after it, and the
  // last such option wins. The switches may be in capitals, but --help and --version count only as
  // typed and alone.
  const ShapeCase cases[] = {
      {"no arguments", {}, kLeafmarkFailureStatus, usage, nullptr, ""},
      {"option without its path",
       {"-regexp"},
       kLeafmarkFailureStatus,
       usage,
       nullptr,
       ""},
      {"option and path but no book",
       {"-regexp", "p.txt"},
       kLeafmarkFailureStatus,
       usage,
       nullptr,
       ""},
      {"option name as the last argument",
       {"book.txt", "-regexp"},
       kLeafmarkFailureStatus,
       usage,
       nullptr,
       ""},
      {"capital option name",
       {"-REGEXP", "p.txt", "book.txt"},
       0,
       plainSettings("book.txt", "TOC.book.txt", "p.txt") +
           progress("Checking for matches against: Text\n"),
       "TOC.book.txt",
       "11 Text\r\n"},
      {"unknown argument skipped",
       {"extra", "book.txt"},
       0,
       plainSettings("book.txt", "TOC.book.txt") + progress(checkChapter),
       "TOC.book.txt",
       kBookToc},
      {"last pattern option wins",
       {"-Regex", "regexp.txt", "-regexpfile", "p.txt", "book.txt"},
       0,
       plainSettings("book.txt", "TOC.book.txt", "p.txt") +
           progress("Checking for matches against: Text\n"),
       "TOC.book.txt",
       "11 Text\r\n"},
      {"dash-led last argument is the book",
       {"-foo"},
       0,
       plainSettings("-foo", "TOC.-foo") + progress(checkChapter),
       "TOC.-foo",
       "0 Chapter x\r\n"},
      {"prefix goes before the whole path",
       {"sub/book.txt"},
       kLeafmarkFailureStatus,
       plainSettings("sub/book.txt", "TOC.sub/book.txt") +
           progress(checkChapter) +
           "Unable to write dest file TOC.sub/book.txt\n",
       nullptr,
       "",
       "leafmark: TOC.sub/book.txt: No such file or directory\n"},
      {"help", {"--help"}, 0, kLeafmarkHelpText, nullptr, ""},
      {"help, short", {"-h"}, 0, kLeafmarkHelpText, nullptr, ""},
      {"version",
       {"--version"},
       0,
       "leafmark " LEAFMARK_VERSION "\n",
       nullptr,
       ""},
      {"help only alone: otherwise an argument skipped",
       {"--help", "book.txt"},
       0,
       plainSettings("book.txt", "TOC.book.txt") + progress(checkChapter),
       "TOC.book.txt",
       kBookToc},
      {"help only alone: otherwise the book",
       {"-regexp", "p.txt", "--help"},
       kLeafmarkFailureStatus,
       plainSettings("--help", "TOC.--help", "p.txt") +
           "Reading source...\nUnable to read source --help\n",
       nullptr,
       "",
       "leafmark: --help: No such file or directory\n"},
      {"help as typed only",
       {"--HELP"},
       kLeafmarkFailureStatus,
       plainSettings("--HELP", "TOC.--HELP") +
           "Reading source...\nUnable to read source --HELP\n",
       nullptr,
       "",
       "leafmark: --HELP: No such file or directory\n"},
      {"zhdb with one operand too many",
       {"-zhdb", "book.txt", "My Book", "out.hdb", "more"},
       kLeafmarkFailureStatus,
       usage,
       nullptr,
       ""},
      {"zhdb with one operand too few",
       {"-zhdb", "book.txt", "My Book"},
       kLeafmarkFailureStatus,
       usage,
       nullptr,
       ""},
      {"pattern option after the zhdb operands",
       {"-zhdb", "book.txt", "A", "out.hdb", "-regexp", "p.txt"},
       kLeafmarkFailureStatus,
       usage,
       nullptr,
       ""},
      {"zhdb operands taken as they are",
       {"-ZHDB", "-regexp", "x", "-zhdb"},
       kLeafmarkFailureStatus,
       databaseSettings("-regexp", "TOC.x", "-zhdb") +
           "Reading source...\nUnable to read source -regexp\n",
       nullptr,
       "",
       "leafmark: -regexp: No such file or directory\n"},
  };
  for (const ShapeCase& c : cases) {
    ProgramRun result = run(c.args);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.output, c.output) << c.name;
    EXPECT_EQ(result.errors, c.errors) << c.name;
    // Rows without a file to compare are covered by the two checks after the loop: no "TOC.sub"
    // folder was made to hold the output, and no refused -zhdb line left an out.hdb.
    if (c.writes != nullptr) {
      EXPECT_EQ(readBytes(dir_.file(c.writes)), c.contents) << c.name;
      ::unlink(dir_.file(c.writes).c_str());
    }
  }
  EXPECT_FALSE(fileExists(dir_.file("TOC.sub")));
  EXPECT_FALSE(fileExists(dir_.file("out.hdb")));
}

// The expected database is built in the test by the library's own buildDatabase from the same
// name, type and TOC text. This shows that the binary passes the right things on and writes the
// result unchanged; it says nothing about the format itself.
TEST_F(CliTest, DatabaseModeReplacesTheTocTextWithTheDatabase) {
  ProgramRun result = run({"-zhdb", "book.txt", "My Book", "out.hdb"});
  PackedDatabase expected =
      buildDatabase("TOC.My Book", kTocTypeName, kBookToc);
  EXPECT_EQ(result.status, 0);
  // sizeof counts the NUL that ends kBookToc, so one is taken off: 27 bytes of TOC text go into
  // the summary.
  EXPECT_EQ(result.output,
            databaseSettings("book.txt", "TOC.My Book", "out.hdb") +
                progress("Checking for matches against: ^Chapter.*\n") +
                formatCompressionSummary(sizeof kBookToc - 1,
                                         expected.compressedTotal));
  EXPECT_EQ(readBytes(dir_.file("out.hdb")), expected.bytes);
  EXPECT_FALSE(fileExists(dir_.file("TOC.book.txt")));
}

// The path has 150 times "./" in front, 308 bytes in all, and still names the same book. Both it
// and the 300-byte name must come back uncut in the settings; only that first part of the output
// is compared.
TEST_F(CliTest, LongArgumentsAreHeldWhole) {
  std::string longPath;
  for (int i = 0; i < 150; ++i) longPath += "./";
  longPath += "book.txt";
  const std::string longName(300, 'n');
  ProgramRun result = run({"-zhdb", longPath, longName, "out.hdb"});
  EXPECT_EQ(result.status, 0);
  const std::string settings =
      databaseSettings(longPath, "TOC." + longName, "out.hdb");
  EXPECT_EQ(result.output.substr(0, settings.size()), settings);
  // The name is cut only in the database, with a warning (below).
}

// The name field is 32 bytes, of which the last stays NUL, so 31 are left for "TOC." and the name.
// With 26 letters and "b" it is exactly 4 + 26 + 1 = 31 and passes in silence; one byte more is
// cut and brings the warning, but the run still succeeds.
TEST_F(CliTest, DeviceNameCutAsEverWithAWarning) {
  const std::string name26(26, 'a');
  // In the third row the cut falls inside a two-byte UTF-8 character: C3 is byte 31 and A9 is
  // lost. The database holds the bare C3, while the warning shows it as \xc3, since a lone lead
  // byte is not well-formed UTF-8. The full name earlier in the same warning keeps the character
  // as it is.
  const struct {
    std::string name;
    std::string header;  // the name field's first 31 bytes, as ever
    std::string errors;
  } cases[] = {
      {name26 + "b", "TOC." + name26 + "b", ""},
      {name26 + "bc", "TOC." + name26 + "b",
       "leafmark: warning: device name TOC." + name26 +
           "bc is longer than 31 bytes: the database names it TOC." + name26 +
           "b\n"},
      {name26 + "\xC3\xA9", "TOC." + name26 + "\xC3",
       "leafmark: warning: device name TOC." + name26 +
           "\xC3\xA9 is longer than 31 bytes: the database names it TOC." +
           name26 + "\\xc3\n"},
      {std::string(300, 'n'), "TOC." + std::string(27, 'n'),
       "leafmark: warning: device name TOC." + std::string(300, 'n') +
           " is longer than 31 bytes: the database names it TOC." +
           std::string(27, 'n') + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun result = run({"-zhdb", "book.txt", c.name, "out.hdb"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, c.errors);
    // The zeros after the name are compared too, so that bytes left over behind a short name would
    // show.
    EXPECT_EQ(readBytes(dir_.file("out.hdb")).substr(0, 32),
              c.header + std::string(32 - c.header.size(), '\0'));
  }
}

// No match is not a failure: the database is written all the same. With 0 bytes of text there is
// no ratio to work out, and the summary gives 0.0 percent. The 8 bytes are what remains of an
// empty text, so the compressed form may be larger than its source.
TEST_F(CliTest, EmptyTocInDatabaseMode) {
  writeBytes(dir_.file("p.txt"), "nowhere\n");
  ProgramRun result =
      run({"-regexp", "p.txt", "-zhdb", "book.txt", "Empty", "out.hdb"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            databaseSettings("book.txt", "TOC.Empty", "out.hdb", "p.txt") +
                progress("Checking for matches against: nowhere\n") +
                "Compressed 0 into 8 (0.0 percent savings)\n");
  EXPECT_EQ(readBytes(dir_.file("out.hdb")).size(), 142u);
}

// What the run shows of each line of the pattern file, and what it finds.
TEST_F(CliTest, PatternLinesAsTheRunShowsThem) {
  // A bad pattern is printed with its own line end and then a line feed, which is why "*abc" is
  // followed by CR LF LF and "(x" by two LFs. Empty lines, with or without a CR, give no message
  // at all. In the second case "Text" comes from the later pattern but stands between the
  // headings: entries are ordered by offset, not by pattern. The NUL case passes a length because
  // a string built from a plain literal would end at the NUL; only "Chap" before it is matched, so
  // the entries are "Chap" too.
  const struct {
    const char* name;
    std::string patterns;
    std::string shown;  // the messages between "Generating" and "Saving"
    std::string toc;
  } cases[] = {
      {"a bad pattern is reported and the run goes on",
       "*abc\r\n\r\n\n(x\n^Chapter.*\r\n",
       "Regular expression ERROR:\n*abc\r\n\n\tInvalid preceding regular "
       "expression\n"
       "Regular expression ERROR:\n(x\n\n\tUnmatched ( or \\(\n"
       "Checking for matches against: ^Chapter.*\r\n",
       kBookToc},
      {"a byte-order mark is no part of the first pattern",
       "\xEF\xBB\xBF^Chapter.*\r\nText\r\n",
       "Checking for matches against: ^Chapter.*\r\n"
       "Checking for matches against: Text\r\n",
       "0 Chapter 1\r\n11 Text\r\n17 Chapter 2\r\n"},
      {"a pattern cut at a NUL is shown escaped with its line end",
       std::string("Chap\0ter\r\nText\r\n", 17),
       "Checking for matches against: Chap\\x00ter\r\n"
       "Checking for matches against: Text\r\n",
       "0 Chap\r\n11 Text\r\n17 Chap\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This replaces the pattern file SetUp wrote, so each case starts from its own lines alone.
    writeBytes(dir_.file("regexp.txt"), c.patterns);
    ProgramRun result = run({"book.txt"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output,
              plainSettings("book.txt", "TOC.book.txt") + progress(c.shown));
    EXPECT_EQ(readBytes(dir_.file("TOC.book.txt")), c.toc);
  }
  // leafmark-db try skips the byte-order mark as well.
  writeBytes(dir_.file("regexp.txt"), "\xEF\xBB\xBF^Chapter.*\r\n");
  ProgramRun tried = testing::runLeafmarkDbBinary(
      {"try", "book.txt", "regexp.txt"}, dir_.path());
  EXPECT_EQ(tried.status, 0) << tried.errors;
  EXPECT_EQ(tried.output.rfind(
                "note: the pattern file opens with a UTF-8 byte-order mark; "
                "leafmark skips it, as it is no part of a pattern\n"
                "pattern 1: ^Chapter.*\n  2 entries",
                0),
            0u)
      << tried.output;
}

// The pattern is still compiled and reported, and a TOC file of 0 bytes is made, so a caller finds
// the file after each successful run.
TEST_F(CliTest, EmptyBookGivesAnEmptyTocFile) {
  writeBytes(dir_.file("empty.txt"), "");
  ProgramRun result = run({"empty.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            plainSettings("empty.txt", "TOC.empty.txt") +
                progress("Checking for matches against: ^Chapter.*\n"));
  EXPECT_EQ(readBytes(dir_.file("TOC.empty.txt")), "");
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  std::string output;
  std::string errors;     // standard error: the system's reason, if any
  const char* untouched;  // a file the failed run must leave alone
};

// The output also shows how far each run got. A destination that is one of the inputs is refused
// before "Reading source...", a bad book stops after that line, and a bad pattern file after
// "Generating TOC...". Standard error adds the system's reason where there is one, and stays empty
// for the refused destinations.
TEST_F(CliTest, FatalFailuresPrintOneMessageAndExitWithMinusOne) {
  ::mkdir(dir_.file("adir").c_str(), 0755);
  ::symlink("/dev/full", dir_.file("TOC.full.txt").c_str());
  // With this book the plain mode's destination is TOC.full.txt, the link to /dev/full: it opens
  // like a file, but writing to it fails for lack of space. The failure so comes at the very end,
  // after all progress lines.
  writeBytes(dir_.file("full.txt"), kBook);
  const std::string readingAndGenerating =
      "Reading source...\nGenerating TOC...\n";
  // The last row writes "./regexp.txt" where the default is "regexp.txt", so comparing the two
  // names as text would not find that they are one file.
  const FailureCase cases[] = {
      {"book missing",
       {"nobook.txt"},
       plainSettings("nobook.txt", "TOC.nobook.txt") +
           "Reading source...\nUnable to read source nobook.txt\n",
       "leafmark: nobook.txt: No such file or directory\n",
       nullptr},
      {"book is a directory",
       {"adir"},
       plainSettings("adir", "TOC.adir") +
           "Reading source...\nUnable to read source adir\n",
       "leafmark: adir: Is a directory\n",
       nullptr},
      {"pattern file missing",
       {"-regexp", "none.txt", "book.txt"},
       plainSettings("book.txt", "TOC.book.txt", "none.txt") +
           readingAndGenerating + "Unable to read regexp file none.txt\n",
       "leafmark: none.txt: No such file or directory\n",
       nullptr},
      {"pattern file is a directory",
       {"-regexp", "adir", "book.txt"},
       plainSettings("book.txt", "TOC.book.txt", "adir") +
           readingAndGenerating + "Unable to read regexp file adir\n",
       "leafmark: adir: Is a directory\n",
       nullptr},
      {"disk full",
       {"full.txt"},
       plainSettings("full.txt", "TOC.full.txt") +
           progress("Checking for matches against: ^Chapter.*\n") +
           "Unable to write dest file TOC.full.txt\n",
       "leafmark: TOC.full.txt: No space left on device\n",
       nullptr},
      {"database mode, disk full",
       {"-zhdb", "book.txt", "N", "TOC.full.txt"},
       databaseSettings("book.txt", "TOC.N", "TOC.full.txt") +
           progress("Checking for matches against: ^Chapter.*\n") +
           "Unable to write dest file TOC.full.txt\n",
       "leafmark: TOC.full.txt: No space left on device\n",
       nullptr},
      {"database over the book",
       {"-zhdb", "book.txt", "N", "book.txt"},
       databaseSettings("book.txt", "TOC.N", "book.txt") +
           "Destination file book.txt is the source text file\n",
       "",
       "book.txt"},
      {"database over the pattern file",
       {"-zhdb", "book.txt", "N", "./regexp.txt"},
       databaseSettings("book.txt", "TOC.N", "./regexp.txt") +
           "Destination file ./regexp.txt is the regular expression file\n",
       "",
       "regexp.txt"},
  };
  for (const FailureCase& c : cases) {
    // Taken before the run, since an input opened for writing would already be emptied by the time
    // the message is read.
    const std::string before =
        c.untouched ? readBytes(dir_.file(c.untouched)) : "";
    ProgramRun result = run(c.args);
    EXPECT_EQ(result.status, kLeafmarkFailureStatus) << c.name;
    EXPECT_EQ(result.output, c.output) << c.name;
    EXPECT_EQ(result.errors, c.errors) << c.name;
    if (c.untouched) {
      EXPECT_EQ(readBytes(dir_.file(c.untouched)), before) << c.name;
    }
  }
  // A run that fails on its book or its pattern file must not leave an empty or half-written TOC
  // behind.
  EXPECT_FALSE(fileExists(dir_.file("TOC.book.txt")));
  EXPECT_FALSE(fileExists(dir_.file("TOC.nobook.txt")));
  EXPECT_FALSE(fileExists(dir_.file("TOC.adir")));
}

// The destination has a name of its own here and is still the input, through a link. Only the
// identity of the files tells: a hard link has no target to follow, and writing through either
// kind would destroy the book or the patterns.
TEST_F(CliTest, DestinationLinkedToAnInputIsRefused) {
  const struct {
    const char* name;
    bool hardLink;
    const char* target;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"hard link to the book",
       true,
       "book.txt",
       {"book.txt"},
       "Destination file TOC.book.txt is the source text file\n"},
      {"symbolic link to the book",
       false,
       "book.txt",
       {"book.txt"},
       "Destination file TOC.book.txt is the source text file\n"},
      {"hard link to the pattern file",
       true,
       "p.txt",
       {"-regexp", "p.txt", "book.txt"},
       "Destination file TOC.book.txt is the regular expression file\n"},
  };
  for (const auto& c : cases) {
    const std::string link = dir_.file("TOC.book.txt");
    const std::string target = dir_.file(c.target);
    const std::string before = readBytes(target);
    // The hard link needs the target's full path, as it is made from the test's own folder. The
    // symbolic link holds just the name, which is looked up beside the link. The link is removed
    // after each case, because making the next one under the same name would fail.
    ASSERT_EQ(c.hardLink ? ::link(target.c_str(), link.c_str())
                         : ::symlink(c.target, link.c_str()),
              0);
    ProgramRun result = run(c.args);
    EXPECT_EQ(result.status, kLeafmarkFailureStatus) << c.name;
    // The only row with more than one argument is the one with -regexp, where the second is the
    // pattern file.
    const std::string patterns = c.args.size() > 1 ? c.args[1] : "regexp.txt";
    EXPECT_EQ(result.output,
              plainSettings("book.txt", "TOC.book.txt", patterns) + c.message)
        << c.name;
    EXPECT_EQ(readBytes(target), before) << c.name;
    ::unlink(link.c_str());
  }
}

// A pipe has no size to ask for, so the book must be read until its end is met. The 5000 lines
// make 10 x 11 + 90 x 12 + 900 x 13 + 4000 x 14 = 68890 bytes, more than the 65536 a Linux pipe
// usually holds, so they cannot all be waiting there at once.
TEST_F(CliTest, BookFromAPipeIsReadToItsEnd) {
  const std::string fifo = dir_.file("piped.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing waits until someone opens it for reading, so this has to be a
  // thread beside the run. The end of the book is seen only when this side is closed.
  std::thread writer([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
      bytes += "Chapter " + std::to_string(i) + "\r\n";
    ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
  });
  ProgramRun result = run({"piped.txt"});
  writer.join();
  EXPECT_EQ(result.status, 0);
  const std::string toc = readBytes(dir_.file("TOC.piped.txt"));
  // The first two entries are 13 and 14 bytes, 27 together. The count of line feeds then shows
  // that no later line was lost.
  EXPECT_EQ(toc.substr(0, 27), "0 Chapter 0\r\n11 Chapter 1\r\n");
  EXPECT_EQ(std::count(toc.begin(), toc.end(), '\n'), 5000);
}

// The file is 2^31 bytes, just one more than allowed, so the test meets the limit itself. The
// refusal comes after "Reading source..." and before any pattern is tried, and no output file is
// made.
TEST_F(CliTest, BookBeyondSigned32BitOffsetsIsRefused) {
  const std::string big = dir_.file("big.txt");
  {
    int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 2147483648LL), 0);  // sparse: takes no space
    ::close(fd);
  }
  ProgramRun result = run({"big.txt"});
  EXPECT_EQ(result.status, kLeafmarkFailureStatus);
  EXPECT_EQ(result.output,
            plainSettings("big.txt", "TOC.big.txt") +
                "Reading source...\nSource text file big.txt is larger than "
                "2147483647 bytes\n");
  EXPECT_FALSE(fileExists(dir_.file("TOC.big.txt")));
  // leafmark-db reads a book the same way, and refuses it too.
  writeBytes(dir_.file("toc.txt"), "0 Chapter\r\n");
  // One of each command that takes a book. Unlike leafmark, they print nothing on standard output
  // and exit with 1.
  const std::vector<std::string> commands[] = {
      {"suggest", "big.txt"},
      {"try", "big.txt", "regexp.txt"},
      {"titles", "big.txt", "toc.txt"},
      {"auto", "big.txt", "Big", "big.hdb"},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0]);
    ProgramRun db = testing::runLeafmarkDbBinary(args, dir_.path());
    EXPECT_EQ(db.status, 1);
    EXPECT_EQ(db.output, "");
    EXPECT_EQ(db.errors.rfind("leafmark-db: cannot read big.txt: it holds more "
                              "than 2147483647 bytes, the largest book "
                              "leafmark reads",
                              0),
              0u)
        << db.errors;
  }
  EXPECT_FALSE(fileExists(dir_.file("big.hdb")));
}

// Gives the run the book mapped as it is, but for its pages between the
// first and the last two: those are a sparse book's hole, zeros, and are
// given as pages of zeros that take no memory, so that a book of the
// largest size is read through without holding each page of it.
MappedFile mapWithTheHoleAsZeroPages(const std::string& path,
                                     std::size_t maxBytes) {
  // The stretch put in place of the hole must really be zeros in the file, or the run would see
  // another book. This holds for the sparse files below, whose text lies in the first page and the
  // last two.
  MappedFile book = mapWholeFile(path, maxBytes);
  const std::string_view bytes = book.bytes();
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
  const std::uintptr_t from = start + page;
  // The end is rounded down to a page, as a mapping at a fixed address needs. With pages of 4096
  // bytes a book of 2147483647 has 524288 pages, and `to` is the start of page 524286 counted from
  // 0, so the last two stay those of the file. A book of 10000 bytes gives `to` equal to `from`,
  // and nothing is replaced.
  const std::uintptr_t to = (start + bytes.size() - page) & ~(page - 1);
  // Where that cannot be done the run ends at once, rather than read the
  // whole book into memory.
  if (book.status() == ReadStatus::kOk && to > from &&
      ::mmap(reinterpret_cast<void*>(from), to - from, PROT_READ,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
    std::abort();
  }
  // MAP_FIXED put the zero pages at the same addresses, so the view the book gives out covers them
  // without any change to it.
  return book;
}

// A run of leafmark in the folder `dir`, as the binary runs, with its book
// mapped by `mapBook`: in a child process, so that neither the folder nor
// the book's memory is the test's.
ProgramRun runLeafmarkWithBookMapper(const std::vector<std::string>& args,
                                     const std::string& dir,
                                     BookMapper mapBook) {
  return testing::runWithOutputFiles([&](std::FILE* out, std::FILE* err) {
    // Changing the folder and mapping 2 GB happen in the child alone. It gets `out` and `err` by
    // inheritance, which is how its messages reach the files the test reads.
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      std::vector<std::string> argv = {"leafmark"};
      argv.insert(argv.end(), args.begin(), args.end());
      // Just the low eight bits of a status reach the parent, here as with any program, so a -1
      // arrives as 255.
      const int status = runLeafmark(argv, out, err, scanPatterns, mapBook);
      // _exit does not write out what stdio still holds, so without this the messages would be
      // lost. A plain exit would write it, but would also run the test program's own exit handlers
      // in the child.
      std::fflush(nullptr);
      ::_exit(status & 0xFF);
    }
    // A failed fork or a child ended by a signal gives -1, which no exit status can be. The sign
    // of `child` is tested first because waitpid takes -1 to mean any child.
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child &&
        WIFEXITED(status)) {
      return WEXITSTATUS(status);
    }
    return -1;
  });
}

// The largest books: sparse files of 2^31 - 1 bytes, the most allowed, and
// one byte less; a heading at the start, zero bytes, and headings and
// prose in their last lines, the book ending with an LF or without one.
// GNU regex cannot take a text of 2^31 - 1 bytes whole; the scan must still
// find them all.
TEST_F(CliTest, LargestBooksGiveTheEntriesNearTheirEnds) {
  // The third pattern needs lower-case letters right before a line's end. It finds "last", which
  // ends the book without an LF, but nothing in "End", which a CR follows, nor in the headings
  // that end in a digit.
  writeBytes(dir_.file("large.txt"), "^CHAPTER.*\n^Chapter.*\n[a-z]+$\n");
  const std::string checks =
      "Checking for matches against: ^CHAPTER.*\n"
      "Checking for matches against: ^Chapter.*\n"
      "Checking for matches against: [a-z]+$\n";
  // Each tail opens with an LF to end the long line of zeros; without it the heading would not
  // stand at a line's start and ^ would not match. "CHAPTER 9. End" lies 14 + 2 + 4 = 20 bytes
  // before the end.
  const struct {
    std::size_t size;
    std::string tail;
    std::vector<std::pair<std::size_t, std::string>> last;  // back, entry
  } cases[] = {
      {kMaxBookSize,
       "\nCHAPTER 9. End\r\nlast",
       {{20, "CHAPTER 9. End"}, {4, "last"}}},
      {kMaxBookSize - 1, "\nChapter 2\n", {{10, "Chapter 2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string book = dir_.file("big.txt");
    {
      int fd = ::open(book.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      // The length is set first and the two ends are written into it, so the middle stays a hole
      // that takes no disk space and reads as zeros.
      ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.size)), 0);
      ASSERT_EQ(::pwrite(fd, "Chapter 1\n", 10, 0), 10);
      ASSERT_EQ(::pwrite(fd, c.tail.data(), c.tail.size(),
                         static_cast<off_t>(c.size - c.tail.size())),
                static_cast<ssize_t>(c.tail.size()));
      ::close(fd);
    }
    ProgramRun result =
        runLeafmarkWithBookMapper({"-regexp", "large.txt", "big.txt"},
                                  dir_.path(), mapWithTheHoleAsZeroPages);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output,
              plainSettings("big.txt", "TOC.big.txt", "large.txt") +
                  progress(checks));
    EXPECT_EQ(result.errors, "");
    std::string toc = "0 Chapter 1\r\n";
    // Offsets are worked out from the end: 2147483647 - 20 gives 2147483627 for the heading and
    // 2147483643 for "last"; in the smaller book "Chapter 2" is at 2147483636. An offset that went
    // wrong near the top of the signed 32-bit range would show here.
    for (const auto& [back, entry] : c.last) {
      toc += std::to_string(c.size - back) + " " + entry + "\r\n";
    }
    EXPECT_EQ(readBytes(dir_.file("TOC.big.txt")), toc);
    ASSERT_EQ(::unlink(book.c_str()), 0);
  }
}

// AddressSanitizer and ThreadSanitizer reserve far more address space
// than a limit on it leaves.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LEAFMARK_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// GCC announces its sanitizers with the macros tested above, Clang through __has_feature. The test
// is nested because a compiler without __has_feature could not parse the call within one
// condition.
#define LEAFMARK_UNDER_SANITIZER 1
#endif
#endif

// Running out of memory in the middle of a scan must end like any other fatal failure: the lines
// already printed still come out, then one message and the failure status, and not a crash.
TEST_F(CliTest, MemoryExhaustionEndsTheRunWithAMessage) {
#ifdef LEAFMARK_UNDER_SANITIZER
  GTEST_SKIP() << "address space limits and the sanitizers do not mix";
#else
  // Six million entries of 12 bytes: more than 60 MB leave room for.
  std::string book;
  // Each line "a" is one match, so a book of only 12 MB asks for about 72 MB of entries.
  for (int i = 0; i < 6000000; ++i) book += "a\n";
  writeBytes(dir_.file("many.txt"), book);
  writeBytes(dir_.file("a.txt"), "a\n");
  // The shell sets the limit on itself, in units of 1024 bytes, so 60000 is about 61 MB, and exec
  // then turns it into leafmark, which keeps the limit and gives its own exit status. The test
  // program is not limited. After -c and its script the first word becomes $0, here the binary,
  // and the rest $@.
  ProgramRun result =
      testing::runProgram("/bin/sh",
                          {"-c", "ulimit -v 60000 && exec \"$0\" \"$@\"",
                           LEAFMARK_BINARY, "-regexp", "a.txt", "many.txt"},
                          dir_.path());
  EXPECT_EQ(result.status, kLeafmarkFailureStatus);
  EXPECT_EQ(result.output,
            plainSettings("many.txt", "TOC.many.txt", "a.txt") +
                "Reading source...\nGenerating TOC...\nChecking for matches "
                "against: a\nOut of memory\n");
#endif
}

// Found by fuzzing: GNU regex compiles stacked repetition in memory
// exponential in its length. Where memory runs out the pattern is
// reported like any bad one and the run goes on.
TEST_F(CliTest, PatternTooBigForMemoryIsReportedAndTheRunGoesOn) {
#ifdef LEAFMARK_UNDER_SANITIZER
  GTEST_SKIP() << "address space limits and the sanitizers do not mix";
#else
  // Within the size leafmark accepts, but not within 30 MB.
  const std::string large = "a{1,2000}";
  writeBytes(dir_.file("regexp.txt"), large + "\n^Chapter.*\n");
  ProgramRun result =
      testing::runProgram("/bin/sh",
                          {"-c", "ulimit -v 30000 && exec \"$0\" \"$@\"",
                           LEAFMARK_BINARY, "book.txt"},
                          dir_.path());
  EXPECT_EQ(result.status, 0);
  // The heading pattern comes second, so its entries show that the failed compilation gave back
  // enough memory for the run to go on under the same limit.
  EXPECT_EQ(result.output,
            plainSettings("book.txt", "TOC.book.txt") +
                progress("Regular expression ERROR:\n" + large +
                         "\n\n\tMemory exhausted\n"
                         "Checking for matches against: ^Chapter.*\n"));
  EXPECT_EQ(readBytes(dir_.file("TOC.book.txt")), kBookToc);
#endif
}

// Patterns whose automaton would take gigabytes are refused before the
// library sees them: within one second of processor time, and the next
// pattern still gives its entries.
TEST_F(CliTest, MonstrousPatternsAreRefusedAndTheRunGoesOn) {
  // Nested repeats multiply: 200 x 200 x 200 asks for 8,000,000 copies of one letter. The number
  // of copies is not all that counts, as "a{1,2000}" is let through in the test above while
  // "(a*b*){0,2000}" is refused here.
  const std::string monstrous[] = {"a" + std::string(26, '+'),
                                   "(a{1,200}){1,200}{1,200}",
                                   "((a?){1,64}){1,32}", "(a*b*){0,2000}"};
  // The pattern file and the messages expected of it are built side by side, so they keep the same
  // order. The good pattern goes last and is reached only if all the others were got over.
  std::string patterns, expected;
  for (const std::string& pattern : monstrous) {
    patterns += pattern + "\n";
    expected += "Regular expression ERROR:\n" + pattern +
                "\n\n\tRegular expression too big\n";
  }
  writeBytes(dir_.file("regexp.txt"), patterns + "^Chapter.*\n");
  // The limit is on processor time, not on the clock, so a busy machine does not fail the test. A
  // run that goes past it is ended by a signal and could not give the status 0 expected below.
  ProgramRun result = testing::runProgram(
      "/bin/sh",
      {"-c", "ulimit -t 1 && exec \"$0\" \"$@\"", LEAFMARK_BINARY, "book.txt"},
      dir_.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(
      result.output,
      plainSettings("book.txt", "TOC.book.txt") +
          progress(expected + "Checking for matches against: ^Chapter.*\n"));
  EXPECT_EQ(readBytes(dir_.file("TOC.book.txt")), kBookToc);
}

}  // namespace
}  // namespace leafmark
