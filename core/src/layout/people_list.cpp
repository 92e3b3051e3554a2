// The People list of the Navigator: who matches the search, in which order,
// and what each entry shows. Built for thousands of people on every render and
// keystroke, so each person's fields are read once and names are compared
// through precomputed sort keys.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tressolind/details.h"
#include "tressolind/jsformat.h"
#include "tressolind/layout.h"

namespace tressolind {

namespace {

constexpr std::string_view kUnnamed = "Unnamed";
constexpr std::string_view kEnDash = "\xE2\x80\x93";

bool contains(std::string_view text, std::string_view loweredSearch) {
  return jsLower(text).find(loweredSearch) != std::string::npos;
}

// The fields a search looks through after the display name and identifier:
// Birth/Date, Birth/Place, Death/Date, Death/Place, Occupation, Comment and
// Name/Nick, read as pathText reads them. The person's children are walked
// once rather than once per field: on large documents the walk, not the
// comparison, is what costs.
std::array<std::string, 7> searchFields(const XmlElement& person) {
  const XmlElement* birth = nullptr;
  const XmlElement* death = nullptr;
  const XmlElement* occupation = nullptr;
  const XmlElement* comment = nullptr;
  const XmlElement* name = nullptr;
  for (const XmlNode& kid : person.kids) {
    const XmlElement* e = kid.element();
    if (!e) continue;
    const std::string& tag = e->tag;
    if (!birth && tag == "Birth") birth = e;
    else if (!death && tag == "Death") death = e;
    else if (!occupation && tag == "Occupation") occupation = e;
    else if (!comment && tag == "Comment") comment = e;
    else if (!name && tag == "Name") name = e;
  }
  return {pathText(birth, "Date"), pathText(birth, "Place"), pathText(death, "Date"), pathText(death, "Place"),
          textOf(occupation),      textOf(comment),          pathText(name, "Nick")};
}

bool matchesLowered(const XmlElement& person, std::string_view id, std::string_view displayName,
                    std::string_view loweredSearch) {
  if (loweredSearch.empty()) return true;
  // A match that is not inside one field takes in part of a " | " between
  // fields; without a space or bar in the search, looking field by field
  // gives the same answer without the join.
  if (contains(displayName, loweredSearch) || contains(id, loweredSearch)) return true;
  const std::array<std::string, 7> fields = searchFields(person);
  if (loweredSearch.find_first_of(" |") == std::string_view::npos) {
    return std::any_of(fields.begin(), fields.end(),
                       [&](const std::string& field) { return contains(field, loweredSearch); });
  }
  std::string joined(displayName);
  joined += " | ";
  joined += id;
  for (const std::string& field : fields) {
    joined += " | ";
    joined += field;
  }
  return contains(joined, loweredSearch);
}

// Identifiers of the individuals without an ID are their place in the
// collection; one pass finds them all.
std::vector<std::string> identifiersOf(const GenoDocument& doc, const std::vector<XmlElement*>& people) {
  std::vector<std::string> ids(people.size());
  bool anyPositional = false;
  for (size_t i = 0; i < people.size(); ++i) {
    const std::string* id = people[i]->attr("ID");
    if (id && !id->empty()) {
      ids[i] = *id;
    } else {
      anyPositional = true;
    }
  }
  if (!anyPositional) return ids;
  const XmlElement* collection = firstChild(&doc.root(), "Individuals");
  if (!collection) return ids;
  std::vector<std::pair<const XmlElement*, size_t>> index;
  size_t n = 0;
  for (const XmlNode& kid : collection->kids) {
    if (const XmlElement* e = kid.element()) index.emplace_back(e, n++);
  }
  std::sort(index.begin(), index.end());
  for (size_t i = 0; i < people.size(); ++i) {
    if (!ids[i].empty()) continue;
    const XmlElement* person = people[i];
    auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(person, size_t{0}));
    if (it != index.end() && it->first == person) ids[i] = "Individuals#" + std::to_string(it->second);
  }
  return ids;
}


}  // namespace

std::string yearsText(const XmlElement& individual) {
  const std::string born = yearOf(pathText(&individual, "Birth/Date"));
  const std::string died = yearOf(pathText(&individual, "Death/Date"));
  if (died.empty()) return born;
  return born + std::string(kEnDash) + died;
}

bool matchesPeopleSearch(const GenoDocument& doc, const XmlElement& person, std::string_view search) {
  if (search.empty()) return true;
  return matchesLowered(person, objectIdentifier(doc, person), doc.displayName(person), jsLower(search));
}

namespace {

// Sort keys of names, kept from one index to the next: the index is built
// again after every edit, and nearly all names are the ones it had before.
// Entries are never removed while an index is being built (the sort holds
// pointers to them).
std::unordered_map<std::string, std::string>& sortKeys() {
  static thread_local std::unordered_map<std::string, std::string> keys;
  return keys;
}

const std::string& cachedSortKey(const std::string& name) {
  auto& keys = sortKeys();
  auto found = keys.find(name);
  if (found != keys.end()) return found->second;
  return keys.emplace(name, nameSortKey(name)).first->second;
}

}  // namespace

PeopleIndex::PeopleIndex(const GenoDocument& doc) : doc_(&doc) {
  const std::vector<XmlElement*> people = doc.people();
  std::vector<std::string> ids = identifiersOf(doc, people);

  struct Sorted {
    size_t index;  // into `people`, which is document order
    std::string name;
    const std::string* key;  // held by the cache, which only grows while the index is built
  };
  std::vector<Sorted> order;
  order.reserve(people.size());
  // Names of documents long closed are not kept for ever.
  if (sortKeys().size() > 250000) sortKeys().clear();
  for (size_t i = 0; i < people.size(); ++i) {
    std::string name = doc.displayName(*people[i]);
    const std::string& key = cachedSortKey(name);
    order.push_back({i, std::move(name), &key});
  }
  // Named people first, then by name; equal names keep document order.
  std::sort(order.begin(), order.end(), [](const Sorted& a, const Sorted& b) {
    const bool namedA = !a.name.empty(), namedB = !b.name.empty();
    if (namedA != namedB) return namedA;
    if (int c = a.key->compare(*b.key)) return c < 0;
    return a.index < b.index;
  });
  entries_.reserve(order.size());
  for (Sorted& s : order) entries_.push_back({people[s.index], std::move(ids[s.index]), std::move(s.name)});
}

PeopleListing PeopleIndex::list(std::string_view search, size_t limit) const {
  const std::string lowered = jsLower(search);
  if (!lowered.empty() && haystacks_.size() != entries_.size()) {
    // A search without a space or a bar cannot match across the " | "
    // between fields, and one with them is meant to: the joined text serves
    // both.
    haystacks_.clear();
    haystacks_.reserve(entries_.size());
    for (const Entry& entry : entries_) {
      std::string joined = entry.name;
      joined += " | ";
      joined += entry.id;
      for (const std::string& field : searchFields(*entry.person)) {
        joined += " | ";
        joined += field;
      }
      haystacks_.push_back(jsLower(joined));
    }
  }
  PeopleListing listing;
  listing.total = entries_.size();
  const size_t cap = limit == 0 ? entries_.size() : limit;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!lowered.empty() && haystacks_[i].find(lowered) == std::string::npos) continue;
    ++listing.matches;
    if (listing.rows.size() >= cap) continue;
    const Entry& entry = entries_[i];
    PeopleRow row;
    row.id = entry.id;
    row.named = !entry.name.empty();
    row.name = row.named ? entry.name : std::string(kUnnamed);
    row.years = yearsText(*entry.person);
    row.gender = doc_->gender(*entry.person);
    row.map = doc_->mapOf(*entry.person);
    listing.rows.push_back(std::move(row));
  }
  return listing;
}

PeopleListing peopleList(const GenoDocument& doc, std::string_view search, size_t limit) {
  return PeopleIndex(doc).list(search, limit);
}

std::string peopleListJson(const PeopleListing& listing) {
  std::string out;
  out.reserve(64 + listing.rows.size() * 96);
  out += "{\"total\":" + std::to_string(listing.total) + ",\"matches\":" + std::to_string(listing.matches) +
         ",\"rows\":[";
  bool first = true;
  for (const PeopleRow& row : listing.rows) {
    if (!first) out += ',';
    first = false;
    out += "{\"id\":";
    appendJsonString(out, row.id);
    out += ",\"name\":";
    appendJsonString(out, row.name);
    out += row.named ? ",\"named\":true" : ",\"named\":false";
    out += ",\"years\":";
    appendJsonString(out, row.years);
    out += ",\"gender\":";
    appendJsonString(out, row.gender);
    out += ",\"map\":";
    appendJsonString(out, row.map);
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace tressolind
