#include "toc/pattern_file.h"

#include <algorithm>

#include "util/text.h"

namespace leafmark {
namespace {

// Returns the next piece of at most kMaxPieceLength bytes: up to and
// including the next LF, or shorter at the end of the file.
std::string_view takePiece(std::string_view* rest) {
  std::size_t limit = std::min(rest->size(), kMaxPieceLength);
  std::size_t lineFeed = rest->substr(0, limit).find('\n');
  std::size_t length =
      lineFeed == std::string_view::npos ? limit : lineFeed + 1;
  std::string_view piece = rest->substr(0, length);
  rest->remove_prefix(length);
  return piece;
}

std::string_view withoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  return line;
}

// The bytes read as patterns: those after a byte-order mark and before a
// Ctrl-Z.
std::string_view readableBytes(std::string_view fileBytes) {
  if (startsWithUtf8ByteOrderMark(fileBytes)) {
    fileBytes.remove_prefix(kUtf8ByteOrderMark.size());
  }
  return fileBytes.substr(0, fileBytes.find(kPatternFileEnd));
}

}  // namespace

std::string PatternLine::shown() const {
  if (fromNul.empty()) return asRead;
  const std::string_view rest = withoutLineEnd(fromNul);
  return escapeForTerminal(asRead + std::string(rest)) +
         fromNul.substr(rest.size());
}

PatternFile readPatternFile(std::string_view fileBytes) {
  PatternFile file;
  file.byteOrderMarkSkipped = startsWithUtf8ByteOrderMark(fileBytes);
  fileBytes = readableBytes(fileBytes);
  while (!fileBytes.empty()) {
    std::string_view whole = takePiece(&fileBytes);
    std::string_view piece = whole.substr(0, whole.find('\0'));
    std::string_view pattern = withoutLineEnd(piece);
    if (pattern.empty()) continue;
    file.lines.push_back(PatternLine{std::string(piece), std::string(pattern),
                                     std::string(whole.substr(piece.size()))});
  }
  return file;
}

std::vector<PatternLine> splitPatternLines(std::string_view fileBytes) {
  return readPatternFile(fileBytes).lines;
}

std::vector<LongPatternLine> findLongPatternLines(std::string_view fileBytes) {
  fileBytes = readableBytes(fileBytes);
  std::vector<LongPatternLine> lines;
  LongPatternLine line{1, 0, 0};
  while (!fileBytes.empty()) {
    std::string_view piece = takePiece(&fileBytes);
    const std::size_t length = withoutLineEnd(piece).size();
    // A piece that holds only the line end is no pattern.
    if (length > 0) ++line.pieces;
    line.length += length;
    if (piece.back() == '\n' || fileBytes.empty()) {
      if (line.pieces > 1) lines.push_back(line);
      line = LongPatternLine{line.number + 1, 0, 0};
    }
  }
  return lines;
}

}  // namespace leafmark
