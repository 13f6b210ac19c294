/*
 * Runs programs in child processes and hands back what they wrote and how they ended, beside
 * scratch folders, byte-exact file access and small text builders for tests. The runs that wait
 * share one function: it makes the pipes or a terminal, forks, drains both streams until they
 * close, then reaps the child. startProgram instead sends the output to files and returns at once,
 * leaving the wait to its caller. A failed pipe, terminal or copy throws in the parent, while a
 * failed change of user or folder, or a failed exec, shows as exit status 125, 126 or 127.
 */
#include "test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "toc/toc_text.h"

namespace leafmark::testing {

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "leafmark-test-XXXXXX")
          .string();
  // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
  // buffer, and the path is stored after the call.
  if (::mkdtemp(&pattern[0]) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers a path that
  // cannot be opened.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // An empty file inserts nothing, which sets the fail bit of `bytes` but still leaves "" to
  // return.
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* folder = ::opendir(dir.c_str());
  // A folder that cannot be opened gives the same empty list as an empty one.
  if (folder == nullptr) return names;
  while (dirent* entry = ::readdir(folder)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(folder);
  // readdir promises no order, so sorting is what lets a test compare the list with a fixed one.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> strayNewFiles(const std::string& dir) {
  std::vector<std::string> strays;
  for (const std::string& name : namesIn(dir)) {
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    if (name.rfind(".leafmark-", 0) == 0) strays.push_back(name);
  }
  return strays;
}

bool fileExists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  return ::lstat(path.c_str(), &info) == 0;
}

bool hasUnnamedFiles(const std::string& dir) {
  // With O_TMPFILE the path names the folder, and the file made in it never gets a name, so
  // closing it leaves nothing to clean up.
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

namespace {

// Reads until the end of the stream or an error, then closes `fd`: the caller gives the descriptor
// up and must not close it again.
std::string drain(int fd) {
  std::string bytes;
  char buffer[1 << 14];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

// Where a child's standard output goes.
enum class OutputTo { kPipe, kClosedPipe, kTerminal };

// A pseudo-terminal `columns` wide that passes bytes as they are: the
// main side in outPipe[0], the other in outPipe[1].
void openTerminal(unsigned columns, int outPipe[2]) {
  // O_NOCTTY, here and for the other side, keeps the terminal from becoming the controlling
  // terminal of the test process.
  const int main = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (main < 0 || ::grantpt(main) != 0 || ::unlockpt(main) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const int other = ::open(::ptsname(main), O_RDWR | O_NOCTTY);
  if (other < 0) throw std::runtime_error("no pseudo-terminal");
  // Raw mode turns off output processing, which could otherwise change an LF to CR LF before the
  // test reads it.
  struct termios mode;
  ::tcgetattr(other, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(other, TCSANOW, &mode);
  // The width must be set before the fork, so that the program finds it whenever it asks.
  struct winsize size = {};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  ::ioctl(other, TIOCSWINSZ, &size);
  outPipe[0] = main;
  outPipe[1] = other;
}

// Runs `program` as runProgram does, its standard output to `outputTo`;
// the child calls `becomeUser` (when given) before it starts the program.
ProgramRun runChild(const std::string& program,
                    const std::vector<std::string>& args,
                    const std::string& dir,
                    bool (*becomeUser)(unsigned, unsigned), unsigned uid,
                    unsigned gid, OutputTo outputTo = OutputTo::kPipe,
                    unsigned columns = 80) {
  int outPipe[2], errPipe[2];
  if (outputTo == OutputTo::kTerminal) {
    openTerminal(columns, outPipe);
  } else if (::pipe(outPipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (::pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  // Closed before the fork, the read end has no copy in either process. The -1 tells the child not
  // to close it again and the parent not to drain it, so `output` stays empty.
  if (outputTo == OutputTo::kClosedPipe) {
    ::close(outPipe[0]);
    outPipe[0] = -1;
  }
  // The pointers lead into `program` and `args`, which outlive the fork, and execv needs the null
  // pointer at the end.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    if (outPipe[0] >= 0) ::close(outPipe[0]);
    ::close(errPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The user changes before the folder does, so entering `dir` is subject to the new user's
    // rights. A relative `program` is then looked up from `dir`. _exit leaves out the exit
    // handlers and stdio flushes that belong to the parent.
    if (becomeUser != nullptr && !becomeUser(uid, gid)) ::_exit(125);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ProgramRun run;
  // Both streams must be read at the same time: a child that fills one pipe blocks, and a parent
  // waiting for the other to end would then wait forever. The drains can end because the parent
  // has closed its own copies of the write ends.
  std::thread errors([&] { run.errors = drain(errPipe[0]); });
  // A terminal's main side reads until the other side is gone (EIO).
  if (outPipe[0] >= 0) run.output = drain(outPipe[0]);
  // The thread writes into `run`, so it has to finish before `run` is returned.
  errors.join();
  int status = 0;
  ::waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Already being the right user and group succeeds at once, since setgroups needs privileges an
// ordinary user lacks. Otherwise setuid comes last: once root is given up, the groups can no
// longer be changed.
bool becomeUser(unsigned uid, unsigned gid) {
  if (::geteuid() == uid && ::getegid() == gid) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 &&
         ::setuid(uid) == 0;
}

}  // namespace

ProgramRun runProgram(const std::string& program,
                      const std::vector<std::string>& args,
                      const std::string& dir) {
  return runChild(program, args, dir, nullptr, 0, 0);
}

ProgramRun runProgramAs(unsigned uid, unsigned gid, const std::string& program,
                        const std::vector<std::string>& args,
                        const std::string& dir) {
  // The build folder may lie where the other user cannot reach (a clone
  // in a private folder): run a copy that any user may read and run.
  TempDir programs;
  // The copy keeps the program's file name. Its folder lives until this function returns, which is
  // after the child has been waited for.
  const std::string copy =
      programs.file(std::filesystem::path(program).filename().string());
  std::filesystem::copy_file(program, copy);
  // mkdtemp makes a folder that its owner alone may enter, so the folder needs opening up as well
  // as the copy.
  if (::chmod(copy.c_str(), 0755) != 0 ||
      ::chmod(programs.path().c_str(), 0755) != 0) {
    throw std::runtime_error("cannot share " + program);
  }
  return runChild(copy, args, dir, becomeUser, uid, gid);
}

ProgramRun runProgramWithOutputClosed(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const std::string& dir) {
  return runChild(program, args, dir, nullptr, 0, 0, OutputTo::kClosedPipe);
}

ProgramRun runProgramOnTerminal(const std::string& program,
                                const std::vector<std::string>& args,
                                const std::string& dir, unsigned columns) {
  return runChild(program, args, dir, nullptr, 0, 0, OutputTo::kTerminal,
                  columns);
}

pid_t startProgram(const std::string& program,
                   const std::vector<std::string>& args,
                   const std::string& dir) {
  // The argument pointers are taken after the last insertion, as a growing vector could move its
  // strings and leave them dangling.
  std::vector<std::string> copies = {program};
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  const std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
  const pid_t child = ::fork();
  // The output files are opened before chdir, so a relative `dir` still means the parent's view of
  // it. Ignored signals stay ignored across exec, which is why the child resets both to their
  // defaults.
  if (child == 0) {
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outFd < 0 || errFd < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::execv(copies[0].c_str(), argv.data());
    ::_exit(127);
  }
  return child;
}

ProgramRun runLeafmarkBinary(const std::vector<std::string>& args,
                             const std::string& dir) {
  return runProgram(LEAFMARK_BINARY, args, dir);
}

ProgramRun runLeafmarkDbBinary(const std::vector<std::string>& args,
                               const std::string& dir) {
  return runProgram(LEAFMARK_DB_BINARY, args, dir);
}

namespace {

// unique_ptr does not call its deleter for a null pointer, so fclose gets open files only; closing
// a tmpfile also deletes it.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TemporaryFile = std::unique_ptr<std::FILE, FileCloser>;

TemporaryFile temporaryFile() {
  TemporaryFile file(std::tmpfile());
  if (file == nullptr) throw std::runtime_error("tmpfile failed");
  return file;
}

std::string readFromStart(std::FILE* file) {
  // A stream that was just written must be repositioned before it is read, and rewind also flushes
  // what is still buffered.
  std::rewind(file);
  std::string bytes;
  // `c` is an int so that a byte 0xFF stays distinct from EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
  return bytes;
}

}  // namespace

ProgramRun runWithOutputFiles(
    const std::function<int(std::FILE* out, std::FILE* err)>& run) {
  const TemporaryFile out = temporaryFile();
  const TemporaryFile err = temporaryFile();
  ProgramRun result;
  result.status = run(out.get(), err.get());
  result.output = readFromStart(out.get());
  result.errors = readFromStart(err.get());
  return result;
}

::testing::AssertionResult endsWith(std::string_view text,
                                    std::string_view end) {
  // The size test comes first because the subtraction would wrap around for a text shorter than
  // `end`.
  if (text.size() >= end.size() &&
      text.substr(text.size() - end.size()) == end) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << ::testing::PrintToString(std::string(text))
         << "\ndoes not end with\n"
         << ::testing::PrintToString(std::string(end));
}

std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Each LF gains a CR whatever precedes it, so text that already has CR LF would end up with CR
    // CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<std::uint32_t> offsetsAfterLineFeeds(std::string_view text) {
  std::vector<std::uint32_t> offsets;
  // Stopping one byte early leaves out a final LF, and adding on the left avoids wrapping below
  // zero for empty text. For "a\nb\n" the result is just 2.
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    if (text[at] == '\n') offsets.push_back(static_cast<std::uint32_t>(at + 1));
  }
  return offsets;
}

std::uint32_t u32At(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Goes from the highest byte down: 01 02 00 00 gives 0, 0, 2, then 2 * 256 + 1 = 513. The cast
  // stops bytes from 0x80 up being sign-extended. The caller must see to it that four bytes follow
  // `at`.
  for (int i = 3; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

CorpusFolder corpusFolder() {
  CorpusFolder folder;
  const char* named = std::getenv("LEAFMARK_CORPUS_DIR");
  // A variable set to nothing counts as unset, so the configured folder is used.
  folder.named = named != nullptr && *named != '\0';
  const std::string path = folder.named ? named : LEAFMARK_CORPUS_DIR;
  if (std::filesystem::is_directory(path)) {
    folder.path = path;
  } else if (folder.named) {
    folder.whyNone =
        "LEAFMARK_CORPUS_DIR names " + path + ", which is no folder";
  } else {
    folder.whyNone = "no shared books at " + path +
                     ": set LEAFMARK_CORPUS_DIR, or configure with "
                     "-DLEAFMARK_CORPUS_DIR=, to the folder that holds them";
  }
  return folder;
}

// With `lines` 0 the result is just the blank line.
std::string paragraphOf(std::string_view line, int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += line;
  return text + "\n";
}

std::uint32_t headingOffset(const std::string& book, const std::string& heading,
                            std::size_t* from) {
  std::size_t at = *from;
  // A hit counts at the start of the book or just after an LF. In "see I\nI\n" the search for "I"
  // rejects offset 4, accepts 6 and leaves `*from` at 7, so a repeated heading is found further on
  // next time.
  for (;;) {
    at = book.find(heading, at);
    if (at == std::string::npos) {
      // This marks the test as failed but lets it run on; `*from` keeps its value, and the 0
      // returned is also a valid offset.
      ADD_FAILURE() << "no line " << heading;
      return 0;
    }
    if (at == 0 || book[at - 1] == '\n') break;
    ++at;
  }
  *from = at + 1;
  return static_cast<std::uint32_t>(at);
}

std::string autoToc(const std::string& book) {
  const BookLines lines(book);
  const Suggestion suggestion = suggestPatterns(lines);
  return formatTocText(bodyTocWithTitles(lines, suggestion));
}

}  // namespace leafmark::testing
