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
using testing::fileExists;
using testing::ProgramRun;
using testing::readBytes;
using testing::runLeafmarkBinary;
using testing::runLeafmarkDbBinary;
using testing::strayNewFiles;
using testing::TempDir;
using testing::writeBytes;

constexpr int kLeafmarkFailure = 255;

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

std::string readAll(std::FILE* file) {
  std::rewind(file);
  std::string bytes;
  for (int ch; (ch = std::fgetc(file)) != EOF;) bytes += char(ch);
  std::fclose(file);
  return bytes;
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
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int status = runLeafmarkDb(args, out, err, mapThenCutAtFirstRead);
        gCut.armed.store(false);
        if (gCut.file >= 0) ::close(gCut.file);
        gCut.file = -1;
        readAll(out);
        const std::string complaints = readAll(err);
        EXPECT_EQ(status, 1);
        const std::string message =
            "leafmark-db: " + path + " changed while it was read\n";
        EXPECT_NE(complaints.find(message), std::string::npos) << complaints;
        EXPECT_FALSE(fileExists(dir.file("out.hdb")));
        EXPECT_FALSE(fileExists(dir.file("book.txt.hdb")));
        EXPECT_FALSE(fileExists(dir.file("out.txt")));
        EXPECT_EQ(strayNewFiles(dir.path()), std::vector<std::string>{});
      }
    }
  }
  ::sigaction(SIGSEGV, &previous, nullptr);
}

// A book whose lines hold nothing but zeros, as a cut book reads past its
// new end to lines found before the cut: no line is blank, every line
// opens a block, and each block's end is found once.
TEST(CutBookTest, ABookOfLinesOfZerosIsReadOnce) {
  TempDir dir;
  std::string book;
  for (int i = 0; i < 600000; ++i) book += std::string(8, '\0') + "\n";
  writeBytes(dir.file("book.txt"), book);
  const ProgramRun run =
      runLeafmarkDbBinary({"auto", "book.txt", "Book", "book.hdb"}, dir.path());
  EXPECT_EQ(run.status, 1);
  const std::string message = "leafmark-db: found no headings in book.txt\n";
  ASSERT_GE(run.errors.size(), message.size()) << run.errors;
  EXPECT_EQ(run.errors.substr(run.errors.size() - message.size()), message);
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
  EXPECT_EQ(run.status, kLeafmarkFailure);
  const std::string message =
      "Regular expression (x*)*\\1y needs more than 32 MiB of memory on line "
      "3 (offset 13) of book.txt\n";
  ASSERT_GE(run.output.size(), message.size()) << run.output;
  EXPECT_EQ(run.output.substr(run.output.size() - message.size()), message);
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
