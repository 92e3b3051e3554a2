// AutoArrange as the document sees it: read the individuals, families and
// pedigree links of one map into layout records, run the engine, keep a
// selection attached to the rest of the tree, and write positions and family
// lines back in one go.
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "layout/auto_arrange_internal.h"
#include "layout/id_index.h"
#include "tressolind/layout.h"
#include "tressolind/text_metrics.h"
#include "tressolind/values.h"

namespace tressolind {

namespace {

using layout::IRect;
using layout::LayoutItem;
using layout::LayoutLink;
using layout::LayoutModel;

int toInt(double v) { return static_cast<int>(std::llround(v)); }


// The text of the first child element with the tag, or of the first such
// grandchild; "" when there is none. Reads as pathText does, without parsing
// a path for each of many thousands of people.
std::string childText(const XmlElement* element, std::string_view tag, std::string_view inner = {}) {
  const XmlElement* child = firstChild(element, tag);
  if (child && !inner.empty()) child = firstChild(child, inner);
  return child ? textOf(child) : std::string();
}

// Reads "-?digits" from text at k into v; false unless there are 1 to 9 digits.
bool readWhole(std::string_view text, size_t& k, int& v) {
  const bool negative = k < text.size() && text[k] == '-';
  if (negative) ++k;
  const size_t start = k;
  v = 0;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9' && k - start < 9) v = v * 10 + (text[k++] - '0');
  if (negative) v = -v;
  return k > start && (k == text.size() || text[k] < '0' || text[k] > '9');
}

// A person's position. Files keep it as "x,y" in whole numbers, read here
// directly; anything else goes through the document's own reader.
Point positionOf(const GenoDocument& doc, const XmlElement& el) {
  const XmlElement* position = firstChild(&el, "Position");
  if (position && position->kids.size() == 1 && position->kids.front().isText()) {
    const std::string_view text = position->kids.front().text();
    size_t k = 0;
    int x = 0, y = 0;
    if (readWhole(text, k, x) && k < text.size() && text[k] == ',' && readWhole(text, ++k, y) && k == text.size()) {
      return {static_cast<double>(x), static_cast<double>(y)};
    }
  }
  return doc.pos(el);
}

// The eight-digit date sort key as a number (the same order), -1 for none.
int dateKey(std::string_view date) {
  const std::string key = dateSortKey(date);
  if (key.empty()) return -1;
  int value = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string_view idView(const XmlElement& el) {
  const std::string* id = el.attr("ID");
  return id ? std::string_view(*id) : std::string_view();
}

// Family or person IDs separated by commas and white space.
std::vector<std::string> splitIds(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  for (char c : text) {
    if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

LayoutItem individualItem(const GenoDocument& doc, XmlElement& el, const RectFn& rectFn) {
  LayoutItem it;
  it.isFam = false;
  it.id = idView(el);
  it.element = &el;
  const Point p = positionOf(doc, el);
  it.x = toInt(p.x);
  it.y = -toInt(p.y);
  const Rect r = layoutRect(doc, el, rectFn);
  it.rect = {it.x + toInt(r[0]), it.y + toInt(r[1]), it.x + toInt(r[2]), it.y + toInt(r[3])};
  it.size = doc.sizeOf(el);
  const std::string g = doc.gender(el);
  it.gender = g == "M" ? 1 : (g == "F" ? 2 : 0);
  it.birth = dateKey(childText(&el, "Birth", "Date"));
  it.spouseOrder = splitIds(childText(&el, "Mates"));
  return it;
}

LayoutItem familyItem(const GenoDocument& doc, XmlElement& el,
                      const std::unordered_map<std::string, const XmlElement*>& marriages) {
  LayoutItem it;
  it.isFam = true;
  it.id = idView(el);
  it.element = &el;
  const FamGeom geom = doc.famGeom(el);
  it.x = toInt(geom.c.x);
  it.y = -toInt(geom.c.y);
  it.tl = toInt(geom.tl.x) - it.x;
  it.tr = toInt(geom.tr.x) - it.x;
  it.bx = it.x;
  it.by = it.y;
  // A stored children's line is kept for families the engine does not
  // rebuild (outside a selection), so arranging part of a map loses nothing.
  if (geom.bl && geom.br) {
    it.keepsStoredLine = true;
    it.bx = geom.bottom ? toInt(geom.bottom->x) : it.x;
    it.by = -toInt(geom.bl->y);
    it.bl = toInt(geom.bl->x) - it.bx;
    it.br = toInt(geom.br->x) - it.bx;
    if (geom.bottom) it.storedDrop = Point{0, static_cast<double>(-toInt(geom.bottom->y) - it.by)};
  }
  it.size = doc.sizeOf(el);
  const std::string text = childText(&el, "DisplayText");
  if (!text.empty()) {
    const int font = fontSizeFor(it.size);
    it.textW = textWidth(text, font);
    it.textH = lineHeight(font);
  }
  it.relation = relationCode(childText(&el, "Relation"));
  if (const XmlElement* children = firstChild(&el, "Children")) it.childOrder = splitIds(children->attrOr("Order"));
  const std::vector<std::string> unions = splitIds(childText(&el, "Unions"));
  const XmlElement* marriage = nullptr;
  if (!unions.empty()) {
    const auto found = marriages.find(unions.front());
    if (found != marriages.end()) marriage = found->second;
  }
  it.marriageDate = dateKey(childText(marriage ? marriage : &el, "Date"));
  return it;
}

// Where an individual stands, or where a family's children hang from (its
// children's line, else its top line), in document coordinates.
Point hangPoint(const LayoutItem& it) {
  const int y = it.isFam && it.by > it.y ? it.by : it.y;
  return {static_cast<double>(it.x), static_cast<double>(-y)};
}

// The point of an item that a selection's anchor keeps in place.
Point referencePoint(const LayoutItem& it) {
  if (it.isFam) return {static_cast<double>(it.x + (it.tr + it.tl) / 2), static_cast<double>(it.y)};
  return {static_cast<double>(it.x), static_cast<double>(it.y)};
}

int snapInt(double v) { return toInt(snapToGrid(v)); }

void writeBack(GenoDocument& doc, const LayoutModel& model, const std::vector<char>& arranged) {
  for (size_t i = 0; i < model.items.size(); ++i) {
    const LayoutItem& it = model.items[i];
    if (!it.isFam) {
      // Whole numbers: the x,y text is written directly (as setPos would).
      XmlElement* position = firstChild(it.element, "Position");
      std::string text = std::to_string(it.x);
      text += ',';
      text += std::to_string(-it.y);
      setText(position ? *position : ensurePath(*it.element, "Position"), text);
      continue;
    }
    FamGeom geom;
    geom.points = childText(it.element, "Position", "Points");
    geom.c = {static_cast<double>(it.x), static_cast<double>(-it.y)};
    geom.tl = {static_cast<double>(it.x + it.tl), static_cast<double>(-it.y)};
    geom.tr = {static_cast<double>(it.x + it.tr), static_cast<double>(-it.y)};
    const bool rebuilt = arranged[i] != 0 && !it.keepsStoredLine;
    if ((rebuilt && it.by > it.y) || (!rebuilt && it.keepsStoredLine)) {
      geom.bl = Point{static_cast<double>(it.bx + it.bl), static_cast<double>(-it.by)};
      geom.br = Point{static_cast<double>(it.bx + it.br), static_cast<double>(-it.by)};
      if (!rebuilt && it.storedDrop) {
        geom.bottom = Point{static_cast<double>(it.bx), static_cast<double>(-(it.by + toInt(it.storedDrop->y)))};
      }
    }
    doc.setFamGeom(*it.element, geom);
  }
}

}  // namespace

void autoArrange(GenoDocument& doc, std::string_view mapName, const RectFn& rectFn,
                 const std::optional<std::vector<std::string>>& selection) {
  const std::string map = mapName.empty() ? doc.activeMap() : std::string(mapName);

  LayoutModel model;
  // Keyed by the elements' own ID texts, which stay put until the write-back.
  static const std::string kNoId;
  auto idOf = [](const XmlElement* e, const char* name) -> std::string_view {
    const std::string* v = e->attr(name);
    return v ? std::string_view(*v) : std::string_view(kNoId);
  };
  const std::vector<XmlElement*> individuals = doc.individuals();
  const std::vector<XmlElement*> families = doc.families();
  model.items.reserve(individuals.size() + families.size());
  layout::IdIndex individualById(individuals.size());
  layout::IdIndex familyById(families.size());
  for (XmlElement* el : individuals) {
    if (!doc.onMap(*el, map)) continue;
    model.items.push_back(individualItem(doc, *el, rectFn));
    if (!idOf(el, "ID").empty()) individualById.add(idOf(el, "ID"), static_cast<int>(model.items.size()) - 1);
  }
  std::unordered_map<std::string, const XmlElement*> marriages;
  for (const XmlElement* m : doc.list("Marriages", "Marriage")) marriages.try_emplace(m->attrOr("ID"), m);
  for (XmlElement* el : families) {
    if (!doc.onMap(*el, map)) continue;
    model.items.push_back(familyItem(doc, *el, marriages));
    if (!idOf(el, "ID").empty()) familyById.add(idOf(el, "ID"), static_cast<int>(model.items.size()) - 1);
  }

  // A whole map with fewer than three counted objects is left alone. The
  // individuals and families alone count at least as many as there are items,
  // so the full count is needed only for very small maps.
  if (!selection && model.items.size() < 3 && doc.objectCount(map) < 3) return;

  // The arranged set, in arrangement order.
  std::vector<int> arranged;
  std::vector<char> inSet(model.items.size(), 0);
  if (!selection) {
    for (size_t i = 0; i < model.items.size(); ++i) arranged.push_back(static_cast<int>(i));
    std::fill(inSet.begin(), inSet.end(), 1);
  } else {
    // Objects without an ID are selected by their positional identifier.
    std::unordered_map<const XmlElement*, int> itemByElement;
    for (const std::string& id : *selection) {
      int item = -1;
      if (const int person = individualById.find(id); person >= 0) {
        item = person;
      } else if (const int fam = familyById.find(id); fam >= 0) {
        item = fam;
      } else if (id.find('#') != std::string::npos) {
        if (itemByElement.empty()) {
          for (size_t i = 0; i < model.items.size(); ++i) itemByElement.emplace(model.items[i].element, static_cast<int>(i));
        }
        const auto byElement = itemByElement.find(resolveObject(doc, id).element);
        if (byElement != itemByElement.end()) item = byElement->second;
      }
      if (item < 0 || inSet[static_cast<size_t>(item)]) continue;
      inSet[static_cast<size_t>(item)] = 1;
      arranged.push_back(item);
    }
  }

  // Links between arranged items; the boundary of a selection.
  std::vector<int> boundary;
  const std::vector<XmlElement*> pedigreeLinks = doc.links();
  model.links.reserve(pedigreeLinks.size());
  for (const XmlElement* pl : pedigreeLinks) {
    const int ind = individualById.find(idOf(pl, "Individual"));
    const int fam = familyById.find(idOf(pl, "Family"));
    if (ind < 0 || fam < 0) continue;
    const bool indIn = inSet[static_cast<size_t>(ind)] != 0;
    const bool famIn = inSet[static_cast<size_t>(fam)] != 0;
    if (indIn && famIn) {
      const int li = static_cast<int>(model.links.size());
      model.links.push_back(LayoutLink{pedigreeLinkCode(pl->attrOr("PedigreeLink")), ind, fam});
      model.items[static_cast<size_t>(ind)].links.push_back(li);
      model.items[static_cast<size_t>(fam)].links.push_back(li);
    } else if (indIn != famIn) {
      const int end = indIn ? ind : fam;
      if (boundary.empty() || (boundary.size() == 1 && boundary.front() != end)) boundary.push_back(end);
    }
  }

  // A selection hanging from the rest of the tree by one object keeps that
  // object where it was.
  const int anchor = selection && boundary.size() == 1 ? boundary.front() : -1;
  Point before;
  if (anchor >= 0) before = referencePoint(model.items[static_cast<size_t>(anchor)]);

  // Where everything stood, for what moves along with it.
  std::vector<Point> startedAt(model.items.size());
  for (size_t i = 0; i < model.items.size(); ++i) startedAt[i] = hangPoint(model.items[i]);

  std::vector<int> snapSet;
  if (!selection) {
    snapSet = arranged;
  } else {
    for (size_t i = 0; i < model.items.size(); ++i) snapSet.push_back(static_cast<int>(i));
  }
  layout::arrangeItems(model, arranged, snapSet);

  if (anchor >= 0) {
    const Point after = referencePoint(model.items[static_cast<size_t>(anchor)]);
    const int dx = snapInt(before.x - after.x);
    const int dy = snapInt(before.y - after.y);
    if (dx != 0 || dy != 0) {
      for (int i : arranged) {
        layout::moveItem(model.items[static_cast<size_t>(i)], dx, dy);
      }
    }
  }

  // Separate trees must not be drawn over each other, nor over the people a
  // selection was arranged among.
  if (arranged.size() >= 2) {
    std::vector<int> fixed;
    if (selection) {
      for (size_t i = 0; i < model.items.size(); ++i) {
        if (!inSet[i]) fixed.push_back(static_cast<int>(i));
      }
    }
    layout::separateTrees(model, arranged, fixed, anchor >= 0 ? std::vector<int>{anchor} : std::vector<int>{});
  }

  writeBack(doc, model, inSet);
  doc.updateTwins(map);

  std::vector<layout::PersonMove> people;
  std::vector<layout::FamilyMove> familyMoves;
  for (size_t i = 0; i < model.items.size(); ++i) {
    const LayoutItem& it = model.items[i];
    const Point after = hangPoint(it);
    const Point delta{after.x - startedAt[i].x, after.y - startedAt[i].y};
    if (it.isFam) {
      familyMoves.push_back({it.element, startedAt[i], delta});
    } else {
      people.push_back({it.element, startedAt[i], delta, it.rect, it.element->attrOr("IsLabel") == "Y"});
    }
  }
  layout::carryAlong(doc, map, people, familyMoves);
}

}  // namespace tressolind
