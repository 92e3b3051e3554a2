// Comparing two documents collection by collection. Items are paired by a key
// (their ID, or what identifies an item without one), and paired items are
// compared field by field on a flat map of paths to texts, so the result reads
// "Name/First: “Ann” → “Anna”" whatever the field means.
#include "tressolind/diff.h"

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tressolind/jsformat.h"
#include "tressolind/values.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;
using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view kArrow = "\xE2\x86\x92";        // →
constexpr std::string_view kOpenQuote = "\xE2\x80\x9C";    // “
constexpr std::string_view kCloseQuote = "\xE2\x80\x9D";   // ”
constexpr std::string_view kKeyAttributes[] = {"Individual", "Family", "Entity1", "Entity2", "EmotionalLink", "Connection"};

// The items of one collection by key, in the order each key first appears;
// a later item with the same key takes the earlier one's place. Keys that are
// an attribute's value point into the document; only composed keys are kept
// here.
struct KeyedItems {
  std::deque<std::string> composed;
  std::vector<std::string_view> order;
  std::unordered_map<std::string_view, const XmlElement*> byKey;
};

// The key of an item as diffKey gives it, without copying an attribute value.
std::string_view keyOf(const XmlElement& item, std::deque<std::string>& composed) {
  if (const std::string* id = item.attr("ID"); id && !id->empty()) return *id;
  if (const std::string* name = item.attr("Name"); name && !name->empty()) return *name;
  composed.push_back(diffKey(item));
  return composed.back();
}

KeyedItems keyItems(const XmlElement* collection) {
  KeyedItems out;
  if (!collection) return out;
  out.byKey.reserve(collection->kids.size());
  for (const XmlNode& kid : collection->kids) {
    const XmlElement* item = kid.element();
    if (!item) continue;
    std::string_view key = keyOf(*item, out.composed);
    auto [at, fresh] = out.byKey.try_emplace(key, item);
    if (fresh) {
      out.order.push_back(key);
    } else {
      at->second = item;
    }
  }
  return out;
}

// Whether two subtrees are written alike (tags, attributes in order, text runs
// and children). Most items of two versions of a document are, and they need
// no field-by-field comparison. Walks without recursion.
bool sameTree(const XmlElement& a, const XmlElement& b) {
  std::vector<std::pair<const XmlElement*, const XmlElement*>> stack{{&a, &b}};
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    if (x->tag != y->tag || x->attrs.size() != y->attrs.size() || x->kids.size() != y->kids.size()) return false;
    for (size_t i = 0; i < x->attrs.size(); ++i) {
      if (x->attrs[i].name != y->attrs[i].name || x->attrs[i].value != y->attrs[i].value) return false;
    }
    for (size_t i = 0; i < x->kids.size(); ++i) {
      const XmlNode& p = x->kids[i];
      const XmlNode& q = y->kids[i];
      if (p.isElement() != q.isElement()) return false;
      if (p.isElement()) {
        stack.emplace_back(p.element(), q.element());
      } else if (p.text() != q.text()) {
        return false;
      }
    }
  }
  return true;
}

// Readable names of a document's items. The lookups that names of families
// need (people by ID, parents by family) are built on first use.
class Namer {
 public:
  explicit Namer(const GenoDocument& doc) : doc_(doc) {}

  std::string nameOf(const XmlElement& item) {
    if (item.tag == "Individual"sv) return doc_.displayName(item);
    if (item.tag == "Family"sv) return familyName(item);
    std::string text = pathText(&item, "Text");
    size_t end = text.find('\n');
    if (end != std::string::npos) {
      text.resize(end);
      if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    if (!text.empty()) return text;
    return item.attrOr("Name");
  }

 private:
  void build() {
    if (built_) return;
    built_ = true;
    for (const XmlElement* person : doc_.individuals()) {
      if (const std::string* id = person->attr("ID"); id && !id->empty()) people_.try_emplace(*id, person);
    }
    for (const XmlElement* link : doc_.links()) {
      const std::string* family = link->attr("Family");
      if (family && link->attrOr("PedigreeLink") == "Parent"sv) {
        parents_[*family].push_back(link->attrOr("Individual"));
      }
    }
  }

  std::string familyName(const XmlElement& family) {
    build();
    auto found = parents_.find(family.attrOr("ID"));
    if (found == parents_.end()) return {};
    std::string out;
    for (const std::string& id : found->second) {
      if (!out.empty()) out += " & ";
      auto person = people_.find(id);
      out += person == people_.end() ? id : doc_.displayName(*person->second);
    }
    return out;
  }

  const GenoDocument& doc_;
  bool built_ = false;
  std::unordered_map<std::string, const XmlElement*> people_;
  std::unordered_map<std::string, std::vector<std::string>> parents_;
};

void appendQuoted(std::string& out, std::string_view text) {
  out += kOpenQuote;
  out += text;
  out += kCloseQuote;
}

// One text per differing field: changed and added paths in the order of the
// second item, then the paths only the first item has.
std::vector<std::string> fieldDifferences(const XmlElement& before, const XmlElement& after) {
  const Fields old = flattenFields(before);
  const Fields now = flattenFields(after);
  // Items have a few dozen fields at most; a scan from where the last match
  // was found beats hashing them, since both lists are mostly in one order.
  auto finder = [](const Fields& fields) {
    return [&fields, hint = size_t{0}](std::string_view path) mutable -> const std::string* {
      for (size_t n = 0; n < fields.size(); ++n) {
        size_t i = (hint + n) % fields.size();
        if (fields[i].first == path) {
          hint = i + 1;
          return &fields[i].second;
        }
      }
      return nullptr;
    };
  };
  auto inOld = finder(old);
  auto inNow = finder(now);

  std::vector<std::string> details;
  for (const auto& [path, value] : now) {
    const std::string* previous = inOld(path);
    if (previous && *previous == value) continue;
    std::string line = path;
    if (!previous) {
      line += ": added ";
      appendQuoted(line, value);
    } else {
      line += ": ";
      appendQuoted(line, *previous);
      line += " ";
      line += kArrow;
      line += " ";
      appendQuoted(line, value);
    }
    details.push_back(std::move(line));
  }
  for (const auto& [path, value] : old) {
    if (inNow(path)) continue;
    std::string line = path;
    line += ": removed ";
    appendQuoted(line, value);
    details.push_back(std::move(line));
  }
  return details;
}

}  // namespace

std::string diffKey(const XmlElement& item) {
  if (const std::string* id = item.attr("ID"); id && !id->empty()) return *id;
  if (const std::string* name = item.attr("Name"); name && !name->empty()) return *name;
  std::string joined;
  for (std::string_view attribute : kKeyAttributes) {
    const std::string* value = item.attr(attribute);
    if (!value || value->empty()) continue;
    if (!joined.empty()) joined += kArrow;
    joined += *value;
  }
  if (!joined.empty()) return joined;
  std::string xml;
  serializeElement(item, xml);
  return xml;
}

Fields flattenFields(const XmlElement& item) {
  Fields out;
  // Depth first in document order without recursion: each element is visited
  // with its path, and its children are pushed in reverse so the first comes
  // off the stack next.
  std::vector<std::pair<const XmlElement*, std::string>> stack;
  stack.emplace_back(&item, std::string());
  // Tags seen among one element's children, with their counts: few enough
  // that a scan beats a hash table.
  std::vector<std::pair<std::string_view, int>> seen;
  std::vector<std::pair<const XmlElement*, std::string>> children;
  while (!stack.empty()) {
    auto [element, prefix] = std::move(stack.back());
    stack.pop_back();
    for (const XmlAttr& attr : element->attrs) {
      if (attr.name == "BoundaryRect"sv) continue;
      out.emplace_back(prefix + "@" + attr.name, attr.value);
    }
    std::string text = textOf(element);
    if (!text.empty()) out.emplace_back(prefix.empty() ? std::string("(text)") : prefix, std::move(text));

    seen.clear();
    children.clear();
    for (const XmlNode& kid : element->kids) {
      const XmlElement* child = kid.element();
      if (!child) continue;
      auto tag = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == child->tag; });
      if (tag == seen.end()) tag = seen.insert(seen.end(), {child->tag, 0});
      int count = ++tag->second;
      std::string path = prefix.empty() ? child->tag.str() : prefix + "/" + child->tag;
      if (count > 1) {
        path += '[';
        path += std::to_string(count);
        path += ']';
      }
      children.emplace_back(child, std::move(path));
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(std::move(*it));
  }
  return out;
}

std::vector<DiffEntry> diffDocuments(const GenoDocument& first, const GenoDocument& second) {
  std::vector<DiffEntry> entries;
  Namer firstNames(first);
  Namer secondNames(second);
  for (const CollectionInfo& info : collections()) {
    KeyedItems before = keyItems(firstChild(&first.root(), info.tag));
    KeyedItems after = keyItems(firstChild(&second.root(), info.tag));
    for (std::string_view key : before.order) {
      if (after.byKey.count(key)) continue;
      const XmlElement& item = *before.byKey.at(key);
      entries.push_back({"removed", item.tag, std::string(key), firstNames.nameOf(item), {}});
    }
    for (std::string_view key : after.order) {
      const XmlElement& item = *after.byKey.at(key);
      auto was = before.byKey.find(key);
      if (was == before.byKey.end()) {
        entries.push_back({"added", item.tag, std::string(key), secondNames.nameOf(item), {}});
        continue;
      }
      if (sameTree(*was->second, item)) continue;
      std::vector<std::string> details = fieldDifferences(*was->second, item);
      if (details.empty()) continue;
      entries.push_back({"changed", item.tag, std::string(key), secondNames.nameOf(item), std::move(details)});
    }
  }
  return entries;
}

std::string diffJson(const std::vector<DiffEntry>& entries) {
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    const DiffEntry& e = entries[i];
    if (i) out += ',';
    out += "{\"change\":";
    appendJsonString(out, e.change);
    out += ",\"kind\":";
    appendJsonString(out, e.kind);
    out += ",\"id\":";
    appendJsonString(out, e.id);
    out += ",\"name\":";
    appendJsonString(out, e.name);
    out += ",\"details\":[";
    for (size_t j = 0; j < e.details.size(); ++j) {
      if (j) out += ',';
      appendJsonString(out, e.details[j]);
    }
    out += "]}";
  }
  out += ']';
  return out;
}

}  // namespace tressolind
