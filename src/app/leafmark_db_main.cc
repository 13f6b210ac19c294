// leafmark-db: packs an edited TOC text into the device database, and
// unpacks and checks databases.
#include <cstdio>
#include <string>
#include <vector>

#include "app/leafmark_db.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return leafmark::runLeafmarkDb(args, stdout, stderr);
}
