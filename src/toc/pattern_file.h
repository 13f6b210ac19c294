// Splits the bytes of a pattern file into the patterns it holds. The file is
// text: a UTF-8 byte-order mark at its start is skipped (an editor's mark,
// never part of a pattern), lines end in LF, a CR right before the LF
// belongs to the line end, a Ctrl-Z byte ends the file, and a line longer
// than kMaxPieceLength bytes is delivered in pieces of that length, each
// one a line of its own. Lines whose pattern is empty are left out.
#ifndef LEAFMARK_TOC_PATTERN_FILE_H_
#define LEAFMARK_TOC_PATTERN_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace leafmark {

// The longest piece of a line read at once, its line end included.
constexpr std::size_t kMaxPieceLength = 1022;

// The largest pattern file read, 1 MiB: far beyond any file of heading
// patterns (thousands of them), and small enough that the patterns of any
// file it allows are held and compiled in little memory.
constexpr std::size_t kMaxPatternFileSize = std::size_t{1} << 20;

// The byte that ends a pattern file: Ctrl-Z.
constexpr char kPatternFileEnd = '\x1a';

struct PatternLine {
  std::string asRead;   // the piece exactly as read, line end included
  std::string pattern;  // the piece without its line end
  std::string fromNul;  // the rest of a piece cut at a NUL, NUL included

  // The line as a message shows it: asRead, except for a piece cut at a
  // NUL, shown whole with the NUL and what follows it escaped as a
  // terminal may show them, and then its line end.
  std::string shown() const;
};

struct PatternFile {
  std::vector<PatternLine> lines;
  bool byteOrderMarkSkipped = false;  // the file opened with one
};

// A piece is read as a C string: a NUL byte ends what it holds, though the
// reading goes on to the piece's end.
PatternFile readPatternFile(std::string_view fileBytes);

// The lines of readPatternFile alone.
std::vector<PatternLine> splitPatternLines(std::string_view fileBytes);

// A line of the file too long to be read at once: its number (from 1), its
// length without its line end, and the number of pieces of it that hold a
// pattern (a piece left with only the line end holds none).
struct LongPatternLine {
  std::size_t number;
  std::size_t length;
  std::size_t pieces;
};

// The lines of `fileBytes` that splitPatternLines reads in pieces.
std::vector<LongPatternLine> findLongPatternLines(std::string_view fileBytes);

}  // namespace leafmark

#endif  // LEAFMARK_TOC_PATTERN_FILE_H_
