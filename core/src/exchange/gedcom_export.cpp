// Writing a document as lineage-linked GEDCOM 5.5.1: a header, one INDI
// record per person, one FAM record per family, the trailer. The result must
// be a file other programs read without complaint, so every cross-reference
// written names a record that is written, no two records share one, and no
// value can break a line or pass for a pointer.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/gedcom.h"
#include "tressolind/jsformat.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A value on one line: line breaks become spaces, and at-signs are doubled
// so that no value reads as a pointer.
std::string lineValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair is one break and yields one space, so "a\r\nb" becomes "a b" rather than "a
      // b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else if (c == '@') {
      out += "@@";
    } else {
      out += c;
    }
  }
  return out;
}

// The text split at CR LF, LF or CR.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t begin = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    out.push_back(text.substr(begin, i - begin));
    // CR LF counts as one break. Only CR, or only LF, also ends a line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  // The last piece is always pushed. Empty text gives one empty line, and "a\r\nb\n" gives "a",
  // "b" and "".
  out.push_back(text.substr(begin));
  return out;
}

// The first run of whitespace that is followed by a slash, reduced to one
// space ("1 NAME  /Lee/" becomes "1 NAME /Lee/").
std::string reduceSpaceBeforeSlash(const std::string& line) {
  size_t i = 0;
  while (i < line.size()) {
    // jsSpaceAt is used here as the length of the whitespace at i, with 0 meaning no whitespace
    // there.
    const size_t n = jsSpaceAt(line, i);
    if (!n) {
      ++i;
      continue;
    }
    size_t end = i;
    while (size_t m = jsSpaceAt(line, end)) end += m;
    // Runs of whitespace that are not followed by a slash stay as they are. Only the first run
    // that reaches a slash is cut to one space.
    if (end < line.size() && line[end] == '/') return line.substr(0, i) + " " + line.substr(end);
    i = end;
  }
  return line;
}

// Gives every person and family a cross-reference before any record is written. This is needed
// because an INDI record's FAMS and FAMC lines name family records that come after it.
class Writer {
 public:
  explicit Writer(const GenoDocument& doc) : doc_(doc) {}

  std::string run() {
    for (std::string_view line : {"0 HEAD"sv, "1 SOUR Tressolind"sv, "1 GEDC"sv, "2 VERS 5.5.1"sv,
                                  "2 FORM LINEAGE-LINKED"sv, "1 CHAR UTF-8"sv}) {
      add(line);
    }
    // Has to run after the header and before the records, because writePerson and writeFamily read
    // the people_ and families_ lists it fills.
    indexObjects();
    for (size_t i = 0; i < people_.size(); ++i) writePerson(i);
    for (size_t i = 0; i < families_.size(); ++i) writeFamily(i);
    add("0 TRLR");
    return std::move(out_);
  }

 private:
  void add(std::string_view line) {
    out_ += line;
    out_ += "\r\n";
  }
  void add(int level, std::string_view tag, std::string_view value) {
    // The level is written as a single character, so it must stay between 0 and 9. This writer
    // uses levels 0 to 2 only.
    out_ += static_cast<char>('0' + level);
    out_ += ' ';
    out_ += tag;
    if (!value.empty()) {
      out_ += ' ';
      out_ += value;
    }
    out_ += "\r\n";
  }

  // A cross-reference nobody else in the file has.
  std::string uniqueXref(char prefix, std::string_view id) {
    std::string xref = gedcomXref(prefix, id);
    // Repeated tries start again from the base form each time, so suffixes never pile up. For
    // example, IDs "ind1" and "x1" both reduce to "@I1@", and the second one becomes "@I1_2@".
    for (int n = 2; !used_.insert(xref).second; ++n) {
      xref = gedcomXref(prefix, id);
      xref.insert(xref.size() - 1, "_" + std::to_string(n));
    }
    return xref;
  }

  void indexObjects() {
    // What byId would find for every ID, in one pass.
    std::unordered_map<std::string_view, const XmlElement*> byId;
    for (const auto& top : doc_.root().kids) {
      const XmlElement* collection = top.element();
      if (!collection) continue;
      for (const auto& kid : collection->kids) {
        const XmlElement* e = kid.element();
        const std::string* id = e ? e->attr("ID") : nullptr;
        // emplace keeps the first element seen for a repeated ID. The string_view keys point into
        // the document's own attributes.
        if (id && !id->empty()) byId.emplace(*id, e);
      }
    }
    std::unordered_map<const XmlElement*, size_t> personIndex;
    for (const XmlElement* person : doc_.people()) {
      personIndex.emplace(person, people_.size());
      people_.push_back({person, uniqueXref('I', person->attrOr("ID")), {}});
    }
    // A person's own ID and the IDs of its hyperlink copies all stand for it.
    for (const XmlElement* individual : doc_.individuals()) {
      const std::string* id = individual->attr("ID");
      if (!id || id->empty()) continue;
      const XmlElement* target = individual;
      // A hyperlink copy is resolved to the element it links to. If that element is not found, the
      // copy stands for itself, and it only gets an entry if it is itself one of the people.
      if (const std::string* link = individual->attr("IndividualInternalHyperlink")) {
        auto found = byId.find(*link);
        if (found != byId.end()) target = found->second;
      }
      auto person = personIndex.find(target);
      if (person != personIndex.end()) personById_.emplace(*id, person->second);
    }
    for (const XmlElement* family : doc_.families()) {
      // Label families get no FAM record and no familyById_ entry. Links to them are therefore
      // dropped below.
      if (family->attrOr("IsLabel") == "Y"sv) continue;
      const std::string id = family->attrOr("ID");
      // A family without an ID still gets a record, but no link can reach it.
      if (!id.empty()) familyById_.emplace(id, families_.size());
      families_.push_back({family, uniqueXref('F', id), {}, {}});
    }
    // A person linked to a family twice in the same role, say through a
    // hyperlink copy too, is written there once.
    std::unordered_set<uint64_t> seen;
    for (const XmlElement* link : doc_.links()) {
      auto person = personById_.find(link->attrOr("Individual"));
      auto family = familyById_.find(link->attrOr("Family"));
      if (person == personById_.end() || family == familyById_.end()) continue;
      const std::string kind = link->attrOr("PedigreeLink");
      // Packs person, family and one role bit into a single key. For example, person 3 and family
      // 5 as a parent give ((3<<32)|5)<<1|1. All non-parent kinds share the bit 0, so the first
      // child kind seen for a pair is the one kept.
      const uint64_t key = (uint64_t{person->second} << 32 | family->second) << 1 | (kind == "Parent"sv ? 1 : 0);
      if (!seen.insert(key).second) continue;
      people_[person->second].links.push_back({family->second, kind});
      // Every kind other than "Parent" is filed as a child.
      auto& members = kind == "Parent"sv ? families_[family->second].parents : families_[family->second].children;
      members.push_back(person->second);
    }
  }

  void writeNote(int level, std::string_view comment) {
    if (comment.empty()) return;
    const std::vector<std::string_view> lines = splitLines(comment);
    for (size_t i = 0; i < lines.size(); ++i) {
      // The first line is written as NOTE at the given level, and every later line as CONT one
      // level deeper. For example, "a\nb" at level 1 gives "1 NOTE a" and "2 CONT b".
      out_ += static_cast<char>('0' + level + (i ? 1 : 0));
      out_ += i ? " CONT " : " NOTE ";
      out_ += lineValue(lines[i]);
      out_ += "\r\n";
    }
  }

  void writeEvent(const XmlElement& person, std::string_view tag, std::string_view path) {
    const XmlElement* event = firstChild(&person, path);
    const std::string date = pathText(event, "Date");
    const std::string place = pathText(event, "Place");
    // With neither date nor place there is no event block. A person marked dead still gets "1 DEAT
    // Y", so the fact of death is kept.
    if (date.empty() && place.empty()) {
      if (tag == "DEAT"sv && pathText(&person, "IsDead") == "Y"sv) add(1, "DEAT", "Y");
      return;
    }
    add(1, tag, {});
    if (!date.empty()) add(2, "DATE", lineValue(jsUpper(date)));
    if (!place.empty()) add(2, "PLAC", lineValue(place));
  }

  void writePerson(size_t index) {
    const Person& p = people_[index];
    const XmlElement& person = *p.element;
    // The cross-reference takes the tag slot, which gives a line such as "0 @I1@ INDI".
    add(0, p.xref, "INDI");

    const XmlElement* name = firstChild(&person, "Name");
    std::string given;
    for (std::string_view part : {"First"sv, "Middle"sv}) {
      const std::string text = pathText(name, part);
      if (text.empty()) continue;
      if (!given.empty()) given += ' ';
      given += text;
    }
    const std::string surname = pathText(name, "Last");
    // The display name goes into the given part, so the line is written with an empty surname,
    // "//".
    if (given.empty() && surname.empty()) given = doc_.displayName(person);
    // When the given part is empty, "1 NAME  /Lee/" has two spaces before the slash; the call
    // reduces them to one.
    add(reduceSpaceBeforeSlash("1 NAME " + lineValue(given) + " /" + lineValue(surname) + "/"));
    const std::string nick = pathText(name, "Nick");
    if (!nick.empty()) add(2, "NICK", lineValue(nick));

    const std::string gender = doc_.gender(person);
    // Any gender other than M or F is written as U.
    add(1, "SEX", gender == "M"sv || gender == "F"sv ? gender : std::string("U"));
    writeEvent(person, "BIRT", "Birth");
    writeEvent(person, "DEAT", "Death");
    writeNote(1, pathText(&person, "Comment"));

    for (const Link& link : p.links) {
      if (link.kind == "Parent"sv) {
        // Parent links become FAMS. Every other kind becomes FAMC, and only Adopted and Foster add
        // a PEDI line.
        add(1, "FAMS", families_[link.family].xref);
        continue;
      }
      add(1, "FAMC", families_[link.family].xref);
      if (link.kind == "Adopted"sv) add(2, "PEDI", "adopted");
      if (link.kind == "Foster"sv) add(2, "PEDI", "foster");
    }
  }

  void writeFamily(size_t index) {
    const Family& f = families_[index];
    add(0, f.xref, "FAM");
    for (size_t parent : f.parents) {
      // Only "F" gives WIFE, so two parents who are both not "F" are both written as HUSB.
      add(1, doc_.gender(*people_[parent].element) == "F"sv ? "WIFE" : "HUSB", people_[parent].xref);
    }
    for (size_t child : f.children) add(1, "CHIL", people_[child].xref);
    std::string relation = pathText(f.element, "Relation");
    if (relation.empty()) relation = "Marriage";
    const auto has = [&](std::string_view word) { return relation.find(word) != std::string::npos; };
    // MARR is written for a relation that is exactly "Marriage" (empty counts as that) or that
    // contains one of these words. Any other relation gets neither MARR nor DIV.
    if (relation == "Marriage"sv || has("Divorce") || has("Separation") || has("Widowed") || has("Nullity")) {
      add(1, "MARR", "Y");
    }
    if (has("Divorce") || has("Nullity")) add(1, "DIV", "Y");
    writeNote(1, pathText(f.element, "Comment"));
  }

  struct Link {
    size_t family;
    std::string kind;
  };
  struct Person {
    const XmlElement* element;
    std::string xref;
    // Positions in families_, in the order the document lists its links.
    std::vector<Link> links;
  };
  struct Family {
    const XmlElement* element;
    std::string xref;
    // Positions in people_.
    std::vector<size_t> parents;
    std::vector<size_t> children;
  };

  const GenoDocument& doc_;
  std::string out_;
  // Every cross-reference handed out so far, for persons and families alike.
  std::unordered_set<std::string> used_;
  std::vector<Person> people_;
  std::vector<Family> families_;
  // Keyed by each person's own ID and by the IDs of its hyperlink copies.
  std::unordered_map<std::string, size_t> personById_;
  std::unordered_map<std::string, size_t> familyById_;
};

}  // namespace

std::string gedcomXref(char prefix, std::string_view id) {
  std::string body;
  for (char c : id) {
    // Only the digits are kept when there are any, so "ind00012" gives "@I00012@" and "a1b2" gives
    // "@I12@". Such collisions are left for uniqueXref to separate.
    if (isDigit(c)) body += c;
  }
  if (body.empty()) {
    for (char c : id) {
      const auto b = static_cast<unsigned char>(c);
      // With no digits, the whole ID is used, with at-signs, spaces and control characters turned
      // into '_'.
      body += (c == '@' || c == ' ' || b < 0x20 || b == 0x7F) ? '_' : c;
    }
  }
  return "@" + std::string(1, prefix) + body + "@";
}

// Each call builds a new Writer, because run moves its output away.
std::string exportGedcom(const GenoDocument& doc) { return Writer(doc).run(); }

}  // namespace tressolind
