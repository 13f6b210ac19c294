#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "headings/family_acceptance.h"
#include "headings/line_score.h"
#include "util/median.h"

namespace leafmark {
namespace {

// The gap the numbered headings usually stand after: half of them stand
// after a wider one.
std::size_t numberedGap(const Acceptance& acceptance) {
  std::vector<std::size_t> gaps;
  for (const Family& family : acceptance.accepted) {
    if (family.kind != HeadingKind::kLabelled &&
        family.kind != HeadingKind::kBareNumber) {
      continue;
    }
    for (std::size_t index : family.members) {
      gaps.push_back(acceptance.at(index).gapAbove);
    }
  }
  return medianOf(gaps);
}

// The score the numbered headings usually reach by their layout alone.
int numberedScore(const Acceptance& acceptance) {
  std::vector<std::size_t> members;
  for (const Family& family : acceptance.accepted) {
    if (family.kind == HeadingKind::kLabelled ||
        family.kind == HeadingKind::kBareNumber) {
      members.insert(members.end(), family.members.begin(),
                     family.members.end());
    }
  }
  return usualLayoutScore(acceptance.candidates, members);
}

// Whether a line of capitals or a listed title may stand where it is:
// with numbered families about, after them, among them when set apart as
// far as they are, or as the one line of its kind before them (a preface
// by another name).
std::vector<std::size_t> outsideNumbers(
    const Acceptance& acceptance, const std::vector<std::size_t>& members) {
  if (!acceptance.hasNumberedFamily()) return members;
  const std::pair<std::size_t, std::size_t> span = acceptance.numberedSpan();
  const std::size_t first = span.first, last = span.second;
  // Numbers in one corner of the book (a tale in parts) leave the rest
  // of it to other families.
  const std::size_t bodyLines =
      acceptance.body().endLine - acceptance.body().firstLine;
  if (static_cast<double>(last - first) <
      kThresholds.minSpread * static_cast<double>(bodyLines)) {
    return members;
  }
  // Among them, a line set apart as far as they are is a heading of their
  // level, or above it: after as wide a gap, or after a gap that sets it
  // apart and standing out from the text within a point of them (a blank
  // line fewer above it, one more below). One set apart less is a part of
  // their chapters, and so is one after them.
  const std::size_t usualGap = numberedGap(acceptance);
  const BookNorms& norms = acceptance.candidates.norms();
  const bool gapTells = norms.isWiderGap(usualGap);
  int usualScore = INT_MAX;  // measured when first asked for
  const auto asFar = [&](const Candidate& candidate) {
    if (!gapTells || candidate.gapAbove >= usualGap) return true;
    if (!norms.isWiderGap(candidate.gapAbove, kSetApartGap)) return false;
    if (usualScore == INT_MAX) usualScore = numberedScore(acceptance);
    return layoutScore(acceptance.candidates, candidate) + 1 >= usualScore;
  };
  std::vector<std::size_t> before, kept;
  for (std::size_t index : members) {
    const Candidate& candidate = acceptance.at(index);
    const std::size_t line = candidate.line;
    if (line < first) before.push_back(index);
    if (line > first && (line > last || gapTells) && asFar(candidate)) {
      kept.push_back(index);
    }
  }
  // The one line before them must open text of its own, not the first
  // numbered heading.
  const bool namedBefore =
      std::any_of(acceptance.accepted.begin(), acceptance.accepted.end(),
                  [&](const Family& family) {
                    return !family.members.empty() &&
                           acceptance.at(family.members.front()).line < first;
                  });
  if (before.size() == 1 && !namedBefore) {
    const std::size_t index = before.front();
    // Text, not the lines of a title page.
    if (acceptance.longLinesInSection(index) >= kThresholds.minSectionLines) {
      kept.insert(kept.begin(), index);
    }
  }
  return kept;
}

void acceptByText(HeadingKind kind, std::vector<std::size_t> members,
                  Acceptance* acceptance) {
  const KindRules& rules = rulesFor(kind);
  const bool numbered = acceptance->hasNumberedFamily();
  const std::vector<std::size_t> kept = outsideNumbers(*acceptance, members);
  for (std::size_t index : members) {
    if (std::find(kept.begin(), kept.end(), index) == kept.end()) {
      acceptance->note(index, kindName(kind) +
                                  ": left out, it stands among the numbered "
                                  "headings");
    }
  }
  Family family;
  family.kind = kind;
  family.members = kept;
  std::unordered_set<std::string_view> texts;
  for (std::size_t index : family.members) {
    texts.insert(acceptance->at(index).text);
  }
  if (family.members.empty()) return;
  if (!numbered && (texts.size() < rules.minMembers ||
                    (rules.needsSpread &&
                     acceptance->spread(family) < kThresholds.minSpread))) {
    acceptance->note(family, "family: " + kindName(kind) +
                                 ": not accepted, too few or spread over too "
                                 "little of the body");
    return;
  }
  acceptance->take(family);
  acceptance->accepted.push_back(std::move(family));
}

// A line of two capitals ("KO.") is too short to read as a line in
// capitals by itself; among lines in capitals it is one of them when it
// stands out from the text as far as they do, capitals and all: a line
// alone, over text, not a number nor a line that recurs.
void takeShortCapitals(Acceptance* acceptance,
                       std::vector<std::size_t>* members) {
  constexpr std::size_t kShortCapitals = 2;
  // Two letters of four bytes at most, and a mark or two about them.
  constexpr std::size_t kShortCapitalsBytes = 12;
  const CandidateLines& candidates = acceptance->candidates;
  const BookEncoding encoding = acceptance->encoding();
  if (members->size() < rulesFor(HeadingKind::kCapitals).minMembers) return;
  const auto isShort = [&](const Candidate& candidate) {
    return !candidate.shape && !candidate.capitals &&
           candidate.text.size() <= kShortCapitalsBytes &&
           countLetters(candidate.text, encoding) == kShortCapitals &&
           caseOf(candidate.text, encoding) == TextCase::kCapitals;
  };
  std::map<std::string_view, std::size_t> seen;
  for (const Candidate& candidate : candidates.all()) {
    if (isShort(candidate)) ++seen[candidate.text];
  }
  int usual = INT_MAX;  // measured when first asked for
  for (std::size_t i = 0; i < candidates.all().size() && !seen.empty(); ++i) {
    const Candidate& candidate = candidates[i];
    if (!isShort(candidate) || candidate.titlePage || !candidate.alone() ||
        acceptance->isTaken(candidate.line) || seen[candidate.text] > 1 ||
        acceptance->sectionContent(i) < kThresholds.minSectionLines) {
      continue;
    }
    if (usual == INT_MAX) usual = usualLayoutScore(candidates, *members);
    if (layoutScore(candidates, candidate) + kCapitalsPoints < usual) continue;
    acceptance->note(i, "two capitals, set as the lines in capitals are");
    members->insert(std::upper_bound(members->begin(), members->end(), i), i);
  }
}

}  // namespace

// Stage 5, lines in capitals: each opens a section, and none recurs as a
// refrain or a speaker's name does.
void acceptCapitals(Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  std::unordered_map<std::string_view, std::size_t> repeats;
  for (const Candidate& candidate : candidates.all()) {
    if (candidate.capitals) ++repeats[candidate.text];
  }
  std::vector<std::size_t> members;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    const Candidate& candidate = candidates[i];
    if (!candidate.capitals || candidate.titlePage ||
        acceptance->isTaken(candidate.line)) {
      continue;
    }
    if (candidate.text.size() > kThresholds.maxHeadingLength ||
        candidate.blockLines() > kThresholds.maxHeadingBlock) {
      acceptance->note(i, "in capitals, but too long for a heading");
      continue;
    }
    if (repeats[candidate.text] > kThresholds.maxRepeats) {
      acceptance->note(i,
                       "in capitals, but it recurs as a refrain or a "
                       "speaker's name does");
      continue;
    }
    // Its whole block is in capitals (Candidate::capitals says so).
    if (opensFootnotes(candidates, candidate)) {
      acceptance->note(i, "in capitals, but over text or notes of its block");
      continue;
    }
    // Set apart wider than the paragraphs, it heads the lines set closer
    // below it: a byline, a subtitle ("BY" / "AMBREL TOLLY").
    const bool bodyStart =
        i == 0 && candidate.blanksBefore >= kWidestGapCounted;
    if (acceptance->sectionContent(i) < kThresholds.minSectionLines &&
        (bodyStart || !candidates.norms().isWiderGap(candidate.gapAbove) ||
         acceptance->textBelow(i) < kThresholds.minSectionLines)) {
      acceptance->note(i, "in capitals, but it opens no text");
      continue;
    }
    members.push_back(i);
  }
  takeShortCapitals(acceptance, &members);
  // Where the contents list names some of these lines, the others are
  // subtitles or lines of verse, not headings, unless the layout sets
  // them apart as far as the listed ones: after a wider gap than the
  // paragraphs', standing out as far as the listed lines usually do (a
  // heading the list leaves out), between the first listed line and the
  // last.
  const std::set<std::string> listed(acceptance->body().contentsTitles.begin(),
                                     acceptance->body().contentsTitles.end());
  const auto isListed = [&](std::size_t index) {
    const Candidate& candidate = candidates[index];
    return !listed.empty() &&
           candidate.text.size() <= kThresholds.maxHeadingLength &&
           isNamedByList(listed, candidate.text, acceptance->encoding());
  };
  std::size_t listedLines = 0;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    listedLines += isListed(i);
  }
  if (listedLines >= kThresholds.minListRun) {
    std::vector<std::size_t> listedMembers;
    std::copy_if(members.begin(), members.end(),
                 std::back_inserter(listedMembers), isListed);
    const int usual = usualLayoutScore(candidates, listedMembers);
    const auto setAsListed = [&](std::size_t index) {
      const Candidate& candidate = candidates[index];
      return !listedMembers.empty() && index > listedMembers.front() &&
             index < listedMembers.back() &&
             candidates.norms().isWiderGap(candidate.gapAbove) &&
             layoutScore(candidates, candidate) >= usual;
    };
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [&](std::size_t index) {
                                   if (isListed(index) || setAsListed(index)) {
                                     return false;
                                   }
                                   acceptance->note(
                                       index,
                                       "in capitals, but the contents list, "
                                       "which names others, does not name it");
                                   return true;
                                 }),
                  members.end());
  }
  acceptByText(HeadingKind::kCapitals, std::move(members), acceptance);
}

// Stage 5, titles that the contents list names.
void acceptListed(Acceptance* acceptance) {
  const CandidateLines& candidates = acceptance->candidates;
  const std::set<std::string> listed(acceptance->body().contentsTitles.begin(),
                                     acceptance->body().contentsTitles.end());
  if (listed.empty()) return;
  std::vector<std::size_t> members;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    const Candidate& candidate = candidates[i];
    if (acceptance->isTaken(candidate.line) ||
        candidate.text.size() > kThresholds.maxHeadingLength ||
        candidate.blockLines() > kThresholds.maxHeadingBlock) {
      continue;
    }
    if (!isNamedByList(listed, candidate.text, acceptance->encoding()))
      continue;
    // A title starts with a capital; a line of verse may not.
    if (!startsWithCapital(candidate.text, acceptance->encoding())) continue;
    // A subtitle the list does not name may stand below the title.
    const bool subtitle =
        i + 1 < candidates.all().size() &&
        candidates[i + 1].line == candidate.belowFirst &&
        !isNamedByList(listed, candidates[i + 1].text,
                       acceptance->encoding()) &&
        acceptance->sectionContent(i + 1) >= kThresholds.minSectionLines;
    if (acceptance->sectionContent(i) < kThresholds.minSectionLines &&
        !subtitle) {
      continue;
    }
    members.push_back(i);
  }
  acceptByText(HeadingKind::kListed, std::move(members), acceptance);
}

}  // namespace leafmark
