#include "toc/pattern_file.h"

#include <algorithm>

#include "util/text.h"

namespace leafmark {
namespace {

constexpr char kEndOfFileMark = '\x1a';  // Ctrl-Z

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
  if (file.byteOrderMarkSkipped) {
    fileBytes.remove_prefix(kUtf8ByteOrderMark.size());
  }
  fileBytes = fileBytes.substr(0, fileBytes.find(kEndOfFileMark));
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

}  // namespace leafmark
