// The command table of a tool that takes a command word first, as
// leafmark-db does: every form of every command written once, with its
// options, its operands, its help and the function that runs it. The usage
// text's command list, the checks of a command line (with the nearest
// command for a typo), the guards that keep an output off an input and the
// dispatch all come from the table, so a command is added in one place.
//
// A command may have several forms (`auto BOOK NAME DATABASE` and a form
// with options, say); a command line runs the first form it fits, trying
// first the first form that knows an option the line names. Every form
// reads a word that starts with "-" as an option, wherever it stands,
// until a "--", which ends the options (so a file may be called "-x":
// "info -- -x"); an option may be given once. Every command takes --help
// (or -h) among its words, which asks for its own help instead of a run.
// A word that is no command or option gets the nearest one when it looks
// like a slip of it: a typo, another letter case ("AUTO"), the start of a
// long one ("--vers"); an option typed with its value in one word
// ("--levels=path", "-j2") gets the two words. A form may answer to a
// second word too, its alias ("-h" for "--help"). Nothing here prints.
#ifndef LEAFMARK_APP_COMMAND_TABLE_H_
#define LEAFMARK_APP_COMMAND_TABLE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/book_file.h"

namespace leafmark {

enum class OperandRole {
  kInput,   // a file the command reads
  kOutput,  // a file the command writes, which may be none of its inputs
  kText,    // not a file: a name
};

enum class OperandCount { kOne, kOptional, kMany };

struct OperandForm {
  const char* name;  // as the usage text shows it: "BOOK"
  OperandRole role = OperandRole::kInput;
  OperandCount count = OperandCount::kOne;
  // For an input, what the overwrite guard calls it: "the book" gives
  // "will not overwrite the book OUT".
  const char* guardName = nullptr;
};

struct OptionForm {
  const char* name;            // "-j"
  const char* value;           // its value's name ("N"), or nullptr: a flag
  bool required;               // the form needs it
  const char* help = nullptr;  // one line for the usage text
  // What the value is: kOutput for a file the command writes.
  OperandRole role = OperandRole::kText;
};

class Console;
struct Invocation;

struct CommandForm {
  const char* name;     // the command word: "pack"
  const char* section;  // the heading the usage text lists it under
  std::vector<OptionForm> options;
  std::vector<OperandForm> operands;
  const char* help;  // what it does, one paragraph; the usage text wraps it
  int (*run)(const Invocation& invocation, const Console& console);
  const char* alias = nullptr;  // another word for it ("-h"), or none
};

// A command line matched to a form: its operands in order, and its
// options as given (a flag's value is empty).
struct Invocation {
  const CommandForm* form = nullptr;
  std::vector<std::string> operands;
  std::vector<std::pair<std::string, std::string>> options;
  // --help (or -h) was among the command's words: `form` is the command's
  // first form, and the command's help is due instead of a run.
  bool helpAsked = false;
  BookMapper mapBook = nullptr;  // set by the tool before it runs the form

  // The operand at `index`, or nullptr for an optional one not given.
  const std::string* operand(std::size_t index) const;
  bool hasOption(std::string_view name) const;
  // The value given for `name`, or nullptr.
  const std::string* optionValue(std::string_view name) const;
};

// "pack TOCFILE NAME DATABASE", "auto [-j N] -o DIR BOOK...".
std::string formSynopsis(const CommandForm& form);

// Matches `args` (the words after the command word) to `form`. Returns
// what is wrong ("pack needs TOCFILE NAME DATABASE"), or an empty string.
std::string matchForm(const CommandForm& form,
                      const std::vector<std::string>& args,
                      Invocation* invocation);

// Matches `args` (the words after the program's name, the command word
// first) to a form of `table`. Returns what is wrong ("unknown command
// 'bogus'", with the nearest command when one is near), or an empty
// string.
std::string matchCommandLine(const std::vector<CommandForm>& table,
                             const std::vector<std::string>& args,
                             Invocation* invocation);

// The first pair of an output and an input operand that name the same
// file: the complaint "will not overwrite the book OUT", or empty.
std::string checkOutputsAreNotInputs(const Invocation& invocation);

// The files the command line names for the command to write: its output
// operands and the values of its output options, in the line's order.
std::vector<std::string> outputsOf(const Invocation& invocation);

// The command words of `table`, each once, in the table's order.
std::vector<std::string> commandNames(const std::vector<CommandForm>& table);

// The usage text's list of commands: each section's heading, then each
// form's synopsis, its help wrapped to `width` columns and its options.
std::string formatCommandList(const std::vector<CommandForm>& table,
                              std::size_t width);

// The options and their aliases every command takes besides its own.
extern const char kHelpOption[];       // "--help"
extern const char kHelpOptionAlias[];  // "-h"

// The options the forms of `command` take, each once, in the table's
// order, --help last.
std::vector<std::string> commandOptions(const std::vector<CommandForm>& table,
                                        std::string_view command);

// The help of `command` alone: "Usage: PROGRAM " and each form's synopsis,
// then the forms as formatCommandList lists them.
std::string formatCommandHelp(const std::vector<CommandForm>& table,
                              std::string_view command,
                              std::string_view program, std::size_t width);

// The name of `names` nearest to `typed`, when `typed` looks like a slip
// of it: the same in another letter case, the start of it alone (two
// letters at least), or an edit or two away (a swapped pair counting as
// one, and at most one for every two letters). Leading dashes take no
// part in the edits, so "-x" is a slip of no "-j". Empty when none is.
std::string nearestName(const std::vector<std::string>& names,
                        std::string_view typed);

}  // namespace leafmark

#endif  // LEAFMARK_APP_COMMAND_TABLE_H_
