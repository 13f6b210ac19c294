#include "app/run_settings.h"

#include <cstddef>

#include "database/toc_database.h"
#include "util/text.h"

namespace leafmark {

const char kUsageText[] =
    "LEAFMARK v1.0:\n"
    "Creates table of contents files (TOC.*) for use with PageLens on the "
    "Helio.\n\n"
    " Uses file \"regexp.txt\" in current directory to perform a pattern "
    "match and\n"
    " generate a simple text file containing character offset and TOC entry "
    "name.\n"
    " This file should then be uploaded to the Helio under the name TOC.xxxx "
    "where\n"
    " xxxx is replaced by the exact same name as used for the main text file "
    "on the\n"
    " Helio.  It's really not as hard as it seems.\n\n"
    "USAGE: leafmark [-regexp c:\\books\\regexp.txt] filename.txt\n"
    "       This will generate a file called \"TOC.filename.txt\" that you can "
    "edit in\n"
    "       any text editor.  Convert and upload to the Helio using:\n"
    "          CRUNCHER toc.filename.txt \"TOC.HELIO FILENAME\" TOC "
    "tochdbname.hdb\n\n"
    "or, if you don't want to edit the TOC file you may run leafmark as:\n\n"
    "leafmark [-regexp c:\\regexp.txt] -zhdb filename.txt \"Helio Filename\" "
    "tocfile.hdb\n\n"
    "Do not specify the \"TOC.\" part of the filename when run with -zhdb "
    "switch.\n\n";

namespace {

bool equalsIgnoringCase(const std::string& argument, const char* name) {
  std::size_t i = 0;
  for (; i < argument.size() && name[i] != '\0'; ++i) {
    if (asciiLower(argument[i]) != name[i]) return false;
  }
  return i == argument.size() && name[i] == '\0';
}

bool isPatternFileOption(const std::string& argument) {
  return equalsIgnoringCase(argument, "-regexp") ||
         equalsIgnoringCase(argument, "-regex") ||
         equalsIgnoringCase(argument, "-regexpfile");
}

// -zhdb takes the last three arguments: book, device file name, database.
constexpr std::size_t kDatabaseOperands = 3;

}  // namespace

std::optional<RunSettings> parseArguments(
    const std::vector<std::string>& args) {
  RunSettings settings;
  const std::size_t count = args.size();
  std::size_t i = 1;
  while (i < count) {
    const std::string& argument = args[i];
    if (isPatternFileOption(argument)) {
      if (i + 1 >= count) return std::nullopt;
      settings.patternPath = args[i + 1];
      i += 2;
    } else if (equalsIgnoringCase(argument, "-zhdb")) {
      settings.packDatabase = 1;
      if (count != i + 1 + kDatabaseOperands) return std::nullopt;
      settings.sourcePath = args[i + 1];
      settings.deviceName = kTocPrefix + args[i + 2];
      settings.destinationPath = args[i + 3];
      return settings;
    } else if (i == count - 1) {
      settings.sourcePath = argument;
      settings.destinationPath = kTocPrefix + argument;
      return settings;
    } else {
      ++i;
    }
  }
  return std::nullopt;
}

}  // namespace leafmark
