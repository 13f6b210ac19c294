// Faults during a run: a book that shrinks or changes under the scan, a
// run stopped or cut short while it writes, outputs through links, with
// permission bits, and on devices; the system's reason a failure carries;
// and the pattern size estimate.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/leafmark_db.h"
#include "app/leafmark_run.h"
#include "database/toc_database.h"
#include "test_support.h"
#include "toc/compiled_pattern.h"
#include "toc/pattern_syntax.h"
#include "util/byte_file.h"
#include "util/file_replacement.h"

namespace leafmark {
namespace {

using testing::endsWith;
using testing::fileExists;
using testing::hasUnnamedFiles;
using testing::kLeafmarkFailureStatus;
using testing::ProgramRun;
using testing::readBytes;
using testing::runLeafmarkBinary;
using testing::strayNewFiles;
using testing::TempDir;
using testing::writeBytes;

// A book of many short chapters: a large TOC, so that writing takes a while.
std::string bookOfManyChapters(int chapters) {
  std::string book;
  for (int i = 0; i < chapters; ++i) {
    book += "Chapter " + std::to_string(i) + "\r\nSome text of it.\r\n";
  }
  return book;
}

// --- The book changing under a run -------------------------------------

std::string gBookToSpoil;
std::string gSpoiledContents;

// Scans after spoiling the book: the run has mapped it by now.
void spoilBookThenScan(const std::vector<ScanTarget>& targets,
                       std::string_view book) {
  if (!gBookToSpoil.empty()) {
    writeBytes(gBookToSpoil, gSpoiledContents);
    gBookToSpoil.clear();
  }
  scanPatterns(targets, book);
}

TEST(BookChangeTest, ShrunkOrRewrittenBookEndsTheRunWithAMessage) {
  const std::string book = bookOfManyChapters(20000);  // many pages
  struct Case {
    const char* name;
    std::string spoiled;
  } cases[] = {
      {"shrunk to nothing", ""},
      {"shrunk to a page", book.substr(0, 4096)},
      {"rewritten, same size", std::string(book.size(), 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("book.txt");
    writeBytes(path, book);
    writeBytes(dir.file("p.txt"), "^Chapter.*\n");
    // Let the modification time move even on coarse clocks.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    gBookToSpoil = path;
    gSpoiledContents = c.spoiled;
    const std::string database = dir.file("book.hdb");
    const ProgramRun run =
        testing::runWithOutputFiles([&](std::FILE* out, std::FILE* err) {
          return runLeafmark({"leafmark", "-regexp", dir.file("p.txt"), "-zhdb",
                              path, "Book", database},
                             out, err, spoilBookThenScan);
        });
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_NE(run.output.find("Checking for matches against: ^Chapter.*\n"
                              "Source text file " +
                              path + " changed while it was read\n"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(fileExists(database));
    EXPECT_EQ(strayNewFiles(dir.path()), std::vector<std::string>{});
  }
}

// Maps the book, then spoils it: a command that reads it is past its
// start by then.
MappedFile mapThenSpoil(const std::string& path, std::size_t maxBytes) {
  MappedFile book = mapWholeFile(path, maxBytes);
  writeBytes(path, gSpoiledContents);
  return book;
}

TEST(BookChangeTest, LeafmarkDbCommandsSayTheBookChangedAndWriteNothing) {
  std::string book;
  for (int i = 1; i <= 400; ++i) {
    book += "CHAPTER " + std::to_string(i) +
            "\r\n\r\nThe rain kept on over the long road to the north.\r\n\r\n";
  }
  const struct {
    const char* name;
    std::string spoiled;
  } spoils[] = {
      {"shrunk to a page", book.substr(0, 4096)},
      {"rewritten, same size", std::string(book.size(), 'x')},
  };
  for (const auto& spoil : spoils) {
    TempDir dir;
    const std::string path = dir.file("book.txt");
    writeBytes(dir.file("toc.txt"), "0 CHAPTER 1\n");
    writeBytes(dir.file("p.txt"), "^CHAPTER [0-9]+\n");
    const std::vector<std::string> commands[] = {
        {"auto", path, "Book", dir.file("out.hdb")},
        {"suggest", path, dir.file("out.txt")},
        {"titles", path, dir.file("toc.txt"), dir.file("out.txt")},
        {"try", path, dir.file("p.txt")},
        {"check", path, dir.file("toc.txt")},
        {"auto", "-j", "1", "-o", dir.path(), path},
    };
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(spoil.name) + ": " + command[0]);
      writeBytes(path, book);
      // Let the modification time move even on coarse clocks.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      gSpoiledContents = spoil.spoiled;
      std::vector<std::string> args = {"leafmark-db"};
      args.insert(args.end(), command.begin(), command.end());
      const ProgramRun run =
          testing::runWithOutputFiles([&](std::FILE* out, std::FILE* err) {
            return runLeafmarkDb(args, out, err, mapThenSpoil);
          });
      // check says trouble as cmp does: its 1 is a doubt about the TOC.
      EXPECT_EQ(run.status, command[0] == "check" ? 2 : 1);
      const std::string message =
          "leafmark-db: " + path + " changed while it was read\n";
      EXPECT_TRUE(endsWith(run.errors, message));
      // try's report and the library run's summary are out by then.
      if (command[0] != "try" && command[1] != "-j") {
        EXPECT_EQ(run.output, "");
      }
      EXPECT_FALSE(fileExists(dir.file("out.hdb")));
      EXPECT_FALSE(fileExists(dir.file("book.txt.hdb")));
      EXPECT_FALSE(fileExists(dir.file("out.txt")));
      EXPECT_EQ(strayNewFiles(dir.path()), std::vector<std::string>{});
    }
  }
}

TEST(BookChangeTest, MappedBookThatShrinksReadsAsZerosAndSaysSo) {
  TempDir dir;
  const std::string path = dir.file("book.txt");
  writeBytes(path, std::string(1 << 20, 'a'));
  MappedFile book = mapWholeFile(path, SIZE_MAX);
  ASSERT_EQ(book.status(), ReadStatus::kOk);
  EXPECT_TRUE(book.intact());
  ASSERT_EQ(::truncate(path.c_str(), 100), 0);
  std::size_t as = 0;
  for (char c : book.bytes()) as += c == 'a';
  EXPECT_EQ(as, 100u);  // the rest of the first page: zeros past the end
  EXPECT_FALSE(book.intact());
}

TEST(BookChangeTest, PastTheGuardedMappingsABookIsReadIntoMemory) {
  TempDir dir;
  constexpr int kBooks = 70;  // more than can be mapped and guarded at once
  auto path = [&](int i) { return dir.file("book" + std::to_string(i)); };
  std::vector<MappedFile> held;
  for (int i = 0; i < kBooks; ++i) {
    writeBytes(path(i), "book " + std::to_string(i));
    held.push_back(mapWholeFile(path(i), SIZE_MAX));
    ASSERT_EQ(held.back().status(), ReadStatus::kOk) << i;
  }
  for (int i = 0; i < kBooks; ++i) {
    EXPECT_EQ(held[i].bytes(), "book " + std::to_string(i));
  }
  // The first is mapped and sees its file change; the last is a copy, and
  // what it holds stays whole.
  writeBytes(path(0), "changed");
  writeBytes(path(kBooks - 1), "changed");
  EXPECT_FALSE(held.front().intact());
  EXPECT_TRUE(held.back().intact());
  EXPECT_EQ(held.back().bytes(), "book " + std::to_string(kBooks - 1));
  // Released, the mappings leave their guards free for the next book.
  held.clear();
  MappedFile again = mapWholeFile(path(1), SIZE_MAX);
  writeBytes(path(1), "changed too");
  EXPECT_FALSE(again.intact());
}

// --- Outputs replaced whole --------------------------------------------

class ReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeBytes(dir_.file("book.txt"), bookOfManyChapters(60000));
    writeBytes(dir_.file("regexp.txt"), "^Chapter.*\n");
    writeBytes(dir_.file("old.hdb"), oldDatabase());
  }

  static std::string oldDatabase() {
    return buildDatabase("TOC.old", kTocTypeName, "0 Old\r\n").bytes;
  }

  // Whether `bytes` are a whole new database of the book's TOC.
  static bool isWholeNew(const std::string& bytes) {
    DatabaseContents contents;
    std::string error;
    return readDatabase(bytes, &contents, &error) &&
           contents.tocText.size() > 1000000;
  }

  ProgramRun run(const std::vector<std::string>& args) {
    return runLeafmarkBinary(args, dir_.path());
  }

  TempDir dir_;
};

// Stops the process where it stands, for the test's process to signal it.
void stopHere() { ::raise(SIGSTOP); }

void stopThenScan(const std::vector<ScanTarget>& targets,
                  std::string_view book) {
  stopHere();
  scanPatterns(targets, book);
}

// What the files the process `child` holds open in `dir` hold, but for
// the inputs: a new file, named or not, read through the descriptor.
std::vector<std::string> newFilesHeldBy(pid_t child,
                                        const std::string& folder) {
  std::vector<std::string> held;
  const std::string dir = std::filesystem::canonical(folder).string();
  const std::string fds = "/proc/" + std::to_string(child) + "/fd";
  for (const std::string& fd : testing::namesIn(fds)) {
    char target[4096];
    const ssize_t length =
        ::readlink((fds + "/" + fd).c_str(), target, sizeof target - 1);
    if (length <= 0) continue;
    const std::string path(target, static_cast<std::size_t>(length));
    if (path.rfind(dir + "/", 0) != 0 || path == dir + "/book.txt" ||
        path == dir + "/regexp.txt") {
      continue;
    }
    held.push_back(readBytes(fds + "/" + fd));
  }
  return held;
}

// Runs leafmark -zhdb over old.hdb in a child process, stopped at a point
// a stand-in for one of its steps chooses; the child is left stopped.
pid_t startStoppedRun(const std::string& dir, bool unnamedFiles,
                      ScanFunction scan, CommitHook beforeCommit) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  // The handlers that remove a new file must be the ones a run has.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old;
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
      ::signal(signal, SIG_DFL);
    }
  }
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  FileReplacement::allowUnnamedFiles(unnamedFiles);
  const int status =
      runLeafmark({"leafmark", "-zhdb", "book.txt", "Book", "old.hdb"}, stdout,
                  stderr, scan, mapWholeFile, beforeCommit);
  std::fflush(nullptr);
  ::_exit(status == kExitSuccess ? 0 : 1);
}

// A run stopped while it scans, or at the commit with the new database
// whole in its new file, then ended by a signal: the old database stays
// whole, and nothing named is left but the named new file SIGKILL gives
// no handler the chance to remove.
TEST_F(ReplacementTest, RunsKilledBeforeTheCommitLeaveTheOldDatabaseWhole) {
  const struct {
    const char* name;
    ScanFunction scan;
    CommitHook beforeCommit;
    bool newFileWritten;
  } stops[] = {
      {"while it scans", stopThenScan, nullptr, false},
      {"at the commit", scanPatterns, stopHere, true},
  };
  for (const auto& stop : stops) {
    for (bool unnamed : {true, false}) {
      for (int signal : {SIGKILL, SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(std::string(stop.name) + ", " +
                     (unnamed ? "unnamed" : "named") + " new file, signal " +
                     std::to_string(signal));
        writeBytes(dir_.file("old.hdb"), oldDatabase());
        const pid_t child =
            startStoppedRun(dir_.path(), unnamed, stop.scan, stop.beforeCommit);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
        if (!WIFSTOPPED(status)) {
          ADD_FAILURE() << "the run ended before the stop: " << status;
          continue;
        }
        // Where it stopped: the old database in place; a new file, if any,
        // holds the whole new one, and has a name only where it must.
        EXPECT_EQ(readBytes(dir_.file("old.hdb")), oldDatabase());
        const std::vector<std::string> held =
            newFilesHeldBy(child, dir_.path());
        const std::vector<std::string> named = strayNewFiles(dir_.path());
        if (stop.newFileWritten) {
          ASSERT_EQ(held.size(), 1u);
          EXPECT_TRUE(isWholeNew(held[0]));
          EXPECT_EQ(named.size(),
                    hasUnnamedFiles(dir_.path()) && unnamed ? 0u : 1u);
        } else {
          EXPECT_EQ(held, std::vector<std::string>{});
          EXPECT_EQ(named, std::vector<std::string>{});
        }
        ::kill(child, signal);
        ::kill(child, SIGCONT);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << status;
        EXPECT_EQ(readBytes(dir_.file("old.hdb")), oldDatabase());
        const std::vector<std::string> left = strayNewFiles(dir_.path());
        EXPECT_EQ(left, signal == SIGKILL ? named : std::vector<std::string>{});
        for (const std::string& name : left) {
          ::unlink(dir_.file(name).c_str());
        }
      }
    }
  }
}

TEST_F(ReplacementTest, RunLetGoOnFromTheCommitReplacesTheDatabaseWhole) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed new file" : "named new file");
    writeBytes(dir_.file("old.hdb"), oldDatabase());
    const pid_t child =
        startStoppedRun(dir_.path(), unnamed, scanPatterns, stopHere);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    EXPECT_EQ(readBytes(dir_.file("old.hdb")), oldDatabase());
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(isWholeNew(readBytes(dir_.file("old.hdb"))));
    EXPECT_EQ(strayNewFiles(dir_.path()), std::vector<std::string>{});
  }
}

TEST_F(ReplacementTest, FileSizeLimitFailsTheWriteAndKeepsTheOldDatabase) {
  // 1000 blocks of 512 bytes: the TOC text of the book does not fit.
  ProgramRun result = testing::runProgram(
      "/bin/sh",
      {"-c", "ulimit -f 1000 && exec \"$0\" \"$@\"", LEAFMARK_BINARY, "-zhdb",
       "book.txt", "Book", "old.hdb"},
      dir_.path());
  EXPECT_EQ(result.status, kLeafmarkFailureStatus);
  EXPECT_NE(result.output.find("Saving TOC...\nUnable to write dest file "
                               "old.hdb\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(readBytes(dir_.file("old.hdb")), oldDatabase());
  EXPECT_EQ(strayNewFiles(dir_.path()), std::vector<std::string>{});
}

TEST_F(ReplacementTest, KeepsPermissionBitsAndFollowsSymbolicLinks) {
  writeBytes(dir_.file("small.txt"), "Chapter 1\r\n");
  ASSERT_EQ(::chmod(dir_.file("old.hdb").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("old.hdb", dir_.file("link.hdb").c_str()), 0);
  ProgramRun result = run({"-zhdb", "small.txt", "Small", "link.hdb"});
  EXPECT_EQ(result.status, 0);
  struct stat link, target;
  ASSERT_EQ(::lstat(dir_.file("link.hdb").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  ASSERT_EQ(::stat(dir_.file("old.hdb").c_str(), &target), 0);
  EXPECT_EQ(target.st_mode & 07777, 0640u);
  DatabaseContents contents;
  std::string error;
  ASSERT_TRUE(readDatabase(readBytes(dir_.file("old.hdb")), &contents, &error));
  EXPECT_EQ(contents.tocText, "0 Chapter 1\r\n");
  EXPECT_EQ(strayNewFiles(dir_.path()), std::vector<std::string>{});
}

TEST_F(ReplacementTest, DevicesAreWrittenInPlace) {
  writeBytes(dir_.file("small.txt"), "Chapter 1\r\n");
  ProgramRun full = run({"-zhdb", "small.txt", "Small", "/dev/full"});
  EXPECT_EQ(full.status, kLeafmarkFailureStatus);
  EXPECT_NE(full.output.find("Unable to write dest file /dev/full\n"),
            std::string::npos);
  ProgramRun null = run({"-zhdb", "small.txt", "Small", "/dev/null"});
  EXPECT_EQ(null.status, 0);
  EXPECT_NE(null.output.find("Compressed 13 into "), std::string::npos)
      << null.output;
}

// --- The system's reason for a failure ---------------------------------

TEST(FileErrorTest, ReadsAndWritesCarryTheSystemsReason) {
  TempDir dir;
  writeBytes(dir.file("small.txt"), "0123456789");
  ::mkdir(dir.file("folder").c_str(), 0755);
  const struct {
    const char* path;
    std::size_t maxBytes;
    int error;
    const char* reason;
  } reads[] = {
      {"missing.txt", SIZE_MAX, ENOENT, "No such file or directory"},
      {"folder", SIZE_MAX, EISDIR, "Is a directory"},
      {"small.txt/x", SIZE_MAX, ENOTDIR, "Not a directory"},
      {"small.txt", 5, EFBIG, "File too large"},
      {"small.txt", SIZE_MAX, 0, "Success"},
  };
  for (const auto& c : reads) {
    SCOPED_TRACE(c.path);
    const std::string path = dir.file(c.path);
    FileContents read = readWholeFile(path, c.maxBytes);
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.reason(), c.reason);
    MappedFile mapped = mapWholeFile(path, c.maxBytes);
    EXPECT_EQ(mapped.error(), c.error);
    EXPECT_EQ(mapped.reason(), c.reason);
  }
  const struct {
    std::string path;
    int error;
  } writes[] = {
      {dir.file("no/such/folder"), ENOENT},
      {dir.file("folder"), EISDIR},
      {dir.file("small.txt/x"), ENOTDIR},
      {"/dev/full", ENOSPC},
      {dir.file("new.txt"), 0},
  };
  for (const auto& c : writes) {
    SCOPED_TRACE(c.path);
    WriteResult written = replaceWholeFile(c.path, "bytes");
    EXPECT_EQ(written.error, c.error);
    EXPECT_EQ(written.ok(), c.error == 0);
    EXPECT_EQ(written.reason(), systemReason(c.error));
  }
  EXPECT_EQ(systemReason(ENOSPC), "No space left on device");
}

// --- Pattern size ------------------------------------------------------

TEST(PatternSizeTest, RefusesOnlyAbsurdPatterns) {
  const std::string plainLong(1022, 'a');
  const std::string accepted[] = {
      "^CHAPTER [0-9]+\\. .*",
      "^ {20,}[\"A-Z][A-Za-z'! -]+[a-z\"!]",
      "^(BOOK|PART|CHAPTER) [IVXLC]+\\.?$",
      "a{1,2000}",
      "[A-Z]{1,1000}",
      "(x{1,10}){1,10}{1,10}",
      plainLong,
      "(" + std::string(500, 'a') + ")+",
  };
  for (const std::string& pattern : accepted) {
    SCOPED_TRACE(pattern.substr(0, 60));
    CompiledPattern compiled = CompiledPattern::compile(pattern);
    EXPECT_TRUE(compiled.ok()) << compiled.error();
  }
  const std::string refused[] = {
      "a" + std::string(14, '+'),
      "(a{1,200}){1,200}{1,200}",
      "a{1,5000}",
      "(.*){1,2048}",
      "((a?){1,64}){1,32}",
      "(a*b*){0,2000}",
      "(a{1,100}){1,100}",
  };
  for (const std::string& pattern : refused) {
    SCOPED_TRACE(pattern);
    CompiledPattern compiled = CompiledPattern::compile(pattern);
    EXPECT_FALSE(compiled.ok());
    EXPECT_EQ(compiled.error(), "Regular expression too big");
  }
}

TEST(PatternSizeTest, CountsCopiesAsTheLibraryMakesThem) {
  struct Case {
    const char* pattern;
    double nodes;
  } cases[] = {
      {"abc", 3},    {"a|b", 3},    {"a*", 2},   {"a+", 3},
      {"a{3}", 3},   {"a{2,4}", 6}, {"a{0}", 0}, {"(a)", 3},
      {"(a){2}", 6}, {"^a$", 3},    {"a++", 7},  {"[a-z]?", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::optional<SyntaxNode> tree = parsePatternSyntax(c.pattern);
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(estimateCompiledSize(*tree).nodes, c.nodes);
  }
}

}  // namespace
}  // namespace leafmark
