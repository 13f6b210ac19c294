// Loads a book the two ways leafmark could hold it, for the benchmark:
// mapped (with the guard against a shrinking file) or read into memory,
// then reads every byte once, as a scan does.
//
//   leafmark-book-load map|read BOOK
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "util/byte_file.h"

namespace {

std::size_t countLines(std::string_view bytes) {
  std::size_t lines = 0;
  for (char c : bytes) lines += c == '\n';
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: leafmark-book-load map|read BOOK\n");
    return 2;
  }
  std::size_t lines = 0;
  if (std::strcmp(argv[1], "map") == 0) {
    leafmark::MappedFile book = leafmark::mapWholeFile(argv[2], SIZE_MAX);
    if (book.status() != leafmark::ReadStatus::kOk) return 1;
    lines = countLines(book.bytes());
    if (!book.intact()) return 1;
  } else {
    leafmark::FileContents book = leafmark::readWholeFile(argv[2], SIZE_MAX);
    if (book.status != leafmark::ReadStatus::kOk) return 1;
    lines = countLines(book.bytes);
  }
  std::printf("%zu\n", lines);
  return 0;
}
