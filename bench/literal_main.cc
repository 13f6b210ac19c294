// leafmark with the reference scan, whose searches see the whole book:
// the reference the benchmark measures the real scan against.
#include <cstdio>
#include <string>
#include <vector>

#include "app/leafmark_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return leafmark::runLeafmark(args, stdout, stderr,
                               leafmark::scanPatternsReference);
}
