// leafmark-db auto over many books: the real binary run on small written
// libraries, and the progress printer driven by a clock of the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/library_books.h"
#include "app/library_progress.h"
#include "test_support.h"

namespace leafmark {
namespace {

using testing::crlf;
using testing::fileExists;
using testing::ProgramRun;
using testing::runLeafmarkDbBinary;
using testing::writeBytes;

const char kProse[] =
    "Rain fell on the harbour all that night, and the lamps along the "
    "quay\n"
    "burned low while the watchmen talked of ships that never came "
    "home.\n\n";

// A CR LF book of `chapters` chapters "CHAPTER n." between the start and
// end markers, each of `paragraphs` paragraphs.
std::string bookOfChapters(const std::string& title, int chapters,
                           int paragraphs = 2) {
  // The title is part of the marker line, so its length moves the offset of every chapter. With
  // the title "B" the line is 46 bytes, and two CR LF pairs put the first chapter at 50.
  std::string book =
      "*** START OF THE PROJECT GUTENBERG EBOOK " + title + " ***\n\n";
  for (int i = 1; i <= chapters; ++i) {
    book += "CHAPTER " + std::to_string(i) + ".\n\n";
    for (int p = 0; p < paragraphs; ++p) book += kProse;
  }
  book += "*** END OF THE PROJECT GUTENBERG EBOOK " + title + " ***\n";
  return crlf(book);
}

// A book without markers or headings, which makes auto fail with "found no headings".
std::string proseOnly() { return std::string(kProse) + kProse; }

void makeFolder(const std::string& path) {
  // ASSERT_EQ returns from this helper only; the calling test goes on after a failure, though it
  // is marked as failed.
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
}

// The names in `folder`, sorted, one per line.
std::string listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives names in no set order, so they are sorted before they are compared.
  // An empty folder gives an empty string, which the tests use to show that nothing was written.
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  return text;
}

// The line of `report` whose first field is `book`.
std::string reportLine(const std::string& report, const std::string& book) {
  // The line end before the name and the tab after it make the whole first field match, so "a.txt"
  // is not found inside "books/a.txt". The header is the first line, so a book's line always has a
  // line end before it.
  const std::size_t at = report.find("\n" + book + "\t");
  if (at == std::string::npos) return "";
  // The length is counted from the character after `at`, which is why one more is taken off. The
  // line end itself is not returned.
  return report.substr(at + 1, report.find('\n', at + 1) - at - 1);
}

// The base class supplies the folder dir_, db() to run the program there and file() to read a
// result, so the tests name files relative to that folder.
class LibraryAutoTest : public testing::FolderRunTest {
 protected:
  // A library of books, some of which have no headings.
  void writeLibrary(const std::string& folder) {
    makeFolder(dir_.file(folder));
    for (int i = 1; i <= 12; ++i) {
      const std::string name = folder + "/book" + std::to_string(i) + ".txt";
      // Books 5 and 10 are prose without headings, which leaves ten that succeed. The others
      // differ in length, so they take unequal time: book 4 has 6 chapters of 2 paragraphs, book
      // 12 has 14 of 1.
      writeBytes(dir_.file(name),
                 i % 5 == 0 ? proseOnly()
                            : bookOfChapters("BOOK " + std::to_string(i), i + 2,
                                             i % 3 + 1));
    }
  }
};

TEST_F(LibraryAutoTest, EachDatabaseIsWhatTheOneBookFormWrites) {
  makeFolder(dir_.file("out"));
  writeBytes(dir_.file("sea.txt"), bookOfChapters("SEA", 4));
  ProgramRun many = db({"auto", "-o", "out", "sea.txt"});
  EXPECT_EQ(many.status, 0) << many.errors;
  // The one-book form takes the book, a name and the database to write. The name given is the
  // book's file name without a folder, which is what makes the bytes equal to those of the folder
  // form.
  ProgramRun one = db({"auto", "sea.txt", "sea.txt", "one.hdb"});
  EXPECT_EQ(one.status, 0) << one.errors;
  EXPECT_EQ(file("out/sea.txt.hdb"), file("one.hdb"));
  EXPECT_EQ(many.errors, "sea.txt -> out/sea.txt.hdb: 4 entries, 1 pattern\n");
  // The summary ends with the time taken, which changes from run to run, so it is compared up to "
  // in " only.
  EXPECT_EQ(many.output.substr(0, many.output.find(" in ")),
            "1 of 1 books done, 0 failed, 0 with warnings, 4 entries");
}

TEST_F(LibraryAutoTest, BytesDoNotDependOnTheNumberOfThreads) {
  // The same library in two folders, made on one thread and on eight.
  for (const char* run : {"one", "eight"}) {
    // Each run has its own folder but uses the same relative paths, so the paths in the two
    // reports agree and the files can be compared byte for byte.
    makeFolder(dir_.file(run));
    writeLibrary(std::string(run) + "/books");
    makeFolder(dir_.file(std::string(run) + "/out"));
  }
  const ProgramRun one = runLeafmarkDbBinary(
      {"auto", "-j", "1", "--report", "report.tsv", "-o", "out", "books"},
      dir_.file("one"));
  const ProgramRun eight = runLeafmarkDbBinary(
      {"auto", "-j", "8", "--report", "report.tsv", "-o", "out", "books"},
      dir_.file("eight"));
  EXPECT_EQ(one.status, 1) << one.errors;  // books 5 and 10 have no headings
  EXPECT_EQ(eight.status, 1) << eight.errors;
  const std::string databases = listing(dir_.file("one/out"));
  // Twelve books less the two without headings. Without this count, two empty folders would pass
  // the comparisons below.
  EXPECT_EQ(std::count(databases.begin(), databases.end(), '\n'), 10);
  EXPECT_EQ(listing(dir_.file("eight/out")), databases);
  for (const auto& entry :
       std::filesystem::directory_iterator(dir_.file("one/out"))) {
    const std::string name = entry.path().filename().string();
    // The names were found equal above, so going through one folder covers both.
    EXPECT_EQ(file("eight/out/" + name), file("one/out/" + name)) << name;
  }
  EXPECT_EQ(file("eight/report.tsv"), file("one/report.tsv"));
  auto withoutTime = [](const std::string& summary) {
    return summary.substr(0, summary.find(" in "));
  };
  EXPECT_EQ(withoutTime(eight.output), withoutTime(one.output));
}

TEST_F(LibraryAutoTest, AFolderMeansItsTxtFilesAndWithRItsSubfolders) {
  makeFolder(dir_.file("books"));
  makeFolder(dir_.file("books/more"));
  makeFolder(dir_.file("out"));
  for (const char* name : {"books/b.txt", "books/a.txt", "books/more/c.txt",
                           "books/.hidden.txt"}) {
    writeBytes(dir_.file(name), bookOfChapters(name, 3));
  }
  // This is a whole book that would give entries, so its absence from the output shows that the
  // file's ending decides, not its content.
  writeBytes(dir_.file("books/notes.md"), bookOfChapters("NOTES", 3));
  // One thread makes the books finish in order, so the messages can be compared as one exact text.
  ProgramRun flat = db({"auto", "-j", "1", "-o", "out", "books"});
  EXPECT_EQ(flat.status, 0) << flat.errors;
  EXPECT_EQ(flat.errors,
            "books/a.txt -> out/a.txt.hdb: 3 entries, 1 pattern\n"
            "books/b.txt -> out/b.txt.hdb: 3 entries, 1 pattern\n");
  EXPECT_EQ(listing(dir_.file("out")), "a.txt.hdb\nb.txt.hdb\n");

  // The folder is given with a slash at its end, and the messages must still say "books/a.txt"
  // with a single slash. The output folder already holds two databases from the first run, which
  // are written again without complaint.
  ProgramRun deep = db({"auto", "-r", "-j", "1", "-o", "out", "books/"});
  EXPECT_EQ(deep.status, 0) << deep.errors;
  EXPECT_EQ(deep.errors,
            "books/a.txt -> out/a.txt.hdb: 3 entries, 1 pattern\n"
            "books/b.txt -> out/b.txt.hdb: 3 entries, 1 pattern\n"
            "books/more/c.txt -> out/c.txt.hdb: 3 entries, 1 pattern\n");
  // The database of books/more/c.txt lies directly in the output folder: subfolders are not copied
  // there, so names must be unique across the whole run.
  EXPECT_EQ(listing(dir_.file("out")), "a.txt.hdb\nb.txt.hdb\nc.txt.hdb\n");
}

TEST_F(LibraryAutoTest, AFailingBookStopsNoOther) {
  makeFolder(dir_.file("out"));
  writeBytes(dir_.file("good.txt"), bookOfChapters("GOOD", 3));
  writeBytes(dir_.file("prose.txt"), proseOnly());
  // A UTF-16 byte order mark and four letters of two bytes each. The lengths are given because a
  // string made from a plain literal would end at the first zero byte.
  writeBytes(dir_.file("wide.txt"),
             std::string("\xFF\xFE", 2) + std::string("C\0H\0A\0P\0", 8));
  writeBytes(dir_.file("last.txt"), bookOfChapters("LAST", 5));
  ProgramRun run = db({"auto", "-j", "1", "-o", "out", "good.txt",
                       "missing.txt", "prose.txt", "wide.txt", "last.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(listing(dir_.file("out")), "good.txt.hdb\nlast.txt.hdb\n");
  // Each failure says what went wrong; the book after them is done.
  const std::size_t missing =
      run.errors.find("leafmark-db: cannot read missing.txt");
  const std::size_t prose =
      run.errors.find("leafmark-db: found no headings in prose.txt\n");
  // The search starts just past the complaint about prose.txt, so it finds the next complaint, and
  // the check below wants wide.txt named from there on.
  const std::size_t wide = run.errors.find("leafmark-db: ", prose + 1);
  const std::size_t last =
      run.errors.find("last.txt -> out/last.txt.hdb: 5 entries");
  EXPECT_NE(missing, std::string::npos) << run.errors;
  EXPECT_NE(prose, std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("wide.txt", wide), std::string::npos) << run.errors;
  EXPECT_NE(last, std::string::npos) << run.errors;
  EXPECT_LT(missing, prose);
  EXPECT_LT(wide, last);
  // The entries are those of the two books that succeeded, 3 and 5.
  EXPECT_EQ(run.output.substr(0, run.output.find(" in ")),
            "2 of 5 books done, 3 failed, 0 with warnings, 8 entries");
}

TEST_F(LibraryAutoTest, TheReportHasALinePerBookInTheirOrder) {
  makeFolder(dir_.file("out"));
  writeBytes(dir_.file("b.txt"), bookOfChapters("B", 3));
  writeBytes(dir_.file("a.txt"), proseOnly());
  ProgramRun run = db({"auto", "--report", "report.tsv", "-o", "out", "b.txt",
                       "a.txt", "missing.txt"});
  EXPECT_EQ(run.status, 1);
  const std::string report = file("report.tsv");
  EXPECT_EQ(report.substr(0, report.find('\n')),
            "book\tdatabase\tstatus\tentries\tpatterns\twarnings\tfirst "
            "entry\tlast entry\tlevels\tcheck\twarning texts");
  // The offsets are bytes in the CR LF file. The first chapter follows 46 bytes of marker and two
  // line ends, at 50. A chapter takes 14 bytes of heading and two paragraphs of 142, so 298, and
  // the third starts at 50 + 2 * 298 = 646.
  EXPECT_EQ(reportLine(report, "b.txt"),
            "b.txt\tout/b.txt.hdb\tdone\t3\t1\t0\t50 CHAPTER 1.\t"
            "646 CHAPTER 3.\t222\tok\t");
  // For a failed book the complaint goes into the status field and the counts are 0. The last five
  // fields are empty but their tabs stay, so the columns still line up.
  EXPECT_EQ(reportLine(report, "a.txt"),
            "a.txt\tout/a.txt.hdb\tfailed: found no headings in a.txt\t0\t0\t"
            "0\t\t\t\t\t");
  // (The complaint may go on with the system's reason.)
  EXPECT_EQ(reportLine(report, "missing.txt")
                .rfind("missing.txt\tout/missing.txt.hdb\tfailed: cannot read "
                       "missing.txt",
                       0),
            0u)
      << report;
  // The lines keep the order the books were given in.
  EXPECT_LT(report.find("\nb.txt\t"), report.find("\na.txt\t"));
  // Together with the check before it this fixes the order as b, a, missing, which is neither
  // sorted by name nor grouped by status.
  EXPECT_LT(report.find("\na.txt\t"), report.find("\nmissing.txt\t"));
  // One header line and three books, failed ones included.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 4);
}

TEST(LibraryReportTest, ALineHoldsTheCheckAndWhatTheWarningsSay) {
  // The outcomes are filled in by hand, so the format is checked without running the program. The
  // first and last entry are left unset and come out as empty fields, although the count says 3.
  LibraryBook book;
  book.path = "a.txt";
  book.database = "out/a.txt.hdb";
  BookOutcome outcome;
  outcome.status = BookStatus::kDone;
  outcome.entries = 3;
  outcome.patterns = 1;
  outcome.warnings = 2;
  // The second text holds an escape byte, which must reach the report as the four visible
  // characters \x1b. Several texts share one field, joined by "; ".
  outcome.warningTexts = {"pattern 1 gives 2 entries outside the body",
                          "a \x1b[2J in it"};
  outcome.levels = "222";
  outcome.doubts = {"one doubt", "another"};
  // The same outcome without warnings or doubts: for a finished book an empty list of doubts
  // prints "ok", while an empty list of warnings leaves its field empty.
  BookOutcome clean = outcome;
  clean.warnings = 0;
  clean.warningTexts.clear();
  clean.doubts.clear();
  const std::string report = formatReport({book, book}, {outcome, clean});
  EXPECT_EQ(report.substr(report.find('\n') + 1),
            "a.txt\tout/a.txt.hdb\tdone\t3\t1\t2\t\t\t222\tone doubt; another\t"
            "pattern 1 gives 2 entries outside the body; a \\x1b[2J in it\n"
            "a.txt\tout/a.txt.hdb\tdone\t3\t1\t0\t\t\t222\tok\t\n");
}

TEST_F(LibraryAutoTest, TwoBooksOfOneNameAreRefusedBeforeAnythingIsWritten) {
  makeFolder(dir_.file("out"));
  makeFolder(dir_.file("x"));
  makeFolder(dir_.file("y"));
  writeBytes(dir_.file("x/a.txt"), bookOfChapters("XA", 3));
  writeBytes(dir_.file("y/a.txt"), bookOfChapters("YA", 4));
  // This book clashes with no other, yet it must not be written either: the names are compared for
  // the whole run before the first book is done.
  writeBytes(dir_.file("y/b.txt"), bookOfChapters("YB", 4));
  ProgramRun run =
      db({"auto", "--report", "report.tsv", "-o", "out", "x", "y"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(
      run.errors,
      "leafmark-db: x/a.txt and y/a.txt would both write out/a.txt.hdb\n");
  EXPECT_EQ(listing(dir_.file("out")), "");
  // The report is not even created, so a refused run leaves no empty file behind.
  EXPECT_FALSE(fileExists(dir_.file("report.tsv")));
}

TEST_F(LibraryAutoTest, RefusalsAndCommandLineMistakes) {
  makeFolder(dir_.file("out"));
  makeFolder(dir_.file("empty"));
  writeBytes(dir_.file("a.txt"), bookOfChapters("A", 3));
  // The hint follows mistakes in the command line, which end with status 2. Refusals that come
  // from the files and folders end with status 1 and go without it.
  const std::string hint = "Try 'leafmark-db --help' for more information.\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string errors;
  } cases[] = {
      {{"auto", "-o", "nowhere", "a.txt"},
       1,
       "leafmark-db: cannot use the folder nowhere: No such file or "
       "directory\n"},
      {{"auto", "-o", "a.txt", "a.txt"},
       1,
       "leafmark-db: a.txt is not a folder\n"},
      {{"auto", "-o", "out", "empty"},
       1,
       "leafmark-db: found no books (*.txt files) in the folders given\n"},
      {{"auto", "-o", "out", "--report", "a.txt", "a.txt"},
       1,
       "leafmark-db: will not overwrite the book a.txt\n"},
      {{"auto", "-o", "out", "--report", "nowhere/r.tsv", "a.txt"},
       1,
       "leafmark-db: cannot write nowhere/r.tsv: No such file or "
       "directory\n"},
      {{"auto", "-o", "out", "a.txt", "a.txt"},
       1,
       "leafmark-db: a.txt and a.txt would both write out/a.txt.hdb\n"},
      {{"auto", "-j", "0", "-o", "out", "a.txt"},
       2,
       "leafmark-db: auto: -j needs a number from 1 to 1024, not '0'\n" + hint},
      {{"auto", "-j", "many", "-o", "out", "a.txt"},
       2,
       "leafmark-db: auto: -j needs a number from 1 to 1024, not 'many'\n" +
           hint},
      {{"auto", "-j", "4", "a.txt", "b.txt"},
       2,
       "leafmark-db: auto needs [-j N] [--report FILE] [-r] [--levels FORM] "
       "[--strict] -o DIR BOOK...\n" +
           hint},
      {{"auto", "-o", "out"},
       2,
       "leafmark-db: auto needs [-j N] [--report FILE] [-r] [--levels FORM] "
       "[--strict] -o DIR BOOK...\n" +
           hint},
      {{"auto", "-o", "out", "-x", "a.txt"},
       2,
       "leafmark-db: auto: unknown option '-x'\n" + hint},
  };
  for (const auto& c : cases) {
    // The leading colons are needed: inside leafmark, `testing` alone means the project's own
    // namespace, not that of GoogleTest.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ProgramRun run = db(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, c.errors);
  }
  // All the cases share this output folder, so one look at the end shows that none of them wrote a
  // database.
  EXPECT_EQ(listing(dir_.file("out")), "");
}

TEST_F(LibraryAutoTest, SigintStopsTheRunCleanly) {
  makeFolder(dir_.file("books"));
  makeFolder(dir_.file("out"));
  // Many names for one book: a run far longer than the test waits.
  constexpr int kBooks = 1000;
  writeBytes(dir_.file("book.txt"), bookOfChapters("LONG", 60, 20));
  for (int i = 0; i < kBooks; ++i) {
    // Adding 1000 gives names of equal length, b1000 to b1999, so their sorted order is also the
    // order of the numbers. The expected listing below depends on it.
    const std::string name =
        dir_.file("books/b" + std::to_string(1000 + i) + ".txt");
    // Hard links give a thousand books for the disk space of one, and all have the same bytes.
    ASSERT_EQ(::link(dir_.file("book.txt").c_str(), name.c_str()), 0);
  }
  const pid_t child = testing::startProgram(
      LEAFMARK_DB_BINARY,
      {"auto", "-j", "1", "--report", "report.tsv", "-o", "out", "books"},
      dir_.path());
  ASSERT_GT(child, 0);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The signal must come after the first database exists, or there would be no finished book to
  // check. The deadline keeps the test from waiting for ever if none appears.
  while (!fileExists(dir_.file("out/b1000.txt.hdb")) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(::kill(child, SIGINT), 0);
  int status = 0;
  // Waiting comes before any output is read: once the child has ended, its summary and report can
  // no longer change.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // It ends by the signal, as a shell loop around it expects.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;

  const std::string summary = file("stdout.txt");
  int done = -1, all = -1;
  // The result 2 means both numbers were read. They start at -1, which no count can be.
  ASSERT_EQ(std::sscanf(summary.c_str(), "interrupted: %d of %d books done",
                        &done, &all),
            2)
      << summary;
  EXPECT_EQ(all, kBooks);
  // At least one, since its database was seen before the signal, and fewer than all, or the signal
  // came too late to test anything.
  EXPECT_GE(done, 1);
  EXPECT_LT(done, kBooks);
  // The books done stay, whole; the one in hand left nothing behind.
  std::string expected;
  // With one thread the finished books are the first ones in sorted order. If 3 are done, the
  // folder must hold b1000, b1001 and b1002, and no partly written file.
  for (int i = 0; i < done; ++i) {
    expected += "b" + std::to_string(1000 + i) + ".txt.hdb\n";
  }
  EXPECT_EQ(listing(dir_.file("out")), expected);
  const std::string last = "b" + std::to_string(1000 + done - 1) + ".txt";
  // The last finished book is the one nearest the signal. It has the same bytes as book.txt, so
  // making a database from that under the linked name must give an identical file.
  ProgramRun one = db({"auto", "book.txt", last, "one.hdb"});
  EXPECT_EQ(file("out/" + last + ".hdb"), file("one.hdb"));
  const std::string report = file("report.tsv");
  EXPECT_EQ(
      reportLine(report, "books/b1000.txt")
          .rfind("books/b1000.txt\tout/b1000.txt.hdb\tdone\t60\t1\t0\t", 0),
      0u)
      << report.substr(0, 200);
  // The report is written for an interrupted run too, with a line for books never reached. The
  // last book is sure to be one of them, as `done` is below the total.
  EXPECT_EQ(reportLine(report, "books/b1999.txt"),
            "books/b1999.txt\tout/b1999.txt.hdb\tnot done\t0\t0\t0\t\t\t\t\t");
}

// The progress printer, written to memory.
class ProgressTest : public ::testing::Test {
 protected:
  ProgressTest() : stream_(::open_memstream(&buffer_, &size_)) {}
  // The stream is closed before the buffer is freed, because closing may still write to it. The
  // memory from open_memstream belongs to the caller, so free is needed as well.
  ~ProgressTest() override {
    std::fclose(stream_);
    std::free(buffer_);
  }
  // What was printed since the last call.
  std::string printed() {
    // The buffer pointer and the size are up to date only after a flush. The buffer may also move
    // as it grows, so the text is found by offset and copied out.
    std::fflush(stream_);
    std::string text(buffer_ + seen_, size_ - seen_);
    seen_ = size_;
    return text;
  }
  LibraryProgress::Clock clock() {
    // The clock reads now_ at the time of the call, so a test moves time by setting it. It holds a
    // pointer to the fixture and must not outlive it.
    return [this] { return now_; };
  }
  static LibraryBook book(const std::string& name, std::uint64_t size) {
    LibraryBook book;
    book.path = "lib/" + name;
    book.name = name;
    book.database = "out/" + name + ".hdb";
    book.size = size;
    return book;
  }
  static BookOutcome done(std::size_t entries, std::size_t warnings = 0) {
    BookOutcome outcome;
    outcome.status = BookStatus::kDone;
    outcome.entries = entries;
    outcome.patterns = 2;
    outcome.warnings = warnings;
    return outcome;
  }
  static BookOutcome failed(const std::string& complaint) {
    BookOutcome outcome;
    outcome.status = BookStatus::kFailed;
    outcome.complaint = complaint;
    return outcome;
  }

  // These must stay above stream_: members are initialised in the order they are declared, and
  // open_memstream is given the addresses of buffer_ and size_. Set after it, their starting
  // values would wipe out what it stored.
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::size_t seen_ = 0;
  std::FILE* stream_;
  // The start is not zero, so the times below show that the printer counts from its creation and
  // not from the clock's zero.
  double now_ = 100;
};

TEST_F(ProgressTest, OffATerminalALinePerBook) {
  // Zero columns stand for output that is not a terminal. In that mode tick() and clear() print
  // nothing, as the exact text below shows.
  LibraryProgress progress(stream_, 0, clock(), 3, 3000000);
  now_ = 101;
  progress.finished(book("a.txt", 1000000), done(12));
  progress.finished(book("b.txt", 1000000),
                    failed("found no headings in lib/b.txt"));
  progress.tick();
  progress.finished(book("c.txt", 1000000), done(1, 1));
  progress.clear();
  EXPECT_EQ(printed(),
            "lib/a.txt -> out/a.txt.hdb: 12 entries, 2 patterns\n"
            "leafmark-db: found no headings in lib/b.txt\n"
            "lib/c.txt -> out/c.txt.hdb: 1 entry, 2 patterns, 1 warning\n");
  const LibraryTally& tally = progress.tally();
  EXPECT_EQ(tally.done, 2u);
  EXPECT_EQ(tally.failed, 1u);
  EXPECT_EQ(tally.withWarnings, 1u);
  EXPECT_EQ(tally.entries, 13u);
  // The failed book's bytes count as done too, since this figure measures how far the run has
  // come. Its entries do not: 12 + 1 = 13.
  EXPECT_EQ(tally.bytesDone, 3000000u);
  EXPECT_EQ(formatSummary(tally, progress.elapsed(), false),
            "2 of 3 books done, 1 failed, 1 with warnings, 13 entries in "
            "1.00 s\n");
}

TEST_F(ProgressTest, OnATerminalOneLineThatRewritesItself) {
  LibraryProgress progress(stream_, 80, clock(), 4, 4000000);
  EXPECT_EQ(printed(), "");
  now_ = 102;
  // Two seconds for 1 MB is 0.5 MB/s, and the 3 MB left would take 6 s at that rate.
  progress.finished(book("a.txt", 1000000), done(12));
  EXPECT_EQ(printed(),
            "\r1/4 books, 1.0/4.0 MB, 0.5 MB/s, 6 s left, last a.txt");
  // Ten times a second at most.
  now_ = 102.05;
  // Just 0.05 s after the last line, so nothing is printed, but the book is counted and shows up
  // with the next tick.
  progress.finished(book("b.txt", 1000000), done(3));
  EXPECT_EQ(printed(), "");
  now_ = 102.2;
  // 2 MB in 2.2 s is 0.9 MB/s, which leaves about 2 s for the rest.
  progress.tick();
  const std::string second =
      "2/4 books, 2.0/4.0 MB, 0.9 MB/s, 2 s left, last b.txt";
  EXPECT_EQ(printed(), "\r" + second);
  // A failure gets a line of its own, the progress line below it.
  now_ = 102.25;
  // This too is 0.05 s after the last line, but a failure does not wait. The old line is blanked
  // to its full length first, or its end would show behind the shorter complaint.
  progress.finished(book("c.txt", 1000000), failed("cannot read lib/c.txt"));
  EXPECT_EQ(printed(), "\r" + std::string(second.size(), ' ') +
                           "\rleafmark-db: cannot read lib/c.txt\n"
                           "\r3/4 books, 3.0/4.0 MB, 1.3 MB/s, 1 s left, "
                           "last c.txt");
  // A shorter line is padded over what the longer one left.
  now_ = 200;
  progress.finished(book("d.txt", 1000000), done(1));
  EXPECT_EQ(printed(),
            "\r4/4 books, 4.0/4.0 MB, 0.0 MB/s, 0 s left, last d.txt");
  progress.setColumns(30);
  now_ = 201;
  progress.tick();
  // 30 columns leave room for 29 characters. The line before had 53, so 24 spaces cover the rest
  // of it.
  EXPECT_EQ(printed(),
            "\r4/4 books, 4.0/4.0 MB, 0.0 MB" + std::string(24, ' '));
  progress.clear();
  // Clearing blanks the 29 characters last shown and returns to the start of the line. A second
  // call finds no line to clear and prints nothing.
  EXPECT_EQ(printed(), "\r" + std::string(29, ' ') + "\r");
  progress.clear();
  EXPECT_EQ(printed(), "");
  // The clock went from 100 to 201, so 101 s, printed as minutes and seconds. The entries are 12 +
  // 3 + 1.
  EXPECT_EQ(formatSummary(progress.tally(), progress.elapsed(), true),
            "interrupted: 3 of 4 books done, 1 failed, 0 with warnings, 16 "
            "entries in 1 min 41 s\n");
}

TEST_F(ProgressTest, TheLineNeverFillsTheTerminal) {
  LibraryProgress progress(stream_, 60, clock(), 1, 5000000);
  now_ = 101;
  // The text before the name takes 48 columns, which leaves 11 of the 59. The accented word takes
  // 3, the space 1, the escape shown as \x1b 4 and "[2J" 3, so the cut falls right there.
  progress.finished(book("\xC3\xA9t\xC3\xA9 \x1B[2J long name.txt", 5000000),
                    done(1));
  // 59 characters: the name's control byte shown, each "\xC3\xA9" counted
  // once, the name cut.
  EXPECT_EQ(printed(),
            "\r1/1 books, 5.0/5.0 MB, 5.0 MB/s, 0 s left, last "
            "\xC3\xA9t\xC3\xA9 \\x1b[2J");
}

TEST_F(ProgressTest, WideCharactersTakeTwoColumnsOfTheLine) {
  LibraryProgress progress(stream_, 60, clock(), 1, 5000000);
  now_ = 101;
  // Four ideographs of two columns each, then " lo": the eleven columns
  // left, where eleven characters would take fifteen.
  progress.finished(
      book("\xE6\x9D\xB1\xE4\xBA\xAC\xE7\x89\xA9\xE8\xAA\x9E long.txt",
           5000000),
      done(1));
  // Bytes, characters and columns all differ here: the four ideographs are 12 bytes, 4 characters
  // and 8 columns. With " lo" they fill the 11 columns after the first 48.
  EXPECT_EQ(printed(),
            "\r1/1 books, 5.0/5.0 MB, 5.0 MB/s, 0 s left, last "
            "\xE6\x9D\xB1\xE4\xBA\xAC\xE7\x89\xA9\xE8\xAA\x9E lo");
}

}  // namespace
}  // namespace leafmark
