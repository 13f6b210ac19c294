#include "app/library_auto.h"

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "app/command_table.h"
#include "app/console.h"
#include "app/leafmark_db.h"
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

// -j's value: decimal digits alone, from 1 to kMaxJobs.
bool parseJobs(const std::string& text, unsigned* jobs) {
  const char* end = text.data() + text.size();
  unsigned value = 0;
  const std::from_chars_result read = std::from_chars(text.data(), end, value);
  if (read.ec != std::errc() || read.ptr != end || value < 1 ||
      value > kMaxJobs) {
    return false;
  }
  *jobs = value;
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

// The worker threads: each takes the next book not yet taken until there
// are none or the run stops, so each holds one book at a time.
class Workers {
 public:
  Workers(const std::vector<LibraryBook>& books, BookMapper mapBook,
          LevelForm levels, bool strict, Handover* handover)
      : books_(books),
        mapBook_(mapBook),
        levels_(levels),
        strict_(strict),
        handover_(handover) {}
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
      handover_->put(book, makeBookDatabase(books_[book], stop_, mapBook_,
                                            levels_, strict_));
    }
    handover_->workerEnded();
  }

  const std::vector<LibraryBook>& books_;
  BookMapper mapBook_;
  LevelForm levels_;
  bool strict_;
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
                     BookMapper mapBook, LevelForm levels, bool strict,
                     SignalWatch* signals, LibraryProgress* progress,
                     std::FILE* err, std::vector<BookOutcome>* outcomes) {
  RunEnd end;
  Handover handover;
  Workers workers(books, mapBook, levels, strict, &handover);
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
    if (const std::size_t width = terminalColumns(err)) {
      progress->setColumns(width);
    }
    progress->tick();
  }
  return end;
}

}  // namespace

int runLibrary(const LibraryOptions& options, const Console& console) {
  std::vector<std::string> skipped;
  const std::vector<LibraryBook> books =
      listBooks(options.inputs, options.outputDir, options.recursive, &skipped);
  for (const std::string& path : skipped) {
    console.warn(escapeForTerminal(path) + " skipped: not a regular file");
  }
  const std::vector<std::string> refusals = checkBeforeStart(options, books);
  for (const std::string& refusal : refusals) console.fail(refusal);
  if (!refusals.empty()) return kExitFailed;
  // The report's new file is made before any book is read, so that a
  // report that cannot be written stops the run before the work, not
  // after it.
  std::optional<FileReplacement> report;
  if (!options.reportPath.empty()) {
    report.emplace(options.reportPath);
    if (!report->open()) {
      return console.fail(cannotWrite(options.reportPath, report->reason()));
    }
  }
  unsigned jobs = options.jobs > 0 ? options.jobs : processorCount();
  if (jobs > books.size()) jobs = static_cast<unsigned>(books.size());

  SignalWatch signals;
  std::FILE* err = console.err();
  LibraryProgress progress(err, terminalColumns(err), secondsNow, books.size(),
                           totalSize(books));
  std::vector<BookOutcome> outcomes(books.size());
  const RunEnd end =
      makeDatabases(books, jobs, options.mapBook, options.levels,
                    options.strict, &signals, &progress, err, &outcomes);
  progress.clear();
  if (!end.error.empty()) {
    return console.fail("cannot start a thread: " + end.error);
  }
  bool reportWritten = true;
  if (report) {
    reportWritten =
        report->write(formatReport(books, outcomes)) && report->commit();
    if (!reportWritten) {
      console.fail(cannotWrite(options.reportPath, report->reason()));
    }
  }
  console.print(
      formatSummary(progress.tally(), progress.elapsed(), end.signal != 0));
  console.flush();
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
  options.strict = invocation.hasOption("--strict");
  options.mapBook = invocation.mapBook;
  const std::string* jobs = invocation.optionValue("-j");
  if (jobs != nullptr && !parseJobs(*jobs, &options.jobs)) {
    return console.usageError(
        stringPrintf("auto: -j needs a number from 1 to %u, not '%s'", kMaxJobs,
                     escapeForTerminal(*jobs).c_str()));
  }
  if (!readLevelsOption(invocation, console, &options.levels)) {
    return kExitUsage;
  }
  return runLibrary(options, console);
}

}  // namespace leafmark
