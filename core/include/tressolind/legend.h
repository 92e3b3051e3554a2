// Legends: a key of sample symbols, couple lines, emotional lines and
// condition colours added to a GenoMap, each sample made of the document's own
// objects (marked `IsLabel` "Y") so that it looks exactly like the real ones.
// A legend lists either what the GenoMap uses, with counts (`analyze`), or a
// fixed catalogue (`common`, `family`, `emotional`, `illness`, `conditions`).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tressolind/annotations.h"
#include "tressolind/document.h"

namespace tressolind {

struct LegendKind {
  std::string_view key;        // the argument of the legend command
  std::string_view menuLabel;  // under New Legend in the main menu
  std::string_view popupLabel; // under New Legend in the canvas menu
};
// The six kinds in menu order.
std::span<const LegendKind> legendKinds();

struct LegendOptions {
  std::string map;  // empty: the active GenoMap
  // The emotional types listed by `emotional`; none given: the whole catalogue.
  std::optional<std::vector<std::string>> emotionalTypes;
  // The couple relations listed (after the unspecified one) by `family`; none
  // given: every relation in menu order.
  std::optional<std::vector<std::string>> relations;
  std::string notation = "mcgoldrick";
};

// Adds a legend of the kind whose top-left corner is `origin` (document
// coordinates, y up). Returns the IDs of the sample individuals and families
// made, in the order made; nothing is made, and nothing returned, when the
// kind has nothing to list (an unknown kind included).
std::vector<std::string> generateLegend(GenoDocument& doc, std::string_view kind, Point origin,
                                        const LegendOptions& options = {});

// Whether a person shows the condition preset: the outline colour of a
// symbol preset, or the quadrants, mask and recovery flags (V, H) of a fill
// preset, however they were written.
bool showsPreset(const XmlElement& individual, const ConditionPreset& preset);

}  // namespace tressolind
