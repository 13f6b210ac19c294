#include "headings/heading_families.h"

#include <algorithm>
#include <map>

#include "headings/family_acceptance.h"

namespace leafmark {
namespace {

constexpr KindRules kKindRules[kHeadingKinds] = {
    // kind, least members, spread, title below
    {HeadingKind::kLabelled, 1, false, true},
    {HeadingKind::kBareNumber, kThresholds.minNumberedFamily, true, true},
    {HeadingKind::kNamed, 1, false, false},
    {HeadingKind::kCapitals, kThresholds.minCapitalsFamily, true, false},
    {HeadingKind::kListed, 2, false, false},
    {HeadingKind::kRecurring, kThresholds.minRecurringFamily, true, true},
    {HeadingKind::kDivision, 2, false, false},
};

// Stage 4: candidates of one shape, grouped, in the order they first
// appear.
std::vector<Family> shapeFamilies(const CandidateLines& candidates) {
  std::map<std::string, std::size_t> byKey;
  std::vector<Family> families;
  for (std::size_t i = 0; i < candidates.all().size(); ++i) {
    const HeadingShape* shape = candidates[i].shape.get();
    if (!shape || candidates[i].titlePage) continue;
    std::string key;
    switch (shape->kind) {
      case HeadingKind::kLabelled:
        key = "L" + shape->label + (shape->numberFirst ? "#" : "") +
              (shape->prefix.empty() ? "" : "@");
        break;
      case HeadingKind::kBareNumber:
        key = "B" + std::to_string(static_cast<int>(shape->number.style)) +
              std::string(shape->markBefore) + "|" +
              std::string(shape->markAfter);
        break;
      default:
        key = "N";
        break;
    }
    auto [it, added] = byKey.try_emplace(key, families.size());
    if (added) {
      Family family;
      family.kind = shape->kind;
      family.word = shape->kind == HeadingKind::kNamed ? "" : shape->label;
      family.known = shape->known != nullptr;
      families.push_back(std::move(family));
    }
    families[it->second].members.push_back(i);
  }
  return families;
}

}  // namespace

const KindRules& rulesFor(HeadingKind kind) {
  return kKindRules[static_cast<int>(kind)];
}

std::vector<Family> findFamilies(const CandidateLines& candidates) {
  Acceptance acceptance{candidates, BodyLineMarks(candidates.body()), {}};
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
  leaveOutLists(&acceptance);
  leaveOutSubdivisions(&acceptance);
  std::vector<Family> families;
  for (Family& family : acceptance.accepted) {
    if (!family.members.empty()) families.push_back(std::move(family));
  }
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
