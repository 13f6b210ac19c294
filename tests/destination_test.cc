// Where outputs go: a destination that is one of the process's own
// descriptors gets exactly the bytes through it; a write-protected file is
// not replaced, and a replaced one keeps its owner, group and mode; new
// files have no name until the commit where the file system allows it,
// and are named ones elsewhere; and replacements and mapped books on
// several threads at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "database/toc_database.h"
#include "test_support.h"
#include "util/byte_file.h"
#include "util/file_replacement.h"

namespace leafmark {
namespace {

using testing::endsWith;
using testing::fileExists;
using testing::hasUnnamedFiles;
using testing::kLeafmarkFailureStatus;
using testing::namesIn;
using testing::ProgramRun;
using testing::readBytes;
using testing::runLeafmarkDbBinary;
using testing::runProgram;
using testing::strayNewFiles;
using testing::TempDir;
using testing::writeBytes;

const char kToc[] = "0 CHAPTER 1\r\n620 CHAPTER 2\r\n";

// A book whose headings leafmark-db suggest finds.
std::string bookOfChapters() {
  std::string book;
  for (int chapter = 1; chapter <= 12; ++chapter) {
    book += "CHAPTER " + std::to_string(chapter) + "\n\n";
    for (int line = 0; line < 30; ++line) {
      book += "A line of the story, number " + std::to_string(line) + ".\n";
    }
    book += "\n";
  }
  return book;
}

// --- Destinations that are the process's own descriptors ----------------

class DescriptorDestinationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeBytes(dir_.file("book.txt"), bookOfChapters());
    writeBytes(dir_.file("small.txt"), "CHAPTER 1\nText\n");
    writeBytes(dir_.file("regexp.txt"), "^CHAPTER.*\n");
    writeBytes(dir_.file("x.hdb"),
               buildDatabase("TOC.x", kTocTypeName, kToc).bytes);
  }

  // Runs `script` under sh with $1 the leafmark binary, $2 leafmark-db.
  ProgramRun shell(const std::string& script) {
    // With -c, the first operand after the script becomes $0. The extra "sh" fills that place so
    // that the binaries land in $1 and $2.
    return runProgram("/bin/sh",
                      {"-c", script, "sh", LEAFMARK_BINARY, LEAFMARK_DB_BINARY},
                      dir_.path());
  }

  TempDir dir_;
};

TEST_F(DescriptorDestinationTest, GetsExactlyTheBytesAsCatWouldGiveThem) {
  // Without a destination, suggest prints to standard output. That text is the reference for the
  // run that names /dev/stdout.
  ProgramRun suggested =
      runLeafmarkDbBinary({"suggest", "book.txt"}, dir_.path());
  ASSERT_EQ(suggested.status, 0) << suggested.errors;
  const std::string patterns = suggested.output;
  // The expected database is built directly: operand S becomes the name TOC.S, and the heading at
  // offset 0 of small.txt becomes one TOC line of 13 bytes, the figure in the summary below.
  PackedDatabase database =
      buildDatabase("TOC.S", kTocTypeName, "0 CHAPTER 1\r\n");
  // A database on leafmark's own standard output gets it alone; the
  // messages go to standard error.
  const std::string leafmarkMessages =
      "Source Text File: small.txt\nHelio File Name: TOC.S\n"
      "HDB Destination File: /dev/stdout\nRegular Expression File: "
      "regexp.txt\n\nReading source...\nGenerating TOC...\nChecking for "
      "matches against: ^CHAPTER.*\nSaving TOC...\n" +
      formatCompressionSummary(13, database.compressedTotal);
  // Each script gives the program a descriptor whose file already has contents or a position.
  // Putting a new file in its place would lose "keep", or leave the shell writing to the old one.
  // In the header and footer case the three writers share one offset, so the text must start at
  // byte 7 and the footer must follow it.
  const struct {
    const char* name;
    const char* script;
    const char* file;  // where the script's output lands
    std::string contents;
    std::string errors = "";
  } cases[] = {
      {"appended to a file",
       "printf 'keep\\n' > log.txt; \"$2\" suggest book.txt /dev/stdout "
       ">> log.txt 2>/dev/null",
       "log.txt", "keep\n" + patterns},
      {"at the offset of a truncated file",
       "{ echo header; \"$2\" unpack x.hdb /dev/stdout; echo footer; } "
       "> all.txt",
       "all.txt", std::string("header\n") + kToc + "footer\n"},
      {"into a pipe", "\"$2\" unpack x.hdb /dev/stdout | cat > piped.txt",
       "piped.txt", kToc},
      {"named through /dev/fd",
       "printf 'keep\\n' > log.txt; \"$2\" unpack x.hdb /dev/fd/1 >> log.txt",
       "log.txt", std::string("keep\n") + kToc},
      {"named through /proc/self/fd",
       "printf 'keep\\n' > log.txt; \"$2\" unpack x.hdb /proc/self/fd/1 "
       ">> log.txt",
       "log.txt", std::string("keep\n") + kToc},
      {"a descriptor other than standard output",
       "printf 'keep\\n' > log.txt; \"$2\" unpack x.hdb /dev/fd/3 3>> log.txt",
       "log.txt", std::string("keep\n") + kToc},
      {"the very file standard output appends to",
       "printf 'keep\\n' > log.txt; \"$2\" unpack x.hdb log.txt >> log.txt",
       "log.txt", std::string("keep\n") + kToc},
      {"through a link of the user's to /dev/stdout",
       "ln -s /dev/stdout out; printf 'keep\\n' > log.txt; "
       "\"$2\" unpack x.hdb out >> log.txt; rm out",
       "log.txt", std::string("keep\n") + kToc},
      {"through a link of the user's to /dev/fd/3",
       "ln -s /dev/fd/3 out; printf 'keep\\n' > log.txt; "
       "\"$2\" unpack x.hdb out 3>> log.txt; rm out",
       "log.txt", std::string("keep\n") + kToc},
      {"leafmark's database, its messages on standard error",
       "\"$1\" -zhdb small.txt S /dev/stdout > run.txt", "run.txt",
       database.bytes, leafmarkMessages},
  };
  // Taken before the first script runs. As each case removes its own output, the folder must
  // return to this list, which also shows that no temporary file or link was left.
  const std::vector<std::string> before = namesIn(dir_.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run = shell(c.script);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(readBytes(dir_.file(c.file)), c.contents);
    ::unlink(dir_.file(c.file).c_str());
    EXPECT_EQ(namesIn(dir_.path()), before);
  }
}

TEST_F(DescriptorDestinationTest, StandardOutputAsItIsGetsTheBytes) {
  // Standard output is the test's pipe here.
  for (const char* destination : {"/dev/stdout", "/dev/fd/1"}) {
    SCOPED_TRACE(destination);
    ProgramRun run =
        runLeafmarkDbBinary({"unpack", "x.hdb", destination}, dir_.path());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, kToc);
  }
}

// Uses a pseudo-terminal: the child writes to the terminal side as its standard output, and the
// test reads the same bytes from the master side.
TEST_F(DescriptorDestinationTest, TerminalGetsTheBytes) {
  // O_NOCTTY, here and on the other side, keeps the pair from becoming the test's controlling
  // terminal.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  // The terminal side can be opened only after the grant and the unlock, so these two calls come
  // before ptsname's path is used.
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  struct termios raw;
  ASSERT_EQ(::tcgetattr(terminal, &raw), 0);
  ::cfmakeraw(&raw);  // no CR added before LF: the bytes as written
  ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &raw), 0);
  pid_t child = ::fork();
  // The child leaves through _exit on failure, so it never runs on into the parent's checks.
  // Either status makes the test for 0 below fail.
  if (child == 0) {
    ::dup2(terminal, 1);
    if (::chdir(dir_.path().c_str()) != 0) ::_exit(126);
    ::execl(LEAFMARK_DB_BINARY, LEAFMARK_DB_BINARY, "unpack", "x.hdb",
            "/dev/stdout", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(terminal);
  std::string shown;
  char buffer[256];
  // On Linux, reading the master fails once nobody holds the terminal side any more, and that ends
  // the loop. The parent's own copy is closed first, since it would keep the read waiting after
  // the child has gone.
  for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;) {
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(master);
  // The child is waited for after the output is drained. In the other order, a child blocked on a
  // full terminal buffer would never exit.
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(shown, kToc);
}

// --- Write-protected destinations ---------------------------------------

struct Account {
  unsigned uid;
  unsigned gid;
};

// An unprivileged account: nobody for root, the running user otherwise.
Account unprivileged() {
  // Without root the process cannot switch accounts, so its own is the one to test with.
  if (::geteuid() != 0) return {::geteuid(), ::getegid()};
  const passwd* nobody = ::getpwnam("nobody");
  // The fixed ids serve where the system has no account called nobody.
  return nobody ? Account{nobody->pw_uid, nobody->pw_gid}
                : Account{65534, 65534};
}

// One file, its owner and the account that runs the programs. With runAsRoot and ownedByOther both
// true, root runs them on a file of the unprivileged user; with ownedByOther alone, the user runs
// them on a file of root's.
struct ProtectedCase {
  const char* name;
  bool runAsRoot;
  bool ownedByOther;  // owned by root when run as the user, else the user
  mode_t mode;
  bool replaced;             // or written in place: new contents
  mode_t folderMode = 0777;  // 0777: the folder takes a new file
};

// Permission to write the file decides, not permission on the folder, which in the 0777 cases
// would let anyone rename a new file over the old. Root is not held back by mode bits, so the
// refusal of another user's 0444 file has to come from the program, while root's own 0444 file is
// replaced. In a 0555 folder no new file can be made: a writable file is written in place and a
// protected one is refused.
const ProtectedCase kProtectedCases[] = {
    {"OwnFileWriteProtected", false, false, 0444, false},
    {"AnothersFileNotWritableByTheUser", false, true, 0644, false},
    {"OwnFileWritable", false, false, 0640, true},
    {"RootAnotherUsersWriteProtectedFile", true, true, 0444, false},
    {"RootAnotherUsersWritableFile", true, true, 0604, true},
    {"RootItsOwnWriteProtectedFile", true, false, 0444, true},
    {"OwnWritableFileFolderThatTakesNoNewFileInPlace", false, false, 0640, true,
     0555},
    {"OwnWriteProtectedFileFolderThatTakesNoNewFile", false, false, 0444, false,
     0555},
};

// GoogleTest finds this by argument lookup and prints the case name. Without it, a parameter would
// be shown as raw bytes.
void PrintTo(const ProtectedCase& c, std::ostream* os) { *os << c.name; }

class ProtectedDestinationTest
    : public ::testing::TestWithParam<ProtectedCase> {};

TEST_P(ProtectedDestinationTest, IsNotReplacedButAReplacedFileKeepsItsOwner) {
  const ProtectedCase& c = GetParam();
  const bool root = ::geteuid() == 0;
  // Only root can give a file to another account or start a program as one, so these cases need
  // it.
  if (!root && (c.runAsRoot || c.ownedByOther)) {
    GTEST_SKIP() << "needs root: the case runs as root or gives the file to "
                    "another user";
  }
  const Account user = unprivileged();
  const Account rootAccount{0, 0};
  const std::string old = buildDatabase("TOC.old", kTocTypeName, "").bytes;
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);  // takes a new file
  writeBytes(dir.file("book.txt"), "CHAPTER 1\n");
  writeBytes(dir.file("regexp.txt"), "^CHAPTER.*\n");
  const std::string out = dir.file("out.hdb");
  writeBytes(out, old);
  // For RootAnotherUsersWritableFile the runner is root and the owner the unprivileged user. When
  // ownedByOther is false, both are the same account.
  const Account runner = c.runAsRoot ? rootAccount : user;
  const Account owner =
      c.ownedByOther ? (c.runAsRoot ? user : rootAccount) : runner;
  ASSERT_EQ(::chown(out.c_str(), owner.uid, owner.gid), 0);
  ASSERT_EQ(::chmod(out.c_str(), c.mode), 0);
  writeBytes(dir.file("toc.txt"), "0 CHAPTER 1\r\n");
  // Set once all the files are there, because an unprivileged test could not create toc.txt in a
  // 0555 folder.
  ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
  // Both programs work on the same out.hdb, one after the other, so the second meets whatever the
  // first left behind.
  ProgramRun leafmark = testing::runProgramAs(
      runner.uid, runner.gid, LEAFMARK_BINARY,
      {"-zhdb", "book.txt", "New", "out.hdb"}, dir.path());
  ProgramRun db =
      testing::runProgramAs(runner.uid, runner.gid, LEAFMARK_DB_BINARY,
                            {"pack", "toc.txt", "New", "out.hdb"}, dir.path());
  // Opens the folder again, since its unprivileged owner could not remove files from it at 0555.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  struct stat info;
  ASSERT_EQ(::stat(out.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, owner.uid);
  EXPECT_EQ(info.st_gid, owner.gid);
  // The mask drops the file type from st_mode and keeps the permission bits with setuid, setgid
  // and sticky.
  EXPECT_EQ(info.st_mode & 07777, c.mode);
  EXPECT_EQ(strayNewFiles(dir.path()), std::vector<std::string>{});
  if (c.replaced) {
    EXPECT_EQ(leafmark.status, 0) << leafmark.output;
    EXPECT_EQ(leafmark.errors, "");
    EXPECT_EQ(db.status, 0) << db.errors;
    // One comparison serves both programs: leafmark finds the heading of book.txt at offset 0,
    // which is the very line that toc.txt holds.
    EXPECT_EQ(readBytes(out),
              buildDatabase("TOC.New", kTocTypeName, "0 CHAPTER 1\r\n").bytes);
    return;
  }
  EXPECT_EQ(leafmark.status, kLeafmarkFailureStatus);
  const std::string failure =
      "Saving TOC...\nUnable to write dest file "
      "out.hdb\n";
  EXPECT_TRUE(endsWith(leafmark.output, failure));
  EXPECT_EQ(leafmark.errors, "leafmark: out.hdb: Permission denied\n");
  // A refusal must leave the old bytes as they were, not a truncated or half-written file.
  EXPECT_EQ(readBytes(out), old);
  // leafmark-db refuses it too.
  EXPECT_EQ(db.status, 1);
  // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(db.errors.rfind("leafmark-db: cannot write out.hdb", 0), 0u)
      << db.errors;
}

// The case name becomes part of the test name, so names in the table must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProtectedDestinationTest, ::testing::ValuesIn(kProtectedCases),
    [](const ::testing::TestParamInfo<ProtectedCase>& param) {
      return std::string(param.param.name);
    });

// --- New files without a name, and named ones ---------------------------

// Lets each test choose, and puts the default back.
class NewFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    unnamed_ = GetParam();
    if (unnamed_ && !hasUnnamedFiles(dir_.path())) {
      GTEST_SKIP() << "this file system makes no unnamed files";
    }
    // The setting is static and applies to the whole process, so it must be in place before a test
    // opens a replacement.
    FileReplacement::allowUnnamedFiles(unnamed_);
  }
  // Without this, the choice would carry over into later tests in the same process.
  void TearDown() override { FileReplacement::allowUnnamedFiles(true); }

  FileReplacement::Method expectedMethod() const {
    return unnamed_ ? FileReplacement::Method::kUnnamedFile
                    : FileReplacement::Method::kNamedFile;
  }

  TempDir dir_;
  bool unnamed_ = true;
};

TEST_P(NewFileTest, NothingNamedExistsUntilTheCommitUnlessNamed) {
  const std::string path = dir_.file("out.txt");
  writeBytes(path, "old");
  // How many extra names the folder shows while a replacement is open: one for a named file, none
  // for an unnamed one.
  const std::size_t named = unnamed_ ? 0 : 1;
  {
    // Goes out of scope without a commit, which must discard the new bytes and leave the old file
    // in place.
    FileReplacement uncommitted(path);
    ASSERT_TRUE(uncommitted.open());
    EXPECT_EQ(uncommitted.method(), expectedMethod());
    ASSERT_TRUE(uncommitted.write("new, longer"));
    // A second write replaces the first one entirely. The shorter text shows that no tail of "new,
    // longer" stays behind, whereas append, used further down, adds to what is there.
    ASSERT_TRUE(uncommitted.write("new"));
    EXPECT_EQ(uncommitted.readBack(SIZE_MAX).bytes, "new");
    EXPECT_EQ(strayNewFiles(dir_.path()).size(), named);
  }
  EXPECT_EQ(readBytes(path), "old");
  EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"out.txt"});
  {
    FileReplacement committed(path);
    ASSERT_TRUE(committed.open());
    ASSERT_TRUE(committed.append("n"));
    ASSERT_TRUE(committed.append("ew"));
    EXPECT_EQ(strayNewFiles(dir_.path()).size(), named);
    // Readers of the path see the old contents right up to the commit.
    EXPECT_EQ(readBytes(path), "old");
    ASSERT_TRUE(committed.commit());
  }
  EXPECT_EQ(readBytes(path), "new");
  EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"out.txt"});
  // The same call also works where there is no file to replace.
  EXPECT_TRUE(replaceWholeFile(dir_.file("fresh.txt"), "fresh"));
  EXPECT_EQ(readBytes(dir_.file("fresh.txt")), "fresh");
}

// A replacement stopped mid-way by a signal: SIGKILL leaves a named file
// (nothing can remove it), never an unnamed one; SIGTERM leaves neither.
TEST_P(NewFileTest, StoppedReplacementLeavesNothingUnlessKilledWithAName) {
  for (int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal);
    // The child sends one byte once its file is open and filled. Without that, the signal could
    // arrive before there was anything to leave behind.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    // The child never commits. It waits in pause so that the signal is what ends it.
    if (child == 0) {
      FileReplacement replacement(dir_.file("out.txt"));
      if (!replacement.open() || !replacement.write(std::string(1 << 20, 'x')))
        ::_exit(1);
      ::write(ready[1], "!", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte;
    // The parent has closed its own write end, so if the child fails early this read returns 0 and
    // the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child must die of the signal itself, also for SIGTERM, where its file is removed first.
    // An ordinary exit would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    // Reads as (!unnamed_ && signal == SIGKILL) ? 1 : 0.
    const std::size_t left = !unnamed_ && signal == SIGKILL ? 1 : 0;
    std::vector<std::string> strays = strayNewFiles(dir_.path());
    EXPECT_EQ(strays.size(), left);
    // Clears what SIGKILL left, or the SIGTERM round would count it as its own.
    for (const std::string& name : strays) ::unlink(dir_.file(name).c_str());
    EXPECT_FALSE(fileExists(dir_.file("out.txt")));
  }
}

// Bool() gives false and true, so each NewFileTest runs once with named files and once with
// unnamed ones.
INSTANTIATE_TEST_SUITE_P(UnnamedAndNamed, NewFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Unnamed" : "Named";
                         });

// --- Several threads at once --------------------------------------------

constexpr int kThreads = 16;

// Each thread maps a book that then shrinks under it, reads it through
// (the lost pages read as zeros) and is told so, and maps one that stays.
TEST(ThreadsTest, MappedBooksThatShrinkAreMendedOnEveryThread) {
  TempDir dir;
  constexpr std::size_t kSize = 1 << 20;
  // The threads count failures here, and the main thread checks the total after joining them.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 4; ++round) {
        const std::string name =
            dir.file(std::to_string(t) + "-" + std::to_string(round));
        writeBytes(name + ".shrinks", std::string(kSize, 'a'));
        writeBytes(name + ".stays", std::string(kSize, 'b'));
        MappedFile shrinks = mapWholeFile(name + ".shrinks", SIZE_MAX);
        MappedFile stays = mapWholeFile(name + ".stays", SIZE_MAX);
        // The cut comes after both files are mapped. Touching a page now past the end of the file
        // raises SIGBUS, which has to be handled on the thread that reads it.
        if (::truncate((name + ".shrinks").c_str(), 100) != 0) ++wrong;
        std::size_t as = 0, bs = 0;
        for (char c : shrinks.bytes()) as += c == 'a';
        for (char c : stays.bytes()) bs += c == 'b';
        // 100 bytes are left and the rest reads as zeros, so exactly 100 letters are counted.
        // intact() is asked after the read, when the loss has been met.
        if (as != 100 || shrinks.intact()) ++wrong;
        // A mapping that lost nothing must not be marked by the fault in its neighbour.
        if (bs != kSize || !stays.intact()) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Threads replace files in one folder at once, named and unnamed alike;
// then, with a named replacement open on every thread, SIGTERM removes
// every one of them.
TEST(ThreadsTest, ReplacementsOnManyThreadsAndTheSignalThatEndsThem) {
  TempDir dir;
  for (bool unnamed : {true, false}) {
    // Set before the threads start and left alone while they run.
    FileReplacement::allowUnnamedFiles(unnamed);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        const std::string path = dir.file("out-" + std::to_string(t));
        for (int round = 0; round < 20; ++round) {
          // Rounds stay below 1000, so no two writes share a value: thread 3 in round 7 writes
          // "3007". A mix-up between threads would show in the read that follows.
          const std::string bytes = std::to_string(t * 1000 + round);
          if (!replaceWholeFile(path, bytes) || readBytes(path) != bytes) {
            ++wrong;
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(strayNewFiles(dir.path()), std::vector<std::string>{});
  }
  FileReplacement::allowUnnamedFiles(true);

  // All earlier threads are joined by now. A forked child has only the thread that called fork, so
  // it starts its own below.
  pid_t child = ::fork();
  if (child == 0) {
    FileReplacement::allowUnnamedFiles(false);
    std::atomic<int> open{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // The thread never returns, so the destructor does not run, and removing the file is left
        // to the handling of the signal.
        FileReplacement replacement(dir.file("held-" + std::to_string(t)));
        // The main thread raises SIGTERM once this reaches kThreads, so the files of all 16
        // threads exist by then.
        if (replacement.open()) ++open;
        for (;;) ::pause();
      });
    }
    while (open.load() < kThreads) std::this_thread::yield();
    ::raise(SIGTERM);
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Raised on the main thread, the signal must clear away files opened on the others and still be
  // what ends the process.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(strayNewFiles(dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace leafmark
