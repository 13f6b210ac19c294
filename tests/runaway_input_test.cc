// Inputs that once made a run hang, take time out of all proportion to the
// book, or grow in memory without end: a book cut while it is read, runs
// of lone CRs, long lines that lack what a pattern needs, FIFOs and pipes
// as books, endless devices as databases and pattern files, and a pattern
// whose matching runs away in memory. Each case is small and shows its
// fault as a hang (which the test's time limit catches), as a count of
// calls to the regex library, or as the message the run ends with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/leafmark_db.h"
#include "database/toc_database.h"
#include "headings/book_lines.h"
#include "test_support.h"
#include "toc/compiled_pattern.h"
#include "toc/match_memory.h"
#include "toc/toc_scan.h"
#include "toc/toc_text.h"
#include "util/byte_file.h"

namespace leafmark {
namespace {

using testing::crlf;
using testing::endsWith;
using testing::fileExists;
using testing::kLeafmarkFailureStatus;
using testing::ProgramRun;
using testing::readBytes;
using testing::runLeafmarkBinary;
using testing::runLeafmarkDbBinary;
using testing::startProgram;
using testing::strayNewFiles;
using testing::TempDir;
using testing::writeBytes;

// A CR LF book of numbered chapters between the start and end markers.
std::string bookOfChapters(int chapters) {
  std::string book = "*** START OF THE PROJECT GUTENBERG EBOOK TALES ***\n\n";
  for (int i = 1; i <= chapters; ++i) {
    book += "CHAPTER " + std::to_string(i) + ".\n\n";
    for (int p = 0; p < 3; ++p) {
      book +=
          "The tide came in over the flats while the gulls quarrelled\n"
          "above the boats, and nobody on the pier looked up at them.\n\n";
    }
  }
  book += "*** END OF THE PROJECT GUTENBERG EBOOK TALES ***\n";
  return crlf(book);
}

// --- A book cut while it is read --------------------------------------

// A scan told where the LFs of a book stood walks the lines they bound,
// whatever the bytes hold by then: a cut book reads as zeros past its new
// end, with no LF at all, and a line of the walk that ran on to the next
// line end would run to the end of the book, for every LF it was told of.
TEST(CutBookTest, ScanGivenLineFeedsTheBytesNoLongerHoldStaysInTheirLines) {
  constexpr std::size_t kLine = 64;
  constexpr std::size_t kLines = 1 << 18;  // 16 MiB
  const std::string zeros(kLine * kLines, '\0');
  std::vector<std::uint32_t> afterLineFeeds;
  for (std::size_t i = 1; i < kLines; ++i) {
    afterLineFeeds.push_back(static_cast<std::uint32_t>(i * kLine));
  }
  const LineFeedIndex index{afterLineFeeds.data(), afterLineFeeds.size()};
  // Its first bytes take a NUL, so that every line of the walk is looked
  // at; only the first, at the book's start, has its "^".
  const CompiledPattern pattern = CompiledPattern::compile("^[^a-z]+");
  ASSERT_TRUE(pattern.ok());
  const std::vector<TocList> found = scanBookForEach({&pattern}, zeros, &index);
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(found[0].size(), 1u);
  EXPECT_EQ(found[0].offsetAt(0), 0u);
}

// The file of a book the mapper cuts, and the page whose first read cuts
// it: the moment of the cut is the moment the run first reads that page.
struct PageCut {
  int file = -1;
  char* page = nullptr;
  std::size_t pageSize = 0;
  off_t cutTo = 0;
  std::atomic<bool> armed{false};
};
PageCut gCut;
std::size_t gCutPageIndex = 0;
off_t gCutTo = 0;

extern "C" void cutAtFirstRead(int signal, siginfo_t* info, void*) {
  char* address = static_cast<char*>(info->si_addr);
  if (gCut.armed.load() && address >= gCut.page &&
      address < gCut.page + gCut.pageSize) {
    gCut.armed.store(false);
    if (::ftruncate(gCut.file, gCut.cutTo) != 0) ::_exit(90);
    // The read goes on, and finds the page gone: past the new end.
    ::mprotect(gCut.page, gCut.pageSize, PROT_READ);
    return;
  }
  ::signal(signal, SIG_DFL);  // a fault of its own: it repeats, and ends
}

// Maps the book, then arms the cut of it at the first read of page
// gCutPageIndex.
MappedFile mapThenCutAtFirstRead(const std::string& path,
                                 std::size_t maxBytes) {
  MappedFile book = mapWholeFile(path, maxBytes);
  const std::size_t pageSize = static_cast<std::size_t>(::getpagesize());
  if (book.status() != ReadStatus::kOk ||
      book.bytes().size() <= gCutPageIndex * pageSize) {
    return book;
  }
  gCut.file = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  gCut.page = const_cast<char*>(book.bytes().data()) + gCutPageIndex * pageSize;
  gCut.pageSize = pageSize;
  gCut.cutTo = gCutTo;
  gCut.armed.store(true);
  ::mprotect(gCut.page, pageSize, PROT_NONE);
  return book;
}

TEST(CutBookTest, EveryInstantOfACutEndsTheCommandWithTheMessage) {
  struct sigaction cut, previous;
  std::memset(&cut, 0, sizeof cut);
  cut.sa_sigaction = cutAtFirstRead;
  cut.sa_flags = SA_SIGINFO;
  sigemptyset(&cut.sa_mask);
  ASSERT_EQ(::sigaction(SIGSEGV, &cut, &previous), 0);

  const std::string book = bookOfChapters(2000);  // about 1 MB
  const std::size_t pages = book.size() / ::getpagesize();
  const std::size_t cutPages[] = {1, 8, pages / 2, pages - 1};
  const off_t cutSizes[] = {0, 30000};
  for (std::size_t page : cutPages) {
    for (off_t size : cutSizes) {
      TempDir dir;
      const std::string path = dir.file("book.txt");
      writeBytes(dir.file("toc.txt"), "0 CHAPTER 1\n");
      writeBytes(dir.file("p.txt"), "^CHAPTER [0-9]+\n");
      const std::vector<std::string> commands[] = {
          {"auto", path, "Book", dir.file("out.hdb")},
          {"suggest", path, dir.file("out.txt")},
          {"try", path, dir.file("p.txt")},
          {"titles", path, dir.file("toc.txt"), dir.file("out.txt")},
          {"auto", "-j", "1", "-o", dir.path(), path},
      };
      for (const auto& command : commands) {
        SCOPED_TRACE(command[0] + (command[1] == "-j" ? " -o" : "") +
                     ", cut to " + std::to_string(size) +
                     " bytes at the first read of page " +
                     std::to_string(page));
        writeBytes(path, book);
        // Let the modification time move even on coarse clocks.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gCutPageIndex = page;
        gCutTo = size;
        std::vector<std::string> args = {"leafmark-db"};
        args.insert(args.end(), command.begin(), command.end());
        const ProgramRun run =
            testing::runWithOutputFiles([&](std::FILE* out, std::FILE* err) {
              return runLeafmarkDb(args, out, err, mapThenCutAtFirstRead);
            });
        gCut.armed.store(false);
        if (gCut.file >= 0) ::close(gCut.file);
        gCut.file = -1;
        EXPECT_EQ(run.status, 1);
        const std::string message =
            "leafmark-db: " + path + " changed while it was read\n";
        EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
        EXPECT_FALSE(fileExists(dir.file("out.hdb")));
        EXPECT_FALSE(fileExists(dir.file("book.txt.hdb")));
        EXPECT_FALSE(fileExists(dir.file("out.txt")));
        EXPECT_EQ(strayNewFiles(dir.path()), std::vector<std::string>{});
      }
    }
  }
  ::sigaction(SIGSEGV, &previous, nullptr);
}

// A book without a blank line (prose set without gaps, or a cut book
// read past its end to the lines found before the cut): every line opens
// a block, and each block's end is found once, not again for each of its
// lines: that took the finder eighty times as long on this book, and
// grew with the square of a longer one.
TEST(CutBookTest, ABookWithoutBlankLinesIsReadOnce) {
  TempDir dir;
  std::string book;
  for (int i = 0; i < 300000; ++i) book += "Some words of a line here.\n";
  writeBytes(dir.file("book.txt"), book);
  const ProgramRun run =
      runLeafmarkDbBinary({"auto", "book.txt", "Book", "book.hdb"}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      endsWith(run.errors, "leafmark-db: found no headings in book.txt\n"));
}

// --- Runs of lone CRs --------------------------------------------------

TEST(LoneCarriageReturnTest, ARunOfThemIsReadOnce) {
  const std::string crs(1 << 22, '\r');
  const BookLines lines(crs);
  EXPECT_EQ(lines.size(), crs.size());
  EXPECT_TRUE(lines.endsLinesWithLoneCr());
  // Each CR alone ends a line; a run of them before an LF is one line end.
  const BookLines mixed("a\r\r\r\nb\r\rc");
  ASSERT_EQ(mixed.size(), 4u);
  EXPECT_EQ(mixed.text(0), "a");
  EXPECT_EQ(mixed.text(1), "b");
  EXPECT_EQ(mixed.text(2), "");
  EXPECT_EQ(mixed.text(3), "c");
}

TEST(LoneCarriageReturnTest, EveryCommandReadsABookOfThem) {
  TempDir dir;
  writeBytes(dir.file("book.txt"), std::string(1 << 20, '\r'));
  writeBytes(dir.file("p.txt"), "^CHAPTER.*\n");
  const std::vector<std::string> commands[] = {
      {"suggest", "book.txt"},
      {"try", "book.txt", "p.txt"},
      {"auto", "book.txt", "Book", "book.hdb"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    const ProgramRun run = runLeafmarkDbBinary(command, dir.path());
    EXPECT_NE(run.status, -1);
    if (command[0] != "try") {
      EXPECT_NE(run.errors.find("found no headings in book.txt"),
                std::string::npos)
          << run.errors;
    }
  }
}

// --- Long lines without what every match holds -------------------------

TEST(RequiredBytesTest, ALineWithoutThemIsNeverHandedToTheLibrary) {
  const std::string xs(100000, 'x');
  const std::string book = xs + "\n" + xs + "\r\n" + xs;
  const std::vector<std::string> patterns = {
      "x+y",     "[x]+y", "x{2,}y",    "(x+x+)+y", "(x*)*\\1y",
      "x+(y|z)", "^x+y",  "x+y$",      "x+yz",     "(x|w)+(yz|zy)",
      "x+[^x]",  "x+\\.", "[x]*y[x]*", "x+y.*",    "(x+)\\1y"};
  std::vector<CompiledPattern> compiled;
  for (const std::string& pattern : patterns) {
    compiled.push_back(CompiledPattern::compile(pattern));
    ASSERT_TRUE(compiled.back().ok()) << pattern;
  }
  for (const CompiledPattern& pattern : compiled) {
    SCOPED_TRACE(pattern.text());
    const std::uint64_t before = CompiledPattern::libraryCallsOnThisThread();
    TocList list;
    scanBook(pattern, book, &list);
    EXPECT_EQ(CompiledPattern::libraryCallsOnThisThread(), before);
    EXPECT_TRUE(list.empty());
  }
  // All of them at once, in the passes they share.
  std::vector<const CompiledPattern*> pointers;
  for (const CompiledPattern& pattern : compiled) pointers.push_back(&pattern);
  const std::uint64_t before = CompiledPattern::libraryCallsOnThisThread();
  for (const TocList& list : scanBookForEach(pointers, book)) {
    EXPECT_TRUE(list.empty());
  }
  EXPECT_EQ(CompiledPattern::libraryCallsOnThisThread(), before);
  // A line that holds them is searched, as ever.
  const std::string held = book + "\nxxy\n";
  TocList list;
  scanBook(compiled[0], held, &list);
  EXPECT_EQ(formatTocText(list), "300004 xxy\r\n");
}

// --- FIFOs and pipes as books -------------------------------------------

// Waits for `child` to end, and says how: its wait status, or -1 when it
// was still running a long while after it should have ended (it is then
// killed, so that it outlives no test).
int waitOrKill(pid_t child) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return -1;
}

TEST(FifoBookTest, TheFirstSignalEndsTheWaitForAWriter) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("book.txt").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0755), 0);
  const pid_t child =
      startProgram(LEAFMARK_DB_BINARY,
                   {"auto", "-j", "1", "-o", "out", "book.txt"}, dir.path());
  ASSERT_GT(child, 0);
  // Whatever it is doing by then, starting or waiting for the FIFO's
  // writer, one SIGTERM ends it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  const int status = waitOrKill(child);
  EXPECT_TRUE(status != -1 && WIFSIGNALED(status) &&
              WTERMSIG(status) == SIGTERM)
      << status;
  EXPECT_EQ(testing::namesIn(dir.file("out")), std::vector<std::string>{});
}

TEST(FifoBookTest, AFifoIsReadOnceItsWriterComes) {
  TempDir dir;
  const std::string book = bookOfChapters(30);
  writeBytes(dir.file("plain.txt"), book);
  ASSERT_EQ(::mkfifo(dir.file("book.txt").c_str(), 0600), 0);
  const pid_t child =
      startProgram(LEAFMARK_DB_BINARY,
                   {"auto", "book.txt", "plain.txt", "fifo.hdb"}, dir.path());
  ASSERT_GT(child, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  {
    const int writer = ::open(dir.file("book.txt").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_TRUE(writeToFile(writer, book));
    ::close(writer);
  }
  const int status = waitOrKill(child);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << status << readBytes(dir.file("stderr.txt"));
  const ProgramRun plain = runLeafmarkDbBinary(
      {"auto", "plain.txt", "plain.txt", "plain.hdb"}, dir.path());
  ASSERT_EQ(plain.status, 0);
  EXPECT_EQ(readBytes(dir.file("fifo.hdb")), readBytes(dir.file("plain.hdb")));
}

TEST(FifoBookTest, APipeIsAFineBook) {
  TempDir dir;
  writeBytes(dir.file("book.txt"), bookOfChapters(30));
  const ProgramRun piped = testing::runProgram(
      "/bin/sh",
      {"-c", std::string("cat book.txt | ") + LEAFMARK_DB_BINARY +
                 " auto /dev/stdin book.txt piped.hdb"},
      dir.path());
  EXPECT_EQ(piped.status, 0) << piped.errors;
  const ProgramRun plain = runLeafmarkDbBinary(
      {"auto", "book.txt", "book.txt", "plain.hdb"}, dir.path());
  ASSERT_EQ(plain.status, 0);
  EXPECT_EQ(readBytes(dir.file("piped.hdb")), readBytes(dir.file("plain.hdb")));
}

TEST(FifoBookTest, AFolderSaysWhatItSkips) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("books").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0755), 0);
  writeBytes(dir.file("books/a.txt"), bookOfChapters(30));
  ASSERT_EQ(::mkfifo(dir.file("books/b.txt").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("nowhere", dir.file("books/c.txt").c_str()), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.file("books/d.txt");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address),
            0);
  const ProgramRun run = runLeafmarkDbBinary(
      {"auto", "-j", "1", "-o", "out", "books"}, dir.path());
  ::close(sock);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors,
            "leafmark-db: warning: books/b.txt skipped: not a regular file\n"
            "leafmark-db: warning: books/c.txt skipped: not a regular file\n"
            "leafmark-db: warning: books/d.txt skipped: not a regular file\n"
            "books/a.txt -> out/a.txt.hdb: 30 entries, 1 pattern\n");
  EXPECT_EQ(testing::namesIn(dir.file("out")),
            std::vector<std::string>{"a.txt.hdb"});
}

// --- Reads bounded by what is needed -----------------------------------

TEST(BoundedReadTest, EndlessDevicesAreReadNoFurtherThanTheirLimits) {
  TempDir dir;
  writeBytes(dir.file("book.txt"), bookOfChapters(3));
  const struct {
    std::vector<std::string> args;
    std::string errors;
  } cases[] = {
      {{"info", "/dev/zero"},
       "leafmark-db: /dev/zero is not a TOC database: its header does not "
       "name the type \"PageLens TOC\"\n"},
      {{"unpack", "/dev/zero"},
       "leafmark-db: /dev/zero is not a TOC database: its header does not "
       "name the type \"PageLens TOC\"\n"},
      {{"try", "book.txt", "/dev/zero"},
       "leafmark-db: cannot read /dev/zero: it holds more than 1048576 "
       "bytes, the largest pattern file leafmark reads\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ProgramRun run = runLeafmarkDbBinary(c.args, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, c.errors);
  }
  const ProgramRun run =
      runLeafmarkBinary({"-regexp", "/dev/zero", "book.txt"}, dir.path());
  EXPECT_EQ(run.status, kLeafmarkFailureStatus);
  EXPECT_TRUE(endsWith(
      run.output,
      "Regular expression file /dev/zero is larger than 1048576 bytes\n"));
  EXPECT_FALSE(fileExists(dir.file("TOC.book.txt")));
}

TEST(BoundedReadTest, ADatabaseIsReadByItsHeaderFirst) {
  TempDir dir;
  // Sparse: they claim far more than they hold on the disk.
  const std::string sparse = dir.file("sparse.hdb");
  writeBytes(sparse, "");
  ASSERT_EQ(::truncate(sparse.c_str(), off_t{4} << 30), 0);
  const std::string database =
      buildDatabase("TOC.Book", kTocTypeName, "0 CHAPTER 1\r\n").bytes;
  const std::string padded = dir.file("padded.hdb");
  writeBytes(padded, database);
  ASSERT_EQ(::truncate(padded.c_str(), off_t{1} << 30), 0);
  const std::size_t largest = largestDatabaseFor(database);
  EXPECT_EQ(largest, 92u + 2 * 16 + 9 + 2 + 2061);
  const struct {
    const char* command;
    const char* name;
    std::string errors;
  } cases[] = {
      {"info", "sparse.hdb",
       "leafmark-db: sparse.hdb is not a TOC database: its header does not "
       "name the type \"PageLens TOC\"\n"},
      {"unpack", "padded.hdb",
       "leafmark-db: cannot read padded.hdb: it holds more than " +
           std::to_string(largest) +
           " bytes, the most a TOC database of its record count holds\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = runLeafmarkDbBinary({c.command, c.name}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, c.errors);
  }
  // The same bytes through a pipe are read to one byte past the limit.
  const ProgramRun piped =
      testing::runProgram("/bin/sh",
                          {"-c", std::string("cat padded.hdb | ") +
                                     LEAFMARK_DB_BINARY + " info /dev/stdin"},
                          dir.path());
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.errors,
            "leafmark-db: cannot read /dev/stdin: it holds more than " +
                std::to_string(largest) +
                " bytes, the most a TOC database of its record count holds\n");
}

TEST(BoundedReadTest, AReadStopsOneBytePastItsLimit) {
  constexpr std::size_t kWritten = 5000;
  constexpr std::size_t kLimit = 1000;
  using Read = bool (*)(const std::string& path);
  const Read reads[] = {
      [](const std::string& path) {
        return readWholeFile(path, kLimit).status == ReadStatus::kTooLarge;
      },
      [](const std::string& path) {
        return mapWholeFile(path, kLimit).status() == ReadStatus::kTooLarge;
      },
  };
  for (Read read : reads) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_TRUE(writeToFile(ends[1], std::string(kWritten, 'a')));
    ::close(ends[1]);
    EXPECT_TRUE(read("/dev/fd/" + std::to_string(ends[0])));
    const FileContents rest = readOpenFile(ends[0], SIZE_MAX);
    ::close(ends[0]);
    EXPECT_EQ(rest.bytes.size(), kWritten - kLimit - 1);
  }
}

// --- A match that runs away in memory ------------------------------------

TEST(MatchMemoryTest, AScopeFailsAllocationsPastItsLimit) {
  if (!matchMemoryIsLimited()) GTEST_SKIP() << "not limited in this build";
  void* small = nullptr;
  void* large = nullptr;
  void* grown = nullptr;
  void* many = nullptr;
  {
    const MatchMemoryScope scope;
    small = std::malloc(1000);
    large = std::malloc(kMaxMatchMemory + 1);
    grown = std::realloc(nullptr, kMaxMatchMemory + 1);
    many = std::calloc(kMaxMatchMemory / 2 + 1, 2);
  }
  EXPECT_NE(small, nullptr);
  EXPECT_EQ(large, nullptr);
  EXPECT_EQ(grown, nullptr);
  EXPECT_EQ(many, nullptr);
  std::free(small);
  void* outside = std::malloc(kMaxMatchMemory + 1);
  EXPECT_NE(outside, nullptr);
  std::free(outside);
}

TEST(MatchMemoryTest, ARunawayMatchEndsTheRunNamingThePatternAndTheLine) {
  if (!matchMemoryIsLimited()) GTEST_SKIP() << "not limited in this build";
  TempDir dir;
  writeBytes(dir.file("book.txt"),
             "CHAPTER 1\r\n\r\n" + std::string(1000, 'x') + "y\r\n");
  writeBytes(dir.file("p.txt"), "^CHAPTER\n(x*)*\\1y\n");
  const ProgramRun run =
      runLeafmarkBinary({"-regexp", "p.txt", "book.txt"}, dir.path());
  EXPECT_EQ(run.status, kLeafmarkFailureStatus);
  EXPECT_TRUE(endsWith(run.output,
                       "Regular expression (x*)*\\1y needs more than 32 MiB "
                       "of memory on line 3 (offset 13) of book.txt\n"));
  EXPECT_FALSE(fileExists(dir.file("TOC.book.txt")));

  const ProgramRun tried =
      runLeafmarkDbBinary({"try", "book.txt", "p.txt"}, dir.path());
  EXPECT_EQ(tried.status, 1);
  EXPECT_EQ(tried.errors,
            "leafmark-db: the pattern (x*)*\\1y needs more than 32 MiB of "
            "memory on line 3 (offset 13) of book.txt\n");
}

}  // namespace
}  // namespace leafmark
