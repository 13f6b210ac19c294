#include "app/library_auto.h"

#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "app/command_table.h"
#include "app/console.h"
#include "app/library_books.h"
#include "app/library_progress.h"
#include "util/byte_file.h"
#include "util/file_replacement.h"
#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

// How often the run looks for a signal and redraws the progress line
// while no book finishes.
constexpr std::chrono::milliseconds kPollInterval(50);

// The signals that stop a run cleanly.
const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool isAllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!isAsciiDigit(c)) return false;
  }
  return true;
}

bool parseJobs(const std::string& text, unsigned* jobs) {
  if (!isAllDigits(text) || text.size() > 5) return false;
  const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
  if (value < 1 || value > kMaxJobs) return false;
  *jobs = static_cast<unsigned>(value);
  return true;
}

unsigned processorCount() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

// The width of the terminal `stream` writes to, or 0 when it writes to no
// terminal.
std::size_t terminalWidth(std::FILE* stream) {
  constexpr std::size_t kUsualWidth = 80;
  const int fd = ::fileno(stream);
  if (fd < 0 || !::isatty(fd)) return 0;
  struct winsize size;
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return kUsualWidth;
}

double secondsNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Holds the stop signals back from every thread started while it lives
// (threads take the mask of the thread that starts them), so that none of
// them is ended by one; the run asks take() for the signals that came
// instead. A signal the program was started with ignored (nohup) stays
// ignored. The mask is restored when the object goes, and a signal that
// came after the last take() is delivered then.
class SignalWatch {
 public:
  SignalWatch() {
    sigemptyset(&watched_);
    for (int signal : kStopSignals) {
      struct sigaction old;
      if (::sigaction(signal, nullptr, &old) == 0 &&
          old.sa_handler != SIG_IGN) {
        sigaddset(&watched_, signal);
      }
    }
    ::pthread_sigmask(SIG_BLOCK, &watched_, &previous_);
  }
  ~SignalWatch() { restore(); }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // A signal that came since the last call, or 0.
  int take() {
    const struct timespec noWait = {0, 0};
    const int signal = ::sigtimedwait(&watched_, nullptr, &noWait);
    return signal > 0 ? signal : 0;
  }

  // Ends the program by `signal` now, as if it had never been held back:
  // the handlers of the whole-file replacement remove the new files.
  void endNow(int signal) {
    restore();
    ::raise(signal);
  }

 private:
  void restore() {
    if (restored_) return;
    restored_ = true;
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

  sigset_t watched_;
  sigset_t previous_;
  bool restored_ = false;
};

// Where the workers hand their books' outcomes to the thread that shows
// them.
class Handover {
 public:
  void put(std::size_t book, BookOutcome outcome) {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.emplace_back(book, std::move(outcome));
    changed_.notify_one();
  }

  void workerEnded() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++ended_;
    changed_.notify_one();
  }

  // Waits up to `timeout` for an outcome and moves all there are into
  // `into`. True when `workers` have ended, and so all outcomes are in.
  bool take(std::chrono::milliseconds timeout, unsigned workers,
            std::vector<std::pair<std::size_t, BookOutcome>>* into) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, timeout,
                      [&] { return !finished_.empty() || ended_ == workers; });
    into->clear();
    into->swap(finished_);
    return ended_ == workers;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<std::size_t, BookOutcome>> finished_;
  unsigned ended_ = 0;
};

BookOutcome makeBookDatabaseInMemory(const LibraryBook& book,
                                     const std::atomic<bool>& stop) {
  try {
    return makeBookDatabase(book, stop);
  } catch (const std::bad_alloc&) {
    BookOutcome outcome;
    outcome.status = BookStatus::kFailed;
    outcome.complaint = "out of memory with " + book.path;
    return outcome;
  }
}

// The worker threads: each takes the next book not yet taken until there
// are none or the run stops, so each holds one book at a time.
class Workers {
 public:
  Workers(const std::vector<LibraryBook>& books, Handover* handover)
      : books_(books), handover_(handover) {}
  ~Workers() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Starts up to `count`; the number started.
  unsigned start(unsigned count, std::string* error) {
    for (unsigned i = 0; i < count; ++i) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error& failure) {
        *error = failure.what();
        break;
      }
    }
    return static_cast<unsigned>(threads_.size());
  }

  void stop() { stop_ = true; }

 private:
  void work() {
    for (;;) {
      const std::size_t book = next_.fetch_add(1);
      if (book >= books_.size() || stop_) break;
      handover_->put(book, makeBookDatabaseInMemory(books_[book], stop_));
    }
    handover_->workerEnded();
  }

  const std::vector<LibraryBook>& books_;
  Handover* handover_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

std::uint64_t totalSize(const std::vector<LibraryBook>& books) {
  std::uint64_t bytes = 0;
  for (const LibraryBook& book : books) bytes += book.size;
  return bytes;
}

// What stops the run before it starts: an output folder that is not one,
// no books, books that clash. None when it may go.
std::vector<std::string> checkBeforeStart(
    const LibraryOptions& options, const std::vector<LibraryBook>& books) {
  const std::string folder = escapeForTerminal(options.outputDir);
  struct stat info;
  if (::stat(options.outputDir.c_str(), &info) != 0) {
    return {"cannot use the folder " + folder + ": " + systemReason(errno)};
  }
  if (!S_ISDIR(info.st_mode)) return {folder + " is not a folder"};
  if (books.empty())
    return {"found no books (*.txt files) in the folders given"};
  return findClashes(books, options.reportPath);
}

struct RunEnd {
  int signal = 0;     // the signal that stopped it, or 0
  std::string error;  // why no worker started, or ""
};

// Makes the databases of `books` on `jobs` threads, showing each outcome
// through `progress` as it comes, until all are done or a signal stops
// the run.
RunEnd makeDatabases(const std::vector<LibraryBook>& books, unsigned jobs,
                     SignalWatch* signals, LibraryProgress* progress,
                     std::FILE* err, std::vector<BookOutcome>* outcomes) {
  RunEnd end;
  Handover handover;
  Workers workers(books, &handover);
  const unsigned started = workers.start(jobs, &end.error);
  if (started == 0) return end;
  end.error.clear();
  std::vector<std::pair<std::size_t, BookOutcome>> batch;
  for (;;) {
    const bool allIn = handover.take(kPollInterval, started, &batch);
    for (auto& [book, outcome] : batch) {
      if (outcome.status != BookStatus::kNotDone) {
        progress->finished(books[book], outcome);
      }
      (*outcomes)[book] = std::move(outcome);
    }
    if (allIn) break;
    if (const int signal = signals->take()) {
      if (end.signal != 0) signals->endNow(signal);
      end.signal = signal;
      workers.stop();
    }
    if (const std::size_t width = terminalWidth(err)) {
      progress->setColumns(width);
    }
    progress->tick();
  }
  return end;
}

}  // namespace

int runLibrary(const LibraryOptions& options, const Console& console) {
  const std::vector<LibraryBook> books =
      listBooks(options.inputs, options.outputDir, options.recursive);
  const std::vector<std::string> refusals = checkBeforeStart(options, books);
  for (const std::string& refusal : refusals) console.fail(refusal);
  if (!refusals.empty()) return kExitFailed;
  unsigned jobs = options.jobs > 0 ? options.jobs : processorCount();
  if (jobs > books.size()) jobs = static_cast<unsigned>(books.size());

  SignalWatch signals;
  std::FILE* err = console.err();
  LibraryProgress progress(err, terminalWidth(err), secondsNow, books.size(),
                           totalSize(books));
  std::vector<BookOutcome> outcomes(books.size());
  const RunEnd end =
      makeDatabases(books, jobs, &signals, &progress, err, &outcomes);
  progress.clear();
  if (!end.error.empty()) {
    return console.fail("cannot start a thread: " + end.error);
  }
  bool reportWritten = true;
  if (!options.reportPath.empty()) {
    const WriteResult written =
        replaceWholeFile(options.reportPath, formatReport(books, outcomes));
    reportWritten = written.ok();
    if (!reportWritten) {
      console.fail("cannot write " + escapeForTerminal(options.reportPath) +
                   ": " + written.reason());
    }
  }
  console.print(
      formatSummary(progress.tally(), progress.elapsed(), end.signal != 0));
  std::fflush(console.out());
  if (end.signal != 0) return exitStatusForSignal(end.signal);
  return progress.tally().failed == 0 && reportWritten ? kExitOk : kExitFailed;
}

int runLibraryAuto(const Invocation& invocation, const Console& console) {
  LibraryOptions options;
  options.inputs = invocation.operands;
  options.outputDir = *invocation.optionValue("-o");
  if (const std::string* report = invocation.optionValue("--report")) {
    options.reportPath = *report;
  }
  options.recursive = invocation.hasOption("-r");
  const std::string* jobs = invocation.optionValue("-j");
  if (jobs != nullptr && !parseJobs(*jobs, &options.jobs)) {
    return console.usageError(
        stringPrintf("auto: -j needs a number from 1 to %u, not '%s'", kMaxJobs,
                     escapeForTerminal(*jobs).c_str()));
  }
  return runLibrary(options, console);
}

}  // namespace leafmark
