// What a run of `leafmark-db auto` over many books tells while it goes,
// and its summary. On a terminal, one line on standard error rewrites
// itself: books done of all, megabytes done of all, the rate, the time
// left and the last book finished; it is never wider than the terminal
// and is redrawn at most ten times a second, and a book that fails gets a
// line of its own above it. Anywhere else, one line per finished book and
// nothing that rewrites itself. File names are shown escaped, as every
// report shows book text. The clock is handed in, so that a test can
// drive the printer.
#ifndef LEAFMARK_APP_LIBRARY_PROGRESS_H_
#define LEAFMARK_APP_LIBRARY_PROGRESS_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "app/console.h"
#include "app/library_books.h"

namespace leafmark {

// How far a run got.
struct LibraryTally {
  std::size_t books = 0;  // in the run
  std::uint64_t bytes = 0;
  std::size_t done = 0;
  std::size_t failed = 0;
  std::size_t withWarnings = 0;  // of the books done
  std::size_t toLookAt = 0;      // books whose TOC is in doubt
  std::size_t entries = 0;       // in the databases written
  std::uint64_t bytesDone = 0;   // of the books done or failed
};

class LibraryProgress {
 public:
  using Clock = std::function<double()>;  // seconds, from any start

  // Prints to `err`, a terminal `columns` wide, or not a terminal when
  // `columns` is 0, for a run of `books` books of `bytes` bytes in all.
  LibraryProgress(std::FILE* err, std::size_t columns, Clock clock,
                  std::size_t books, std::uint64_t bytes);

  // The terminal's width changed.
  void setColumns(std::size_t columns) { columns_ = columns; }

  // Counts a book that was done or failed, and shows it.
  void finished(const LibraryBook& book, const BookOutcome& outcome);

  // Redraws the line when it is due: the rate and the time left change
  // as time goes.
  void tick();

  // Takes the line off the terminal, so that what follows starts clean.
  void clear();

  const LibraryTally& tally() const { return tally_; }
  double elapsed() const { return clock_() - start_; }

 private:
  void draw(bool now);
  std::string line() const;

  Console console_;  // standard error, for the line and every message
  std::size_t columns_;
  Clock clock_;
  double start_;
  double lastDraw_ = -1;
  std::size_t drawnWidth_ = 0;  // of the line on the terminal
  std::string lastBook_;
  LibraryTally tally_;
};

// "190 of 200 books done, 10 failed, 12 with warnings, 4321 entries in
// 3.2 s", with "3 books to look at" before the entries when the check
// found any TOC in doubt, "interrupted: " in front when the run was
// stopped, and a line end.
std::string formatSummary(const LibraryTally& tally, double seconds,
                          bool interrupted);

}  // namespace leafmark

#endif  // LEAFMARK_APP_LIBRARY_PROGRESS_H_
