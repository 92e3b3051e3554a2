// Table definitions: the five tables with columns of their own (people,
// families, pedigree links, twins, emotional relationships) and the generic
// table of any other collection, whose columns come from what its items hold.
#include "tressolind/tables.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tressolind/custom_tags.h"
#include "tressolind/editing.h"
#include "tressolind/jsformat.h"
#include "tressolind/values.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

// One row per table kind: key is what tableDefinition and kindOf match, title is shown to the
// user, collection is the tag of the root's child that holds the items, and item is the tag an
// element must have to become a row. For the key "unions", the collection is Marriages.
struct KindInfo {
  std::string_view key;
  std::string_view title;
  std::string_view collection;
  std::string_view item;
};

// Order here is the order tableKinds reports. Keys for individuals, families, links, twins and
// emotional get tables of their own in tableDefinition; every other key goes to genericTable.
constexpr KindInfo kKinds[] = {
    {"individuals", "Individuals", "Individuals", "Individual"},
    {"families", "Families", "Families", "Family"},
    {"links", "Pedigree Links", "PedigreeLinks", "PedigreeLink"},
    {"twins", "Twins", "Twins", "Twin"},
    {"emotional", "Emotional Relationships", "EmotionalRelationships", "EmotionalRelationship"},
    {"unions", "Unions", "Marriages", "Marriage"},
    {"socialRel", "Social Relationships", "SocialRelationships", "SocialRelationship"},
    {"socialEntities", "Social Entities", "SocialEntities", "SocialEntity"},
    {"labels", "Labels", "Labels", "Label"},
    {"shapes", "Shapes", "Shapes", "Shape"},
    {"households", "Households", "Households", "Household"},
    {"pictures", "Pictures", "Pictures", "Picture"},
    {"places", "Places and Locations", "Places", "Place"},
    {"contacts", "Contacts", "Contacts", "Contact"},
    {"educations", "Education Records", "Educations", "Education"},
    {"occupations", "Occupations", "Occupations", "Occupation"},
    {"medical", "Medical Records", "MedicalHistory", "Medical"},
    {"sources", "Sources and Citations", "SourcesAndCitations", "SourceCitation"},
    {"secrets", "Secrets", "Secrets", "Secret"},
    {"symbols", "Special Symbols", "SpecialSymbols", "SpecialSymbol"},
    {"bookmarks", "Bookmarks", "Bookmarks", "Bookmark"},
};

// Linear scan over kKinds; nullptr for an unknown key. The table builders dereference
// kindOf("...") directly, so the keys they pass must stay in kKinds.
const KindInfo* kindOf(std::string_view key) {
  for (const KindInfo& kind : kKinds) {
    if (kind.key == key) return &kind;
  }
  return nullptr;
}

// Text nodes don't count, so an element holding only text is false here; setPlainField and
// genericTable use this to tell a plain text field from a structured one.
bool hasElementChild(const XmlElement& element) {
  return std::any_of(element.kids.begin(), element.kids.end(), [](const XmlNode& n) { return n.isElement(); });
}

// Cuts at the first LF and drops a CR just before it: "a\r\nb" gives "a". Text with no LF comes
// back whole, even if it holds a lone CR.
std::string firstLine(std::string text) {
  size_t end = text.find('\n');
  if (end != std::string::npos) {
    text.resize(end);
    if (!text.empty() && text.back() == '\r') text.pop_back();
  }
  return text;
}

// A plain field as a cell writes it. Clearing removes the element the cell
// showed (the first of that name), unless that element also holds attributes
// or elements of its own: then only its text goes, so that clearing a cell
// never takes along data the table did not show.
void setPlainField(XmlElement& row, std::string_view path, std::string_view value) {
  // A non-empty value always goes through setPathText; the removal logic below applies only to
  // clearing.
  if (!value.empty()) {
    setPathText(row, path, value);
    return;
  }
  // findPath gives the first element on the path, which is the one the cell showed; if there is
  // none, there is nothing to clear.
  XmlElement* target = findPath(&row, path);
  if (!target) return;
  if (!target->attrs.empty() || hasElementChild(*target)) {
    setText(*target, "");
    return;
  }
  // The parent is found by cutting the path at its last slash. For "Birth/Date", Date is removed
  // from the first Birth, and Birth itself stays even if it is now empty. For "Gender", with no
  // slash, the row is the parent.
  size_t slash = path.rfind('/');
  XmlElement* parent = slash == std::string_view::npos ? &row : findPath(&row, path.substr(0, slash));
  if (parent) removeChild(*parent, target);
}

// Clearing removes the attribute rather than writing an empty one, so a cleared cell leaves
// nothing behind.
void setOrRemoveAttr(XmlElement& row, std::string_view name, std::string_view value) {
  if (value.empty()) {
    row.removeAttr(name);
  } else {
    row.setAttr(name, value);
  }
}

// What the columns look up: objects by ID, the parents and the number of
// children of each family, the members of each twin pair. It refers to the
// document, which must outlive the table.
struct Lookups {
  const GenoDocument* doc = nullptr;
  // Every element item of every collection under the root, keyed by a non-empty ID. With
  // duplicates, try_emplace keeps the first.
  std::unordered_map<std::string, const XmlElement*> byId;
  // Family ID to the Individual IDs of its links marked "Parent", in link order.
  std::unordered_map<std::string, std::vector<std::string>> parents;
  // Counts every link of a family whose PedigreeLink is not exactly "Parent", including links with
  // the attribute absent.
  std::unordered_map<std::string, int> children;
  // Twin ID to the individuals whose links name it, in link order.
  std::unordered_map<std::string, std::vector<std::string>> twinMembers;

  explicit Lookups(const GenoDocument& d) : doc(&d) {
    for (const XmlNode& top : d.root().kids) {
      const XmlElement* collection = top.element();
      if (!collection) continue;
      for (const XmlNode& kid : collection->kids) {
        const XmlElement* item = kid.element();
        if (!item) continue;
        const std::string* id = item->attr("ID");
        if (id && !id->empty()) byId.try_emplace(*id, item);
      }
    }
    for (const XmlElement* link : d.links()) {
      std::string family = link->attrOr("Family");
      std::string person = link->attrOr("Individual");
      // Any other value, such as "Biological", "Adopted" or none at all, counts the link as a
      // child link.
      if (link->attrOr("PedigreeLink") == "Parent"sv) {
        parents[family].push_back(person);
      } else {
        ++children[family];
      }
      if (const std::string* twin = link->attr("Twin"); twin && !twin->empty()) twinMembers[*twin].push_back(person);
    }
  }

  // Parents' names joined by " & " ("" for a family without parents).
  // Every link of a family asks for them, so each family's are kept.
  const std::string& parentsText(const std::string& family) const {
    // parentsText and nameOf call each other: a family's name is its parents' text, and the
    // parents' text names each parent through nameOf.
    auto cached = parentsTexts.find(family);
    if (cached != parentsTexts.end()) return cached->second;
    std::string out;
    if (auto found = parents.find(family); found != parents.end()) {
      for (const std::string& id : found->second) {
        if (!out.empty()) out += " & ";
        out += nameOf(id);
      }
    }
    // References into an unordered_map stay valid across later inserts, so callers may keep the
    // returned reference while the cache grows.
    return parentsTexts.emplace(family, std::move(out)).first->second;
  }

  // What to call the object an ID names: a person's display name, a family's
  // parents, another object's text or name; the ID itself when it names
  // nothing or the object has no name.
  std::string nameOf(const std::string& id) const {
    auto found = byId.find(id);
    // An ID that names no item is shown as the ID itself.
    if (found == byId.end()) return id;
    const XmlElement& object = *found->second;
    std::string name;
    // Individuals' names are cached; an empty displayName falls back to the ID, so the cache never
    // holds an empty name.
    if (object.tag == "Individual"sv) {
      auto cached = names.find(id);
      if (cached != names.end()) return cached->second;
      name = doc->displayName(object);
      if (name.empty()) name = id;
      names.emplace(id, name);
      return name;
    }
    if (object.tag == "Family"sv) {
      name = parentsText(id);
    } else {
      name = firstLine(pathText(&object, "Text"));
      if (name.empty()) name = object.attrOr("Name");
      if (name.empty()) name = pathText(&object, "Name");
    }
    return name.empty() ? id : name;
  }

 private:
  // Mutable so the const methods the column lambdas call through a const Lookups* can still fill
  // the caches.
  mutable std::unordered_map<std::string, std::string> names;
  mutable std::unordered_map<std::string, std::string> parentsTexts;
};

// Leaves set empty, so the column cannot be written.
TableColumn readOnly(std::string key, std::string name, std::function<std::string(const XmlElement&)> get) {
  TableColumn column;
  column.key = std::move(key);
  column.name = std::move(name);
  column.get = std::move(get);
  return column;
}

// Each lambda captures its own copy of the path. Reads use pathText; writes use setPlainField, so
// clearing follows its rules.
TableColumn plainColumn(std::string key, std::string name, std::string path) {
  TableColumn column;
  column.key = std::move(key);
  column.name = std::move(name);
  column.get = [path](const XmlElement& row) { return pathText(&row, path); };
  column.set = [path](GenoDocument&, XmlElement& row, std::string_view value) { setPlainField(row, path, value); };
  return column;
}

// The identifier of a row's element: its ID, else "Collection#index".
std::string identifierAt(const XmlElement& item, std::string_view collection, size_t index) {
  // Without an ID, the index counts every element child of the collection, including those the
  // filter skipped. For example, the third element of Labels gives "Labels#2".
  if (const std::string* id = item.attr("ID"); id && !id->empty()) return *id;
  return std::string(collection) + "#" + std::to_string(index);
}

// The items of the kind's collection, with their identifiers; `keep` may
// leave some out.
template <class Keep>
void collectRows(TableDefinition& table, const GenoDocument& doc, const KindInfo& kind, Keep keep) {
  // The first root child with the collection's tag; if there is none, the table has no rows.
  const XmlElement* collection = firstChild(&doc.root(), kind.collection);
  if (!collection) return;
  size_t index = 0;
  for (const XmlNode& kid : collection->kids) {
    XmlElement* item = kid.element();
    if (!item) continue;
    // Rows and objects are pushed in step, so objects[r] identifies rows[r]. setTableCell and
    // tableJson rely on this pairing.
    if (item->tag == kind.item && keep(*item)) {
      table.rows.push_back(item);
      table.objects.push_back(identifierAt(*item, kind.collection, index));
    }
    ++index;
  }
}

// Copies each view into a std::string for TableColumn::options.
std::vector<std::string> optionList(std::span<const std::string_view> values) {
  return {values.begin(), values.end()};
}

// ---- the five tables with columns of their own --------------------------------

void individualsTable(TableDefinition& t, const GenoDocument& doc) {
  // Only elements of the Individuals collection that doc.people() also lists become rows; the set
  // makes each test a hash lookup.
  std::vector<XmlElement*> people = doc.people();
  std::unordered_set<const XmlElement*> wanted(people.begin(), people.end());
  collectRows(t, doc, *kindOf("individuals"), [&](const XmlElement& e) { return wanted.count(&e) > 0; });
  // The columns keep a raw pointer, so the document must outlive the table.
  const GenoDocument* d = &doc;

  t.columns.push_back(readOnly("ID", "ID", [](const XmlElement& row) { return row.attrOr("ID"); }));
  for (auto [part, name] : {std::pair{"First"sv, "First name"sv}, {"Middle"sv, "Middle"sv}, {"Last"sv, "Last name"sv}}) {
    TableColumn column;
    column.key = std::string(part);
    column.name = std::string(name);
    std::string path = "Name/" + std::string(part);
    column.get = [path](const XmlElement& row) { return pathText(&row, path); };
    // Name parts are written through setNames with the row's object identifier rather than into
    // the element directly.
    column.set = [part = std::string(part)](GenoDocument& doc, XmlElement& row, std::string_view value) {
      setNames(doc, objectIdentifier(doc, row), {{part, std::string(value)}});
    };
    t.columns.push_back(std::move(column));
  }
  {
    TableColumn column;
    column.key = "Gender";
    column.name = "Gender";
    // The shown gender comes from doc->gender, while setting writes the raw Gender field. The
    // empty option lets the cell be cleared.
    column.get = [d](const XmlElement& row) { return d->gender(row); };
    column.set = [](GenoDocument&, XmlElement& row, std::string_view value) { setPlainField(row, "Gender", value); };
    column.options = {"", "M", "F", "P"};
    t.columns.push_back(std::move(column));
  }
  // The path is both key and source. Its slash becomes a space for the name, so "Birth/Date" is
  // shown as "Birth Date".
  for (std::string_view path : {"Birth/Date"sv, "Birth/Place"sv, "Death/Date"sv}) {
    std::string name(path);
    std::replace(name.begin(), name.end(), '/', ' ');
    t.columns.push_back(plainColumn(std::string(path), splitWords(name), std::string(path)));
  }
  {
    TableColumn column;
    column.key = "Deceased";
    column.name = "Deceased";
    column.get = [](const XmlElement& row) {
      // Shows "Y" if IsDead is "Y" or a death date exists. Setting writes only IsDead, so clearing
      // the cell still shows "Y" while Death/Date is filled.
      bool dead = pathText(&row, "IsDead") == "Y"sv || !pathText(&row, "Death/Date").empty();
      return std::string(dead ? "Y" : "");
    };
    column.set = [](GenoDocument&, XmlElement& row, std::string_view value) { setPlainField(row, "IsDead", value); };
    column.options = {"", "Y"};
    t.columns.push_back(std::move(column));
  }
  t.columns.push_back(plainColumn("Occupation", "Occupation", "Occupation"));
  t.columns.push_back(readOnly("GenoMap", "GenoMap", [d](const XmlElement& row) { return d->mapOf(row); }));
  for (const CustomField& field : customFields(doc)) {
    TableColumn column;
    // Custom fields have keys of their own: a field may be named like a
    // built-in column.
    column.key = "custom:" + field.name;
    column.name = field.display;
    column.get = [name = field.name](const XmlElement& row) { return customFieldValue(row, name); };
    column.set = [name = field.name](GenoDocument&, XmlElement& row, std::string_view value) {
      setCustomFieldValue(row, name, value);
    };
    t.columns.push_back(std::move(column));
  }
  // rowId becomes each row's "target" in tableJson.
  t.rowId = [](const XmlElement& row) { return row.attrOr("ID"); };
}

void familiesTable(TableDefinition& t, const GenoDocument& doc, const std::shared_ptr<const Lookups>& lookups) {
  collectRows(t, doc, *kindOf("families"), [](const XmlElement&) { return true; });
  const GenoDocument* d = &doc;
  // A raw pointer into the shared Lookups; tableDefinition stores the shared_ptr in t.context,
  // which keeps it alive as long as the table.
  const Lookups* l = lookups.get();
  t.columns.push_back(readOnly("ID", "ID", [](const XmlElement& row) { return row.attrOr("ID"); }));
  t.columns.push_back(readOnly("Parents", "Parents", [l](const XmlElement& row) { return l->parentsText(row.attrOr("ID")); }));
  {
    TableColumn column;
    column.key = "Relation";
    column.name = "Relation";
    // An empty Relation is shown as "Marriage". Choosing "Marriage" writes it out explicitly,
    // unlike the twins' Fraternal.
    column.get = [](const XmlElement& row) {
      std::string relation = pathText(&row, "Relation");
      return relation.empty() ? std::string("Marriage") : relation;
    };
    column.set = [](GenoDocument&, XmlElement& row, std::string_view value) { setPlainField(row, "Relation", value); };
    for (const RelationInfo& relation : familyRelations()) column.options.emplace_back(relation.value);
    t.columns.push_back(std::move(column));
  }
  // A family absent from the map has no child links and shows "0".
  t.columns.push_back(readOnly("Children", "Children", [l](const XmlElement& row) {
    auto found = l->children.find(row.attrOr("ID"));
    return std::to_string(found == l->children.end() ? 0 : found->second);
  }));
  t.columns.push_back(plainColumn("DisplayText", splitWords("DisplayText"), "DisplayText"));
  t.columns.push_back(readOnly("GenoMap", "GenoMap", [d](const XmlElement& row) { return d->mapOf(row); }));
  t.rowId = [](const XmlElement& row) { return row.attrOr("ID"); };
}

void linksTable(TableDefinition& t, const GenoDocument& doc, const std::shared_ptr<const Lookups>& lookups) {
  collectRows(t, doc, *kindOf("links"), [](const XmlElement&) { return true; });
  const Lookups* l = lookups.get();
  t.columns.push_back(readOnly("Individual", "Individual", [l](const XmlElement& row) { return l->nameOf(row.attrOr("Individual")); }));
  // The parents' names, or the family ID when the family has no parent links.
  t.columns.push_back(readOnly("Family", "Family", [l](const XmlElement& row) {
    std::string family = row.attrOr("Family");
    std::string parents = l->parentsText(family);
    return parents.empty() ? family : parents;
  }));
  TableColumn column;
  column.key = "PedigreeLink";
  column.name = "Link";
  column.get = [](const XmlElement& row) { return row.attrOr("PedigreeLink"); };
  column.set = [](GenoDocument&, XmlElement& row, std::string_view value) { setOrRemoveAttr(row, "PedigreeLink", value); };
  column.options = {"Parent", "Biological", "Adopted", "Foster"};
  t.columns.push_back(std::move(column));
  // Links are targeted by their Individual attribute.
  t.rowId = [](const XmlElement& row) { return row.attrOr("Individual"); };
}

void twinsTable(TableDefinition& t, const GenoDocument& doc, const std::shared_ptr<const Lookups>& lookups) {
  collectRows(t, doc, *kindOf("twins"), [](const XmlElement&) { return true; });
  const Lookups* l = lookups.get();
  t.columns.push_back(readOnly("ID", "ID", [](const XmlElement& row) { return row.attrOr("ID"); }));
  t.columns.push_back(readOnly("Twins", "Twins", [l](const XmlElement& row) {
    std::string out;
    auto found = l->twinMembers.find(row.attrOr("ID"));
    // twinMembers holds only non-empty twin IDs, so a row with no ID shows an empty cell.
    if (found == l->twinMembers.end() || row.attrOr("ID").empty()) return out;
    for (const std::string& id : found->second) {
      if (!out.empty()) out += ", ";
      out += l->nameOf(id);
    }
    return out;
  }));
  TableColumn column;
  column.key = "TwinLink";
  column.name = "Type";
  column.get = [](const XmlElement& row) {
    std::string kind = row.attrOr("TwinLink");
    return kind.empty() ? std::string("Fraternal") : kind;
  };
  // Fraternal is what an absent kind means, and is not written.
  column.set = [](GenoDocument&, XmlElement& row, std::string_view value) {
    setOrRemoveAttr(row, "TwinLink", value == "Fraternal"sv ? ""sv : value);
  };
  column.options = optionList(twinKinds());
  t.columns.push_back(std::move(column));
  // Twin rows are targeted by their Family attribute.
  t.rowId = [](const XmlElement& row) { return row.attrOr("Family"); };
}

void emotionalTable(TableDefinition& t, const GenoDocument& doc, const std::shared_ptr<const Lookups>& lookups) {
  collectRows(t, doc, *kindOf("emotional"), [](const XmlElement&) { return true; });
  const Lookups* l = lookups.get();
  // Both ends are named through nameOf, so an ID that names nothing is shown as the ID itself.
  t.columns.push_back(readOnly("Entity1", "From", [l](const XmlElement& row) { return l->nameOf(row.attrOr("Entity1")); }));
  t.columns.push_back(readOnly("Entity2", "To", [l](const XmlElement& row) { return l->nameOf(row.attrOr("Entity2")); }));
  TableColumn column;
  column.key = "EmotionalLink";
  column.name = "Relationship";
  column.get = [](const XmlElement& row) { return row.attrOr("EmotionalLink"); };
  column.set = [](GenoDocument&, XmlElement& row, std::string_view value) { setOrRemoveAttr(row, "EmotionalLink", value); };
  column.options = optionList(emotionalKinds());
  t.columns.push_back(std::move(column));
  t.rowId = [](const XmlElement& row) { return row.attrOr("Entity1"); };
}

// ---- every other collection ---------------------------------------------------

void genericTable(TableDefinition& t, const GenoDocument& doc, const KindInfo& kind) {
  // Every item of the collection with the kind's item tag becomes a row.
  collectRows(t, doc, kind, [](const XmlElement&) { return true; });
  // Attributes, then child elements holding only text, each in order of first
  // appearance over the rows.
  std::vector<std::string> attributes, fields;
  std::unordered_set<std::string> seenAttributes, seenFields;
  bool anyText = false;
  for (const XmlElement* row : t.rows) {
    for (const XmlAttr& attr : row->attrs) {
      if (seenAttributes.insert(attr.name).second) attributes.push_back(attr.name);
    }
    for (const XmlNode& kid : row->kids) {
      const XmlElement* child = kid.element();
      if (!child) continue;
      // Text is noted before the skip test, so a text-only Text element gets both an editable
      // field column and the read-only "#Text" column.
      if (child->tag == "Text"sv) anyText = true;
      // Position and elements with element children get no column, since a cell could not show
      // them.
      if (child->tag == "Position"sv || hasElementChild(*child)) continue;
      if (seenFields.insert(child->tag).second) fields.push_back(child->tag);
    }
  }
  for (const std::string& name : attributes) {
    TableColumn column;
    // The "@" prefix keeps an attribute's key apart from a field column for an element of the same
    // name.
    column.key = "@" + name;
    column.name = splitWords(name);
    column.get = [name](const XmlElement& row) { return row.attrOr(name); };
    // Every attribute but ID is editable.
    if (name != "ID"sv) {
      column.set = [name](GenoDocument&, XmlElement& row, std::string_view value) { setOrRemoveAttr(row, name, value); };
    }
    t.columns.push_back(std::move(column));
  }
  for (const std::string& tag : fields) t.columns.push_back(plainColumn(tag, splitWords(tag), tag));
  if (anyText) {
    t.columns.push_back(readOnly("#Text", "Text", [](const XmlElement& row) { return firstLine(pathText(&row, "Text")); }));
  }
  t.rowId = [](const XmlElement& row) {
    std::string id = row.attrOr("ID");
    // Rows without an ID, such as relationship items, are targeted by Entity1.
    return id.empty() ? row.attrOr("Entity1") : id;
  };
}

}  // namespace

const std::vector<TableKind>& tableKinds() {
  // Built on the first call and kept; initializing a function-local static is thread-safe in C++11
  // and later.
  static const std::vector<TableKind> kinds = [] {
    std::vector<TableKind> out;
    for (const KindInfo& kind : kKinds) out.push_back({kind.key, kind.title});
    return out;
  }();
  return kinds;
}

std::string splitWords(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 4);
  for (size_t i = 0; i < name.size(); ++i) {
    // A space goes only between a lowercase and an uppercase ASCII letter: "DisplayText" gives
    // "Display Text", "Birth Date" is unchanged, and "HTMLFile" stays as it is.
    if (i > 0 && name[i] >= 'A' && name[i] <= 'Z' && name[i - 1] >= 'a' && name[i - 1] <= 'z') out += ' ';
    out += name[i];
  }
  return out;
}

TableDefinition tableDefinition(std::string_view key, const GenoDocument& doc) {
  const KindInfo* kind = kindOf(key);
  // Only keys listed in kKinds are accepted.
  if (!kind) throw Error("unknown table " + std::string(key));
  TableDefinition t;
  t.key = std::string(kind->key);
  t.title = std::string(kind->title);
  std::shared_ptr<const Lookups> lookups;
  // Only these four tables use Lookups, so the per-document maps are built only for them;
  // t.context holds the shared_ptr that their raw pointers depend on.
  if (key == "families"sv || key == "links"sv || key == "twins"sv || key == "emotional"sv) {
    lookups = std::make_shared<const Lookups>(doc);
    t.context = lookups;
  }
  if (key == "individuals"sv) {
    individualsTable(t, doc);
  } else if (key == "families"sv) {
    familiesTable(t, doc, lookups);
  } else if (key == "links"sv) {
    linksTable(t, doc, lookups);
  } else if (key == "twins"sv) {
    twinsTable(t, doc, lookups);
  } else if (key == "emotional"sv) {
    emotionalTable(t, doc, lookups);
  } else {
    genericTable(t, doc, *kind);
  }
  return t;
}

void setTableCell(GenoDocument& doc, std::string_view tableKey, std::string_view object,
                  std::string_view columnKey, std::string_view value) {
  // Rebuilds the whole table on each call to find the row. An identifier of the form
  // "Collection#index" is matched by position, so it names whichever item sits at that index now.
  TableDefinition table = tableDefinition(tableKey, doc);
  auto row = std::find(table.objects.begin(), table.objects.end(), object);
  if (row == table.objects.end()) throw Error("No such object: " + std::string(object));
  XmlElement* element = table.rows[static_cast<size_t>(row - table.objects.begin())];
  auto column = std::find_if(table.columns.begin(), table.columns.end(),
                             [&](const TableColumn& c) { return c.key == columnKey; });
  if (column == table.columns.end()) throw Error("No such column: " + std::string(columnKey));
  // Read-only columns, and attribute ID in generic tables, are refused.
  if (!column->editable()) throw Error(column->name + " cannot be changed here");
  column->set(doc, *element, value);
}

// Produces {key, title, columns:[{key, name, editable, options}], rows:[{object, target, cells}]},
// with each row's cells in column order.
std::string tableJson(const TableDefinition& table) {
  std::string out = "{\"key\":";
  appendJsonString(out, table.key);
  out += ",\"title\":";
  appendJsonString(out, table.title);
  out += ",\"columns\":[";
  for (size_t i = 0; i < table.columns.size(); ++i) {
    const TableColumn& c = table.columns[i];
    if (i) out += ',';
    out += "{\"key\":";
    appendJsonString(out, c.key);
    out += ",\"name\":";
    appendJsonString(out, c.name);
    out += c.editable() ? ",\"editable\":true" : ",\"editable\":false";
    out += ",\"options\":[";
    for (size_t j = 0; j < c.options.size(); ++j) {
      if (j) out += ',';
      appendJsonString(out, c.options[j]);
    }
    out += "]}";
  }
  out += "],\"rows\":[";
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const XmlElement& row = *table.rows[r];
    if (r) out += ',';
    out += "{\"object\":";
    appendJsonString(out, table.objects[r]);
    out += ",\"target\":";
    // A table without rowId gives every row an empty target.
    appendJsonString(out, table.rowId ? table.rowId(row) : std::string());
    out += ",\"cells\":[";
    for (size_t i = 0; i < table.columns.size(); ++i) {
      if (i) out += ',';
      appendJsonString(out, table.columns[i].get(row));
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

}  // namespace tressolind
