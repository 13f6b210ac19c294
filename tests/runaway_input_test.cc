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

}  // namespace
}  // namespace leafmark
