#include "app/console.h"

#include <string>

namespace leafmark {
namespace {

constexpr std::string_view kProgram = "leafmark-db";

void writeLine(std::FILE* to, std::string_view prefix, std::string_view text) {
  std::string line;
  line.reserve(kProgram.size() + prefix.size() + text.size() + 3);
  line.append(kProgram).append(": ").append(prefix).append(text) += '\n';
  std::fwrite(line.data(), 1, line.size(), to);
}

}  // namespace

void Console::print(std::string_view text) const {
  std::fwrite(text.data(), 1, text.size(), out_);
}

void Console::report(std::string_view text) const {
  std::fwrite(text.data(), 1, text.size(), err_);
}

int Console::fail(std::string_view complaint) const {
  writeLine(err_, "", complaint);
  return kExitFailed;
}

void Console::warn(std::string_view warning) const {
  writeLine(err_, "warning: ", warning);
}

int Console::usageError(std::string_view complaint) const {
  writeLine(err_, "", complaint);
  report("Try 'leafmark-db --help' for more information.\n");
  return kExitUsage;
}

}  // namespace leafmark
