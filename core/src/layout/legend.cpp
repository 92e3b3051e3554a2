// The legend generator: blocks of samples stacked downwards from the origin,
// each under a heading box, with captions beside the samples.
#include "tressolind/legend.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "tressolind/jsformat.h"
#include "tressolind/line_styles.h"
#include "tressolind/values.h"
#include "tressolind/xml.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

// Each entry starts with the kind string that generateLegend compares against: analyze, common,
// family, emotional, illness or conditions. The two texts follow it, and legendKinds exposes the
// whole table as a span.
constexpr std::array<LegendKind, 6> kKinds{{
    {"analyze", "New Legend (analyze this GenoMap)", "Analyze this GenoMap"},
    {"common", "Common Genogram Symbols", "Common Genogram Symbols"},
    {"family", "Family Relationships", "Family Relationships"},
    {"emotional", "Emotional Relationships", "Emotional Relationships"},
    {"illness", "Addictions and Illnesses", "Addictions and Illnesses"},
    {"conditions", "Medical Conditions", "Medical Conditions"},
}};

// A row of the symbols block: a sample child of the sample couple.
struct SymbolRow {
  // Becomes the sample's Name, display text and First name when not empty, so the symbol row shows
  // it under the sample.
  std::string_view name;
  // An empty gender makes individual() write no Gender element at all.
  std::string_view gender;  // "" for none
  // The PedigreeLink kind that ties this sample to the sample couple's family, such as Adopted or
  // Foster.
  std::string_view link = "Biological";
  // Adds what makes the sample show the symbol.
  std::function<void(XmlElement& individual)> extra;
};

// Values counted in the order first seen.
class Tally {
 public:
  // emplace inserts a zero count only for a new value, so order_ records each value once, at its
  // first sighting. For example, adding Marriage, Divorce and then Marriage gives the order
  // Marriage, Divorce with counts 2 and 1.
  void add(const std::string& value) {
    auto [it, fresh] = counts_.emplace(value, 0);
    if (fresh) order_.push_back(value);
    ++it->second;
  }
  // A value never added counts 0, which counted() then shows as the bare name.
  int count(const std::string& value) const {
    auto it = counts_.find(value);
    return it == counts_.end() ? 0 : it->second;
  }
  const std::vector<std::string>& order() const { return order_; }

 private:
  std::unordered_map<std::string, int> counts_;
  std::vector<std::string> order_;
};

// Prefixes the count only when it is positive: counted(3, "Marriage") gives "3 Marriage", and
// counted(0, "Marriage") gives "Marriage".
std::string counted(int n, std::string_view name) {
  return n > 0 ? std::to_string(n) + " " + std::string(name) : std::string(name);
}

// Writes the objects of one legend.
class LegendWriter {
 public:
  LegendWriter(GenoDocument& doc, std::string map) : doc_(doc), map_(std::move(map)) {
    // Objects name their GenoMap except on the first one (or when the
    // document has none).
    const std::vector<XmlElement*> maps = doc.genoMaps();
    // place() reads mapAttr_, so every Position written through this writer either carries the
    // GenoMap attribute or leaves it out.
    if (!maps.empty() && maps.front()->attrOr("Name") != map_) mapAttr_ = map_;
  }

  // IDs of every individual and family this writer creates, in creation order; labels, pedigree
  // links and emotional relationships are not recorded. generateLegend returns this list.
  std::vector<std::string> ids;

  // A yellow box with its text at the top, behind the samples.
  void heading(Point corner, double width, double height, std::string_view text) {
    XmlElement& label = doc_.coll("Labels").appendElement("Label");
    XmlElement& position = label.appendElement("Position");
    position.setAttr("z", "40");
    position.setAttr("Size", "X");
    position.setAttr("Width", jsNumber(width));
    position.setAttr("Height", jsNumber(height));
    // The corner is the box's top left. The blocks below it use smaller y values, so downward
    // means decreasing y.
    place(position, corner);
    XmlElement& body = label.appendElement("Text");
    body.setAttr("Padding", "10");
    // With empty text the Text element still gets its Alignment child.
    if (!text.empty()) body.appendText(std::string(text));
    body.appendElement("Alignment").setAttr("Vertical", "Top");
    XmlElement& display = label.appendElement("Display");
    XmlElement& colour = display.appendElement("Color");
    colour.setAttr("Text", "#000000");
    colour.setAttr("Fill", "#FFFFE0");
    colour.setAttr("Border", "#000000");
    display.appendElement("Border").setAttr("Width", "T");
  }

  // Left-aligned text without box, beside a sample whose centre is at y.
  void caption(Point at, double width, std::string_view text, std::string_view comment = {}) {
    XmlElement& label = doc_.coll("Labels").appendElement("Label");
    XmlElement& position = label.appendElement("Position");
    position.setAttr("Width", jsNumber(width));
    position.setAttr("Height", "20");
    // The 20-high box has its top edge at y + 10, so it spans y + 10 down to y - 10 and is centred
    // on the sample's y.
    place(position, Point{at.x, at.y + 10});
    XmlElement& body = label.appendElement("Text");
    body.setAttr("Padding", "0");
    if (!text.empty()) body.appendText(std::string(text));
    body.appendElement("Alignment").setAttr("Horizontal", "Left");
    XmlElement& colour = label.appendElement("Display").appendElement("Color");
    colour.setAttr("Text", "#000000");
    colour.setAttr("Fill", "Transparent");
    colour.setAttr("Border", "Transparent");
    // The Comment element is written only for a non-empty comment; the condition rows use it to
    // list matching people.
    if (!comment.empty()) label.appendElement("Comment").appendText(std::string(comment));
  }

  XmlElement& individual(Point at, std::string_view name, std::string_view gender,
                         const std::function<void(XmlElement&)>& extra = {}) {
    XmlElement& person = doc_.coll("Individuals").appendElement("Individual");
    // newId hands out a fresh identifier with the "ind" prefix; individual() reads it back below
    // to record it in ids.
    person.setAttr("ID", doc_.newId("ind", "Individuals", "Individual"));
    // IsLabel marks legend samples. generateLegend skips families marked this way when it tallies
    // relations, so earlier legends are not counted.
    person.setAttr("IsLabel", "Y");
    XmlElement& nameElement = person.appendElement("Name");
    if (!name.empty()) nameElement.appendText(std::string(name));
    XmlElement& shown = nameElement.appendElement("Display");
    shown.setAttr("Lines", "2");
    if (!name.empty()) {
      shown.appendText(std::string(name));
      nameElement.appendElement("First").appendText(std::string(name));
    }
    place(person.appendElement("Position"), at);
    XmlElement& fill = ensurePath(person, "Display/Colors/Label/Fill");
    fill.setAttr("Top", "Transparent");
    fill.setAttr("Bottom", "Transparent");
    if (!gender.empty()) person.appendElement("Gender").appendText(std::string(gender));
    // extra runs after the gender is written, so row callbacks that use ensurePath find the
    // Display element already created above.
    if (extra) extra(person);
    ids.push_back(person.attrOr("ID"));
    return person;
  }

  // A couple line at height y between the parents, as wide as they stand apart.
  XmlElement& family(const std::vector<XmlElement*>& parents, double y, std::string_view relation) {
    XmlElement& fam = doc_.coll("Families").appendElement("Family");
    fam.setAttr("ID", doc_.newId("fam", "Families", "Family"));
    fam.setAttr("IsLabel", "Y");
    // lo and hi start at the first parent's x and widen to cover the rest; with no parents both
    // stay 0. Parents at x 110 and 190 give a centre of (150, y), Left (110, y) and Right (190,
    // y).
    double lo = 0, hi = 0;
    for (size_t k = 0; k < parents.size(); ++k) {
      const double x = doc_.pos(*parents[k]).x;
      lo = k == 0 ? x : std::min(lo, x);
      hi = k == 0 ? x : std::max(hi, x);
    }
    XmlElement& position = fam.appendElement("Position");
    place(position, Point{(lo + hi) / 2, y});
    XmlElement& top = position.appendElement("Top");
    top.appendElement("Left").appendText(formatPoint(Point{lo, y}));
    top.appendElement("Right").appendText(formatPoint(Point{hi, y}));
    XmlElement& rel = fam.appendElement("Relation");
    if (!relation.empty()) rel.appendText(std::string(relation));
    const std::string id = fam.attrOr("ID");
    ids.push_back(id);
    // Parents are linked only after the family's ID exists, each with the kind Parent.
    for (XmlElement* parent : parents) link(id, *parent, "Parent");
    return fam;
  }

  // The family and individual are stored by ID only; nothing checks that either exists.
  void link(const std::string& family, const XmlElement& person, std::string_view kind) {
    XmlElement& l = doc_.coll("PedigreeLinks").appendElement("PedigreeLink");
    l.setAttr("PedigreeLink", kind);
    l.setAttr("Family", family);
    l.setAttr("Individual", person.attrOr("ID"));
  }

  // from becomes Entity1 and to becomes Entity2. generateLegend's tally only checks Entity1
  // against the map's people.
  void emotional(const XmlElement& from, const XmlElement& to, std::string_view type) {
    XmlElement& r = doc_.coll("EmotionalRelationships").appendElement("EmotionalRelationship");
    r.setAttr("EmotionalLink", type);
    r.setAttr("Entity1", from.attrOr("ID"));
    r.setAttr("Entity2", to.attrOr("ID"));
  }

 private:
  void place(XmlElement& position, Point at) {
    position.appendText(formatPoint(at));
    if (!mapAttr_.empty()) position.setAttr("GenoMap", mapAttr_);
  }

  // Held by reference, so the writer must not outlive the document.
  GenoDocument& doc_;
  std::string map_;
  // Empty when the objects should carry no GenoMap attribute.
  std::string mapAttr_;
};

// The letters V and H of the person's display flags, in their order.
std::string recoveryFlags(const XmlElement& individual) {
  // Keeps only V and H, in the order they appear: display flags "pHV" give "HV". showsPreset
  // compares this with the preset's flags.
  std::string out;
  for (char c : displayFlags(individual))
    if (c == 'V' || c == 'H') out += c;
  return out;
}

// Writes the preset on a sample as the Illness and Conditions menus do.
void writePreset(XmlElement& sample, const ConditionPreset& preset) {
  // Appends a new Gender element under Display/Colors on every call.
  XmlElement& gender = ensurePath(sample, "Display/Colors").appendElement("Gender");
  // A symbol preset writes only the Symbol attribute. A fill preset writes Fill with its Mask, an
  // optional Pattern and the Top and Bottom rows.
  if (!preset.isFill()) {
    gender.setAttr("Symbol", preset.symbol);
  } else {
    XmlElement& fill = gender.appendElement("Fill");
    fill.setAttr("Mask", std::to_string(preset.mask));
    if (!preset.pattern.empty()) fill.setAttr("Pattern", preset.pattern);
    auto row = [&](const char* tag, std::string_view left, std::string_view right) {
      // A row with both colours empty is left out, so showsPreset later treats those empty colours
      // as matching anything.
      if (left.empty() && right.empty()) return;
      XmlElement& r = fill.appendElement(tag);
      if (!left.empty()) r.setAttr("Left", left);
      if (!right.empty()) r.setAttr("Right", right);
    };
    row("Top", preset.topLeft, preset.topRight);
    row("Bottom", preset.bottomLeft, preset.bottomRight);
  }
  // The flags overwrite Display/Flags' Enable attribute when the preset has any.
  if (!preset.flags.empty()) ensurePath(sample, "Display/Flags").setAttr("Enable", preset.flags);
}

std::string_view symbolsTitle(std::string_view notation) {
  // Any notation other than nsgc or genopro falls through to the McGoldrick title.
  if (notation == "nsgc"sv) return "NSGC 2022 / corrected 2025";
  if (notation == "genopro"sv) return "GenoPro";
  return "McGoldrick / MFI 2023";
}

}  // namespace

std::span<const LegendKind> legendKinds() { return kKinds; }

// Reads back what writePreset writes: the Gender under Display/Colors, then either its Symbol or
// its first Fill child. Pattern is never compared.
bool showsPreset(const XmlElement& individual, const ConditionPreset& preset) {
  const XmlElement* gender = findPath(&individual, "Display/Colors/Gender");
  if (!gender) return false;
  if (!preset.isFill()) return gender->attrOr("Symbol") == preset.symbol;
  const XmlElement* fill = firstChild(gender, "Fill");
  // The Mask must equal the decimal text of preset.mask exactly; for mask 3 the attribute must
  // read "3".
  if (!fill || fill->attrOr("Mask") != std::to_string(preset.mask)) return false;
  auto same = [&](const char* row, const char* side, std::string_view colour) {
    // An empty preset colour accepts any value, or no row at all.
    if (colour.empty()) return true;
    const XmlElement* r = firstChild(fill, row);
    return r && r->attrOr(side) == colour;
  };
  // Flags must match exactly, so a preset with no flags rejects a person whose display flags
  // include V or H.
  return same("Top", "Left", preset.topLeft) && same("Top", "Right", preset.topRight) &&
         same("Bottom", "Left", preset.bottomLeft) && same("Bottom", "Right", preset.bottomRight) &&
         recoveryFlags(individual) == preset.flags;
}

std::vector<std::string> generateLegend(GenoDocument& doc, std::string_view kind, Point origin,
                                        const LegendOptions& options) {
  // An empty options.map means the document's active map.
  const std::string map = options.map.empty() ? doc.activeMap() : options.map;
  const std::string_view notation = options.notation;
  const double x0 = origin.x;
  // h is the top of the next block; each block that is drawn lowers it by its height plus a gap.
  double h = origin.y;

  // What the GenoMap holds: its people, their links, couples and relationships.
  std::vector<XmlElement*> people;
  // People with an absent or empty ID are left out of this set, so links, relationships and
  // emotions that point at them are never counted.
  std::unordered_set<std::string> peopleIds;
  for (XmlElement* p : doc.people()) {
    if (!doc.onMap(*p, map)) continue;
    people.push_back(p);
    if (const std::string* id = p->attr("ID"); id && !id->empty()) peopleIds.insert(*id);
  }

  LegendWriter w(doc, map);

  // 1. Symbols.
  if (kind == "analyze"sv || kind == "common"sv) {
    const bool common = kind == "common"sv;
    bool adopted = false, foster = false, dead = false, unknown = false, nonbinary = false;
    // In analyze mode, Adopted and Foster rows appear only if some link to an on-map person uses
    // that type.
    for (const XmlElement* l : doc.links()) {
      if (!peopleIds.count(l->attrOr("Individual"))) continue;
      const std::string type = l->attrOr("PedigreeLink");
      adopted = adopted || type == "Adopted"sv;
      foster = foster || type == "Foster"sv;
    }
    for (const XmlElement* p : people) {
      // A person counts as dead with IsDead set to Y or with any Death child.
      dead = dead || pathText(p, "IsDead") == "Y"sv || firstChild(p, "Death");
      const std::string g = doc.gender(*p);
      unknown = unknown || g.empty();
      nonbinary = nonbinary || g == "N"sv;
    }
    // child and cause build the callbacks SymbolRow::extra expects, each adding one element path
    // and its text to the sample.
    auto child = [](const char* tag, const char* text) {
      return [tag, text](XmlElement& e) { e.appendElement(tag).appendText(text); };
    };
    auto cause = [](const char* value) {
      return [value](XmlElement& e) { ensurePath(e, "Death/Cause").appendText(value); };
    };
    // Male and Female are always shown; common adds every other row regardless of what the map
    // holds.
    std::vector<SymbolRow> rows{{"Male", "M", "Biological", {}}, {"Female", "F", "Biological", {}}};
    if (common || adopted) rows.push_back({"Adopted Child", "F", "Adopted", {}});
    if (common || foster) rows.push_back({"Foster Child", "M", "Foster", {}});
    if (common || dead) rows.push_back({"Death", "M", "Biological", child("IsDead", "Y")});
    if (common || unknown) rows.push_back({"Unknown", "", "Biological", {}});
    if (common || nonbinary) rows.push_back({"Nonbinary", "", "Biological", child("GenderIdentity", "NonBinary")});
    if (common) {
      rows.push_back({"Pregnancy", "", "Biological",
                      [](XmlElement& e) { ensurePath(e, "Display/Flags").setAttr("Enable", "p"); }});
      rows.push_back({"Miscarriage", "", "Biological", cause("Miscarriage")});
      rows.push_back({"Termination", "", "Biological", cause("Abortion")});
      rows.push_back({"Stillbirth", "M", "Biological", cause("Stillbirth")});
      if (notation == "nsgc"sv)
        rows.push_back({"Carrier (hatched half)", "M", "Biological",
                        [](XmlElement& e) { ensurePath(e, "Display/Medical").setAttr("Symbol", "Carrier"); }});
    }
    // Samples sit 65 apart, so the width grows with the row count. Common with nsgc has 12 rows,
    // giving 40 + 780 = 820. Analyze with only Male and Female gives 170, raised to the 300
    // minimum.
    const double a = std::max(300.0, 40.0 + 65.0 * static_cast<double>(rows.size()));
    w.heading(Point{x0, h}, a, 180, "Genogram Symbols \u00b7 " + std::string(symbolsTitle(notation)));
    // The sample parents stand 40 either side of the box centre, 55 below its top. Their couple
    // line runs 85 below the top, and the children stand 120 below it.
    XmlElement& father = w.individual(Point{x0 + a / 2 - 40, h - 55}, "", "M");
    XmlElement& mother = w.individual(Point{x0 + a / 2 + 40, h - 55}, "", "F");
    const std::string fam = w.family({&father, &mother}, h - 85, "Marriage").attrOr("ID");
    for (size_t i = 0; i < rows.size(); ++i) {
      const SymbolRow& row = rows[i];
      XmlElement& sample =
          w.individual(Point{x0 + 45 + 65 * static_cast<double>(i), h - 120}, row.name, row.gender, row.extra);
      w.link(fam, sample, row.link);
    }
    // 180 for the heading plus a 20 gap.
    h -= 200;
  }

  // 2. Couple relationships.
  Tally relations;
  for (const XmlElement* f : doc.families()) {
    // Only real families on the map are tallied. An empty Relation is tallied as an empty string.
    if (!doc.onMap(*f, map) || f->attrOr("IsLabel") == "Y"sv) continue;
    relations.add(pathText(f, "Relation"));
  }
  std::vector<std::string> coupleRows;
  if (kind == "family"sv) {
    // The family kind always begins with an empty relation row, ahead of the given or default
    // list.
    coupleRows.emplace_back();
    if (options.relations) {
      coupleRows.insert(coupleRows.end(), options.relations->begin(), options.relations->end());
    } else {
      for (const RelationInfo& r : familyRelations()) coupleRows.emplace_back(r.value);
    }
  } else if (kind == "analyze"sv) {
    // Analyze lists the relations in the order first met in the document, including an empty one
    // if present.
    coupleRows = relations.order();
  }
  if (!coupleRows.empty()) {
    const double n = static_cast<double>(coupleRows.size());
    // With 3 rows the box is 190 high and h drops by 210, leaving a 20 gap.
    w.heading(Point{x0, h}, 300, 40 + 50 * n, "Family Relationships");
    for (size_t t = 0; t < coupleRows.size(); ++t) {
      const double r = h - 45 - 50 * static_cast<double>(t);
      XmlElement& man = w.individual(Point{x0 + 30, r}, "", "M");
      XmlElement& woman = w.individual(Point{x0 + 90, r}, "", "F");
      w.family({&man, &woman}, r - 25, coupleRows[t]);
      // Relations absent from the map count 0, so their caption is just the relation's name.
      w.caption(Point{x0 + 125, r}, 165, counted(relations.count(coupleRows[t]), relationText(coupleRows[t]).name));
    }
    h -= 60 + 50 * n;
  }

  // 3. Emotional relationships.
  Tally emotions;
  for (const XmlElement* e : doc.emotional()) {
    if (!peopleIds.count(e->attrOr("Entity1"))) continue;
    const std::string type = e->attrOr("EmotionalLink");
    // An empty emotional link is tallied, and listed, as Plain.
    emotions.add(type.empty() ? std::string("Plain") : type);
  }
  std::vector<std::string> emotionRows;
  if (kind == "emotional"sv) {
    if (options.emotionalTypes) {
      emotionRows = *options.emotionalTypes;
    } else {
      for (const EmotionalType& t : emotionalTypes()) emotionRows.emplace_back(t.value);
    }
  } else if (kind == "analyze"sv) {
    emotionRows = emotions.order();
  }
  if (!emotionRows.empty()) {
    const double n = static_cast<double>(emotionRows.size());
    const bool genopro = notation == "genopro"sv;
    w.heading(Point{x0, h}, 300, 40 + 40 * n,
              std::string("Emotional Relationships \u00b7 ") + (genopro ? "GenoPro" : "MFI 2023 + named extensions"));
    for (size_t r = 0; r < emotionRows.size(); ++r) {
      const std::string& type = emotionRows[r];
      const double y = h - 40 - 40 * static_cast<double>(r);
      XmlElement& first = w.individual(Point{x0 + 25, y}, "", "M");
      XmlElement& second = w.individual(Point{x0 + 135, y}, "", "M");
      w.emotional(first, second, type);
      const EmotionalType* known = emotionalType(type);
      std::string text = counted(emotions.count(type), emotionalName(type));
      // Outside GenoPro notation, a type that is unknown or not flagged mfi gets a "(GenoPro)"
      // suffix.
      if (!genopro && !(known && known->mfi)) text += " (GenoPro)";
      w.caption(Point{x0 + 160, y}, 135, text);
    }
    h -= 50 + 40 * n;
  }

  // 4. Condition colours.
  std::vector<const ConditionPreset*> presetRows;
  // For each preset code, the on-map people whose symbols pass showsPreset; the analyze kind lists
  // only presets someone shows.
  std::unordered_map<int, std::vector<const XmlElement*>> showing;
  for (const ConditionPreset& preset : conditionPresets()) {
    auto& who = showing[preset.code];
    for (const XmlElement* p : people)
      if (showsPreset(*p, preset)) who.push_back(p);
    const bool listed = (kind == "illness"sv && preset.group == "illness"sv) ||
                        (kind == "conditions"sv && preset.group == "condition"sv) ||
                        (kind == "analyze"sv && !who.empty());
    if (listed) presetRows.push_back(&preset);
  }
  if (!presetRows.empty()) {
    const bool analyze = kind == "analyze"sv;
    const double n = static_cast<double>(presetRows.size());
    w.heading(Point{x0, h}, 300, 25 + 35 * n,
              kind == "conditions"sv ? "Medical Conditions" : kind == "illness"sv ? "Addictions and Illnesses" : "");
    for (size_t i = 0; i < presetRows.size(); ++i) {
      const ConditionPreset& preset = *presetRows[i];
      // Analyze rows start 25 below the box top, the others 40; rows are 35 apart.
      const double a = h - (analyze ? 25 : 40) - 35 * static_cast<double>(i);
      XmlElement& sample = w.individual(Point{x0 + 30, a}, "", "M");
      writePreset(sample, preset);
      const auto& who = showing[preset.code];
      std::string comment;
      if (!who.empty()) {
        // The comment names each matching person with their ID, using the singular wording for
        // exactly one person.
        const std::string n = std::to_string(who.size());
        comment = who.size() == 1 ? "The following " + n + " Individual shares those colors:\n"
                                  : "The following " + n + " Individuals share those colors:\n";
        for (const XmlElement* p : who) comment += doc.displayName(*p) + " (" + p->attrOr("ID") + ")\n";
      }
      w.caption(Point{x0 + 55, a}, 240, counted(static_cast<int>(who.size()), preset.label), comment);
    }
  }

  // No gap is subtracted after the condition block, since nothing follows it.
  return w.ids;
}

}  // namespace tressolind
