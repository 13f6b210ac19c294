// Fuzz target: any bytes as a TOC database. The reader must give a text or
// an error; a text packed again must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "database/toc_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  leafmark::DatabaseContents contents;
  std::string error;
  if (!leafmark::readDatabase(file, &contents, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  leafmark::PackedDatabase again = leafmark::buildDatabase(
      contents.name, contents.typeName, contents.tocText);
  leafmark::DatabaseContents reread;
  if (!leafmark::readDatabase(again.bytes, &reread, &error) ||
      reread.tocText != contents.tocText || reread.name != contents.name) {
    std::abort();
  }
  return 0;
}
