/*
 * Matches the words of a command line against a table of command forms, and writes synopses, help
 * and complaints from the same table. matchCommandLine gathers the forms that share the command's
 * name or alias and tries them through matchFormOf, where an empty string means the line fits. The
 * Invocation filled on the way is what checkOutputsAreNotInputs and outputsOf read afterwards; it
 * points into the table, which must outlive it. formSynopsis feeds both the complaints and the
 * help, and nearestName the "did you mean" hints for commands and options.
 */
#include "app/command_table.h"

#include <algorithm>

#include "util/byte_file.h"
#include "util/text.h"

namespace leafmark {
namespace {

// Where the help of each form starts in the usage text.
constexpr std::size_t kHelpColumn = 25;

// A word of the command line as a message quotes it.
std::string quoted(std::string_view word) {
  return "'" + escapeForTerminal(word) + "'";
}

// The switch has no default, so a compiler can warn when a new OperandCount is not handled; the
// return after it covers a value outside the enumerators.
std::string operandSynopsis(const OperandForm& operand) {
  switch (operand.count) {
    case OperandCount::kOne:
      return operand.name;
    case OperandCount::kOptional:
      return std::string("[") + operand.name + "]";
    case OperandCount::kMany:
      return std::string(operand.name) + "...";
  }
  return operand.name;
}

std::string optionSynopsis(const OptionForm& option) {
  std::string text = option.name;
  if (option.value != nullptr) text += std::string(" ") + option.value;
  // Brackets mark what may be left out: "-o DIR" when required, "[-o DIR]" when not.
  return option.required ? text : "[" + text + "]";
}

// The spelling must match exactly; abbreviations and "--name=value" are not found here. The
// pointer returned goes into `form` and lives as long as it does.
const OptionForm* findOption(const CommandForm& form, std::string_view name) {
  for (const OptionForm& option : form.options) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

bool looksLikeOption(std::string_view word) {
  // A lone "-" is too short to be an option and so counts as an operand.
  return word.size() > 1 && word[0] == '-';
}

bool isHelpOption(std::string_view word) {
  return word == kHelpOption || word == kHelpOptionAlias;
}

// The words before "--": those that may be options.
std::vector<std::string> wordsBeforeOptionsEnd(
    const std::vector<std::string>& args) {
  return std::vector<std::string>(args.begin(),
                                  std::find(args.begin(), args.end(), "--"));
}

// `word` without its leading dashes.
std::string_view withoutDashes(std::string_view word) {
  // For a word of dashes alone the search gives npos, and min turns that into the word's size: the
  // result is empty, where substr(npos) would throw.
  return word.substr(std::min(word.find_first_not_of('-'), word.size()));
}

// The form of operand `index`; a repeated last operand covers the rest.
const OperandForm& operandForm(const CommandForm& form, std::size_t index) {
  // Needs a form with at least one operand, since size() - 1 would wrap around on an empty list.
  // With operands A and B..., indexes 1, 2 and 3 all give B.
  return form.operands[std::min(index, form.operands.size() - 1)];
}

// The form whose complaint a command line that fits no form gets: the
// first that knows one of its options, or else the first.
const CommandForm* formToBlame(const std::vector<const CommandForm*>& forms,
                               const std::vector<std::string>& args) {
  for (const CommandForm* form : forms) {
    // Each word is looked at alone, without regard to whether it is the value of the option before
    // it. `forms` must not be empty, for front() below.
    for (const std::string& word : args) {
      if (looksLikeOption(word) && findOption(*form, word) != nullptr) {
        return form;
      }
    }
  }
  return forms.front();
}

// Edit distance in which a swap of two neighbours counts as one edit.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i characters of `a` and the first j of `b`. Row 0
  // and column 0 are pure insertions or deletions, and the answer ends up in the last cell.
  std::vector<std::vector<std::size_t>> d(
      a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // The swap: for "pcak" and "pack" at i = j = 3 the last two letters are crossed, so the cell
      // becomes d[1][1] + 1 = 1, where two changes would have made it 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// `text` broken at spaces into lines of at most `width` columns (a longer
// word stands alone on its line).
std::vector<std::string> wrapWords(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // Drops the word and the one space after it. `word` stays valid, as it views the caller's
    // characters and not `text` itself.
    text.remove_prefix(space == text.npos ? text.size() : space + 1);
    // Several spaces in a row yield empty words, which would otherwise add spaces to the line.
    if (word.empty()) continue;
    // The 1 is the space that would join them. At width 10, "reads a" and "book" need 7 + 1 + 4 =
    // 12, so "book" starts a new line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// `first` in the left column and `text` wrapped beside it, from
// kHelpColumn on; on a line of its own when `first` is too wide for that.
std::string twoColumns(const std::string& first, std::string_view text,
                       std::size_t width) {
  std::string out = first;
  // The sizes are unsigned, so a width of kHelpColumn or less must not be subtracted from; width 1
  // then puts each word on its own line.
  const std::vector<std::string> lines =
      wrapWords(text, width > kHelpColumn ? width - kHelpColumn : 1);
  // At least two spaces must part the columns: a `first` of 23 characters still shares its line
  // with the help (23 + 2 = 25), one of 24 does not.
  if (out.size() + 2 > kHelpColumn && !lines.empty()) {
    out += '\n';
    out.append(kHelpColumn, ' ');
  } else {
    out.append(kHelpColumn - out.size(), ' ');
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.append(kHelpColumn, ' ');
    out += lines[i] + "\n";
  }
  if (lines.empty()) out += '\n';
  return out;
}

}  // namespace

const std::string* Invocation::operand(std::size_t index) const {
  // Null when fewer operands were given, which is how a command sees that an optional one was left
  // out.
  return index < operands.size() ? &operands[index] : nullptr;
}

bool Invocation::hasOption(std::string_view name) const {
  return optionValue(name) != nullptr;
}

// Null means the option was not given. One that takes no value is stored with an empty string, so
// the pointer is still non-null and hasOption can rely on it.
const std::string* Invocation::optionValue(std::string_view name) const {
  for (const auto& option : options) {
    if (option.first == name) return &option.second;
  }
  return nullptr;
}

const char kHelpOption[] = "--help";
const char kHelpOptionAlias[] = "-h";

// The text must start with the bare name followed by a space: whatFormNeeds cuts the name off by
// its length.
std::string formSynopsis(const CommandForm& form) {
  std::string synopsis = form.name;
  for (const OptionForm& option : form.options) {
    synopsis += " " + optionSynopsis(option);
  }
  for (const OperandForm& operand : form.operands) {
    synopsis += " " + operandSynopsis(operand);
  }
  return synopsis;
}

namespace {

// What a command line that does not fit `form` is told: "pack needs
// TOCFILE NAME DATABASE".
std::string whatFormNeeds(const CommandForm& form) {
  const std::string synopsis = formSynopsis(form);
  const std::size_t name = std::string_view(form.name).size();
  // Nothing after the name means that the form has neither options nor operands, and there would
  // be nothing to list after "needs".
  if (synopsis.size() == name) return synopsis + " takes no operand";
  return std::string(form.name) + " needs " + synopsis.substr(name + 1);
}

// An option and its value typed as one word, "--levels=path" or "-j2":
// the two words meant ("--levels path"), or empty when `word` is none.
std::string optionWithValueJoined(const std::vector<const OptionForm*>& options,
                                  std::string_view word) {
  for (const OptionForm* option : options) {
    const std::string_view name = option->name;
    // The size test also guarantees that `value` below has at least one character, so value[0] can
    // be read.
    if (option->value == nullptr || word.size() <= name.size() ||
        word.compare(0, name.size(), name) != 0) {
      continue;
    }
    std::string_view value = word.substr(name.size());
    // A short option ("-j") may have its value glued on; any may have it
    // after "=".
    if (value[0] == '=') {
      value.remove_prefix(1);
    } else if (name.size() != 2) {
      // A long name must be followed by "=": "--levelspath" is no match for "--levels", while
      // "-j2" leaves "2" for "-j".
      continue;
    }
    // "--levels=" leaves nothing after the "=", so it gives no hint of this kind and the search
    // goes on.
    if (!value.empty()) return std::string(name) + " " + std::string(value);
  }
  return std::string();
}

// "unknown option '--rep'; did you mean '--report'?" for a word that
// no form of the command knows.
std::string unknownOption(const CommandForm& form, std::string_view word,
                          const std::vector<const OptionForm*>& options) {
  std::string complaint =
      std::string(form.name) + ": unknown option " + quoted(word);
  std::string nearest = optionWithValueJoined(options, word);
  if (nearest.empty()) {
    std::vector<std::string> names;
    for (const OptionForm* option : options) names.push_back(option->name);
    // --help is in no form's option list, so it is added here for a misspelling of it to be
    // recognized.
    names.push_back(kHelpOption);
    nearest = nearestName(names, word);
  }
  if (!nearest.empty()) complaint += "; did you mean " + quoted(nearest) + "?";
  return complaint;
}

// matchForm, with the options of all the command's forms for the
// complaint about an unknown one.
std::string matchFormOf(const CommandForm& form,
                        const std::vector<const OptionForm*>& commandOptions,
                        const std::vector<std::string>& args,
                        Invocation* invocation) {
  *invocation = Invocation();
  // The reset above and this line matter because matchCommandLine tries several forms on one
  // Invocation: nothing from a failed try may remain.
  invocation->form = &form;
  const std::string needs = whatFormNeeds(form);
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && isHelpOption(word)) {
      // Returns before required options and operand counts are checked, so a request for help fits
      // however incomplete the line is.
      invocation->helpAsked = true;
      return std::string();
    } else if (!optionsEnded && looksLikeOption(word)) {
      const OptionForm* option = findOption(form, word);
      if (option == nullptr) return unknownOption(form, word, commandOptions);
      if (invocation->hasOption(word)) {
        return std::string(form.name) + ": option " + word +
               " is given more than once";
      }
      std::string value;
      if (option->value != nullptr) {
        if (i + 1 == args.size()) {
          return std::string(form.name) + ": option " + word + " needs " +
                 option->value;
        }
        // The next word is taken as the value whatever it looks like, even when it starts with a
        // dash; the index moves on so that it is not read again as an option or operand.
        value = args[++i];
      }
      invocation->options.emplace_back(word, value);
    } else {
      invocation->operands.push_back(word);
    }
  }
  for (const OptionForm& option : form.options) {
    if (option.required && !invocation->hasOption(option.name)) return needs;
  }
  // "A [B]" gives least 1 and most 2; "A B..." gives least 2. A repeated operand may take as many
  // as there are words, and operands can never outnumber those.
  std::size_t least = 0, most = 0;
  for (const OperandForm& operand : form.operands) {
    if (operand.count != OperandCount::kOptional) ++least;
    most = operand.count == OperandCount::kMany ? args.size() : most + 1;
  }
  const std::vector<std::string>& operands = invocation->operands;
  if (operands.size() < least) return needs;
  if (operands.size() > most) {
    // operands[most] is the first one beyond what the form takes, and exists because size() is
    // greater than `most`.
    return needs + "; extra operand " + quoted(operands[most]);
  }
  return std::string();
}

}  // namespace

std::string matchForm(const CommandForm& form,
                      const std::vector<std::string>& args,
                      Invocation* invocation) {
  // With a single form to go by, only its own options can be suggested for an unknown one.
  std::vector<const OptionForm*> options;
  for (const OptionForm& option : form.options) options.push_back(&option);
  return matchFormOf(form, options, args, invocation);
}

std::string matchCommandLine(const std::vector<CommandForm>& table,
                             const std::vector<std::string>& args,
                             Invocation* invocation) {
  if (args.empty()) return "missing command";
  std::vector<const CommandForm*> forms;
  for (const CommandForm& form : table) {
    // Several forms may share a name, so all that match are kept, in table order; an alias counts
    // here as the name does.
    if (args[0] == form.name || (form.alias && args[0] == form.alias)) {
      forms.push_back(&form);
    }
  }
  if (forms.empty()) {
    std::string complaint = "unknown command " + quoted(args[0]);
    const std::string nearest = nearestName(commandNames(table), args[0]);
    if (!nearest.empty())
      complaint += "; did you mean " + quoted(nearest) + "?";
    return complaint;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  const std::vector<std::string> mayBeOptions = wordsBeforeOptionsEnd(rest);
  // Help is looked for before any form is tried, so it wins over an unknown option earlier on the
  // line.
  if (std::any_of(mayBeOptions.begin(), mayBeOptions.end(), isHelpOption)) {
    *invocation = Invocation();
    invocation->form = forms.front();
    invocation->helpAsked = true;
    return std::string();
  }
  std::vector<const OptionForm*> options;
  for (const CommandForm* form : forms) {
    for (const OptionForm& option : form->options) options.push_back(&option);
  }
  // A form whose option the line names comes first: "auto -o DIR BOOK"
  // would otherwise be read as `auto BOOK NAME DATABASE` and refused.
  const CommandForm* named = formToBlame(forms, mayBeOptions);
  // An empty answer means the form fits, and `invocation` is then already filled for the caller.
  if (matchFormOf(*named, options, rest, invocation).empty()) {
    return std::string();
  }
  for (const CommandForm* form : forms) {
    if (form != named &&
        matchFormOf(*form, options, rest, invocation).empty()) {
      return std::string();
    }
  }
  // No form fits. The tries above left another form's state in `invocation`, so the blamed form is
  // matched once more to get back both its complaint and its state.
  return matchFormOf(*named, options, rest, invocation);
}

std::string checkOutputsAreNotInputs(const Invocation& invocation) {
  const CommandForm& form = *invocation.form;
  const std::vector<std::string>& operands = invocation.operands;
  for (std::size_t out = 0; out < operands.size(); ++out) {
    // Roles come from the form by position, so `invocation` must have been matched first. Each
    // output is then held against every input operand, wherever it stands on the line.
    if (operandForm(form, out).role != OperandRole::kOutput) continue;
    for (std::size_t in = 0; in < operands.size(); ++in) {
      const OperandForm& input = operandForm(form, in);
      if (input.role == OperandRole::kInput &&
          isSameFile(operands[in], operands[out])) {
        // The guard name, when the form gives one, says which input is at risk; the path shown is
        // the output as it was typed.
        return std::string("will not overwrite ") +
               (input.guardName ? input.guardName : "an input") + " " +
               escapeForTerminal(operands[out]);
      }
    }
  }
  return std::string();
}

std::vector<std::string> outputsOf(const Invocation& invocation) {
  const CommandForm& form = *invocation.form;
  std::vector<std::string> outputs;
  for (std::size_t i = 0; i < invocation.operands.size(); ++i) {
    if (operandForm(form, i).role == OperandRole::kOutput) {
      outputs.push_back(invocation.operands[i]);
    }
  }
  // Options may name outputs as well. Their values follow the operands, in the order they were
  // typed.
  for (const auto& [name, value] : invocation.options) {
    const OptionForm* option = findOption(form, name);
    if (option != nullptr && option->role == OperandRole::kOutput) {
      outputs.push_back(value);
    }
  }
  return outputs;
}

std::vector<std::string> commandNames(const std::vector<CommandForm>& table) {
  std::vector<std::string> names;
  for (const CommandForm& form : table) {
    // A command with several forms is listed once, at the place of its first form. Aliases are
    // left out, so they are not suggested either.
    if (std::find(names.begin(), names.end(), form.name) == names.end()) {
      names.push_back(form.name);
    }
  }
  return names;
}

std::string formatCommandList(const std::vector<CommandForm>& table,
                              std::size_t width) {
  std::string text;
  const char* section = nullptr;
  for (const CommandForm& form : table) {
    // A heading is written whenever the section differs from the previous form's, so forms of one
    // section must stand together in the table or its heading is repeated. The string_view
    // compares the text, not the pointers.
    if (section == nullptr || std::string_view(section) != form.section) {
      section = form.section;
      text += std::string(text.empty() ? "" : "\n") + section + ":\n";
    }
    std::string synopsis = "  " + formSynopsis(form);
    if (form.alias != nullptr) synopsis += std::string(", ") + form.alias;
    text += twoColumns(synopsis, form.help, width);
    for (const OptionForm& option : form.options) {
      // An option without help text shows only in the synopsis.
      if (option.help == nullptr) continue;
      std::string name = option.name;
      if (option.value != nullptr) name += std::string(" ") + option.value;
      text += twoColumns("    " + name, option.help, width);
    }
  }
  return text;
}

std::vector<std::string> commandOptions(const std::vector<CommandForm>& table,
                                        std::string_view command) {
  std::vector<std::string> options;
  for (const CommandForm& form : table) {
    if (command != form.name) continue;
    for (const OptionForm& option : form.options) {
      // Forms of one command may share an option, which is then listed once. `command` is compared
      // with the name only, not the alias.
      if (std::find(options.begin(), options.end(), option.name) ==
          options.end()) {
        options.push_back(option.name);
      }
    }
  }
  options.push_back(kHelpOption);
  return options;
}

std::string formatCommandHelp(const std::vector<CommandForm>& table,
                              std::string_view command,
                              std::string_view program, std::size_t width) {
  std::vector<CommandForm> forms;
  for (const CommandForm& form : table) {
    if (command == form.name) forms.push_back(form);
  }
  std::string text;
  for (const CommandForm& form : forms) {
    // Both prefixes are seven characters wide, so the synopses line up under each other.
    text += std::string(text.empty() ? "Usage: " : "  or:  ") +
            std::string(program) + " " + formSynopsis(form) + "\n";
  }
  return text + "\n" + formatCommandList(forms, width);
}

std::string nearestName(const std::vector<std::string>& names,
                        std::string_view typed) {
  const std::string_view letters = withoutDashes(typed);
  // Another letter case, or the start of one name alone.
  constexpr std::size_t kShortestStart = 2;
  std::string started;
  std::size_t starts = 0;
  for (const std::string& name : names) {
    if (equalsIgnoringAsciiCase(typed, name)) return name;
    // "--rep" is the start of "--report". The count of letters leaves out dashes, so that "--"
    // alone does not match the start of every long option.
    if (letters.size() >= kShortestStart && typed.size() < name.size() &&
        name.compare(0, typed.size(), typed) == 0) {
      started = name;
      ++starts;
    }
  }
  // When several names start this way, none is preferred for it and the edit distance decides.
  if (starts == 1) return started;
  constexpr std::size_t kMostEdits = 2;
  std::string nearest;
  std::size_t best = kMostEdits + 1;
  for (const std::string& name : names) {
    const std::string_view nameLetters = withoutDashes(name);
    const std::size_t distance =
        editDistance(asciiLower(letters), asciiLower(nameLetters));
    // An edit or two, and at most one for every two letters of the name.
    if (distance < best && 2 * distance <= nameLetters.size()) {
      // The limit keeps short names from matching nearly anything: "tab" is two edits from "try",
      // and 2 * 2 > 3 rules it out. Of equally near names the first stays, as only a smaller
      // distance replaces it.
      best = distance;
      nearest = name;
    }
  }
  return nearest;
}

}  // namespace leafmark
