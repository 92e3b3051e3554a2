// Copy and paste of family structure through the editor's own clipboard text.
#include "tressolind/clipboard.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tressolind {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kClipboardTag = "TressolindClipboard";

// The four sections of the clipboard, in their order, with what each holds.
struct Section {
  std::string_view tag;
  std::string_view itemTag;
};
constexpr Section kSections[] = {
    {"Individuals", "Individual"},
    {"Families", "Family"},
    {"PedigreeLinks", "PedigreeLink"},
    {"EmotionalRelationships", "EmotionalRelationship"},
};

std::string_view attrView(const XmlElement& e, std::string_view name) {
  const std::string* v = e.attr(name);
  return v ? std::string_view(*v) : std::string_view();
}

// ---- Copying ------------------------------------------------------------------------

// The families a selection brings along: those with a selected parent and at
// least two selected members, parents and children counted together.
void addCoupledFamilies(const GenoDocument& doc, std::unordered_set<std::string_view>& chosen) {
  struct Members {
    std::vector<std::string_view> parents;
    std::vector<std::string_view> all;
  };
  std::unordered_map<std::string_view, Members> members;
  for (const XmlElement* link : doc.links()) {
    std::string_view family = attrView(*link, "Family");
    std::string_view individual = attrView(*link, "Individual");
    if (family.empty() || individual.empty() || !chosen.count(individual)) continue;
    Members& m = members[family];
    m.all.push_back(individual);
    if (attrView(*link, "PedigreeLink") == "Parent"sv) m.parents.push_back(individual);
  }
  for (auto& [family, m] : members) {
    if (m.parents.empty()) continue;
    // A person linked twice to the same family is still one member.
    std::sort(m.all.begin(), m.all.end());
    size_t distinct = static_cast<size_t>(std::unique(m.all.begin(), m.all.end()) - m.all.begin());
    if (distinct >= 2) chosen.insert(family);
  }
}

// ---- Pasting -------------------------------------------------------------------------

// Shifts every point under `Position` (its own text, couple line ends, the
// children's line, point lists) and puts it on the map.
void placeCopy(XmlElement& position, double dx, double dy, std::string_view map, bool firstMap) {
  if (firstMap) {
    position.removeAttr("GenoMap");
  } else {
    position.setAttr("GenoMap", map);
  }
  shiftPointsBelow(position, dx, dy);
}

// Consecutive fresh IDs of one collection: the first is what newId gives, and
// each next one is what newId would give once the previous was inserted. One
// scan of the collection instead of one per pasted object.
class IdSequence {
 public:
  IdSequence(const GenoDocument& doc, std::string_view prefix, std::string_view collectionTag,
             std::string_view itemTag)
      : prefix_(prefix), next_(doc.newId(prefix, collectionTag, itemTag).substr(prefix.size())) {}

  std::string take() {
    std::string id = prefix_ + next_;
    int i = static_cast<int>(next_.size()) - 1;
    for (; i >= 0; --i) {
      char& digit = next_[static_cast<size_t>(i)];
      if (digit == '9') {
        digit = '0';
      } else {
        ++digit;
        break;
      }
    }
    if (i < 0) next_.insert(next_.begin(), '1');
    return id;
  }

 private:
  std::string prefix_;
  std::string next_;
};

// The letters an ID starts with ("emo" of "emo00012"), for fresh IDs of the
// same kind.
std::string idPrefix(std::string_view id) {
  size_t end = 0;
  while (end < id.size() && !(id[end] >= '0' && id[end] <= '9')) ++end;
  return std::string(id.substr(0, end));
}

// The clipboard element, checked to be exactly what copySelection writes:
// the four sections in order, each holding only its own items, and every link
// and relationship naming objects of the clipboard.
std::unique_ptr<XmlElement> readClipboard(std::string_view text) {
  std::unique_ptr<XmlElement> clip;
  try {
    clip = elementFromJson(text);
  } catch (const Error&) {
    throw Error(kClipboardUnusable);
  }
  if (clip->tag != kClipboardTag || !clip->attrs.empty() || clip->kids.size() != std::size(kSections)) {
    throw Error(kClipboardUnusable);
  }
  std::unordered_set<std::string_view> individuals, families;
  for (size_t s = 0; s < std::size(kSections); ++s) {
    const XmlElement* section = clip->kids[s].element();
    if (!section || section->tag != kSections[s].tag || !section->attrs.empty()) throw Error(kClipboardUnusable);
    for (const XmlNode& kid : section->kids) {
      const XmlElement* item = kid.element();
      if (!item || item->tag != kSections[s].itemTag) throw Error(kClipboardUnusable);
      if (s == 0) individuals.insert(attrView(*item, "ID"));
      if (s == 1) families.insert(attrView(*item, "ID"));
      auto copied = [&](std::string_view id) { return individuals.count(id) || families.count(id); };
      bool linked = true;
      if (s == 2) {
        std::string_view ind = attrView(*item, "Individual"), fam = attrView(*item, "Family");
        linked = !ind.empty() && !fam.empty() && individuals.count(ind) && families.count(fam);
      } else if (s == 3) {
        std::string_view one = attrView(*item, "Entity1"), two = attrView(*item, "Entity2");
        linked = !one.empty() && !two.empty() && copied(one) && copied(two);
      }
      if (!linked) throw Error(kClipboardUnusable);
    }
  }
  return clip;
}

std::vector<const XmlElement*> sectionItems(const XmlElement& clip, size_t section) {
  std::vector<const XmlElement*> out;
  for (const XmlNode& kid : clip.kids[section].element()->kids) out.push_back(kid.element());
  return out;
}

}  // namespace

std::string copySelection(const GenoDocument& doc, const std::vector<std::string>& ids) {
  std::unordered_set<std::string_view> chosen(ids.begin(), ids.end());
  chosen.erase(std::string_view());
  addCoupledFamilies(doc, chosen);

  XmlElement clip{std::string(kClipboardTag)};
  XmlElement& individuals = clip.appendElement("Individuals");
  XmlElement& families = clip.appendElement("Families");
  XmlElement& links = clip.appendElement("PedigreeLinks");
  XmlElement& relationships = clip.appendElement("EmotionalRelationships");
  auto chosenId = [&](const XmlElement& e, std::string_view name) {
    std::string_view id = attrView(e, name);
    return !id.empty() && chosen.count(id) > 0;
  };
  for (const XmlElement* e : doc.individuals()) {
    if (chosenId(*e, "ID")) individuals.appendElement(e->clone());
  }
  for (const XmlElement* e : doc.families()) {
    if (chosenId(*e, "ID")) families.appendElement(e->clone());
  }
  for (const XmlElement* e : doc.links()) {
    if (chosenId(*e, "Individual") && chosenId(*e, "Family")) links.appendElement(e->clone());
  }
  for (const XmlElement* e : doc.emotional()) {
    if (chosenId(*e, "Entity1") && chosenId(*e, "Entity2")) relationships.appendElement(e->clone());
  }
  return elementToJson(clip);
}

std::vector<std::string> pasteClipboard(GenoDocument& doc, std::string_view clipboard, double dx, double dy,
                                        std::string_view map) {
  if (clipboard.empty()) return {};
  std::unique_ptr<XmlElement> clip = readClipboard(clipboard);
  const std::string target = map.empty() ? doc.activeMap() : std::string(map);
  const bool firstMap = target == doc.defaultMap();

  // Everything is made beside the document first; the document changes only
  // once nothing can fail any more.
  std::vector<std::unique_ptr<XmlElement>> made[std::size(kSections)];
  std::vector<std::string> pasted;
  std::unordered_map<std::string_view, std::string> newIndividual, newFamily;
  IdSequence individualIds(doc, "ind", "Individuals", "Individual");
  IdSequence familyIds(doc, "fam", "Families", "Family");
  for (size_t s = 0; s < 2; ++s) {
    auto& renamed = s == 0 ? newIndividual : newFamily;
    IdSequence& ids = s == 0 ? individualIds : familyIds;
    for (const XmlElement* item : sectionItems(*clip, s)) {
      std::unique_ptr<XmlElement> copy = item->clone();
      std::string id = ids.take();
      // A repeated ID in the clipboard: links follow its first holder.
      renamed.emplace(attrView(*item, "ID"), id);
      copy->setAttr("ID", id);
      if (XmlElement* position = firstChild(copy.get(), "Position")) placeCopy(*position, dx, dy, target, firstMap);
      pasted.push_back(std::move(id));
      made[s].push_back(std::move(copy));
    }
  }

  // Links and relationships normally carry no ID; one that does gets a fresh
  // one, so that pasting twice does not make two objects answer to one ID.
  std::unordered_map<std::string, IdSequence> ownIds;
  auto renumber = [&](XmlElement& copy, size_t s) {
    std::string_view old = attrView(copy, "ID");
    if (old.empty()) return;
    std::string prefix = idPrefix(old);
    auto it = ownIds.find(prefix);
    if (it == ownIds.end()) {
      it = ownIds.emplace(prefix, IdSequence(doc, prefix, kSections[s].tag, kSections[s].itemTag)).first;
    }
    copy.setAttr("ID", it->second.take());
  };
  for (const XmlElement* item : sectionItems(*clip, 2)) {
    std::unique_ptr<XmlElement> copy = item->clone();
    copy->setAttr("Individual", newIndividual.at(attrView(*item, "Individual")));
    copy->setAttr("Family", newFamily.at(attrView(*item, "Family")));
    copy->removeAttr("Twin");  // twin groups are not copied
    renumber(*copy, 2);
    made[2].push_back(std::move(copy));
  }
  for (const XmlElement* item : sectionItems(*clip, 3)) {
    std::unique_ptr<XmlElement> copy = item->clone();
    for (const char* end : {"Entity1", "Entity2"}) {
      std::string_view old = attrView(*item, end);
      auto found = newIndividual.find(old);
      copy->setAttr(end, found != newIndividual.end() ? found->second : newFamily.at(old));
    }
    renumber(*copy, 3);
    made[3].push_back(std::move(copy));
  }

  // Room first, so that appending cannot fail half-way.
  XmlElement* collections[std::size(kSections)];
  for (size_t s = 0; s < std::size(kSections); ++s) {
    collections[s] = nullptr;
    if (made[s].empty()) continue;
    collections[s] = &doc.coll(kSections[s].tag);
    collections[s]->kids.reserve(collections[s]->kids.size() + made[s].size());
  }
  for (size_t s = 0; s < std::size(kSections); ++s) {
    for (auto& copy : made[s]) collections[s]->kids.emplace_back(std::move(copy));
  }
  return pasted;
}

Point pasteOffsetAt(std::string_view clipboard, Point point) {
  Point fallback{40, -40};
  if (clipboard.empty()) return fallback;
  std::unique_ptr<XmlElement> clip = readClipboard(clipboard);
  std::vector<const XmlElement*> people = sectionItems(*clip, 0);
  if (people.empty()) return fallback;
  double sx = 0, sy = 0;
  for (const XmlElement* person : people) {
    Point p = parsePoint(textOf(firstChild(person, "Position")));
    sx += p.x;
    sy += p.y;
  }
  const double n = static_cast<double>(people.size());
  return Point{snapToGrid(point.x - sx / n), snapToGrid(point.y - sy / n)};
}

Point pasteCascadeOffset(const GenoDocument& doc, std::string_view clipboard, std::string_view map) {
  constexpr Point kStep{40, -40};
  if (clipboard.empty()) return kStep;
  std::unique_ptr<XmlElement> clip = readClipboard(clipboard);
  std::vector<Point> copied;
  for (const XmlElement* person : sectionItems(*clip, 0)) copied.push_back(parsePoint(textOf(firstChild(person, "Position"))));
  if (copied.empty()) return kStep;
  const std::string target = map.empty() ? doc.activeMap() : std::string(map);
  std::unordered_set<std::string> taken;
  const auto key = [](double x, double y) { return std::to_string(std::lround(x)) + "," + std::to_string(std::lround(y)); };
  for (const XmlElement* person : doc.individuals()) {
    if (!doc.onMap(*person, target)) continue;
    const Point p = doc.pos(*person);
    taken.insert(key(p.x, p.y));
  }
  // Each step that collides is caused by a person of the map, so this ends
  // after at most one step per person.
  for (size_t step = 1; step <= taken.size() + 1; ++step) {
    const double dx = kStep.x * static_cast<double>(step), dy = kStep.y * static_cast<double>(step);
    const bool free = std::none_of(copied.begin(), copied.end(),
                                   [&](const Point& p) { return taken.count(key(p.x + dx, p.y + dy)) > 0; });
    if (free) return Point{dx, dy};
  }
  return kStep;
}

}  // namespace tressolind
