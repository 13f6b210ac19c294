// Helpers for the tests: temporary folders, whole-file access, runs of the
// real leafmark and leafmark-db binaries (and of their run sequences
// called from a test) with their output, errors and exit status, a
// fixture that runs leafmark-db in a folder of its own, and the checks
// of an output the tests share.
#ifndef LEAFMARK_TESTS_TEST_SUPPORT_H_
#define LEAFMARK_TESTS_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace leafmark::testing {

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

void writeBytes(const std::string& path, std::string_view bytes);

// The names in the folder `dir` other than "." and "..", sorted.
std::vector<std::string> namesIn(const std::string& dir);

// Those of them that a replacement's new file left behind.
std::vector<std::string> strayNewFiles(const std::string& dir);
std::string readBytes(const std::string& path);
bool fileExists(const std::string& path);

// Whether the file system of `dir` makes files without a name.
bool hasUnnamedFiles(const std::string& dir);

struct ProgramRun {
  int status = -1;     // exit status, 0 to 255; -1 when killed by a signal
  std::string output;  // standard output
  std::string errors;  // standard error
};

// leafmark's exit status for a failure, exit(-1), as a run of its binary
// sees it.
constexpr int kLeafmarkFailureStatus = 255;

// Runs `program` with `args` (argument 0 excluded) in the folder `dir`.
ProgramRun runProgram(const std::string& program,
                      const std::vector<std::string>& args,
                      const std::string& dir);

// The same, run as the user `uid` with the group `gid` and no other
// groups, from a copy of `program` that any user may run. Only root may
// ask for another user.
ProgramRun runProgramAs(unsigned uid, unsigned gid, const std::string& program,
                        const std::vector<std::string>& args,
                        const std::string& dir);

// The same with standard output a pipe that nobody reads: its read end is
// closed before the program starts (as `| head -1` leaves it), so every
// write there fails. The output is always empty.
ProgramRun runProgramWithOutputClosed(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const std::string& dir);

// The same with standard output a terminal (a pseudo-terminal `columns`
// wide, passing bytes as they are); the output is what the terminal got.
ProgramRun runProgramOnTerminal(const std::string& program,
                                const std::vector<std::string>& args,
                                const std::string& dir, unsigned columns);

// The same for the leafmark binary built beside the tests.
ProgramRun runLeafmarkBinary(const std::vector<std::string>& args,
                             const std::string& dir);

// The same for the leafmark-db binary.
ProgramRun runLeafmarkDbBinary(const std::vector<std::string>& args,
                               const std::string& dir);

// A test in a fresh folder of its own, that runs leafmark-db there and
// reads the files it wrote.
class FolderRunTest : public ::testing::Test {
 protected:
  ProgramRun db(const std::vector<std::string>& args) const {
    return runLeafmarkDbBinary(args, dir_.path());
  }
  // What the file `name` of the folder holds.
  std::string file(const std::string& name) const {
    return readBytes(dir_.file(name));
  }

  TempDir dir_;
};

// Starts `program` with `args` in the folder `dir`, for the test to signal
// and wait for: its standard output and error go to the files stdout.txt
// and stderr.txt there, and SIGINT and SIGTERM do what they do by default.
pid_t startProgram(const std::string& program,
                   const std::vector<std::string>& args,
                   const std::string& dir);

// A run of a program's run sequence called from the test (runLeafmark,
// runLeafmarkDb) rather than of its binary, in this process or in a child
// it forks: `run` is given two temporary files for standard output and
// error and returns the exit status (-1 for a child a signal ended); the
// result holds it and what was written to each file.
ProgramRun runWithOutputFiles(
    const std::function<int(std::FILE* out, std::FILE* err)>& run);

// Whether `text` ends with `end`, for EXPECT_TRUE; a failure shows both.
::testing::AssertionResult endsWith(std::string_view text,
                                    std::string_view end);

// Text with LF line ends turned into CR LF.
std::string crlf(std::string_view text);

// The offset just after each LF of `text`, but for an LF that ends it:
// where a line starts after one, as a scan is told.
std::vector<std::uint32_t> offsetsAfterLineFeeds(std::string_view text);

// The little-endian 32-bit number at `at`.
std::uint32_t u32At(std::string_view bytes, std::size_t at);

// Where the shared books are: the folder the environment variable
// LEAFMARK_CORPUS_DIR names, else the one the build was configured with
// (cmake -DLEAFMARK_CORPUS_DIR=...). `path` is "" when there is none, and
// `whyNone` then says so: a test skips with it, or fails when the variable
// named a folder that is not there (`named`).
struct CorpusFolder {
  std::string path;
  std::string whyNone;
  bool named = false;
};
CorpusFolder corpusFolder();

// `line`, which ends with its LF, `lines` times over and the blank line
// after them: a paragraph of a written book.
std::string paragraphOf(std::string_view line, int lines);

// The offset of the line that `heading` opens, searched for from `*from`
// as a whole line; `*from` moves past it.
std::uint32_t headingOffset(const std::string& book, const std::string& heading,
                            std::size_t* from);

// The TOC text auto makes of `book`: the finder's patterns scanned, the
// entries' titles found.
std::string autoToc(const std::string& book);

}  // namespace leafmark::testing

#endif  // LEAFMARK_TESTS_TEST_SUPPORT_H_
