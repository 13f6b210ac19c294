#include "app/book_file.h"

#include "toc/toc_text.h"

namespace leafmark {

MappedFile loadBook(const std::string& path, BookMapper map) {
  return map(path, kMaxBookSize);
}

}  // namespace leafmark
