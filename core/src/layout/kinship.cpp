// Selection by kinship. The pedigree links are read once into a small graph
// of people and families (numbered, with compact adjacency lists), so that
// even the whole tree of a very large document is one linear walk.
#include "tressolind/kinship.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tressolind {

namespace {

using namespace std::string_view_literals;

std::string_view attrView(const XmlElement& e, std::string_view name) {
  const std::string* v = e.attr(name);
  return v ? std::string_view(*v) : std::string_view();
}

// Adjacency lists stored back to back: the items of list i are
// items[start[i] .. start[i + 1]).
struct Lists {
  std::vector<int> start;
  std::vector<int> items;

  // From (list, item) pairs, in the order given.
  void build(size_t lists, const std::vector<std::pair<int, int>>& pairs) {
    start.assign(lists + 1, 0);
    for (const auto& [list, item] : pairs) ++start[static_cast<size_t>(list) + 1];
    for (size_t i = 0; i < lists; ++i) start[i + 1] += start[i];
    items.resize(pairs.size());
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (const auto& [list, item] : pairs) items[static_cast<size_t>(fill[static_cast<size_t>(list)]++)] = item;
  }

  template <typename Fn>
  void each(int list, Fn fn) const {
    for (int i = start[static_cast<size_t>(list)]; i < start[static_cast<size_t>(list) + 1]; ++i) {
      fn(items[static_cast<size_t>(i)]);
    }
  }
};

// Numbers for IDs: an open-addressing table whose slots keep the hash and the
// first bytes of their key, so that finding an ID usually touches one slot
// and nothing else. Interning every ID of a very large document is most of
// the cost of a selection; the standard node-based map, which follows a
// pointer per node and another to compare keys, is several times slower.
class IdTable {
 public:
  explicit IdTable(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    slots_.resize(capacity);
  }

  // An ID of up to 16 bytes is kept in the slot itself (zero-padded, compared
  // as two words); a longer one by its address.
  struct Key {
    explicit Key(std::string_view id) : text(id), hash(hashOf(id)) {
      if (id.size() <= sizeof(words)) {
        std::memcpy(words, id.data(), id.size());
      } else {
        const char* data = id.data();
        std::memcpy(words, &data, sizeof(data));
      }
    }
    std::string_view text;
    uint64_t hash;
    uint64_t words[2] = {0, 0};
  };

  // The number of the ID, or -1.
  int find(std::string_view id) const {
    const Key key(id);
    for (size_t i = key.hash & mask();; i = (i + 1) & mask()) {
      const Slot& slot = slots_[i];
      if (slot.value < 0) return -1;
      if (slot.matches(key)) return slot.value;
    }
  }

  // The number of the ID, giving it the next one when it is new. The text
  // the view points into must outlive the table.
  int intern(std::string_view id, bool& fresh) { return intern(Key(id), fresh); }
  int intern(const Key& key, bool& fresh) {
    if ((size_ + 1) * 2 > slots_.size()) grow();
    for (size_t i = key.hash & mask();; i = (i + 1) & mask()) {
      Slot& slot = slots_[i];
      if (slot.value < 0) {
        slot.set(key, static_cast<int>(size_++));
        fresh = true;
        return slot.value;
      }
      if (slot.matches(key)) {
        fresh = false;
        return slot.value;
      }
    }
  }

  // Asks the memory for the slot where the key's search starts.
  void prefetch(const Key& key) const { __builtin_prefetch(&slots_[key.hash & mask()]); }

  size_t size() const { return size_; }

 private:

  struct alignas(32) Slot {
    uint64_t hash = 0;
    uint32_t length = 0;
    int value = -1;
    uint64_t words[2] = {0, 0};

    void set(const Key& key, int v) {
      hash = key.hash;
      length = static_cast<uint32_t>(key.text.size());
      value = v;
      words[0] = key.words[0];
      words[1] = key.words[1];
    }
    bool matches(const Key& key) const {
      if (hash != key.hash || length != key.text.size()) return false;
      if (length <= sizeof(words)) return words[0] == key.words[0] && words[1] == key.words[1];
      const char* data = nullptr;
      std::memcpy(&data, words, sizeof(data));
      return std::string_view(data, length) == key.text;
    }
  };

  // FNV-1a, then a finalizer that spreads the differences of the last
  // characters ("ind00001", "ind00002", ...) over the low bits the table is
  // indexed by; multiplication alone only carries them upwards.
  static uint64_t hashOf(std::string_view id) {
    uint64_t h = 1469598103934665603ull;
    for (char c : id) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
  }

  size_t mask() const { return slots_.size() - 1; }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.value < 0) continue;
      size_t i = slot.hash & mask();
      while (slots_[i].value >= 0) i = (i + 1) & mask();
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

// The items of one collection of the document, read in one pass over its
// children (the collection's first element of that name, as everywhere).
template <typename Fn>
void forEachItem(const GenoDocument& doc, std::string_view collectionTag, std::string_view itemTag, Fn fn) {
  const XmlElement* collection = firstChild(&doc.root(), collectionTag);
  if (!collection) return;
  for (const XmlNode& kid : collection->kids) {
    const XmlElement* e = kid.element();
    if (e && e->tag == itemTag) fn(*e);
  }
}

// The number of elements in a collection, for sizing tables up front.
size_t itemCount(const GenoDocument& doc, std::string_view collectionTag) {
  const XmlElement* collection = firstChild(&doc.root(), collectionTag);
  if (!collection) return 0;
  size_t n = 0;
  for (const XmlNode& kid : collection->kids) n += kid.isElement() ? 1 : 0;
  return n;
}

// People are the individuals of the document and every individual ID the
// links name (a link may name someone who no longer exists; such a person
// can still connect others, but is never selected). Families are the family
// IDs the links name.
class KinGraph {
 public:
  explicit KinGraph(const GenoDocument& doc)
      : person_(itemCount(doc, "Individuals") + itemCount(doc, "PedigreeLinks") / 8),
        family_(itemCount(doc, "Families") + itemCount(doc, "PedigreeLinks") / 8) {
    // The IDs are read in one pass over the elements and numbered in a
    // second, which asks for each ID's slot a few IDs ahead: the slots lie
    // scattered in a large table, and waiting for them one by one is most of
    // the time otherwise.
    std::vector<IdTable::Key> keys;
    keys.reserve(itemCount(doc, "Individuals"));
    individuals_.reserve(keys.capacity());
    forEachItem(doc, "Individuals", "Individual", [&](const XmlElement& e) {
      std::string_view id = attrView(e, "ID");
      individuals_.emplace_back(&e, id.empty() ? -1 : static_cast<int>(keys.size()));
      if (!id.empty()) keys.emplace_back(id);
    });
    std::vector<int> numbers = internAll(keys);
    for (auto& [e, p] : individuals_) {
      if (p < 0) continue;
      p = numbers[static_cast<size_t>(p)];
      exists_[static_cast<size_t>(p)] = 1;
    }

    struct Link {
      int family;
      bool parent;
    };
    std::vector<Link> links;
    keys.clear();
    keys.reserve(itemCount(doc, "PedigreeLinks"));
    links.reserve(keys.capacity());
    std::string_view lastFamily;
    int f = -1;
    forEachItem(doc, "PedigreeLinks", "PedigreeLink", [&](const XmlElement& link) {
      std::string_view family = attrView(link, "Family");
      std::string_view individual = attrView(link, "Individual");
      if (family.empty() || individual.empty()) return;
      // The links of one family usually follow each other.
      if (f < 0 || family != lastFamily) {
        bool fresh = false;
        f = family_.intern(family, fresh);
        lastFamily = family;
      }
      keys.emplace_back(individual);
      links.push_back({f, attrView(link, "PedigreeLink") == "Parent"sv});
    });
    numbers = internAll(keys);
    std::vector<std::pair<int, int>> parentsOf, childrenOf, asParent, asChild;
    for (auto* pairs : {&parentsOf, &childrenOf, &asParent, &asChild}) pairs->reserve(links.size());
    for (size_t i = 0; i < links.size(); ++i) {
      int p = numbers[i];
      int family = links[i].family;
      if (links[i].parent) {
        parentsOf.emplace_back(family, p);
        asParent.emplace_back(p, family);
      } else {
        childrenOf.emplace_back(family, p);
        asChild.emplace_back(p, family);
      }
    }
    parents_.build(family_.size(), parentsOf);
    children_.build(family_.size(), childrenOf);
    asParent_.build(person_.size(), asParent);
    asChild_.build(person_.size(), asChild);
    forEachItem(doc, "Families", "Family", [&](const XmlElement& e) {
      std::string_view id = attrView(e, "ID");
      families_.emplace_back(&e, id.empty() ? -1 : family_.find(id));
    });
  }

  size_t people() const { return exists_.size(); }
  size_t families() const { return family_.size(); }
  bool exists(int p) const { return exists_[static_cast<size_t>(p)] != 0; }
  int findPerson(std::string_view id) const { return person_.find(id); }

  // The individual and family elements in document order, each with its
  // number (-1 when the links never name it).
  const std::vector<std::pair<const XmlElement*, int>>& individualElements() const { return individuals_; }
  const std::vector<std::pair<const XmlElement*, int>>& familyElements() const { return families_; }

  const Lists& parents() const { return parents_; }    // by family
  const Lists& children() const { return children_; }  // by family
  const Lists& asParent() const { return asParent_; }  // by person
  const Lists& asChild() const { return asChild_; }    // by person

 private:
  // The person numbers of the keys, new people taking the next numbers.
  std::vector<int> internAll(const std::vector<IdTable::Key>& keys) {
    constexpr size_t kAhead = 8;
    std::vector<int> out(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i + kAhead < keys.size()) person_.prefetch(keys[i + kAhead]);
      bool fresh = false;
      out[i] = person_.intern(keys[i], fresh);
      if (fresh) exists_.push_back(0);
    }
    return out;
  }

  IdTable person_;
  IdTable family_;
  std::vector<char> exists_;
  std::vector<std::pair<const XmlElement*, int>> individuals_, families_;
  Lists parents_, children_, asParent_, asChild_;
};

enum Relation : unsigned { kParents = 1, kChildren = 2, kMates = 4, kSiblings = 8 };

// A set of people with the order they joined it, for walking.
class PersonSet {
 public:
  explicit PersonSet(size_t people) : in_(people, 0) {}
  void add(int p) {
    if (in_[static_cast<size_t>(p)]) return;
    in_[static_cast<size_t>(p)] = 1;
    order_.push_back(p);
  }
  bool has(int p) const { return in_[static_cast<size_t>(p)] != 0; }
  const std::vector<int>& order() const { return order_; }

 private:
  std::vector<char> in_;
  std::vector<int> order_;
};

// Calls fn for each relative of p under the relations.
template <typename Fn>
void forRelatives(const KinGraph& g, int p, unsigned relations, Fn fn) {
  if (relations & (kChildren | kMates)) {
    g.asParent().each(p, [&](int f) {
      if (relations & kChildren) g.children().each(f, fn);
      if (relations & kMates) g.parents().each(f, [&](int q) {
          if (q != p) fn(q);
        });
    });
  }
  if (relations & (kParents | kSiblings)) {
    g.asChild().each(p, [&](int f) {
      if (relations & kParents) g.parents().each(f, fn);
      if (relations & kSiblings) g.children().each(f, [&](int q) {
          if (q != p) fn(q);
        });
    });
  }
}

// The relatives of every person in `from` (and no one else).
void addRelatives(const KinGraph& g, const std::vector<int>& from, unsigned relations, PersonSet& out) {
  for (int p : from) forRelatives(g, p, relations, [&](int q) { out.add(q); });
}

// `start` and everyone reachable from it by repeating the relations.
PersonSet closure(const KinGraph& g, const std::vector<int>& start, unsigned relations) {
  PersonSet set(g.people());
  for (int p : start) set.add(p);
  for (size_t i = 0; i < set.order().size(); ++i) {
    forRelatives(g, set.order()[i], relations, [&](int q) { set.add(q); });
  }
  return set;
}

// The whole tree: every family met is opened once, which reaches parents,
// mates, children and siblings alike.
PersonSet entireTree(const KinGraph& g, const std::vector<int>& start) {
  PersonSet set(g.people());
  std::vector<char> opened(g.families(), 0);
  for (int p : start) set.add(p);
  auto open = [&](int f) {
    if (opened[static_cast<size_t>(f)]) return;
    opened[static_cast<size_t>(f)] = 1;
    g.parents().each(f, [&](int q) { set.add(q); });
    g.children().each(f, [&](int q) { set.add(q); });
  };
  for (size_t i = 0; i < set.order().size(); ++i) {
    int p = set.order()[i];
    g.asParent().each(p, open);
    g.asChild().each(p, open);
  }
  return set;
}

PersonSet peopleFor(const KinGraph& g, const std::vector<int>& s, std::string_view mode) {
  PersonSet out(g.people());
  auto relatives = [&](unsigned relations) { addRelatives(g, s, relations, out); };
  if (mode == "parents"sv) {
    relatives(kParents);
  } else if (mode == "children"sv) {
    relatives(kChildren);
  } else if (mode == "mates"sv) {
    relatives(kMates);
  } else if (mode == "siblings"sv) {
    relatives(kSiblings);
  } else if (mode == "generation"sv) {
    for (int p : s) out.add(p);
    relatives(kParents | kMates | kChildren);
  } else if (mode == "entire"sv) {
    return entireTree(g, s);
  } else if (mode == "directAncestors"sv) {
    return closure(g, s, kParents);
  } else if (mode == "directDescendants"sv) {
    return closure(g, s, kChildren);
  } else if (mode == "direct"sv) {
    PersonSet up = closure(g, s, kParents);
    out = closure(g, s, kChildren);
    for (int p : up.order()) out.add(p);
  } else if (mode == "ancestors"sv) {
    out = closure(g, s, kParents);
    std::vector<int> ancestors = out.order();
    addRelatives(g, ancestors, kMates | kSiblings, out);
  } else if (mode == "descendants"sv) {
    out = closure(g, s, kChildren);
    std::vector<int> descendants = out.order();
    addRelatives(g, descendants, kMates, out);
  }
  return out;
}

}  // namespace

const std::vector<KinshipMode>& kinshipModes() {
  static const std::vector<KinshipMode> modes = {
      {"generation", "Select One Generation"},
      {"entire", "Select Entire Tree"},
      {"ancestors", "Select Ancestor Tree"},
      {"descendants", "Select Descendant Tree"},
      {"direct", "Select Direct Ancestors and Descendants"},
      {"directAncestors", "Select Direct Ancestors"},
      {"directDescendants", "Select Direct Descendants"},
      {"parents", "Select Parents"},
      {"children", "Select Children"},
      {"mates", "Select Mate"},
      {"siblings", "Select Siblings"},
  };
  return modes;
}

bool isKinshipMode(std::string_view mode) {
  for (const KinshipMode& m : kinshipModes()) {
    if (m.mode == mode) return true;
  }
  return false;
}

std::vector<std::string> selectKin(const GenoDocument& doc, const std::vector<std::string>& selection,
                                   std::string_view mode) {
  if (!isKinshipMode(mode)) throw Error("Unknown selection mode " + std::string(mode));
  KinGraph g(doc);

  // A selected family stands for its parents; anything else for itself.
  std::unordered_set<std::string_view> selected(selection.begin(), selection.end());
  std::unordered_set<std::string_view> selectedFamilies;
  std::vector<int> familyStarts;
  for (const auto& [e, f] : g.familyElements()) {
    std::string_view id = attrView(*e, "ID");
    if (id.empty() || !selected.count(id)) continue;
    selectedFamilies.insert(id);
    if (f >= 0) familyStarts.push_back(f);
  }
  PersonSet start(g.people());
  for (int f : familyStarts) {
    g.parents().each(f, [&](int p) {
      if (g.exists(p)) start.add(p);
    });
  }
  for (const std::string& id : selection) {
    if (selectedFamilies.count(id)) continue;
    int p = g.findPerson(id);
    if (p >= 0 && g.exists(p)) start.add(p);
  }

  PersonSet chosen = peopleFor(g, start.order(), mode);
  std::vector<std::string> out;
  std::vector<char> written(g.people(), 0);
  for (const auto& [e, p] : g.individualElements()) {
    if (p < 0 || !chosen.has(p) || written[static_cast<size_t>(p)]) continue;
    written[static_cast<size_t>(p)] = 1;
    out.emplace_back(attrView(*e, "ID"));
  }
  // Families whose parents (one at least) are all selected; a parent who no
  // longer exists is never selected, so such a family is not either.
  std::vector<char> writtenFamily(g.families(), 0);
  for (const auto& [e, f] : g.familyElements()) {
    if (f < 0 || writtenFamily[static_cast<size_t>(f)]) continue;
    bool any = false, all = true;
    g.parents().each(f, [&](int p) {
      any = true;
      if (!g.exists(p) || !chosen.has(p)) all = false;
    });
    if (!any || !all) continue;
    writtenFamily[static_cast<size_t>(f)] = 1;
    out.emplace_back(attrView(*e, "ID"));
  }
  return out;
}

std::vector<std::string> invertSelection(const GenoDocument& doc, const std::vector<std::string>& selection,
                                         std::string_view map) {
  const std::string onMap = map.empty() ? doc.activeMap() : std::string(map);
  std::unordered_set<std::string_view> selected(selection.begin(), selection.end());
  std::vector<std::string> out;
  const std::pair<std::string_view, std::string_view> kinds[] = {{"Individuals", "Individual"},
                                                                  {"Families", "Family"}};
  for (auto [collectionTag, itemTag] : kinds) {
    // Objects without an ID are selected by their place in the collection.
    const XmlElement* collection = firstChild(&doc.root(), collectionTag);
    if (!collection) continue;
    size_t index = 0;
    for (const XmlNode& kid : collection->kids) {
      const XmlElement* e = kid.element();
      if (!e) continue;
      size_t place = index++;
      if (e->tag != itemTag || !doc.onMap(*e, onMap)) continue;
      std::string_view id = attrView(*e, "ID");
      std::string identifier = id.empty() ? std::string(collectionTag) + "#" + std::to_string(place) : std::string(id);
      if (!selected.count(identifier)) out.push_back(std::move(identifier));
    }
  }
  return out;
}

}  // namespace tressolind
