// leafmark-db check, and the check's lines in suggest, auto, try and the
// library form, run as a user runs them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace leafmark {
namespace {

using testing::endsWith;
using testing::fileExists;
using testing::ProgramRun;
using testing::writeBytes;

// One call gives 297 bytes: the line is 74 bytes with its LF, four of them make 296, and
// paragraphOf closes them with one more. Every offset and size written out in this file rests on
// that number, so a change to the wording moves them all.
std::string paragraph() {
  return testing::paragraphOf(
      "the brask wended over the tollen fenn while the gleeps hummed low "
      "and far\n",
      4);
}

// Four chapters, and then as much text again as they hold with no heading:
// the count stops while most of the book is to come.
std::string bookThatStops() {
  std::string book;
  for (const char* number : {"I", "II", "III", "IV"}) {
    book += std::string("CHAPTER ") + number + "\n\n";
    for (int i = 0; i < 3; ++i) book += paragraph();
  }
  // These 18 paragraphs fall to chapter IV, which then runs from byte 2709 to the end at 8958.
  // That is 6249 bytes, 70% of the book and a little under 7 times a section of about 903 bytes,
  // which the message gives as 6.
  for (int i = 0; i < 18; ++i) book += paragraph();
  return book;
}

// The doubt auto has of bookThatStops().
const char kStopsDoubt[] =
    "check: the count of \"CHAPTER\" stops at 4 (\"CHAPTER IV\", byte 2709), "
    "and the 6249 bytes after it have no entry: 70% of the body, 6 times the "
    "median section\n";

// Each test gets a folder of its own with two books: stops.txt, which the check doubts, and
// whole.txt, which it does not. Their first 3612 bytes are the same, so the four entries have the
// same offsets in both, and a TOC made for one can be checked against the other.
class CheckCliTest : public testing::FolderRunTest {
 protected:
  void SetUp() override {
    writeBytes(dir_.file("stops.txt"), bookThatStops());
    std::string whole;
    for (const char* number : {"I", "II", "III", "IV"}) {
      whole += std::string("CHAPTER ") + number + "\n\n" + paragraph() +
               paragraph() + paragraph();
    }
    writeBytes(dir_.file("whole.txt"), whole);
  }
};

// First auto makes a database of each book and unpack turns one back into text; then check reads
// both forms. The answer follows cmp: status 0 and silence for no doubt, 1 with the doubt on
// standard output. The setup runs are asserted, since the cases have no files to read without
// them.
TEST_F(CheckCliTest, ChecksATocTextOrADatabaseAsCmpAnswers) {
  ProgramRun made = db({"auto", "whole.txt", "Whole", "whole.hdb"});
  ASSERT_EQ(made.status, 0) << made.errors;
  ProgramRun toc = db({"unpack", "whole.hdb", "whole-toc.txt"});
  ASSERT_EQ(toc.status, 0) << toc.errors;
  ASSERT_EQ(db({"auto", "stops.txt", "Stops", "stops.hdb"}).status, 0);
  const struct {
    std::vector<std::string> args;
    int status;
    std::string output;
  } cases[] = {
      {{"check", "whole.txt", "whole.hdb"}, 0, ""},
      {{"check", "whole.txt", "whole-toc.txt"}, 0, ""},
      {{"check", "stops.txt", "stops.hdb"}, 1, kStopsDoubt},
      // The same TOC on the other book: it stops at its fourth chapter.
      {{"check", "stops.txt", "whole.hdb"}, 1, kStopsDoubt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    ProgramRun run = db(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, "");
  }
}

// Status 2 is kept for a check that could not be made, so a script can tell it from a doubt, which
// is 1. Trouble goes to standard error and leaves standard output empty.
TEST_F(CheckCliTest, TroubleIsTwoAndNoDoubt) {
  const std::string hint = "Try 'leafmark-db --help' for more information.\n";
  writeBytes(dir_.file("junk.txt"), "CHAPTER I\nCHAPTER II\n");
  writeBytes(dir_.file("empty.txt"), "");
  // Only the type name is filled in, at byte 32, right after the 32 bytes of the name field. The
  // file is thus taken for a database and not for a TOC text, and the message opens with the
  // file's name instead of a line number.
  std::string broken(92, '\0');
  broken.replace(32, 12, "PageLens TOC");
  writeBytes(dir_.file("broken.hdb"), broken);
  const struct {
    std::vector<std::string> args;
    std::string errors;
  } cases[] = {
      {{"check", "missing.txt", "empty.txt"},
       "leafmark-db: cannot read missing.txt: No such file or directory\n"},
      {{"check", "whole.txt", "missing.txt"},
       "leafmark-db: cannot read missing.txt: No such file or directory\n"},
      {{"check", "whole.txt", "junk.txt"},
       "leafmark-db: junk.txt:1: expected a decimal offset, one space and a "
       "text: \"CHAPTER I\"\n"},
      {{"check", "whole.txt"}, "leafmark-db: check needs BOOK TOC\n" + hint},
      {{"check", "whole.txt", "empty.txt", "more.txt"},
       "leafmark-db: check needs BOOK TOC; extra operand 'more.txt'\n" + hint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    ProgramRun run = db(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, c.errors);
  }
  // A database that is damaged is trouble too, with what is wrong in it.
  ProgramRun run = db({"check", "whole.txt", "broken.hdb"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "");
  // rfind with position 0 can match only at the start, so this asks whether the message begins
  // with these words; the rest of it is left open.
  EXPECT_EQ(run.errors.rfind("leafmark-db: broken.hdb: ", 0), 0u) << run.errors;
  // An empty TOC is read, and is in doubt.
  run = db({"check", "whole.txt", "empty.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "check: the TOC has no entries\n");
}

TEST_F(CheckCliTest, AutoEndsItsReportWithTheDoubtsAndStrictFailsOnThem) {
  ProgramRun run = db({"auto", "stops.txt", "Stops", "stops.hdb"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(fileExists(dir_.file("stops.hdb")));
  EXPECT_TRUE(endsWith(run.errors, kStopsDoubt));
  EXPECT_EQ(run.output.rfind("Compressed ", 0), 0u);

  // The report must be the same as without --strict, with one closing line added. The refusal
  // comes before anything is written, so neither the database nor the "Compressed" line may
  // appear.
  ProgramRun strict = db({"auto", "--strict", "stops.txt", "Stops", "s.hdb"});
  EXPECT_EQ(strict.status, 1);
  EXPECT_FALSE(fileExists(dir_.file("s.hdb")));
  EXPECT_EQ(strict.output, "");
  EXPECT_EQ(strict.errors, run.errors +
                               "leafmark-db: --strict: 1 doubt about the TOC "
                               "of stops.txt; no database written\n");

  // A TOC in no doubt is written as without --strict, byte for byte.
  ProgramRun whole = db({"auto", "whole.txt", "Whole", "w1.hdb"});
  // Here --strict follows the operands, while above it came before them: both places must work.
  ProgramRun wholeStrict =
      db({"auto", "whole.txt", "Whole", "w2.hdb", "--strict"});
  EXPECT_EQ(wholeStrict.status, 0) << wholeStrict.errors;
  EXPECT_EQ(wholeStrict.errors, whole.errors);
  EXPECT_EQ(wholeStrict.output, whole.output);
  EXPECT_EQ(file("w2.hdb"), file("w1.hdb"));
  EXPECT_EQ(whole.errors.find("check:"), std::string::npos) << whole.errors;
}

// The order matters: suggest writes patterns.txt, and try then reads it. The doubt ends standard
// error for suggest, but standard output for try, where an empty line sets it apart.
TEST_F(CheckCliTest, SuggestAndTryEndWithTheDoubts) {
  ProgramRun suggest = db({"suggest", "stops.txt", "patterns.txt"});
  EXPECT_EQ(suggest.status, 0) << suggest.errors;
  EXPECT_TRUE(endsWith(suggest.errors, kStopsDoubt));
  ProgramRun run = db({"try", "stops.txt", "patterns.txt"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(endsWith(run.output, std::string("\n\n") + kStopsDoubt));
}

TEST_F(CheckCliTest, TheLibraryReportHasTheCheckAndTheWarningsSaid) {
  ASSERT_EQ(::mkdir(dir_.file("out").c_str(), 0755), 0);
  // One job at a time keeps the two progress lines in the order of the operands, so the whole of
  // standard error can be compared.
  ProgramRun run = db({"auto", "-j", "1", "--report", "report.tsv", "-o", "out",
                       "stops.txt", "whole.txt"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "stops.txt -> out/stops.txt.hdb: 4 entries, 1 pattern, 1 doubt\n"
            "whole.txt -> out/whole.txt.hdb: 4 entries, 1 pattern\n");
  // The comparison stops at " in ", as what follows can differ from run to run.
  EXPECT_EQ(run.output.substr(0, run.output.find(" in ")),
            "2 of 2 books done, 0 failed, 0 with warnings, 1 book to look at, "
            "8 entries");
  const std::string report = file("report.tsv");
  // The report's field holds the doubt without its "check: " (7 bytes) and its LF. With the
  // array's closing NUL that makes 9 bytes less than sizeof.
  const std::string doubt(kStopsDoubt + 7, sizeof kStopsDoubt - 9);
  EXPECT_NE(
      report.find("\tdone\t4\t1\t0\t0 CHAPTER I\t2709 CHAPTER IV\t2222\t" +
                  doubt + "\t\n"),
      std::string::npos)
      << report;
  EXPECT_NE(report.find(
                "\tdone\t4\t1\t0\t0 CHAPTER I\t2709 CHAPTER IV\t2222\tok\t\n"),
            std::string::npos)
      << report;

  // With --strict the book in doubt fails, and has no database.
  ASSERT_EQ(::mkdir(dir_.file("strict").c_str(), 0755), 0);
  ProgramRun strict =
      db({"auto", "--strict", "-j", "1", "--report", "strict.tsv", "-o",
          "strict", "stops.txt", "whole.txt"});
  EXPECT_EQ(strict.status, 1);
  EXPECT_FALSE(fileExists(dir_.file("strict/stops.txt.hdb")));
  EXPECT_EQ(file("strict/whole.txt.hdb"), file("out/whole.txt.hdb"));
  // The failed book's row has 0 entries and empty first and last entries, yet still gives the
  // doubt. The summary below likewise counts 4 entries, those of whole.txt alone, but keeps the
  // book among those to look at.
  EXPECT_NE(file("strict.tsv")
                .find("\tfailed: --strict: 1 doubt about the TOC of "
                      "stops.txt; no database written\t0\t1\t0\t\t\t\t" +
                      doubt + "\t\n"),
            std::string::npos)
      << file("strict.tsv");
  EXPECT_EQ(strict.output.substr(0, strict.output.find(" in ")),
            "1 of 2 books done, 1 failed, 0 with warnings, 1 book to look at, "
            "4 entries");
}

}  // namespace
}  // namespace leafmark
