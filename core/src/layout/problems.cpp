// The Problem Spotter. It runs after every drawing of the editor, so it reads
// the tree in a few linear passes: one index of IDs, one pass over the
// pedigree links grouping them by person, family and twin, then the checks.
// Names are looked up only for the problems reported.
#include "tressolind/problems.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "layout/problems_internal.h"
#include "tressolind/document.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;
using namespace problems;

// An attribute and a child element by a literal name (compared inline).
template <size_t N>
const std::string* attrNamed(const XmlElement& e, const char (&name)[N]) {
  for (const XmlAttr& a : e.attrs) {
    if (named(a.name, name)) return &a.value;
  }
  return nullptr;
}

template <size_t N>
const XmlElement* childNamed(const XmlElement& e, const char (&name)[N]) {
  for (const auto& kid : e.kids) {
    const XmlElement* child = kid.element();
    if (child && named(child->tag, name)) return child;
  }
  return nullptr;
}

std::string_view attrView(const XmlElement& e, std::string_view name) {
  const std::string* v = e.attr(name);
  return v ? std::string_view(*v) : std::string_view();
}

// What the checks need of one individual, read in one pass over its
// children.
struct Person {
  const XmlElement* element = nullptr;
  std::string_view birthText;  // trimmed, as pathText reads it
  std::string_view deathText;
  std::optional<long long> birth;
  std::optional<long long> death;
  bool birthExact = false;
  bool dead = false;   // IsDead "Y" or a Death element
  std::string_view ownGender;  // "N" for a non-binary identity, else the Gender text
  std::string_view gender;     // as GenoDocument::gender reads it: the target's for a copy
  double y = 0;        // of its own Position
  int target = -1;     // the person a hyperlink copy stands for (-2: not an individual)
  int entry = -1;      // the entry of its ID
  const std::string* id = nullptr;
  const std::string* hyperlink = nullptr;  // IndividualInternalHyperlink
  bool label = false;                      // a legend symbol
};

// One ID of the document: the first element that carries it (as byId finds
// it) and what the pedigree links say about the ID.
struct Entry {
  const XmlElement* element = nullptr;
  int person = kNone;                       // index of the individual, when the element is one
  int links = 0;                            // links naming the ID as Individual
  int biological = 0;                       // ... of kind Biological
  uint32_t familyBegin = 0, familyEnd = 0;  // links naming it as Family, in familyLinks_
  bool linkedElsewhere = false;             // a hyperlink or relationship names it
};

enum class Kind : unsigned char { Parent, Biological, Adopted, Other };

// A pedigree link with both ends looked up.
struct LinkRecord {
  std::string_view individual;
  int individualEntry = kNone;
  Kind kind = Kind::Other;
};

class Spotter {
 public:
  Spotter(const GenoDocument& doc, std::string_view today) : doc_(doc) {
    std::string key;
    for (char c : today) {
      if (c >= '0' && c <= '9') key += c;
    }
    today_ = keyDay(key, nullptr);
  }

  std::vector<Problem> run() {
    index();
    checkIndividuals();
    checkFamilies();
    checkTwins();
    return std::move(problems_);
  }

 private:
  void report(std::string_view id, std::string message, std::string_view category = "data") {
    problems_.push_back({std::string(id), std::string(category), std::move(message)});
  }

  const Entry* entry(int index) const { return index == kNone ? nullptr : &entries_[static_cast<size_t>(index)]; }
  const Entry* entry(std::string_view id) const { return entry(ids_.find(id)); }
  // The individual an entry names, or null.
  const Person* person(const Entry* e) const {
    return e && e->person != kNone ? &people_[static_cast<size_t>(e->person)] : nullptr;
  }
  // Life data are a person's own, or for a hyperlink copy its target's.
  const Person& life(const Person& p) const { return p.target >= 0 ? people_[static_cast<size_t>(p.target)] : p; }

  // The display name of the element, or the identifier when it has none.
  std::string nameOf(const XmlElement* element, std::string_view id) const {
    if (element) {
      std::string name = doc_.displayName(*element);
      if (!name.empty()) return name;
    }
    return std::string(id);
  }
  std::string nameOf(std::string_view id) const {
    const Entry* e = entry(id);
    return nameOf(e ? e->element : nullptr, id);
  }

  // "Collection#index" of an object without an ID, found in one pass over
  // the collections the first time one is needed.
  std::string_view positionalId(const XmlElement& object) {
    if (positions_.empty()) {
      for (const auto& top : doc_.root().kids) {
        const XmlElement* collection = top.element();
        if (!collection) continue;
        size_t index = 0;
        for (const auto& kid : collection->kids) {
          if (const XmlElement* e = kid.element())
            positions_.emplace(e, collection->tag + "#" + std::to_string(index++));
        }
      }
    }
    auto found = positions_.find(&object);
    return found == positions_.end() ? std::string_view() : std::string_view(found->second);
  }

  // A view of the ID, or of the positional name kept in positions_.
  std::string_view idOf(const XmlElement& object) {
    const std::string* id = attrNamed(object, "ID");
    return id && !id->empty() ? std::string_view(*id) : positionalId(object);
  }

  static std::string genderOf(const XmlElement& element) {
    if (pathText(&element, "GenderIdentity") == "NonBinary"sv) return "N";
    return pathText(&element, "Gender");
  }

  // The trimmed text of an element as textOf reads it, without copying in
  // the usual case of a single text child.
  std::string_view textView(const XmlElement* e) {
    if (!e) return {};
    const XmlNode* only = nullptr;
    size_t texts = 0;
    for (const auto& kid : e->kids) {
      if (kid.isText()) {
        only = &kid;
        ++texts;
      }
    }
    if (texts == 0) return {};
    if (texts == 1) return trimView(only->text());
    return owned_.emplace_back(textOf(e));
  }

  Person read(const XmlElement& individual) {
    Person p;
    p.element = &individual;
    bool seenLabel = false;
    for (const XmlAttr& a : individual.attrs) {
      const std::string_view name = a.name;
      if (named(name, "ID") && !p.id) {
        p.id = &a.value;
      } else if (named(name, "IndividualInternalHyperlink") && !p.hyperlink) {
        p.hyperlink = &a.value;
      } else if (named(name, "IsLabel") && !seenLabel) {
        seenLabel = true;
        p.label = named(a.value, "Y");
      }
    }
    std::string_view identity;
    bool seenBirth = false, seenDeath = false, seenDead = false, seenGender = false, seenIdentity = false,
         seenPosition = false;
    for (const auto& kid : individual.kids) {
      const XmlElement* e = kid.element();
      if (!e) continue;
      const std::string_view tag = e->tag;
      if (named(tag, "Birth") && !seenBirth) {
        seenBirth = true;
        p.birthText = textView(childNamed(*e, "Date"));
      } else if (named(tag, "Death") && !seenDeath) {
        seenDeath = true;
        p.dead = true;
        p.deathText = textView(childNamed(*e, "Date"));
      } else if (named(tag, "IsDead") && !seenDead) {
        seenDead = true;
        if (named(textView(e), "Y")) p.dead = true;
      } else if (named(tag, "Gender") && !seenGender) {
        seenGender = true;
        p.ownGender = textView(e);
      } else if (named(tag, "GenderIdentity") && !seenIdentity) {
        seenIdentity = true;
        identity = textView(e);
      } else if (named(tag, "Position") && !seenPosition) {
        seenPosition = true;
        p.y = positionY(textView(e));
      }
    }
    if (named(identity, "NonBinary")) p.ownGender = "N"sv;
    p.gender = p.ownGender;
    p.birth = quickDayNumber(p.birthText, &p.birthExact);
    p.death = quickDayNumber(p.deathText, nullptr);
    return p;
  }

  void index() {
    const XmlElement& root = doc_.root();
    const XmlElement* individuals = firstChild(&root, "Individuals");
    const XmlElement* familyCollection = firstChild(&root, "Families");
    size_t items = 0, persons = 0;
    for (const auto& top : root.kids) {
      const XmlElement* collection = top.element();
      if (!collection) continue;
      // Pedigree links and relationships have no IDs.
      if (named(collection->tag, "PedigreeLinks")) continue;
      for (const auto& kid : collection->kids) {
        if (!kid.isElement()) continue;
        ++items;
        if (collection == individuals) ++persons;
      }
    }
    ids_ = layout::IdIndex(items);
    entries_.reserve(items);
    people_.reserve(persons);
    for (const auto& top : root.kids) {
      const XmlElement* collection = top.element();
      if (!collection) continue;
      for (const auto& kid : collection->kids) {
        const XmlElement* e = kid.element();
        if (!e) continue;
        const bool individual = collection == individuals && named(e->tag, "Individual");
        if (individual) people_.push_back(read(*e));
        const std::string* id = individual ? people_.back().id : attrNamed(*e, "ID");
        int found = kNone;
        if (id && !id->empty()) {
          found = ids_.add(*id, static_cast<int>(entries_.size()));
          if (found == static_cast<int>(entries_.size())) entries_.push_back(Entry{e});
        }
        if (individual) {
          if (found != kNone && entries_[static_cast<size_t>(found)].element == e) {
            entries_[static_cast<size_t>(found)].person = static_cast<int>(people_.size() - 1);
          }
          people_.back().entry = found;
        } else if (collection == familyCollection && named(e->tag, "Family")) {
          families_.push_back({e, found});
        }
      }
    }
    for (Person& p : people_) {
      if (!p.hyperlink) continue;
      const int found = ids_.find(*p.hyperlink);
      if (found == kNone) continue;
      Entry& e = entries_[static_cast<size_t>(found)];
      e.linkedElsewhere = true;
      if (e.element == p.element) continue;
      if (e.person != kNone) {
        p.target = e.person;
        p.gender = people_[static_cast<size_t>(e.person)].ownGender;
      } else {
        // A copy of something that is not an individual has no life data.
        p.target = -2;
        p.gender = owned_.emplace_back(genderOf(*e.element));
      }
    }
    for (const auto& relationships : {doc_.emotional(), doc_.socialRel()}) {
      for (const XmlElement* r : relationships) {
        for (std::string_view end : {attrView(*r, "Entity1"), attrView(*r, "Entity2")}) {
          const int found = ids_.find(end);
          if (found != kNone) entries_[static_cast<size_t>(found)].linkedElsewhere = true;
        }
      }
    }

    // Links grouped by family, keeping document order within each family.
    const std::vector<XmlElement*> links = doc_.links();
    std::vector<int> familyOf(links.size(), kNone);
    std::vector<LinkRecord> records(links.size());
    std::vector<uint32_t> perFamily(entries_.size() + 1, 0);
    for (size_t i = 0; i < links.size(); ++i) {
      std::string_view kind, family;
      const std::string* twin = nullptr;
      LinkRecord& r = records[i];
      // One pass over the link's attributes; the first of each name counts.
      bool seenKind = false, seenFamily = false, seenIndividual = false;
      for (const XmlAttr& a : links[i]->attrs) {
        const std::string_view name = a.name;
        if (named(name, "PedigreeLink") && !seenKind) {
          seenKind = true;
          kind = a.value;
        } else if (named(name, "Family") && !seenFamily) {
          seenFamily = true;
          family = a.value;
        } else if (named(name, "Individual") && !seenIndividual) {
          seenIndividual = true;
          r.individual = a.value;
        } else if (named(name, "Twin") && !twin) {
          twin = &a.value;
        }
      }
      r.individualEntry = ids_.find(r.individual);
      r.kind = named(kind, "Parent")       ? Kind::Parent
               : named(kind, "Biological") ? Kind::Biological
               : named(kind, "Adopted")    ? Kind::Adopted
                                        : Kind::Other;
      if (r.individualEntry != kNone) {
        Entry& e = entries_[static_cast<size_t>(r.individualEntry)];
        ++e.links;
        if (r.kind == Kind::Biological) ++e.biological;
      }
      if (twin) {
        twinsOf_[r.individual].push_back(*twin);
        twinMembers_[*twin].push_back(r.individual);
      }
      familyOf[i] = ids_.find(family);
      if (familyOf[i] != kNone) ++perFamily[static_cast<size_t>(familyOf[i]) + 1];
    }
    for (size_t i = 1; i < perFamily.size(); ++i) perFamily[i] += perFamily[i - 1];
    for (size_t i = 0; i < entries_.size(); ++i) {
      entries_[i].familyBegin = entries_[i].familyEnd = perFamily[i];
    }
    familyLinks_.resize(perFamily.back());
    for (size_t i = 0; i < links.size(); ++i) {
      if (familyOf[i] == kNone) continue;
      Entry& e = entries_[static_cast<size_t>(familyOf[i])];
      familyLinks_[e.familyEnd++] = records[i];
    }
  }

  void checkIndividuals() {
    // Legend samples are not individuals of the family: a person alone in a
    // document with a legend beside it is still alone.
    const size_t individuals = static_cast<size_t>(
        std::count_if(people_.begin(), people_.end(), [](const Person& p) { return !p.label; }));
    for (const Person& p : people_) {
      const XmlElement& individual = *p.element;
      const std::string_view id = p.id && !p.id->empty() ? std::string_view(*p.id) : positionalId(individual);
      // A copy's dates are its target's, which are checked there.
      if (p.target == kNone) {
        for (auto [text, kind] : {std::pair{p.birthText, "birth"sv}, std::pair{p.deathText, "death"sv}}) {
          if (!text.empty() && !quickDayNumber(text, nullptr) && !namesMonth(text)) {
            report(id, "The date '" + std::string(text) + "' is invalid for the " + std::string(kind) + " of " +
                           nameOf(&individual, id));
          }
        }
        if (p.birth && p.death && *p.death < *p.birth) report(id, nameOf(&individual, id) + " died before being born");
        if (p.birth && !p.dead && today_ && *today_ - *p.birth > 43830) {
          report(id, nameOf(&individual, id) + " is " + ageText(*today_ - *p.birth) + " old and still alive");
        }
      }

      const Entry* e = entry(p.entry);
      const int links = e ? e->links : 0;
      const int biological = e ? e->biological : 0;
      if (biological > 1) {
        report(id, nameOf(&individual, id) + " is linked to " + std::to_string(biological) + " biological families");
      }
      if (links == 0 && !p.hyperlink && !(e && e->linkedElsewhere) && !p.label && individuals > 1) {
        report(id, nameOf(&individual, id) + " is not linked to anyone in the family tree");
      }
      if (named(p.gender, "P") && biological > 0) {
        report(id, "A pet is always 'adopted' by a family (" + nameOf(&individual, id) + ")");
      }
    }
  }

  // The y of an object's position: read already for individuals.
  double yOf(const Entry& e) const {
    const Person* p = person(&e);
    return p ? p->y : doc_.pos(*e.element).y;
  }
  std::string genderOf(const Entry& e) const {
    const Person* p = person(&e);
    return p ? std::string(p->gender) : genderOf(*e.element);
  }

  bool areTwins(std::string_view a, std::string_view b) const {
    auto ta = twinsOf_.find(a);
    auto tb = twinsOf_.find(b);
    if (ta == twinsOf_.end() || tb == twinsOf_.end()) return false;
    for (std::string_view t : ta->second) {
      if (std::find(tb->second.begin(), tb->second.end(), t) != tb->second.end()) return true;
    }
    return false;
  }

  // Individuals seen so far: a linear scan for the few links of a family,
  // a set for a family with very many. Links whose individual exists compare
  // by entry; only a dangling ID is compared by its text.
  class SeenSet {
   public:
    bool insert(const LinkRecord& r) {
      if (set_.empty() && list_.size() < 32) {
        for (const LinkRecord* s : list_) {
          if (s->individualEntry == r.individualEntry && (r.individualEntry != kNone || s->individual == r.individual))
            return false;
        }
        list_.push_back(&r);
        return true;
      }
      if (set_.empty()) {
        for (const LinkRecord* s : list_) set_.insert(s->individual);
      }
      return set_.insert(r.individual).second;
    }
    void clear() {
      list_.clear();
      set_.clear();
    }

   private:
    std::vector<const LinkRecord*> list_;
    std::unordered_set<std::string_view> set_;
  };

  void checkFamilies() {
    std::vector<const LinkRecord*> parents, children, existing, distinct;
    SeenSet seen, counted;
    for (const auto& [family, own] : families_) {
      const std::string_view id = idOf(*family);
      // Links name the family by its ID.
      const Entry* e = entry(own);
      const LinkRecord* begin = e ? familyLinks_.data() + e->familyBegin : nullptr;
      const LinkRecord* end = e ? familyLinks_.data() + e->familyEnd : nullptr;

      parents.clear();
      children.clear();
      int biological = 0;
      for (const LinkRecord* r = begin; r != end; ++r) {
        (r->kind == Kind::Parent ? parents : children).push_back(r);
        if (r->kind == Kind::Biological) ++biological;
      }
      const double lineY = positionY(textView(childNamed(*family, "Position")));

      if (parents.size() > 2) report(id, "The family has " + std::to_string(parents.size()) + " parents");
      if (parents.empty() && !children.empty()) {
        report(id, children.size() == 1
                       ? std::string("The family has one child however without parents")
                       : "The family has " + std::to_string(children.size()) + " children however without parents");
      }
      existing.clear();
      for (const LinkRecord* r : parents) {
        if (r->individualEntry != kNone) existing.push_back(r);
      }
      if (existing.size() == 2 && biological > 0) {
        const std::string a = genderOf(*entry(existing[0]->individualEntry));
        if (!a.empty() && a == genderOf(*entry(existing[1]->individualEntry))) {
          report(id, "Same sex parents with " + std::to_string(biological) +
                         (biological == 1 ? " biological child" : " biological children"));
        }
      }
      for (const LinkRecord* r : existing) {
        if (yOf(*entry(r->individualEntry)) < lineY) {
          report(r->individual, "The parent " + nameOf(r->individual) + " should appear above the family line",
                 "display");
        }
      }
      seen.clear();
      for (const LinkRecord* r = begin; r != end; ++r) {
        if (!seen.insert(*r)) {
          report(r->individual, "Two pedigree links are connecting the same individual with the family");
        }
      }

      const Person* mother = nullptr;
      const Person* father = nullptr;
      for (const LinkRecord* r : existing) {
        const Person* p = person(entry(r->individualEntry));
        if (!p) continue;
        if (named(p->gender, "F") && !mother) mother = p;
        if (named(p->gender, "M") && !father) father = p;
      }
      // A child linked twice is reported once for that (above), not twice
      // for everything else.
      distinct.clear();
      counted.clear();
      for (const LinkRecord* r : children) {
        if (counted.insert(*r)) distinct.push_back(r);
      }
      for (const LinkRecord* r : distinct) checkChild(*r, begin, end, lineY, mother, father);
      checkSiblings(distinct);
    }
  }

  void checkChild(const LinkRecord& c, const LinkRecord* begin, const LinkRecord* end, double lineY,
                  const Person* mother, const Person* father) {
    const Entry* e = entry(c.individualEntry);
    if (e && yOf(*e) > lineY) {
      report(c.individual, "The child " + nameOf(c.individual) + " should appear below the family line", "display");
    }
    const Person* child = person(e);
    if (!child || !life(*child).birth) return;
    const long long born = *life(*child).birth;
    bool adopted = false;
    for (const LinkRecord* r = begin; r != end; ++r) {
      if (r->individual == c.individual && r->kind == Kind::Adopted) adopted = true;
    }
    struct ParentRole {
      const Person* parent;
      std::string_view word;
      long long limitYears;
      long long graceDays;
    };
    for (const ParentRole& role : {ParentRole{mother, "mother", 60, 0}, ParentRole{father, "father", 80, 300}}) {
      if (!role.parent) continue;
      const Person& parent = life(*role.parent);
      if (parent.birth) {
        const long long g = born - *parent.birth;
        if (g < 0) {
          report(c.individual,
                 nameOf(c.individual) + " was born " + ageText(-g) + " before her/his " + std::string(role.word));
        } else if (!adopted && (g < 3650 || g > role.limitYears * 365)) {
          report(c.individual,
                 nameOf(c.individual) + " was born when the " + std::string(role.word) + " was " + ageText(g) + " old");
        }
      }
      if (parent.death && !adopted && born - *parent.death > role.graceDays) {
        report(c.individual, nameOf(c.individual) + " was born " + std::to_string(born - *parent.death) +
                                 " days after her/his " + std::string(role.word) + " died");
      }
    }
  }

  struct Born {
    std::string_view id;
    long long day;
    bool exact;
  };

  void checkSiblings(const std::vector<const LinkRecord*>& children) {
    std::vector<Born>& born = born_;
    born.clear();
    for (const LinkRecord* r : children) {
      const Person* child = person(entry(r->individualEntry));
      if (!child) continue;
      const Person& l = life(*child);
      if (l.birth) born.push_back({r->individual, *l.birth, l.birthExact});
    }
    const auto earlier = [](const Born& a, const Born& b) { return a.day < b.day; };
    if (born.size() <= 16) {
      // Insertion sort: stable, and no buffer for the few children of a family.
      for (size_t i = 1; i < born.size(); ++i) {
        for (size_t j = i; j > 0 && earlier(born[j], born[j - 1]); --j) std::swap(born[j], born[j - 1]);
      }
    } else {
      std::stable_sort(born.begin(), born.end(), earlier);
    }
    for (size_t i = 1; i < born.size(); ++i) {
      const Born& first = born[i - 1];
      const Born& later = born[i];
      if (!first.exact || !later.exact || areTwins(first.id, later.id)) continue;
      const long long d = later.day - first.day;
      if (d == 0) {
        report(later.id, "Children having the same date of birth should be twins");
      } else if (d < 240) {
        report(later.id, nameOf(later.id) + " was born " + std::to_string(d) + " days after an older sibling");
      }
    }
  }

  void checkTwins() {
    for (const XmlElement* twin : doc_.twins()) {
      const std::string* id = twin->attr("ID");
      if (!id || id->empty()) continue;
      auto members = twinMembers_.find(*id);
      if (members == twinMembers_.end()) continue;
      std::optional<std::string> first;
      bool differ = false;
      for (std::string_view member : members->second) {
        const Person* p = person(entry(member));
        if (!p || life(*p).birthText.empty()) continue;
        const std::string key = dateSortKey(life(*p).birthText);
        if (!first) {
          first = key;
        } else if (key != *first) {
          differ = true;
        }
      }
      if (differ) report(*id, "All twins should have the same date of birth");
    }
  }

  const GenoDocument& doc_;
  std::optional<long long> today_;
  std::vector<Problem> problems_;
  std::vector<Person> people_;
  std::vector<Entry> entries_;
  std::vector<std::pair<const XmlElement*, int>> families_;  // each with the entry of its ID
  // IDs to entries: looked up a few times per link.
  layout::IdIndex ids_;
  std::vector<LinkRecord> familyLinks_;
  std::unordered_map<std::string_view, std::vector<std::string_view>> twinsOf_;
  std::unordered_map<std::string_view, std::vector<std::string_view>> twinMembers_;
  std::unordered_map<const XmlElement*, std::string> positions_;
  std::deque<std::string> owned_;  // texts pieced together from several text children
  std::vector<Born> born_;
};

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

std::vector<Problem> findProblems(const GenoDocument& doc, std::string_view today) { return Spotter(doc, today).run(); }

std::string problemsJson(const std::vector<Problem>& problems) {
  std::string out = "[";
  for (const Problem& p : problems) {
    if (out.size() > 1) out += ',';
    out += "{\"id\":";
    appendJsonString(out, p.id);
    out += ",\"category\":";
    appendJsonString(out, p.category);
    out += ",\"message\":";
    appendJsonString(out, p.message);
    out += '}';
  }
  out += ']';
  return out;
}

}  // namespace tressolind
