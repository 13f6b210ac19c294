// The book as the line scan reads it: its bytes, the byte searches every
// pass over it shares (the next CR or LF, the start of a line, a byte),
// and its LFs, from an index a caller found or from the bytes. A line
// ends at CR or LF; the searches never read outside the book.
#ifndef LEAFMARK_TOC_SCAN_BOOK_H_
#define LEAFMARK_TOC_SCAN_BOOK_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "toc/toc_scan.h"
#include "util/byte_scan.h"

namespace leafmark {
namespace scan_internal {

inline bool isLineEnd(unsigned char byte) {
  return byte == '\r' || byte == '\n';
}

// The book's bytes and the byte searches every pass shares.
class Book {
 public:
  // `lineFeeds`, when given, is where the book's LFs stand.
  explicit Book(std::string_view bytes,
                const LineFeedIndex* lineFeeds = nullptr)
      : bytes_(bytes), lineFeeds_(lineFeeds) {}

  std::string_view whole() const { return bytes_; }
  // The book with the text cut at `end`.
  std::string_view cutAt(std::size_t end) const {
    return std::string_view(bytes_.data(), end);
  }
  const char* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  unsigned char at(std::size_t i) const {
    return static_cast<unsigned char>(bytes_[i]);
  }

  // The first `byte` at or after `from`, or size().
  std::size_t find(int byte, std::size_t from) const {
    const void* found = std::memchr(data() + from, byte, size() - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) -
                                            data())
                 : size();
  }

  // The first CR or LF at or after i, or size(); eight bytes at a time.
  std::size_t lineEndFrom(std::size_t i) const {
    return lineEndFrom(i, size());
  }
  // The same before `bound` (at most size()), or `bound`: a line that
  // starts after an LF ends by the next LF at the latest, so a walk over
  // LFs known to stand there never reads past it, whatever the bytes now
  // hold.
  std::size_t lineEndFrom(std::size_t i, std::size_t bound) const {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    auto hasZeroByte = [](std::uint64_t x) {
      return ((x - kOnes) & ~x & kHighs) != 0;
    };
    while (bound - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, data() + i, sizeof word);
      if (hasZeroByte(word ^ ('\r' * kOnes)) ||
          hasZeroByte(word ^ ('\n' * kOnes))) {
        break;
      }
      i += 8;
    }
    while (i < bound && !isLineEnd(at(i))) ++i;
    return i;
  }

  // The start of the line that holds i, looking back no further than
  // `floor`, a line start.
  std::size_t lineStartOf(std::size_t i, std::size_t floor) const {
    while (i > floor && !isLineEnd(at(i - 1))) --i;
    return i;
  }

  // Calls visit(offset) for each LF, first to last: from the index when
  // there is one, else by a walk over the bytes.
  template <typename Visit>
  void forEachLineFeed(Visit visit) const {
    if (lineFeeds_ == nullptr) return leafmark::forEachLineFeed(bytes_, visit);
    for (std::size_t i = 0; i < lineFeeds_->count; ++i) {
      visit(std::size_t{lineFeeds_->afterLineFeeds[i]} - 1);
    }
    if (!bytes_.empty() && bytes_.back() == '\n') visit(bytes_.size() - 1);
  }

 private:
  std::string_view bytes_;
  const LineFeedIndex* lineFeeds_;
};

}  // namespace scan_internal
}  // namespace leafmark

#endif  // LEAFMARK_TOC_SCAN_BOOK_H_
