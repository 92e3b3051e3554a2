// The document's closed vocabularies. Every menu, panel, drawing routine and
// layout rule reads its values from these tables.
#include "tressolind/values.h"

#include <array>

namespace tressolind {

namespace {

using namespace std::string_view_literals;

// Collection entries in the order collections() hands them out. collectionByTag scans this order
// and returns the first entry whose tag matches exactly.
constexpr CollectionInfo kCollections[] = {
    {"Individuals", "Individual", "ind"},
    {"Families", "Family", "fam"},
    {"PedigreeLinks", "PedigreeLink", ""},
    {"Twins", "Twin", "twin"},
    {"EmotionalRelationships", "EmotionalRelationship", ""},
    {"SocialRelationships", "SocialRelationship", ""},
    {"SocialEntities", "SocialEntity", "entity"},
    {"Labels", "Label", ""},
    {"Shapes", "Shape", ""},
    {"Households", "Household", ""},
    {"SpecialSymbols", "SpecialSymbol", "SpecialSymbol"},
    {"Secrets", "Secret", "Secret"},
    {"Pictures", "Picture", "pic"},
    {"Places", "Place", ""},
    {"Contacts", "Contact", ""},
    {"Educations", "Education", ""},
    {"Occupations", "Occupation", ""},
    {"MedicalHistory", "Medical", ""},
    {"SourcesAndCitations", "SourceCitation", ""},
    {"Marriages", "Marriage", ""},
    {"Bookmarks", "Bookmark", "bookmark"},
    {"GenoMaps", "GenoMap", ""},
};

// The order matters to sizeCodeOf, which returns the code of the first entry whose letter matches.
// Duplicate letters would make later entries unreachable by lookup, though sizes() still lists
// them.
constexpr SizeInfo kSizes[] = {
    {"T", 3, 4, "Tiny"},
    {"S", 5, 6, "Small"},
    {"M", 7, 8, "Medium"},
    {"L", 9, 12, "Large"},
    {"X", 11, 16, "Extra Large"},
    {"XX", 12, 24, "Extra Extra Large"},
    {"XXX", 13, 36, "Huge"},
    {"XXXX", 14, 72, "Jumbo"},
};

// Codes are not contiguous: 10, 14, 17, 20 and 25 are skipped. No entry uses 0, which leaves 0
// free for relationCode to report a miss. Callers must not treat a code as an index into this
// table, since "Liaison" is code 31 but only the 26th entry.
constexpr RelationInfo kRelations[] = {
    {"Marriage", 1},
    {"Separation", 2},
    {"SeparationLegal", 3},
    {"Divorce", 4},
    {"Nullity", 5},
    {"Widowed", 6},
    {"Engagement", 7},
    {"EngagementAndCohabitation", 8},
    {"EngagementAndSeparation", 9},
    {"LegalCohabitation", 11},
    {"LegalCohabitationAndSeparation", 12},
    {"LegalCohabitationAndLegalSeparation", 13},
    {"Cohabitation", 15},
    {"CohabitationAndSeparation", 16},
    {"NonSentimentalCohabitation", 18},
    {"NonSentimentalCohabitationAndSeparation", 19},
    {"CommittedRelationship", 21},
    {"CommittedRelationshipAndSeparation", 22},
    {"CasualRelationship", 23},
    {"CasualRelationshipAndSeparation", 24},
    {"TemporaryRelation", 26},
    {"LoveAffair", 27},
    {"LoveAffairAndSeparation", 28},
    {"Rape", 29},
    {"Other", 30},
    {"Liaison", 31},
};

// pedigreeLinkCode matches "Adopted" (3) and "Foster" (4) from this list but not "Biological".
// "Biological" falls through to its default of 2.
constexpr std::string_view kChildLinkKinds[] = {"Biological", "Adopted", "Foster"};

constexpr std::string_view kEmotionalKinds[] = {
    "Plain",         "Indifferent",     "Distant",        "Cutoff",
    "CutoffRepaired", "Discord",        "Hate",           "Harmony",
    "Friendship",    "Intimacy",        "Love",           "InLove",
    "Psyritual",     "Fused",           "Distrust",       "Hostile",
    "HostileDistant", "HostileClose",   "HostileFused",   "Violence",
    "ViolenceDistant", "ViolenceClose", "ViolenceFused",  "Abuse",
    "AbusePhysical", "AbuseEmotional",  "AbuseSexual",    "AbuseNeglect",
    "Manipulative",  "Controlling",     "Jealous",        "FocusedOn",
    "FocusedOnNegatively", "Fan",       "Limerence",      "NeverMet",
    "Other",         "Caretaker",
};

constexpr std::string_view kSocialConnections[] = {
    "Acquaintance", "Advisor",   "Associate",      "Attending", "Babysitter",  "Caretaker",
    "Competitor",   "Customer",  "Director",       "Employee",  "Funding",     "Godparent",
    "Investor",     "Know",      "LivesWith",      "Member",    "Manager",     "NamedAfter",
    "Neighbor",     "Pupil",     "Relative",       "Reporting", "Representative", "Roommate",
    "Subordinate",  "Supervisor", "Teacher",       "WorkAt",    "WorkWith",    "Other",
};

constexpr std::string_view kMedicalSymbols[] = {"Carrier", "Affected", "AffectedByHearsay",
                                                "PossiblyAffected"};
constexpr std::string_view kTwinKinds[] = {"Fraternal", "Identical", "Unknown"};
constexpr std::string_view kFamilyLineMarks[] = {"NoMoreChildren", "PossiblyMoreChildren",
                                                 "ToBeCompleted"};
constexpr std::string_view kDisplayFlagLetters[] = {"b", "p", "V", "H"};
constexpr std::string_view kPregnancyOutcomes[] = {"Miscarriage", "Abortion", "Stillbirth",
                                                   "EctopicPregnancy"};
constexpr std::string_view kSpecialSymbolKinds[] = {"Immigration", "MultipleCultures"};

// These checks turn any added or removed entry in the four larger tables into a compile error
// until the count here is updated as well.
static_assert(std::size(kCollections) == 22);
static_assert(std::size(kRelations) == 26);
static_assert(std::size(kEmotionalKinds) == 38);
static_assert(std::size(kSocialConnections) == 30);

}  // namespace

// Every accessor returns a read-only span over static storage. The span stays valid for the life
// of the program and keeps the table order.
std::span<const CollectionInfo> collections() { return kCollections; }

// A linear search with an exact, case-sensitive comparison. The returned pointer points into the
// static table, and nullptr means no entry has that tag.
const CollectionInfo* collectionByTag(std::string_view tag) {
  for (const auto& c : kCollections) {
    if (c.tag == tag) return &c;
  }
  return nullptr;
}

std::span<const SizeInfo> sizes() { return kSizes; }

// A letter that matches no entry, including an empty one, returns 7 rather than failing. Callers
// therefore cannot tell an unknown letter from one that maps to 7.
int sizeCodeOf(std::string_view letter) {
  for (const auto& s : kSizes) {
    if (s.letter == letter) return s.code;
  }
  return 7;
}

std::span<const RelationInfo> familyRelations() { return kRelations; }

// A miss returns 0, which no entry in kRelations carries. For example, "Marriage" gives 1,
// "Liaison" gives 31, and "marriage" gives 0 because the comparison is case-sensitive.
int relationCode(std::string_view value) {
  for (const auto& r : kRelations) {
    if (r.value == value) return r.code;
  }
  return 0;
}

// Only three spellings are recognised: "Parent" gives 1, "Adopted" gives 3 and "Foster" gives 4.
// Anything else gives 2, whether "Biological", an empty value or a typo.
int pedigreeLinkCode(std::string_view value) {
  if (value == "Parent"sv) return 1;
  if (value == "Adopted"sv) return 3;
  if (value == "Foster"sv) return 4;
  return 2;
}

// These accessors expose fixed lists through the same static span pattern, so menus iterate over
// them in declaration order.
std::span<const std::string_view> childLinkKinds() { return kChildLinkKinds; }
std::span<const std::string_view> emotionalKinds() { return kEmotionalKinds; }
std::span<const std::string_view> socialConnections() { return kSocialConnections; }
std::span<const std::string_view> medicalSymbols() { return kMedicalSymbols; }
std::span<const std::string_view> twinKinds() { return kTwinKinds; }
std::span<const std::string_view> familyLineMarks() { return kFamilyLineMarks; }
std::span<const std::string_view> displayFlagLetters() { return kDisplayFlagLetters; }
std::span<const std::string_view> pregnancyOutcomes() { return kPregnancyOutcomes; }
std::span<const std::string_view> specialSymbolKinds() { return kSpecialSymbolKinds; }

}  // namespace tressolind
