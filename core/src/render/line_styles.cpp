/*
 * Holds fixed tables that say how couple relations, child links, family-line marks, emotional ties
 * and social links are drawn and named, and answers queries against them. Every lookup goes
 * through findRow, a linear search on one string column that yields the row's address or null. The
 * public functions turn a miss into a fallback: an empty view, a default colour, a question-mark
 * style, or a name built from the value's capitals by splitCamel. Relation and emotional queries
 * also take a notation string; "genopro" keeps a row as stored, while other notations may rewrite
 * relation marks and dashes, and they pick the alternative style and red for emotional rows built
 * with mfi. Social codes reach kDashPatterns through an index.
 */
#include "tressolind/line_styles.h"

#include <algorithm>
#include <array>

namespace tressolind {
namespace {

// Index 0 is the empty string and the other twelve are space-separated number lists; dashPattern
// reads this table by index, and kSocialPatterns refers to entries 1 to 12 by number, each once.
constexpr std::array<std::string_view, 13> kDashPatterns = {
    "",                                // 0 solid
    "8 4",                             // 1
    "1.5 3",                           // 2
    "8 3 1.5 3",                       // 3
    "8 3 1.5 3 1.5 3",                 // 4
    "8 3 1.5 3 1.5 3 1.5 3",           // 5
    "14 5",                            // 6
    "8 3 3 3",                         // 7
    "1.5 3 3 3",                       // 8
    "8 3 3 3 1.5 3",                   // 9
    "8 3 3 3 1.5 3 3 3",               // 10
    "8 3 3 3 1.5 3 3 3 1.5 3",         // 11
    "1.5 3 1.5 3 3 3",                 // 12
};

// Colours of the relation rows; kGrey and kBlue also serve as relationColorGenoPro's answers for
// an empty relation and an unknown one.
constexpr std::string_view kBlack = "#000000";
constexpr std::string_view kMaroon = "#800000";
constexpr std::string_view kBlue = "#0000FF";
constexpr std::string_view kPink = "#FF8CA0";
constexpr std::string_view kRed = "#FF0000";
constexpr std::string_view kGrey = "#808080";

// Searched by the relation name in the first column through relationStyle, where the first match
// wins; no row has an empty name. effectiveRelationStyle copies a row before changing its marks,
// pattern or flags for other notations, so this table is only read.
constexpr std::array<RelationStyle, 26> kRelationStyles = {{
    {"Marriage", 0, "", false, false, kBlack},
    {"Separation", 0, "\\", false, false, kMaroon},
    {"SeparationLegal", 0, "/", false, false, kMaroon},
    {"Divorce", 0, "//", false, false, kMaroon},
    {"Nullity", 0, "///", false, false, kMaroon},
    {"Widowed", 0, "X", false, false, kBlack},
    {"Engagement", 6, "", false, false, kBlue},
    {"EngagementAndCohabitation", 6, "", true, false, kBlue},
    {"EngagementAndSeparation", 6, "\\", false, false, kBlue},
    {"LegalCohabitation", 3, "", true, false, kBlue},
    {"LegalCohabitationAndSeparation", 3, "\\", false, false, kBlue},
    {"LegalCohabitationAndLegalSeparation", 3, "/", false, false, kBlue},
    {"Cohabitation", 4, "", true, false, kBlue},
    {"CohabitationAndSeparation", 4, "\\", false, false, kBlue},
    {"NonSentimentalCohabitation", 10, "", true, false, kBlue},
    {"NonSentimentalCohabitationAndSeparation", 10, "\\", false, false, kBlue},
    {"CommittedRelationship", 1, "", false, true, kBlue},
    {"CommittedRelationshipAndSeparation", 1, "\\", false, true, kBlue},
    {"CasualRelationship", 2, "", false, false, kBlue},
    {"CasualRelationshipAndSeparation", 2, "\\", false, false, kBlue},
    {"TemporaryRelation", 9, "", false, false, kBlue},
    {"LoveAffair", 9, "", false, false, kPink},
    {"LoveAffairAndSeparation", 9, "\\", false, false, kPink},
    {"Rape", 8, "", false, false, kRed},
    {"Other", 12, "", false, false, kGrey},
    {"Liaison", 1, "", false, false, kBlue},
}};

// Informal relations McGoldrick draws with plain dashes, whatever GenoPro uses.
constexpr std::array<std::string_view, 8> kMcGoldrickDashed = {
    "Cohabitation",       "CohabitationAndSeparation",       "CommittedRelationship",
    "CommittedRelationshipAndSeparation", "CasualRelationship", "CasualRelationshipAndSeparation",
    "LoveAffair",         "LoveAffairAndSeparation",
};

// Keyed by relation for relationText. The empty-name row answers an unrecorded relation. The
// "...AndSeparation" relations of kRelationStyles have no row here and take their text from their
// base relation's row, so every relation in kRelationStyles gets text from relationText's first
// two steps.
constexpr std::array<RelationNameEntry, 20> kRelationNames = {{
    {"", "Not specified", "The couple's relationship has not been recorded."},
    {"Marriage", "Married", "The couple is married; a solid line joins them."},
    {"Separation", "Separated", "The couple has separated; one slash crosses the line."},
    {"SeparationLegal", "Legally separated", "A legal separation is recorded; one slash crosses the line."},
    {"Divorce", "Divorced", "The marriage ended in divorce; two slashes cross the line."},
    {"Nullity", "Annulled", "The marriage was annulled; three slashes cross the line."},
    {"Widowed", "Widowed", "One partner has died; an X marks the couple line."},
    {"Engagement", "Engaged", "The couple plans to marry; long dashes join them."},
    {"EngagementAndCohabitation", "Engaged and living together",
     "The couple plans to marry and shares a home; a house marks the line."},
    {"Cohabitation", "Living together",
     "The couple shares a home without being married; a house marks the line."},
    {"LegalCohabitation", "Living together with a legal agreement",
     "The couple has a legal cohabitation agreement; a house marks the line."},
    {"LegalCohabitationAndLegalSeparation", "Cohabitation agreement ended",
     "The couple has separated and legally ended their cohabitation agreement; a slash marks the line."},
    {"NonSentimentalCohabitation", "Living together (not a couple)",
     "They share a home without a romantic relationship."},
    {"CommittedRelationship", "Committed relationship", "A committed couple who are not married."},
    {"CasualRelationship", "Casual relationship", "Dating or a casual relationship."},
    {"TemporaryRelation", "Short-term relationship", "A brief relationship."},
    {"LoveAffair", "Love affair", "An affair."},
    {"Liaison", "Liaison", "A secret or informal relationship."},
    {"Rape", "Rape", "A child or relationship resulting from rape."},
    {"Other", "Other", "A relationship the standard symbols don't cover."},
}};

// Looked up by the value in the first column through childLinkName; a miss gives null.
constexpr std::array<NamedValue, 3> kChildLinkNames = {{
    {"Biological", "Biological child", "A solid line from the couple to the child."},
    {"Adopted", "Adopted child", "A dashed line from the couple to the child."},
    {"Foster", "Foster child", "A dotted line from the couple to the child."},
}};

// These marks carry empty descriptions; familyLineMarkName looks them up by value and gives null
// on a miss.
constexpr std::array<NamedValue, 3> kFamilyLineMarkNames = {{
    {"NoMoreChildren", "No more children", ""},
    {"PossiblyMoreChildren", "Possibly more children", ""},
    {"ToBeCompleted", "To be completed", ""},
}};

// Colours used only by the emotional types below, alongside the relation colours above.
constexpr std::string_view kDark = "#404040";
constexpr std::string_view kGreen = "#008000";

// Starts an emotional style with n lines and a dash string, leaving every other field at
// EmotionalStyle's defaults. Each with* helper takes the style by value, sets fields and returns
// the copy, so calls nest: Abuse is withArrow(withZigzag(rails(1, "4 3"), 12, kDark), "triangle").
constexpr EmotionalStyle rails(int n, std::string_view dash = {}) {
  EmotionalStyle s;
  s.lines = n;
  s.dash = dash;
  return s;
}
constexpr EmotionalStyle withMarker(EmotionalStyle s, std::string_view marker) {
  s.marker = marker;
  return s;
}
constexpr EmotionalStyle withArrow(EmotionalStyle s, std::string_view arrow) {
  s.arrow = arrow;
  return s;
}
constexpr EmotionalStyle withRepeat(EmotionalStyle s, std::string_view repeat) {
  s.repeat = repeat;
  return s;
}
// Sets wavelength, rail colour and doubling together, so a call without railColor leaves that
// field empty instead of keeping an earlier value.
constexpr EmotionalStyle withZigzag(EmotionalStyle s, int wavelength, std::string_view railColor = {},
                                    bool twice = false) {
  s.zigzag = wavelength;
  s.railColor = railColor;
  s.doubleZigzag = twice;
  return s;
}

// A type drawn alike in every notation.
constexpr EmotionalType same(std::string_view value, std::string_view name, std::string_view description,
                             EmotionalStyle style, std::string_view colour) {
  // With the flag false, emotionalStyle and emotionalColor return this style and this colour
  // whatever notation is asked for.
  return {value, name, description, style, false, style, colour};
}
// A McGoldrick / MFI 2023 type, with its own style outside GenoPro (drawn red there).
constexpr EmotionalType mfi(std::string_view value, std::string_view name, std::string_view description,
                            EmotionalStyle genopro, EmotionalStyle mfiStyle, std::string_view colour) {
  // With the flag true, emotionalStyle returns mfiStyle for any notation but "genopro", and the
  // colour argument is used only under "genopro".
  return {value, name, description, genopro, true, mfiStyle, colour};
}

// emotionalTypes exposes the rows in this order; emotionalType finds a row by its value column,
// and the first match wins.
const std::array<EmotionalType, 38> kEmotional = {{
    mfi("Plain", "Relationship", "A connection with no particular emotional quality marked.", rails(1), rails(1),
        kDark),
    same("Indifferent", "Indifferent", "Little interest or feeling either way; apathetic.", rails(1, "1.5 3"), kDark),
    mfi("Distant", "Distant", "Little contact or emotional connection.", rails(1, "6 4"), rails(1, "3 3"), kDark),
    mfi("Cutoff", "Cut off", "Contact has been broken off; they no longer relate.",
        withMarker(rails(1, "4 3"), "cutoff"), withMarker(rails(1), "cutoff"), kRed),
    mfi("CutoffRepaired", "Cut off, then repaired", "Contact was broken off and later restored.",
        withMarker(rails(1, "4 3"), "repaired"), withMarker(rails(1), "repaired"), kGreen),
    same("Discord", "Discord", "Ongoing disagreement and tension.", rails(2, "4 2"), kRed),
    same("Hate", "Hate", "Intense hostility and loathing.", rails(3, "4 2"), kRed),
    same("Harmony", "Harmony", "A peaceful, easy-going relationship.", rails(1), kGreen),
    mfi("Friendship", "Friendship / close", "A warm, close relationship.", rails(2), rails(2), kGreen),
    same("Intimacy", "Very close / best friends", "Deep closeness and trust.", withRepeat(rails(3), "rungs"),
         kGreen),
    same("Love", "Love", "Strong affection.", withMarker(rails(1), "ring"), kGreen),
    same("InLove", "In love", "Romantic love.", withMarker(rails(1), "rings"), kGreen),
    same("Psyritual", "Spiritual", "A bond based on a shared spiritual or religious connection.",
         withRepeat(rails(0), "rings"), kGreen),
    mfi("Fused", "Fused", "Overly close or enmeshed: little room for each person to be independent.", rails(3),
        rails(3), kRed),
    same("Distrust", "Distrust", "A lack of trust; suspicion between them.", withRepeat(rails(1), "rungs"), kRed),
    mfi("Hostile", "Hostile", "Conflict and antagonism.", withZigzag(rails(0), 16), withZigzag(rails(0), 16), kRed),
    same("HostileDistant", "Distant and hostile", "Little contact, and conflict when there is contact.",
         withZigzag(rails(1, "6 4"), 16, kDark), kRed),
    mfi("HostileClose", "Close but hostile", "Close, yet often in conflict.", withZigzag(rails(2), 16, kDark),
        withZigzag(rails(2), 16), kRed),
    same("HostileFused", "Fused and hostile", "Enmeshed and conflicted at the same time.",
         withZigzag(rails(3), 16, kDark), kRed),
    same("Violence", "Violence", "Physical violence between them.", withZigzag(rails(0), 8), kRed),
    same("ViolenceDistant", "Distant and violent", "Little contact, with violence.",
         withZigzag(rails(1, "6 4"), 8, kDark), kRed),
    same("ViolenceClose", "Close but violent", "Close, with violence.", withZigzag(rails(2), 8, kDark), kRed),
    same("ViolenceFused", "Fused and violent", "Enmeshed, with violence.", withZigzag(rails(3), 8, kDark), kRed),
    same("Abuse", "Abuse", "One person abuses the other.",
         withArrow(withZigzag(rails(1, "4 3"), 12, kDark), "triangle"), kBlue),
    mfi("AbusePhysical", "Physical abuse", "One person physically abuses the other.",
        withArrow(withZigzag(rails(0), 12), "filled"), withArrow(withZigzag(rails(0), 12), "filled"), kBlue),
    mfi("AbuseEmotional", "Emotional abuse", "One person emotionally abuses the other.",
        withArrow(withZigzag(rails(0), 12), "triangle"), withArrow(withZigzag(rails(0), 12), "triangle"), kBlue),
    mfi("AbuseSexual", "Sexual abuse", "One person sexually abuses the other.",
        withArrow(withZigzag(rails(2), 16, {}, true), "filled"), withArrow(withZigzag(rails(2), 16), "filled"),
        kBlue),
    same("AbuseNeglect", "Neglect", "One person fails to meet the other's needs (often a child's).",
         withArrow(rails(1, "4 3"), "open"), kBlue),
    same("Manipulative", "Manipulative", "One person manipulates the other.",
         withArrow(withMarker(rails(1), "cross"), "open"), kRed),
    same("Controlling", "Controlling", "One person controls the other.",
         withArrow(withMarker(rails(1), "boxedCross"), "open"), kRed),
    same("Jealous", "Jealous", "One person is jealous of the other.",
         withArrow(withMarker(rails(1), "diamond"), "open"), kRed),
    mfi("FocusedOn", "Focused on", "One person's attention centres on the other.", withArrow(rails(1), "open"),
        withArrow(rails(1), "filled"), kDark),
    mfi("FocusedOnNegatively", "Focused on negatively",
        "One person's attention centres on the other in a negative way.",
        withArrow(withZigzag(rails(1), 8), "filled"), withArrow(withZigzag(rails(1), 8), "filled"), kDark),
    same("Fan", "Fan / admirer", "One person admires the other.", withArrow(withMarker(rails(1), "ring"), "open"),
         kDark),
    same("Limerence", "Limerence", "Infatuation; an obsessive longing for the other person.",
         withArrow(withMarker(rails(1), "rings"), "open"), kDark),
    same("NeverMet", "Never met", "These two people have never met.", withMarker(rails(1), "neverMet"), kDark),
    same("Other", "Other", "An emotional connection not described by the other types; use Notes to explain it.",
         withMarker(rails(1), "question"), kDark),
    mfi("Caretaker", "Caretaker",
        "One person provides care for the other; the chevrons point toward the person receiving care.",
        withArrow(rails(1), "double"), withArrow(rails(1), "double"), kDark),
}};

// Values in toolbar order, each naming a row of kEmotional; all 38 rows appear except
// FocusedOnNegatively and Caretaker.
constexpr std::array<std::string_view, 36> kEmotionalToolbar = {
    "Cutoff",         "CutoffRepaired", "Indifferent",    "Distant",        "Plain",         "Friendship",
    "Intimacy",       "Fused",          "Hostile",        "HostileDistant", "HostileClose",  "HostileFused",
    "Violence",       "ViolenceDistant", "ViolenceClose", "ViolenceFused",  "Abuse",         "AbusePhysical",
    "AbuseSexual",    "AbuseEmotional", "AbuseNeglect",   "FocusedOn",      "NeverMet",      "Other",
    "Discord",        "Hate",           "Distrust",       "Harmony",        "Love",          "InLove",
    "Limerence",      "Fan",            "Controlling",    "Manipulative",   "Jealous",       "Psyritual",
};

// socialDash matches the code column exactly and passes the number to dashPattern: "-." gives 3
// and so "8 3 1.5 3"; "..*" gives 12 and so "1.5 3 1.5 3 3 3".
constexpr std::array<SocialPattern, 12> kSocialPatterns = {{
    {"-", 1},
    {".", 2},
    {"-.", 3},
    {"-..", 4},
    {"-...", 5},
    {"_", 6},
    {"-*", 7},
    {".*", 8},
    {"-*.*", 9},
    {"-*.*.*", 10},
    {"-*.*.*.*", 11},
    {"..*", 12},
}};

// Linear search of any table by the string column named through a pointer to member. It returns
// the address of the first matching row, or null; the tables live at namespace scope, so the
// address stays valid.
template <typename Table, typename Key>
auto findRow(const Table& table, Key key, std::string_view value) -> decltype(&table[0]) {
  auto it = std::find_if(table.begin(), table.end(), [&](const auto& row) { return row.*key == value; });
  return it == table.end() ? nullptr : &*it;
}

bool endsWith(std::string_view text, std::string_view tail) {
  // The size test keeps substr from starting past the text; an empty tail always matches.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// "NonSentimentalCohabitation" -> "Non Sentimental Cohabitation"; with
// `lowerLater` the words after the first start in lower case.
std::string splitCamel(std::string_view value, bool lowerLater) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    // A space goes only before a capital that follows a lower-case letter or a digit, so a run of
    // capitals stays together: "Type2Fix" gives "Type2 Fix", while "ABCDef" stays whole.
    if (i > 0 && isUpper(c) && isLowerOrDigit(value[i - 1])) {
      out += ' ';
      // ASCII shift to lower case; with lowerLater, "HostileDistant" becomes "Hostile distant".
      if (lowerLater) c = static_cast<char>(c - 'A' + 'a');
    }
    out += c;
  }
  return out;
}

}  // namespace

// The span views the namespace-scope table, so it stays valid for the program's lifetime.
std::span<const std::string_view> dashPatterns() { return kDashPatterns; }

std::string_view dashPattern(int pattern) {
  // Negative or too-large numbers give an empty view instead of reading outside the table.
  if (pattern < 0 || pattern >= static_cast<int>(kDashPatterns.size())) return {};
  return kDashPatterns[static_cast<size_t>(pattern)];
}

std::span<const RelationStyle> relationStyles() { return kRelationStyles; }

const RelationStyle* relationStyle(std::string_view relation) {
  return findRow(kRelationStyles, &RelationStyle::relation, relation);
}

RelationStyle effectiveRelationStyle(std::string_view relation, std::string_view notation) {
  RelationStyle style;
  // A name without a row keeps the default-built style, so unknown relations still get a style to
  // draw.
  if (const RelationStyle* row = relationStyle(relation)) style = *row;
  // The returned style views the caller's string rather than the table's, so that string must
  // outlive the style.
  style.relation = relation;
  // The colour comes from relationColorGenoPro in every notation: grey for an empty relation, blue
  // for an unknown one.
  style.genoproColor = relationColorGenoPro(relation);
  if (notation == "genopro") return style;
  // Outside "genopro", a single backslash mark becomes a forward slash; other marks such as "//"
  // or "X" stay as they are.
  if (style.marks == "\\") style.marks = "/";
  // "nsgc" is excluded here, so under it the listed informal relations take the solid branch below
  // instead of dashes.
  bool plainDashes = notation != "nsgc" &&
                     std::find(kMcGoldrickDashed.begin(), kMcGoldrickDashed.end(), relation) != kMcGoldrickDashed.end();
  if (notation == "nsgc" || plainDashes) {
    // Example: "CohabitationAndSeparation" in any notation other than "genopro" or "nsgc" ends
    // with pattern 1, no house or double line, and marks "/"; under "nsgc" it gets pattern 0.
    style.pattern = plainDashes ? 1 : 0;
    style.house = false;
    style.doubleLine = false;
  }
  return style;
}

std::string_view relationColorGenoPro(std::string_view relation) {
  // The empty relation has no row in kRelationStyles, so it is answered before the lookup.
  if (relation.empty()) return kGrey;
  const RelationStyle* row = relationStyle(relation);
  // Names without a row fall back to blue.
  return row ? row->genoproColor : kBlue;
}

std::span<const RelationNameEntry> relationNames() { return kRelationNames; }

RelationText relationText(std::string_view relation) {
  // An exact match comes first; this also covers the empty relation through its row.
  if (const auto* row = findRow(kRelationNames, &RelationNameEntry::relation, relation)) {
    return {std::string(row->name), std::string(row->description)};
  }
  // Otherwise a separation suffix borrows its base's text: "CohabitationAndSeparation" has no row,
  // but "Cohabitation" does, giving "Living together, then separated".
  for (std::string_view ending : {std::string_view("AndSeparation"), std::string_view("AndLegalSeparation")}) {
    if (!endsWith(relation, ending)) continue;
    std::string_view base = relation.substr(0, relation.size() - ending.size());
    // A relation that is nothing but the suffix has no base to look up.
    if (base.empty()) continue;
    if (const auto* row = findRow(kRelationNames, &RelationNameEntry::relation, base)) {
      return {std::string(row->name) + ", then separated",
              std::string(row->description) + " A slash marks the separation."};
    }
  }
  // Unknown relations show their own name split at capitals, with the case kept: "StepFamily"
  // gives "Step Family".
  return {splitCamel(relation, false), "This file uses a custom relationship type."};
}

std::span<const NamedValue> childLinkNames() { return kChildLinkNames; }
const NamedValue* childLinkName(std::string_view kind) {
  return findRow(kChildLinkNames, &NamedValue::value, kind);
}
std::span<const NamedValue> familyLineMarkNames() { return kFamilyLineMarkNames; }
const NamedValue* familyLineMarkName(std::string_view mark) {
  return findRow(kFamilyLineMarkNames, &NamedValue::value, mark);
}

std::span<const EmotionalType> emotionalTypes() { return kEmotional; }

const EmotionalType* emotionalType(std::string_view value) {
  return findRow(kEmotional, &EmotionalType::value, value);
}

EmotionalStyle emotionalStyle(std::string_view value, std::string_view notation) {
  const EmotionalType* type = emotionalType(value);
  // Unknown values are drawn as one line with a question marker, the same style the Other row has.
  if (!type) return withMarker(rails(1), "question");
  // Only rows built with mfi change with the notation.
  return notation != "genopro" && type->mfi ? type->mfiStyle : type->genopro;
}

std::string_view emotionalColor(std::string_view value, std::string_view notation) {
  const EmotionalType* type = emotionalType(value);
  if (!type) return kDark;
  // Example: "Friendship" is green under "genopro" and red in any other notation, while "Harmony",
  // built with same, stays green.
  return notation != "genopro" && type->mfi ? kRed : type->genoproColor;
}

std::string emotionalName(std::string_view value) {
  if (const EmotionalType* type = emotionalType(value)) return std::string(type->name);
  // Unknown values get a readable name with later words in lower case: "SecretKeeper" gives
  // "Secret keeper".
  return splitCamel(value, true);
}

std::string_view emotionalDescription(std::string_view value) {
  const EmotionalType* type = emotionalType(value);
  // An empty view when the value has no row.
  return type ? type->description : std::string_view();
}

std::span<const std::string_view> emotionalToolbar() { return kEmotionalToolbar; }

std::span<const SocialPattern> socialPatterns() { return kSocialPatterns; }

std::string_view socialDash(std::string_view code) {
  const SocialPattern* row = findRow(kSocialPatterns, &SocialPattern::code, code);
  // An unknown code gives an empty view without calling dashPattern.
  return row ? dashPattern(row->pattern) : std::string_view();
}

}  // namespace tressolind
