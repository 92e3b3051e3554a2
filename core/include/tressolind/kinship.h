// Selection by kinship: the people related to a selection in a chosen way,
// with the families they form, and the inverse of a selection on a GenoMap.
// Changing the selection is not an edit; nothing here changes the document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

// One way of selecting kin, with the label the Select menu shows for it.
struct KinshipMode {
  std::string_view mode;
  std::string_view label;
};

// The modes in menu order: generation, entire; ancestors, descendants;
// direct, directAncestors, directDescendants; parents, children, mates,
// siblings.
const std::vector<KinshipMode>& kinshipModes();
bool isKinshipMode(std::string_view mode);

// The new selection for a mode: the people related to the selected people
// (a selected family stands for its parents), read from the pedigree links of
// the whole document whatever their GenoMap, then every family that has at
// least one parent and all its parents selected. Individuals come first, then
// families, each in document order. Throws Error("Unknown selection mode
// ${mode}") for a mode not in kinshipModes().
std::vector<std::string> selectKin(const GenoDocument& doc, const std::vector<std::string>& selection,
                                   std::string_view mode);

// Every individual and family on the map (empty: the active map) whose
// identifier is not in the selection, in document order.
std::vector<std::string> invertSelection(const GenoDocument& doc, const std::vector<std::string>& selection,
                                         std::string_view map = {});

}  // namespace tressolind
