// Condition presets and display flags of people, special symbols and secrets.
#include <algorithm>
#include <string>
#include <vector>

#include "tressolind/annotations.h"
#include "tressolind/editing.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

// Keeps a table of condition presets and writes them onto people, manages the letter flags of a
// person's display, and places special symbols and secrets beside a person. A preset either sets
// the `Symbol` colour under `Display/Colors/Gender` or, when `isFill` reports a fill, writes a
// `Fill` element with a mask, an optional pattern and coloured quadrant rows, plus display flags.
// Display flags are single letters joined into the `Enable` attribute of `Display/Flags`;
// `writeCondition` and `toggleIndexPerson` both go through `setDisplayFlag`. Symbols and secrets
// get fresh IDs and are appended to their own collections.
constexpr std::string_view kBlack = "#000000";

// Symbol presets colour the outline; fill presets fill quadrants. Ascending by code.
constexpr ConditionPreset kPresets[] = {
    {771, "Gambling", "condition", "#FF0080", 0, {}, {}, {}, {}, {}, {}},
    {772, "Drug abuse", "condition", "#FF8000", 0, {}, {}, {}, {}, {}, {}},
    {773, "Alcoholism", "condition", "#0000FE", 0, {}, {}, {}, {}, {}, {}},
    {774, "Depression", "condition", {}, 1, "#0000FE", {}, {}, {}, {}, {}},
    {775, "Obesity", "condition", {}, 1, "#008000", {}, {}, {}, {}, {}},
    {776, "Heart disease", "condition", {}, 1, "#FE0000", {}, {}, {}, {}, {}},
    {777, "Hypertension", "condition", {}, 1, "#C00000", {}, {}, {}, {}, {}},
    {778, "HIV / AIDS", "condition", {}, 1, "#FFC000", {}, {}, {}, {}, {}},
    {779, "STD", "condition", {}, 1, "#FFFF00", {}, {}, {}, {}, {}},
    {780, "Diabetes", "condition", {}, 1, "#800080", {}, {}, {}, {}, {}},
    {781, "Hepatitis", "condition", {}, 1, "#00FF00", {}, {}, {}, {}, {}},
    {782, "Autism", "condition", {}, 1, "#00FFFF", {}, {}, {}, {}, {}},
    {783, "Arthritis", "condition", {}, 1, "#939FBB", {}, {}, {}, {}, {}},
    {784, "Alzheimer's / dementia", "condition", {}, 1, "#359AFF", {}, {}, {}, {}, {}},
    {785, "Cancer", "condition", {}, 1, "#FF00FF", {}, {}, {}, {}, {}},
    {790, "Physical or mental illness", "illness", {}, 5, kBlack, {}, kBlack, {}, {}, {}},
    {791, "Alcohol or drug abuse", "illness", {}, 12, {}, {}, kBlack, kBlack, {}, {}},
    {792, "Suspected alcohol or drug abuse", "illness", {}, 12, {}, {}, "#C0C0C0", "#C0C0C0", "Diagonal", {}},
    {793, "In recovery from illness", "illness", {}, 4, {}, {}, kBlack, {}, {}, "V"},
    {794, "In recovery from alcohol or drug abuse", "illness", {}, 4, {}, {}, kBlack, {}, {}, "H"},
    {795, "In recovery from abuse and illness", "illness", {}, 4, {}, {}, kBlack, {}, {}, "VH"},
    {796, "Illness and alcohol or drug abuse", "illness", {}, 13, kBlack, {}, kBlack, kBlack, {}, {}},
    {797, "In recovery from abuse, having illness", "illness", {}, 5, kBlack, {}, kBlack, {}, {}, "H"},
    {798, "In recovery from illness, having abuse problem", "illness", {}, 12, {}, {}, kBlack, kBlack, {}, "V"},
};

// One row of quadrants (`Top` or `Bottom`) with only the coloured sides.
void appendQuadrants(XmlElement& fill, std::string tag, std::string_view left, std::string_view right) {
  // A row with neither side coloured is left out entirely rather than written as an empty element.
  if (left.empty() && right.empty()) return;
  XmlElement& row = fill.appendElement(std::move(tag));
  if (!left.empty()) row.setAttr("Left", left);
  if (!right.empty()) row.setAttr("Right", right);
}

// With a null preset, both the symbol colour and the fills are cleared. A symbol preset replaces
// only `Symbol` and keeps any fill. A fill preset replaces the fills and the V and H flags but
// keeps `Symbol`.
void writeCondition(XmlElement& individual, const ConditionPreset* preset) {
  XmlElement& colours = ensurePath(individual, "Display/Colors/Gender");
  if (!preset || !preset->isFill()) colours.removeAttr("Symbol");
  if (!preset || preset->isFill()) {
    while (XmlElement* fill = firstChild(&colours, "Fill")) removeChild(colours, fill);
    // V and H are cleared before the preset's own flags are set, so the recovery marks of a
    // previous fill preset do not carry over.
    setDisplayFlag(individual, "V", false);
    setDisplayFlag(individual, "H", false);
  }
  if (!preset) return;
  if (!preset->isFill()) {
    colours.setAttr("Symbol", preset->symbol);
    return;
  }
  XmlElement& fill = colours.appendElement("Fill");
  fill.setAttr("Mask", std::to_string(preset->mask));
  if (!preset->pattern.empty()) fill.setAttr("Pattern", preset->pattern);
  appendQuadrants(fill, "Top", preset->topLeft, preset->topRight);
  appendQuadrants(fill, "Bottom", preset->bottomLeft, preset->bottomRight);
  // Each character of the preset's flags becomes its own flag; for example "VH" sets V, then H.
  for (char letter : preset->flags) setDisplayFlag(individual, std::string_view(&letter, 1), true);
}

// This is a substring search, so a multi-letter argument matches only when those letters sit
// together in that order.
bool hasFlag(const XmlElement& individual, std::string_view letter) {
  return displayFlags(individual).find(letter) != std::string::npos;
}

}  // namespace

// ---- presets --------------------------------------------------------------------------

std::span<const ConditionPreset> conditionPresets() { return kPresets; }

// A linear scan of the table. For an unknown code it returns null, and `applyCondition` passes
// that null on, which clears the condition.
const ConditionPreset* conditionPreset(int code) {
  for (const ConditionPreset& preset : kPresets) {
    if (preset.code == code) return &preset;
  }
  return nullptr;
}

// Identifiers that do not resolve to an `Individual` are skipped without an error.
void applyCondition(GenoDocument& doc, const std::vector<std::string>& ids, int code) {
  const ConditionPreset* preset = conditionPreset(code);
  for (const std::string& id : ids) {
    if (XmlElement* individual = objectOfTag(doc, id, "Individual")) writeCondition(*individual, preset);
  }
}

// ---- display flags ----------------------------------------------------------------------

std::string displayFlags(const XmlElement& individual) {
  const XmlElement* flags = findPath(&individual, "Display/Flags");
  return flags ? flags->attrOr("Enable") : std::string();
}

std::string displayFlags(const GenoDocument& doc, std::string_view id) {
  const XmlElement* individual = objectOfTag(doc, id, "Individual");
  return individual ? displayFlags(*individual) : std::string();
}

void setDisplayFlag(XmlElement& individual, std::string_view letter, bool on) {
  if (letter.empty()) return;
  XmlElement& flags = ensurePath(individual, "Display/Flags");
  std::string enable = flags.attrOr("Enable");
  // Only the first occurrence is removed, and switching a flag on appends it at the end. Turning
  // on b in "bV" therefore gives "Vb" rather than a duplicate.
  if (size_t at = enable.find(letter); at != std::string::npos) enable.erase(at, letter.size());
  if (on) {
    flags.setAttr("Enable", enable + std::string(letter));
  } else if (enable.empty()) {
    flags.removeAttr("Enable");
  } else {
    flags.setAttr("Enable", enable);
  }
}

void setDisplayFlag(GenoDocument& doc, std::string_view id, std::string_view letter, bool on) {
  if (XmlElement* individual = objectOfTag(doc, id, "Individual")) setDisplayFlag(*individual, letter, on);
}

void toggleIndexPerson(GenoDocument& doc, const std::vector<std::string>& ids) {
  std::vector<XmlElement*> people;
  for (const std::string& id : ids) {
    if (XmlElement* individual = objectOfTag(doc, id, "Individual")) people.push_back(individual);
  }
  // If every selected person already has b, all of them lose it; otherwise all of them gain it.
  // With no people selected, nothing changes.
  bool allIndexed = !people.empty() &&
                    std::all_of(people.begin(), people.end(), [](XmlElement* p) { return hasFlag(*p, "b"); });
  for (XmlElement* individual : people) setDisplayFlag(*individual, "b", !allIndexed);
}

// ---- special symbols and secrets ----------------------------------------------------------

std::string addSymbol(GenoDocument& doc, std::string_view kind, Point person, std::string_view map) {
  requireFinitePoint(person);
  std::string onMap = map.empty() ? doc.activeMap() : std::string(map);
  std::unique_ptr<XmlElement> symbol;
  Point at;
  std::string collection;
  if (kind == "Immigration"sv || kind == "MultipleCultures"sv) {
    symbol = makeElement("SpecialSymbol");
    symbol->setAttr("ID", doc.newId("SpecialSymbol", "SpecialSymbols", "SpecialSymbol"));
    symbol->setAttr("Symbol", kind);
    // Immigration and cultures symbols sit 50 to the right of the person, at the same y.
    at = Point{person.x + 50, person.y};
    collection = "SpecialSymbols";
  } else if (kind == "Secret"sv) {
    symbol = makeElement("Secret");
    symbol->setAttr("ID", doc.newId("Secret", "Secrets", "Secret"));
    // A secret sits 50 to the left of the person, with 10 added to y.
    at = Point{person.x - 50, person.y + 10};
    collection = "Secrets";
  } else {
    throw Error("Unknown symbol kind \"" + std::string(kind) +
                "\": use Immigration, MultipleCultures or Secret.");
  }
  symbol->setAttr("Color", kBlack);
  // Both kinds are placed on the chosen map, which defaults to the active map when none is given.
  // The new ID is read back from the element after it has been appended.
  placeOnMap(doc, *symbol, at, onMap);
  return doc.coll(collection).appendElement(std::move(symbol)).attrOr("ID");
}

// Returns an empty string when the identifier resolves to no object.
std::string mapOf(const GenoDocument& doc, std::string_view id) {
  const XmlElement* element = resolveObject(doc, id).element;
  return element ? doc.mapOf(*element) : std::string();
}

}  // namespace tressolind
