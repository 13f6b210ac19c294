#include "app/book_file.h"

#include "app/leafmark_run.h"

namespace leafmark {

MappedFile loadBook(const std::string& path) {
  return mapWholeFile(path, kMaxBookSize);
}

}  // namespace leafmark
