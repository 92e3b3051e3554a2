// Importing a GEDCOM file as a new document: every INDI record becomes a
// person and every FAM record a family with its parent and child links, the
// same elements the editing operations make, and the sheet is then laid out
// with AutoArrange. Elements are built directly rather than through the
// editing operations, which look up IDs across the document on every call:
// a file of ten thousand people must not cost a hundred million lookups.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/editing.h"
#include "tressolind/gedcom.h"
#include "tressolind/jsformat.h"
#include "tressolind/layout.h"
#include "layout/id_index.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;
constexpr size_t npos = GedcomTree::npos;

// An ID as newId writes it: the prefix and the number with at least five digits.
std::string numberedId(std::string_view prefix, size_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return std::string(prefix) + digits;
}

// A pointer to a record: an at-sign, anything but at-signs, an at-sign.
bool isPointer(std::string_view value) {
  return value.size() >= 3 && value.front() == '@' && value.back() == '@' &&
         value.substr(1, value.size() - 2).find('@') == std::string_view::npos;
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Words split at whitespace.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (size_t n = jsSpaceAt(text, i)) i += n;
    if (i >= text.size()) break;
    const size_t begin = i;
    while (i < text.size() && !jsSpaceAt(text, i)) ++i;
    out.emplace_back(text.substr(begin, i - begin));
  }
  return out;
}

class Importer {
 public:
  Importer(const GedcomTree& tree, GenoDocument& doc)
      : tree_(tree),
        individuals_(doc.coll("Individuals")),
        families_(doc.coll("Families")),
        links_(doc.coll("PedigreeLinks")) {}

  void run() {
    size_t people = 0;
    for (size_t record : tree_.records()) {
      if (tree_.tag(record) == "INDI"sv) ++people;
      if (tree_.tag(record) == "NOTE"sv && isPointer(tree_.value(record))) {
        notes_.emplace(tree_.value(record), record);
      }
    }
    // Room for everything up front: the tree is built without regrowing lists.
    people_.reserve(people);
    personByXref_ = layout::IdIndex(people);
    individuals_.kids.reserve(individuals_.kids.size() + people);
    for (size_t record : tree_.records()) {
      if (tree_.tag(record) == "INDI"sv) addPerson(record);
    }
    for (size_t record : tree_.records()) {
      if (tree_.tag(record) == "FAM"sv) addFamily(record);
    }
  }

 private:
  struct Person {
    std::string id;
    size_t record;
  };

  // The value of the first `tag` child as text, or nothing when there is no
  // such child.
  bool childText(size_t node, std::string_view tag, std::string& out) const {
    const size_t c = tree_.child(node, tag);
    if (c == npos) return false;
    out = gedcomText(tree_.value(c));
    return true;
  }

  // The record's notes joined by line feeds: inline notes and, for a
  // pointer, the note record it names (unknown pointers are skipped).
  bool notesOf(size_t record, std::string& out) const {
    bool any = false;
    for (size_t c = tree_.firstChild(record); c != npos; c = tree_.nextSibling(c)) {
      if (tree_.tag(c) != "NOTE"sv) continue;
      std::string text;
      const std::string_view value = tree_.value(c);
      if (isPointer(value)) {
        auto found = notes_.find(value);
        if (found == notes_.end()) continue;
        text = noteText(tree_, found->second);
      } else {
        text = noteText(tree_, c);
      }
      if (any) out += '\n';
      out += text;
      any = true;
    }
    return any;
  }

  // A child element holding the text; nothing for an empty text, as
  // setPathText would write it.
  static void addField(XmlElement& element, std::string_view tag, const std::string& text) {
    if (!text.empty()) setText(element.appendElement(std::string(tag)), text);
  }

  void addPerson(size_t record) {
    auto made = makeElement("Individual");
    made->kids.reserve(8);
    XmlElement& person = *made;
    const std::string id = numberedId("ind", ++personCount_);
    person.setAttr("ID", id);
    setText(person.appendElement("Position"), "0,0");

    std::string sex;
    if (childText(record, "SEX", sex)) {
      const std::string upper = jsUpper(sex.substr(0, 1));
      if (upper == "M"sv || upper == "F"sv) setText(person.appendElement("Gender"), upper);
    }

    const size_t nameNode = tree_.child(record, "NAME");
    if (nameNode != npos) setName(person, nameNode);

    for (auto [tag, path] : {std::pair{"BIRT"sv, "Birth"sv}, std::pair{"DEAT"sv, "Death"sv}}) {
      const size_t event = tree_.child(record, tag);
      if (event == npos) continue;
      std::string date, place;
      childText(event, "DATE", date);
      childText(event, "PLAC", place);
      if (!date.empty() || !place.empty()) {
        XmlElement& e = person.appendElement(std::string(path));
        addField(e, "Date", date);
        addField(e, "Place", place);
      }
      if (tag == "DEAT"sv) setText(person.appendElement("IsDead"), "Y");
    }

    std::string comment;
    if (notesOf(record, comment)) addField(person, "Comment", comment);

    individuals_.appendElement(std::move(made));
    // A repeated cross-reference names the last record that carries it.
    const std::string_view xref = tree_.value(record);
    if (xref.empty()) return;
    const int known = personByXref_.find(xref);
    if (known >= 0) {
      people_[static_cast<size_t>(known)] = Person{id, record};
    } else {
      people_.push_back(Person{id, record});
      personByXref_.add(xref, static_cast<int>(people_.size()) - 1);
    }
  }

  void setName(XmlElement& person, size_t nameNode) {
    const std::string value = gedcomText(tree_.value(nameNode));
    const size_t slash = value.find('/');
    const size_t second = slash == std::string::npos ? std::string::npos : value.find('/', slash + 1);
    std::string given = value.substr(0, slash);
    std::string surname, suffix;
    if (slash != std::string::npos) {
      surname = value.substr(slash + 1, second == std::string::npos ? std::string::npos : second - slash - 1);
      if (second != std::string::npos) suffix = value.substr(second + 1);
    }
    childText(nameNode, "GIVN", given);
    childText(nameNode, "SURN", surname);
    std::string nick;
    childText(nameNode, "NICK", nick);

    const std::vector<std::string> givenWords = words(given);
    std::string first = givenWords.empty() ? std::string() : givenWords.front();
    std::string middle;
    for (size_t i = 1; i < givenWords.size(); ++i) {
      if (i > 1) middle += ' ';
      middle += givenWords[i];
    }
    std::string last = trim(surname);
    suffix = trim(suffix);

    XmlElement& name = person.appendElement("Name");
    name.kids.reserve(6);
    std::string full;
    for (auto [part, text] : {std::pair{"First"sv, &first}, std::pair{"Middle"sv, &middle}, std::pair{"Last"sv, &last},
                              std::pair{"Suffix"sv, &suffix}, std::pair{"Nick"sv, &nick}}) {
      if (text->empty()) continue;
      setText(name.appendElement(std::string(part)), *text);
      if (part == "Nick"sv) continue;
      if (!full.empty()) full += ' ';
      full += *text;
    }
    setText(name, full);
  }

  const Person* personAt(std::string_view xref) const {
    const int k = personByXref_.find(xref);
    return k < 0 ? nullptr : &people_[static_cast<size_t>(k)];
  }

  // The kind of a child's link to the family: its FAMC line's pedigree, or
  // an adoption event naming the family.
  std::string_view childKind(const Person& child, std::string_view familyXref) const {
    for (size_t c = tree_.firstChild(child.record); c != npos; c = tree_.nextSibling(c)) {
      if (tree_.tag(c) != "FAMC"sv || tree_.value(c) != familyXref) continue;
      std::string pedigree;
      if (!childText(c, "PEDI", pedigree)) break;
      pedigree = lowerAscii(trim(pedigree));
      if (pedigree == "adopted"sv) return "Adopted";
      if (pedigree == "foster"sv) return "Foster";
      return "Biological";
    }
    for (size_t c = tree_.firstChild(child.record); c != npos; c = tree_.nextSibling(c)) {
      if (tree_.tag(c) != "ADOP"sv) continue;
      const size_t famc = tree_.child(c, "FAMC");
      if (famc != npos && tree_.value(famc) == familyXref) return "Adopted";
    }
    return "Biological";
  }

  void addLink(std::string_view kind, const std::string& family, const std::string& individual) {
    auto link = makeElement("PedigreeLink",
                            {{"PedigreeLink", std::string(kind)}, {"Family", family}, {"Individual", individual}});
    links_.appendElement(std::move(link));
  }

  void addFamily(size_t record) {
    std::vector<const Person*> parents, children;
    // Members so far: looked through directly while few, hashed when many.
    std::vector<const Person*> few;
    std::unordered_set<const Person*> many;
    const auto isNew = [&](const Person* p) {
      if (many.empty() && few.size() < 32) {
        if (std::find(few.begin(), few.end(), p) != few.end()) return false;
        few.push_back(p);
        return true;
      }
      if (many.empty()) many.insert(few.begin(), few.end());
      return many.insert(p).second;
    };
    for (std::string_view role : {"HUSB"sv, "WIFE"sv, "CHIL"sv}) {
      for (size_t c = tree_.firstChild(record); c != npos; c = tree_.nextSibling(c)) {
        if (tree_.tag(c) != role) continue;
        const Person* p = personAt(tree_.value(c));
        // A person listed twice in one family is linked once.
        if (!p || !isNew(p)) continue;
        (role == "CHIL"sv ? children : parents).push_back(p);
      }
    }
    if (parents.empty() && children.empty()) return;

    auto made = makeElement("Family");
    made->kids.reserve(3);
    XmlElement& family = *made;
    const std::string id = numberedId("fam", ++familyCount_);
    family.setAttr("ID", id);
    setText(family.appendElement("Relation"), tree_.child(record, "DIV") != npos ? "Divorce" : "Marriage");
    // Every new person stands at 0,0, so the couple line lies where a new
    // family of those parents would: 60 below them, 30 either side of a lone
    // parent.
    // The geometry as setFamGeom writes it: the centre, then Top with its ends.
    const double y = parents.empty() ? 0 : -kFamilyLineBelowParents;
    const double half = parents.size() < 2 ? kLoneParentHalfWidth : 0;
    XmlElement& position = family.appendElement("Position");
    position.kids.reserve(2);
    setText(position, formatPoint(Point{0, y}));
    XmlElement& top = position.appendElement("Top");
    top.kids.reserve(2);
    setText(top.appendElement("Left"), formatPoint(Point{-half, y}));
    setText(top.appendElement("Right"), formatPoint(Point{half, y}));

    for (const Person* parent : parents) addLink("Parent", id, parent->id);
    const std::string_view xref = tree_.value(record);
    for (const Person* child : children) addLink(childKind(*child, xref), id, child->id);

    std::string comment;
    if (notesOf(record, comment)) addField(family, "Comment", comment);
    families_.appendElement(std::move(made));
  }

  const GedcomTree& tree_;
  XmlElement& individuals_;
  XmlElement& families_;
  XmlElement& links_;
  std::unordered_map<std::string_view, size_t> notes_;
  // People by cross-reference; the table holds their places in the list.
  std::vector<Person> people_;
  layout::IdIndex personByXref_{0};
  size_t personCount_ = 0;
  size_t familyCount_ = 0;
};

}  // namespace

GenoDocument importGedcom(std::string_view bytes) {
  // The tree read is given back before a file without records is refused
  // (for WebAssembly this file is built without exception cleanups).
  std::optional<GenoDocument> doc;
  {
    const GedcomTree tree = parseGedcom(decodeGedcom(bytes));
    if (!tree.records().empty()) {
      doc.emplace(GenoDocument::blank());
      // The new tree's storage in shared blocks, as a parsed document's: one
      // allocation per element, attribute list and text took a fifth of
      // the import.
      xmlstore::Batch batch(bytes.size());
      Importer(tree, *doc).run();
    }
  }
  if (!doc) throw Error("Not a GEDCOM file");
  autoArrange(*doc);
  return std::move(*doc);
}

}  // namespace tressolind
