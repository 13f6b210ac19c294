/*
 * Turns the argument vector into a RunSettings and holds the texts shown in place of a run.
 * informationRequested recognises a lone help or version option; parseArguments does the rest in
 * one pass from left to right, and returns as soon as it meets -zhdb or the last argument. Neither
 * opens a file or prints, so a wrong path is not noticed here.
 */
#include "app/run_settings.h"

#include <cstddef>

#include "app/version.h"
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

const char kLeafmarkHelpText[] =
    "Usage: leafmark [-regexp PATTERNFILE]... BOOK\n"
    "  or:  leafmark [-regexp PATTERNFILE]... -zhdb BOOK DEVICENAME "
    "DATABASE\n"
    "Makes the table of contents (TOC) of a plain-text book for the "
    "PageLens\n"
    "reader on the Helio. Each line of PATTERNFILE is a regular expression "
    "(POSIX\n"
    "extended, as GNU regex reads it); every place one matches in a line of "
    "BOOK\n"
    "gives the TOC an entry: a byte offset and the text matched.\n"
    "\n"
    "With BOOK alone the TOC goes to the text file TOC.BOOK, one \"OFFSET "
    "TEXT\"\n"
    "line per entry, to edit and then pack with \"leafmark-db pack\". With "
    "-zhdb it\n"
    "is packed at once into the device database DATABASE, named \"TOC.\" "
    "followed\n"
    "by DEVICENAME.\n"
    "\n"
    "Options:\n"
    "  -regexp FILE  read the patterns from FILE, not regexp.txt in the "
    "current\n"
    "                folder (also -regex, -regexpfile; the last one wins)\n"
    "  -zhdb         write the database; its three operands end the command "
    "line\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "-regexp and -zhdb are matched in any letter case.\n"
    "\n"
    "leafmark-db packs, unpacks and checks TOC databases, and finds the "
    "headings of\n"
    "a book without a pattern: see \"leafmark-db --help\".\n"
    "Exit status: 0 on success, 255 when the run fails or the usage text is "
    "shown.\n";

// Adjacent literals are joined at compile time, so LEAFMARK_VERSION has to be a string literal.
const char kLeafmarkVersionText[] = "leafmark " LEAFMARK_VERSION "\n";

namespace {

bool isPatternFileOption(const std::string& argument) {
  return equalsIgnoringAsciiCase(argument, "-regexp") ||
         equalsIgnoringAsciiCase(argument, "-regex") ||
         equalsIgnoringAsciiCase(argument, "-regexpfile");
}

// -zhdb takes the last three arguments: book, device file name, database.
constexpr std::size_t kDatabaseOperands = 3;

}  // namespace

InformationRequest informationRequested(const std::vector<std::string>& args) {
  // The program's path counts as one, so 2 means a single argument; with anything beside it,
  // "--help" is left to parseArguments.
  if (args.size() != 2) return InformationRequest::kNone;
  if (args[1] == "--help" || args[1] == "-h") return InformationRequest::kHelp;
  if (args[1] == "--version") return InformationRequest::kVersion;
  return InformationRequest::kNone;
}

std::optional<RunSettings> parseArguments(
    const std::vector<std::string>& args) {
  RunSettings settings;
  const std::size_t count = args.size();
  std::size_t i = 1;
  while (i < count) {
    const std::string& argument = args[i];
    if (isPatternFileOption(argument)) {
      // A pattern option that ends the line has no file to name, so it is not taken for the book.
      if (i + 1 >= count) return std::nullopt;
      // Each later option overwrites the path, so the last one wins. The value is taken as it
      // stands, even when it looks like an option, and stepping by 2 keeps it from being parsed
      // again.
      settings.patternPath = args[i + 1];
      i += 2;
    } else if (equalsIgnoringAsciiCase(argument, "-zhdb")) {
      settings.writesDatabase = true;
      // The operands must end the line exactly: "leafmark -zhdb a.txt Name a.hdb" has i = 1 and
      // count = 5 = 1 + 1 + 3. One more or one fewer gives the usage text.
      if (count != i + 1 + kDatabaseOperands) return std::nullopt;
      settings.sourcePath = args[i + 1];
      settings.deviceName = kTocPrefix + args[i + 2];
      settings.destinationPath = args[i + 3];
      return settings;
    } else if (i == count - 1) {
      // The last argument is the book unless it is one of the options above; "a.txt" gives the
      // destination "TOC.a.txt". deviceName stays empty in this form.
      settings.sourcePath = argument;
      settings.destinationPath = kTocPrefix + argument;
      return settings;
    } else {
      // An argument that is neither an option nor the last is passed over without complaint: with
      // "a.txt b.txt" the book is b.txt.
      ++i;
    }
  }
  // Reached when no book was given: nothing follows the program's path, or a pattern option and
  // its file end the line.
  return std::nullopt;
}

}  // namespace leafmark
