// leafmark-db: packs an edited TOC text into the device database, unpacks
// and checks databases, and finds a book's headings to make its TOC
// without a pattern (app/leafmark_db.h).
#include <cstdio>
#include <string>
#include <vector>

#include "app/leafmark_db.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return leafmark::runLeafmarkDb(args, stdout, stderr);
}
