// The XML diff: what was removed, added or changed between two documents,
// object by object and field by field. It knows nothing of what the fields
// mean: it compares the XML trees of the collections, item by item.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

struct DiffEntry {
  std::string change;                // "removed" (first document only), "added" (second only) or "changed"
  std::string kind;                  // the item's tag: Individual, Family, PedigreeLink ...
  std::string id;                    // the item's ID, or its match key when it has none
  std::string name;                  // a readable name, possibly empty
  std::vector<std::string> details;  // for "changed": one text per differing field
  bool operator==(const DiffEntry&) const = default;
};

// The key that pairs an item with its counterpart in the other document: its
// ID; else its Name attribute; else its non-empty Individual, Family,
// Entity1, Entity2, EmotionalLink and Connection attributes joined by "→";
// else the item's whole XML text.
std::string diffKey(const XmlElement& item);

// Every field of an item as (path, text), in document order: attributes as
// "@Name" (under a child "Child@Name"), the item's own text as "(text)", a
// child's text under its path ("Name/First"); repeated child tags are
// numbered from the second on ("Comment[2]"). BoundaryRect attributes, which
// only cache drawing extents, are left out.
std::vector<std::pair<std::string, std::string>> flattenFields(const XmlElement& item);

// The differences from `first` (the file chosen to compare with) to `second`
// (the current document), collection by collection in the order of the
// collection table. Settings outside the collections (Global, Software, the
// root's attributes) are not compared.
std::vector<DiffEntry> diffDocuments(const GenoDocument& first, const GenoDocument& second);

// The entries as a JSON array of {"change","kind","id","name","details":[...]}.
std::string diffJson(const std::vector<DiffEntry>& entries);

}  // namespace tressolind
