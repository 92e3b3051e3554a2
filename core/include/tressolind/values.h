// The closed vocabularies of the document, each defined once. Files may hold
// any text in these fields; these tables say what the program knows how to
// draw, list in menus and lay out.
#pragma once

#include <span>
#include <string_view>

namespace tressolind {

// The top-level collections, in the order the XML diff walks them.
struct CollectionInfo {
  std::string_view tag;       // Individuals
  std::string_view itemTag;   // Individual
  std::string_view idPrefix;  // ind; empty when items have no ID
};
std::span<const CollectionInfo> collections();
const CollectionInfo* collectionByTag(std::string_view tag);

struct SizeInfo {
  std::string_view letter;    // T S M L X XX XXX XXXX
  int code;                   // 3 5 7 9 11 12 13 14
  int half;                   // 4 6 8 12 16 24 36 72
  std::string_view menuName;  // Tiny ... Jumbo
};
std::span<const SizeInfo> sizes();
// Size code for a letter; 7 for an empty or unknown letter.
int sizeCodeOf(std::string_view letter);

struct RelationInfo {
  std::string_view value;  // Marriage
  int code;                // 1
};
// The 26 family relations in menu order.
std::span<const RelationInfo> familyRelations();
int relationCode(std::string_view value);  // 0 for absent or unknown

// Parent 1, Biological 2, Adopted 3, Foster 4; anything else 2.
int pedigreeLinkCode(std::string_view value);
std::span<const std::string_view> childLinkKinds();  // Biological Adopted Foster

std::span<const std::string_view> emotionalKinds();     // 38, Plain first
std::span<const std::string_view> socialConnections();  // 30, menu order
std::span<const std::string_view> medicalSymbols();     // Carrier Affected AffectedByHearsay PossiblyAffected
std::span<const std::string_view> twinKinds();          // Fraternal Identical Unknown
std::span<const std::string_view> familyLineMarks();    // NoMoreChildren PossiblyMoreChildren ToBeCompleted
std::span<const std::string_view> displayFlagLetters(); // b p V H
std::span<const std::string_view> pregnancyOutcomes();  // Miscarriage Abortion Stillbirth EctopicPregnancy
std::span<const std::string_view> specialSymbolKinds(); // Immigration MultipleCultures

}  // namespace tressolind
