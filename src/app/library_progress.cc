/*
 * Counts finished books and shows how far a run has got, in one of two ways that columns_ selects.
 * Each call of finished() adds a book to tally_, prints the messages that are to stay, then asks
 * draw() to renew the rewritable line, which line() composes from the tally and the clock.
 * drawnWidth_ ties draw() and clear() together: it holds how many columns the line takes up on the
 * terminal, so that the next text can cover it or blanks can remove it. With columns_ at 0 draw()
 * returns at once, and each done book gets a printed line instead.
 */
#include "app/library_progress.h"

#include <utility>

#include "headings/heading_finder.h"
#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

constexpr double kRedrawInterval = 0.1;  // seconds
constexpr double kBytesPerMegabyte = 1e6;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;

std::string countOf(std::size_t count, const char* one, const char* many) {
  return stringPrintf("%zu %s", count, count == 1 ? one : many);
}

double megabytes(double bytes) { return bytes / kBytesPerMegabyte; }

// "42 s", "3 min 05 s", "2 h 07 min".
std::string formatDuration(double seconds) {
  // Rounding comes before the unit is chosen, so 59.6 becomes 60 and shows as "1 min 00 s", not as
  // "60 s".
  const long whole = static_cast<long>(seconds + 0.5);
  if (whole < kSecondsPerMinute) return stringPrintf("%ld s", whole);
  if (whole < kSecondsPerHour) {
    return stringPrintf("%ld min %02ld s", whole / kSecondsPerMinute,
                        whole % kSecondsPerMinute);
  }
  return stringPrintf("%ld h %02ld min", whole / kSecondsPerHour,
                      whole % kSecondsPerHour / kSecondsPerMinute);
}

// "a.txt -> out/a.txt.hdb: 23 entries, 2 patterns, 1 warning".
std::string describeDone(const LibraryBook& book, const BookOutcome& outcome) {
  std::string line =
      stringPrintf("%s -> %s: %s, %s", escapeForTerminal(book.path).c_str(),
                   escapeForTerminal(book.database).c_str(),
                   countOfEntries(outcome.entries).c_str(),
                   countOf(outcome.patterns, "pattern", "patterns").c_str());
  if (outcome.warnings > 0) {
    line += ", " + countOf(outcome.warnings, "warning", "warnings");
  }
  if (!outcome.doubts.empty()) {
    line += ", " + countOf(outcome.doubts.size(), "doubt", "doubts");
  }
  return line;
}

}  // namespace

LibraryProgress::LibraryProgress(std::FILE* err, std::size_t columns,
                                 Clock clock, std::size_t books,
                                 std::uint64_t bytes)
    : console_(err, err), columns_(columns), clock_(std::move(clock)) {
  start_ = clock_();
  tally_.books = books;
  tally_.bytes = bytes;
}

void LibraryProgress::finished(const LibraryBook& book,
                               const BookOutcome& outcome) {
  // A failed book's size counts as well, since the time left is worked out from the bytes still to
  // go.
  tally_.bytesDone += book.size;
  lastBook_ = escapeForTerminal(book.name.empty() ? book.path : book.name);
  // Whatever is not kFailed is counted as done below, so a kNotDone outcome must not be passed in.
  const bool failed = outcome.status == BookStatus::kFailed;
  if (!outcome.doubts.empty()) ++tally_.toLookAt;
  if (failed) {
    ++tally_.failed;
  } else {
    ++tally_.done;
    tally_.entries += outcome.entries;
    if (outcome.warnings > 0) ++tally_.withWarnings;
  }
  const bool showDone = !failed && columns_ == 0;
  const bool hasLines = failed || showDone || !outcome.nameWarning.empty();
  // Without this the messages below would start at the end of the rewritable line.
  if (hasLines) clear();
  if (!outcome.nameWarning.empty()) console_.warn(outcome.nameWarning);
  if (failed) console_.fail(outcome.complaint);
  if (showDone) {
    const std::string line = describeDone(book, outcome) + "\n";
    console_.report(line);
  }
  // After clear() has taken the line off, it is redrawn without waiting for the interval;
  // otherwise the redraw may be skipped.
  draw(hasLines);
}

void LibraryProgress::tick() { draw(false); }

void LibraryProgress::clear() {
  if (drawnWidth_ == 0) return;
  std::fprintf(console_.err(), "\r%*s\r", static_cast<int>(drawnWidth_), "");
  std::fflush(console_.err());
  drawnWidth_ = 0;
}

void LibraryProgress::draw(bool now) {
  if (columns_ == 0) return;
  const double at = clock_();
  // lastDraw_ is -1 until the first draw, which therefore does not wait.
  if (!now && lastDraw_ >= 0 && at - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = at;
  // The last column stays free: a line that fills it wraps on some
  // terminals, and "\r" would then go back to the wrong row.
  const std::string full = line();
  const std::string_view text = cutShownToDisplayWidth(full, columns_ - 1);
  const std::size_t width = displayWidth(text);
  // Blanks cover the tail of a longer line drawn before: 70 columns then and 64 now give 6. The
  // comparison keeps the unsigned subtraction from wrapping.
  const int padding =
      static_cast<int>(drawnWidth_ > width ? drawnWidth_ - width : 0);
  std::fprintf(console_.err(), "\r%.*s%*s", static_cast<int>(text.size()),
               text.data(), padding, "");
  std::fflush(console_.err());
  drawnWidth_ = width;
}

std::string LibraryProgress::line() const {
  const std::size_t finished = tally_.done + tally_.failed;
  std::string text =
      stringPrintf("%zu/%zu books, %.1f/%.1f MB", finished, tally_.books,
                   megabytes(static_cast<double>(tally_.bytesDone)),
                   megabytes(static_cast<double>(tally_.bytes)));
  const double seconds = elapsed();
  // Both divisors must be above zero: the seconds for the rate, and the rate, hence bytesDone, for
  // the time left. With 40 of 100 MB done in 20 s the rate is 2.0 MB/s and 30 s are left.
  if (finished > 0 && seconds > 0 && tally_.bytesDone > 0) {
    const double rate = static_cast<double>(tally_.bytesDone) / seconds;
    const std::uint64_t left =
        tally_.bytes > tally_.bytesDone ? tally_.bytes - tally_.bytesDone : 0;
    text +=
        stringPrintf(", %.1f MB/s, %s left", megabytes(rate),
                     formatDuration(static_cast<double>(left) / rate).c_str());
  }
  if (!lastBook_.empty()) text += ", last " + lastBook_;
  return text;
}

std::string formatSummary(const LibraryTally& tally, double seconds,
                          bool interrupted) {
  const std::string time = seconds < kSecondsPerMinute
                               ? stringPrintf("%.2f s", seconds)
                               : formatDuration(seconds);
  const std::string toLookAt =
      tally.toLookAt == 0
          ? std::string()
          : countOf(tally.toLookAt, "book", "books") + " to look at, ";
  return stringPrintf(
      "%s%zu of %zu books done, %zu failed, %zu with warnings, %s%s in %s\n",
      interrupted ? "interrupted: " : "", tally.done, tally.books, tally.failed,
      tally.withWarnings, toLookAt.c_str(),
      countOfEntries(tally.entries).c_str(), time.c_str());
}

}  // namespace leafmark
