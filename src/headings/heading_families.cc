/*
 * Turns candidate lines into the accepted heading families, in the order their patterns go in the
 * pattern file. Candidates are first grouped by a key built from their shape. The groups and one
 * shared Acceptance then pass through the accepting and leaving-out stages, which build on each
 * other's results, so the order of the calls is part of the outcome. Families that still have
 * members at the end are moved out, noted in the trace if there is one, and sorted.
 */
#include "headings/heading_families.h"

#include <algorithm>
#include <map>

#include "headings/family_acceptance.h"

namespace leafmark {
namespace {

// rulesFor indexes this table by the kind's integer value, so the rows must stand in the order of
// the HeadingKind enumerators.
constexpr KindRules kKindRules[kHeadingKinds] = {
    // kind, least members, spread, title below
    {HeadingKind::kLabelled, 1, false, true},
    {HeadingKind::kBareNumber, kThresholds.minNumberedFamily, true, true},
    {HeadingKind::kNamed, 1, false, false},
    {HeadingKind::kCapitals, kThresholds.minCapitalsFamily, true, false},
    {HeadingKind::kListed, 2, false, false},
    {HeadingKind::kRecurring, kThresholds.minRecurringFamily, true, true},
    {HeadingKind::kDivision, 2, false, false},
    {HeadingKind::kSetApart, kThresholds.minCapitalsFamily, true, false},
};

// Stage 4: candidates of one shape, grouped, in the order they first
// appear.
std::vector<Family> shapeFamilies(const CandidateLines& candidates) {
  // Holds indexes into `families`, not pointers, since the vector may reallocate as it grows.
  std::map<std::string, std::size_t> byKey;
  std::vector<Family> families;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    const HeadingShape* shape = candidates[i].shape.get();
    if (!shape || candidates[i].titlePage) continue;
    std::string key;
    switch (shape->kind) {
      case HeadingKind::kLabelled:
        // Only the presence of a prefix counts, not its text: label "x" with its number first and
        // some prefix gives "Lx#@".
        key = "L" + shape->label + (shape->numberFirst ? "#" : "") +
              (shape->prefix.empty() ? "" : "@");
        break;
      case HeadingKind::kBareNumber:
        // The "|" keeps the marks apart: "." before the number gives ".|", "." after it gives
        // "|.", and the two stay separate families.
        key = "B" + std::to_string(static_cast<int>(shape->number.style)) +
              std::string(shape->markBefore) + "|" +
              std::string(shape->markAfter);
        break;
      default:
        key = "N";
        break;
    }
    // The size is read before the push below, so a new key maps to the index its family is about
    // to get; a known key keeps its old one.
    auto [it, added] = byKey.try_emplace(key, families.size());
    if (added) {
      Family family;
      family.kind = shape->kind;
      // Headings by name share one family whatever their words, so no single word can stand for
      // it.
      family.word = shape->kind == HeadingKind::kNamed ? "" : shape->label;
      family.known = shape->known != nullptr;
      families.push_back(std::move(family));
    }
    families[it->second].members.push_back(i);
  }
  return families;
}

// What became of the traced line: the family that holds it, or the
// heading whose title it sets.
void noteOutcome(const Acceptance& acceptance,
                 const std::vector<Family>& families) {
  // Needs a trace that is not null; findFamilies checks before calling.
  for (const Family& family : families) {
    if (!acceptance.traces(family)) continue;
    acceptance.trace->notes.push_back(
        "family: " + kindName(family.kind) +
        (family.word.empty() ? "" : " \"" + family.word + "\"") + ", " +
        std::to_string(family.members.size()) + " lines, level " +
        std::to_string(family.level) + ": accepted");
    return;
  }
  const std::size_t line = acceptance.trace->line;
  // The body check comes first, so that `taken` is not indexed with a line outside the body.
  if (acceptance.body().covers(line) && acceptance.taken[line] == 2) {
    acceptance.trace->notes.push_back(
        "it sets the title of the heading above it, and is no heading");
  } else {
    acceptance.trace->notes.push_back("family: none took it");
  }
}

}  // namespace

const KindRules& rulesFor(HeadingKind kind) {
  return kKindRules[static_cast<int>(kind)];
}

std::string kindName(HeadingKind kind) {
  switch (kind) {
    case HeadingKind::kLabelled:
      return "a heading word and a number";
    case HeadingKind::kBareNumber:
      return "numbers";
    case HeadingKind::kNamed:
      return "headings by name";
    case HeadingKind::kCapitals:
      return "lines in capitals";
    case HeadingKind::kListed:
      return "titles the contents list names";
    case HeadingKind::kRecurring:
      return "lines opening with one word";
    case HeadingKind::kDivision:
      return "divisions above a count that starts again";
    case HeadingKind::kSetApart:
      return "lines set apart by the layout";
  }
  // Reached only by a value that is none of the enumerators above.
  return std::string();
}

std::vector<Family> findFamilies(const CandidateLines& candidates,
                                 LineTrace* trace) {
  Acceptance acceptance(candidates, trace);
  std::vector<Family> shaped = shapeFamilies(candidates);
  acceptNumbered(shaped, &acceptance);
  // Numbered lines in a run with no text between them (a list of the
  // series at the back) must not hold the other families back.
  leaveOutLists(&acceptance);
  leaveOutParagraphs(&acceptance);
  dropEmptyFamilies(&acceptance);
  takeTitleLines(&acceptance);
  acceptNamed(shaped, &acceptance);
  acceptDivisions(&acceptance);
  acceptCapitals(&acceptance);
  acceptListed(&acceptance);
  acceptRecurring(&acceptance);
  acceptSetApart(&acceptance);
  leaveOutFileNotes(&acceptance);
  leaveOutClosingLines(&acceptance);
  // Run a second time for the families accepted since the first pass.
  leaveOutLists(&acceptance);
  leaveOutTitlePage(&acceptance);
  leaveOutBackMatter(&acceptance);
  leaveOutSubdivisions(&acceptance);
  leaveOutCapitalsInText(&acceptance);
  setDivisionsApart(&acceptance);
  std::vector<Family> families;
  // Stages can leave a family with no members; the sort below calls members.front(), which needs
  // one at least.
  for (Family& family : acceptance.accepted) {
    if (!family.members.empty()) families.push_back(std::move(family));
  }
  if (trace != nullptr) noteOutcome(acceptance, families);
  // Stage 7: higher levels first, then in book order.
  std::stable_sort(families.begin(), families.end(),
                   [&](const Family& a, const Family& b) {
                     if (a.level != b.level) return a.level < b.level;
                     return candidates[a.members.front()].line <
                            candidates[b.members.front()].line;
                   });
  return families;
}

}  // namespace leafmark
