// The Family Wizard: a couple with their sons and daughters in one step,
// arranged on their own so the rest of the GenoMap stays where it is.
#include <algorithm>
#include <string>
#include <vector>

#include "tressolind/editing.h"
#include "tressolind/layout.h"

namespace tressolind {

namespace {

constexpr size_t kMostUnnamedChildren = 30;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Sets First and Last when either is given.
void nameIfAny(GenoDocument& doc, const std::string& id, const std::string& first, const std::string& last) {
  if (first.empty() && last.empty()) return;
  setNames(doc, id, {{"First", first}, {"Last", last}});
}

}  // namespace

std::vector<std::string> wizardChildNames(std::string_view field) {
  std::vector<std::string> names;
  std::string text = trim(field);
  if (!text.empty() && std::all_of(text.begin(), text.end(), isDigit)) {
    // A number asks for that many unnamed children.
    size_t count = 0;
    for (char c : text) {
      count = count * 10 + static_cast<size_t>(c - '0');
      if (count > kMostUnnamedChildren) break;
    }
    names.assign(std::min(count, kMostUnnamedChildren), std::string());
    return names;
  }
  size_t start = 0;
  while (start <= field.size()) {
    size_t comma = field.find(',', start);
    if (comma == std::string_view::npos) comma = field.size();
    std::string name = trim(field.substr(start, comma - start));
    if (!name.empty()) names.push_back(std::move(name));
    start = comma + 1;
  }
  return names;
}

std::vector<std::string> familyWizard(GenoDocument& doc, const FamilyWizardInput& input, Point centre) {
  std::string map = doc.activeMap();
  std::string fatherLast = input.fatherLast;
  std::string motherLast = input.motherLast.empty() ? fatherLast : input.motherLast;

  std::vector<std::string> made;
  // The couple stands together: where either place is taken, both move right.
  Point left{snapToGrid(centre.x - kCoupleHalfSpacing), snapToGrid(centre.y)};
  Point right{snapToGrid(centre.x + kCoupleHalfSpacing), left.y};
  const double across = clearOffset(doc, map, {left, right}, {1, 0}).x;
  left.x += across;
  right.x += across;
  std::string father = addIndividual(doc, "M", left, map);
  nameIfAny(doc, father, input.fatherFirst, fatherLast);
  std::string mother = addIndividual(doc, "F", right, map);
  nameIfAny(doc, mother, input.motherFirst, motherLast);
  std::string family = addFamily(doc, {father, mother}, map, input.relation);
  made = {father, mother, family};

  auto addChildren = [&](const std::string& field, std::string_view gender) {
    for (const std::string& name : wizardChildNames(field)) {
      std::string child = addChild(doc, family, gender);
      if (!name.empty()) setNames(doc, child, {{"First", name}, {"Last", fatherLast}});
      made.push_back(child);
    }
  };
  addChildren(input.sons, "M");
  addChildren(input.daughters, "F");

  autoArrange(doc, map, {}, made);
  return made;
}

}  // namespace tressolind
