// Synthetic genograms. The family structure is grown generation by generation
// from a fixed pseudo-random sequence, then laid out in rows and written as an
// element tree that looks like a file GenoPro saved, whitespace included, so
// that parsing, writing and drawing it costs what a real file of that size
// would.
#include "tressolind/synth.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace tressolind {

namespace {

// A small deterministic generator (xorshift32): the same sequence on every
// platform and standard library, unlike the standard distributions.
class Rng {
 public:
  // Xorshift never leaves an all-zero state, so a zero seed is replaced by a fixed nonzero one.
  // The first four outputs are discarded before any is used; the same seed still always gives the
  // same sequence.
  explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {
    for (int i = 0; i < 4; ++i) next();
  }
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Returns a value in [0, n) by modulo, for example 0 to 11 for below(12); n of zero or less
  // yields 0 and draws nothing from the sequence.
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }
  // True for a roll of 0 to percent-1 out of 100: chance(0) is never true, chance(100) always.
  bool chance(int percent) { return below(100) < percent; }
  template <size_t N>
  const char* pick(const char* const (&items)[N]) {
    // N is deduced from the array, so any of the name tables can be passed without a count.
    return items[below(static_cast<int>(N))];
  }

 private:
  uint32_t state_;
};

const char* const kMaleNames[] = {"John",   "Peter",  "Paul",  "Mark",   "Luke",   "Adam",  "Tomas",  "Ivan",
                                  "Oskar",  "Henrik", "Mateo", "Karim",  "Daniel", "Jonas", "Emil",   "Viktor",
                                  "Andrés", "Łukasz", "Jiří",  "Sören",  "Noah",   "Felix", "Hugo",   "Samuel"};
const char* const kFemaleNames[] = {"Anna",  "Maria", "Eva",    "Sofia",  "Clara", "Ingrid", "Lucia",  "Nora",
                                    "Emma",  "Ida",   "Hanna",  "Zofia",  "Amira", "Leila",  "Greta",  "Alma",
                                    "Renée", "Märta", "Agnès",  "Dagný",  "Olga",  "Vera",   "Selma",  "Elena"};
const char* const kSurnames[] = {"Smith",   "Novak",  "Berg",    "Larsen", "Moreau", "Costa",  "Keller", "Hansen",
                                 "Petrov",  "Kowal",  "Brennan", "Rossi",  "Haddad", "Ortega", "Lindqvist",
                                 "Fischer", "Dubois", "Kovács",  "Nagy",   "Müller", "Åberg",  "O'Neill", "Ng", "Silva"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kEmotional[] = {"Harmony", "Friendship", "Love",        "Distant", "Discord",    "Cutoff",
                                  "Hostile", "Fused",      "Manipulative", "Abuse",  "FocusedOn", "Distrust",
                                  "Caretaker", "Plain"};
const char* const kConnections[] = {"Member", "WorkAt", "Attending", "Employee", "Teacher", "Customer", "Other"};
const char* const kEntities[] = {"Riverside School", "County Hospital", "St. Mary's Church", "Harbour Mill",
                                 "City Library",     "Football Club",   "Ironworks & Sons",  "Village Council"};
// Marriage appears six times among nine entries, so picking uniformly from this table weights it
// towards Marriage.
const char* const kRelations[] = {"Marriage", "Marriage", "Marriage", "Marriage",   "Cohabitation",
                                  "Marriage", "Engagement", "Marriage", "CommittedRelationship"};

constexpr const char* kMainMap = "Family";
constexpr const char* kCopiesMap = "Branches";
constexpr int kRowHeight = 200;
constexpr int kColumnWidth = 100;
// A family's connecting line sits this far above its partners: a family in row y = -200 is written
// at y = -260.
constexpr int kCouplesDrop = 60;

// One generated individual; index in persons_ is its identity, turned into an ID only when
// written.
struct Person {
  bool male = false;
  int generation = 0;
  int birthYear = 0;
  std::string first;
  std::string last;
  std::string birth;
  std::string death;
  std::vector<int> spouses;   // in marriage order
  // Indices into families_, in the same order as spouses, since marry pushes both together.
  std::vector<int> families;  // where this person is a partner
  // Filled in by layout; zero until then.
  int x = 0;
  int y = 0;
};

struct Child {
  int person;
  // One of Biological, Adopted or Foster, written as the pedigree link's kind.
  const char* kind;
  // Set on the last two children of a family with twins; cleared again by marry when both twins
  // were not actually created.
  bool twin;
};

struct Family {
  int husband;
  int wife;
  const char* relation;  // nullptr: not specified
  std::vector<Child> children;
  // Index of this family's twin record, -1 when it has none; the written ID is this plus one.
  int twinRecord = -1;
};

std::string numbered(const char* prefix, int n) {
  char buffer[32];
  // Zero-padded to five digits: numbered("ind", 1) gives "ind00001"; larger numbers simply widen.
  std::snprintf(buffer, sizeof buffer, "%s%05d", prefix, n);
  return buffer;
}

std::string point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Rounds to the nearest multiple of 5, symmetrically for negatives: 8 gives 10, 7 gives 5, -7
// gives -5 (integer division truncates towards zero).
int snap5(int v) { return (v >= 0 ? (v + 2) / 5 : (v - 2) / 5) * 5; }

std::string dateText(Rng& rng, int year) {
  // Month and day are drawn before the format is chosen, so every call consumes three draws
  // whatever the format, and the sequence after it does not depend on which format was picked.
  // Days stop at 28 so every month is valid.
  int month = 1 + rng.below(12);
  int day = 1 + rng.below(28);
  char buffer[32];
  // Cases 0, 1 and 2 each come up one time in five; the day-month-year form takes the remaining
  // two in five.
  switch (rng.below(5)) {
    case 0:
      std::snprintf(buffer, sizeof buffer, "%d", year);
      break;
    case 1:
      std::snprintf(buffer, sizeof buffer, "ABT %d", year);
      break;
    case 2:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "%d %s %d", day, kMonths[month - 1], year);
      break;
  }
  return buffer;
}

// Builds elements with the whitespace GenoPro puts between them: each child on
// its own CRLF line, indented two spaces per level, the end tag of an element
// with element children on a line of its own.
class Writer {
 public:
  // Every element is preceded by a line break indented for its depth; lineBreak(2) is CRLF plus
  // four spaces. Text appended to the returned element goes before its children.
  static XmlElement& open(XmlElement& parent, const char* tag, int depth) {
    parent.appendText(lineBreak(depth));
    return parent.appendElement(tag);
  }
  static XmlElement& leaf(XmlElement& parent, const char* tag, std::string text, int depth) {
    XmlElement& e = open(parent, tag, depth);
    e.appendText(std::move(text));
    return e;
  }
  // Puts the break and indentation before the end tag; only needed for elements that have element
  // children.
  static void close(XmlElement& element, int depth) { element.appendText(lineBreak(depth)); }
  static std::string lineBreak(int depth) { return "\r\n" + std::string(static_cast<size_t>(2 * depth), ' '); }
};

class Synthesizer {
 public:
  // A negative count is treated as zero, which produces an empty tree with only the header and
  // empty collections.
  Synthesizer(int people, uint32_t seed) : target_(std::max(0, people)), rng_(seed) {}

  // grow must run before layout, which reads generations_ and spouses, and layout before the
  // writers, which read x and y. Among the writers only writeRelationships draws from rng_, and it
  // draws after everything else, so the family structure for a seed does not depend on it.
  GenoDocument build() {
    grow();
    layout();
    auto root = std::make_unique<XmlElement>("GenoPro");
    writeHeader(*root);
    writeIndividuals(*root);
    writeFamilies(*root);
    writeLinks(*root);
    writeTwins(*root);
    writeRelationships(*root);
    writeLabels(*root);
    root->appendText("\r\n");
    return GenoDocument(std::move(root));
  }

 private:
  // Checked before every addition in grow and marry, so grow ends with exactly target_ people.
  bool full() const { return static_cast<int>(persons_.size()) >= target_; }

  int addPerson(int generation, bool male, std::string last, int birthYear) {
    Person p;
    p.male = male;
    p.generation = generation;
    p.birthYear = birthYear;
    p.first = male ? rng_.pick(kMaleNames) : rng_.pick(kFemaleNames);
    p.last = std::move(last);
    p.birth = dateText(rng_, birthYear);
    int lifespan = 45 + rng_.below(50);
    // Lifespan is 45 to 94 years; a death is recorded only when birth year plus lifespan does not
    // pass the fixed cutoff year.
    if (birthYear + lifespan <= 2024) p.death = dateText(rng_, birthYear + lifespan);
    persons_.push_back(std::move(p));
    // Makes sure the row for this generation exists; grow indexes generations_ directly and relies
    // on this. The person is not added to the row here: only members are placed by grow, spouses
    // are placed by layout beside them.
    if (static_cast<int>(generations_.size()) <= generation) generations_.resize(static_cast<size_t>(generation) + 1);
    return static_cast<int>(persons_.size()) - 1;
  }

  int childCount() {
    // The weights add up to 100, so the loop always returns and the final return is never reached.
    // A roll of 40 goes 40-12=28, 28-20=8, 8<30, giving 2 children.
    static const int weights[] = {12, 20, 30, 20, 10, 5, 3};  // 0 to 6 children
    int roll = rng_.below(100);
    for (int n = 0; n < 7; ++n) {
      if (roll < weights[n]) return n;
      roll -= weights[n];
    }
    return 2;
  }

  // Members of the tree marry people from outside it; their children are the
  // next generation's members.
  void grow() {
    if (target_ == 0) return;
    // One founder per 150 people, at least one: a target of 1000 gives 6 founders, all male, born
    // in the years 1840 to 1854.
    int founders = std::max(1, target_ / 150);
    std::vector<int> members;
    for (int i = 0; i < founders && !full(); ++i) {
      members.push_back(addPerson(0, true, rng_.pick(kSurnames), 1840 + rng_.below(15)));
    }
    for (int generation = 0; !full(); ++generation) {
      std::vector<int> next;
      std::vector<int>& row = generations_[static_cast<size_t>(generation)];
      // Only members of the tree go into generations_; spouses from outside are reached through
      // their partner's spouses list in layout.
      row.insert(row.end(), members.begin(), members.end());
      for (size_t i = 0; i < members.size() && !full(); ++i) {
        int member = members[i];
        // Founders always marry once; later members marry with 75% chance, and 15% of those who
        // marry have a second marriage.
        int marriages = generation == 0 ? 1 : (rng_.chance(75) ? 1 : 0);
        if (marriages && rng_.chance(15)) marriages = 2;
        for (int m = 0; m < marriages && !full(); ++m) marry(member, generation, m, next);
      }
      // Each pass adds at least one person unless the target is reached, so the loop always ends.
      if (next.empty() && !full()) {
        // Nobody had children: start a new line so the document still grows.
        next.push_back(addPerson(generation + 1, rng_.chance(50), rng_.pick(kSurnames),
                                 1840 + 28 * (generation + 1) + rng_.below(10)));
      }
      members = std::move(next);
    }
    // Children of the last round never got a turn; they still need a row.
    for (int member : members) {
      generations_[static_cast<size_t>(persons_[static_cast<size_t>(member)].generation)].push_back(member);
    }
  }

  void marry(int member, int generation, int round, std::vector<int>& next) {
    const Person& m = persons_[static_cast<size_t>(member)];
    bool memberMale = m.male;
    // The spouse is born up to four years before or after the member, in the same generation.
    int spouseYear = m.birthYear - 4 + rng_.below(9);
    int spouse = addPerson(generation, !memberMale, rng_.pick(kSurnames), spouseYear);
    int husband = memberMale ? member : spouse;
    int wife = memberMale ? spouse : member;
    Family family{husband, wife, nullptr, {}, -1};
    int familyIndex = static_cast<int>(families_.size());
    if (rng_.chance(90)) family.relation = rng_.pick(kRelations);
    // Only a first marriage can be a divorce. With no relation picked (10%) the family has no
    // Relation element.
    if (round == 0 && rng_.chance(15)) family.relation = "Divorce";

    // Children take the husband's surname whichever partner is the member.
    std::string surname = persons_[static_cast<size_t>(husband)].last;
    // First child's year: member's birth year plus 22, plus 12 per earlier marriage, plus 0 to 7;
    // a member born 1850 in round 1 with a roll of 3 gets 1887.
    int year = persons_[static_cast<size_t>(member)].birthYear + 22 + 12 * round + rng_.below(8);
    int count = childCount();
    bool twins = count >= 2 && rng_.chance(8);
    for (int c = 0; c < count && !full(); ++c) {
      // The last two children of the planned count are the twins.
      bool twin = twins && c >= count - 2;
      const char* kind = "Biological";
      int roll = rng_.below(100);
      if (roll < 4) kind = "Adopted";
      else if (roll < 6) kind = "Foster";
      if (twin) kind = "Biological";
      int child = addPerson(generation + 1, rng_.chance(50), surname, year);
      // Year is not advanced after the first twin, so both twins share it; other siblings are
      // spaced 2 to 4 years apart.
      if (!(twin && c == count - 2)) year += 2 + rng_.below(3);  // twins share a birth year
      family.children.push_back({child, kind, twin});
      next.push_back(child);
    }
    // If the target cut the children short, the pair may be incomplete; a twin record is kept only
    // when both twins exist, otherwise every twin flag is cleared.
    if (twins && family.children.size() >= 2 && family.children[family.children.size() - 2].twin) {
      family.twinRecord = twinCount_++;
    } else {
      for (Child& c : family.children) c.twin = false;
    }
    // familyIndex was taken before the push below, so these indices name the family being added.
    persons_[static_cast<size_t>(member)].spouses.push_back(spouse);
    persons_[static_cast<size_t>(member)].families.push_back(familyIndex);
    persons_[static_cast<size_t>(spouse)].spouses.push_back(member);
    persons_[static_cast<size_t>(spouse)].families.push_back(familyIndex);
    families_.push_back(std::move(family));
  }

  // One row per generation, centred on x = 0; each member stands between or
  // beside the people they married.
  void layout() {
    for (size_t g = 0; g < generations_.size(); ++g) {
      std::vector<int> row;
      for (int member : generations_[g]) {
        const Person& p = persons_[static_cast<size_t>(member)];
        // With two or more spouses the first stands to the member's left and the rest to the
        // right; with one spouse the order is member then spouse.
        if (p.spouses.size() >= 2) row.push_back(p.spouses[0]);
        row.push_back(member);
        for (size_t s = p.spouses.size() >= 2 ? 1 : 0; s < p.spouses.size(); ++s) row.push_back(p.spouses[s]);
      }
      int n = static_cast<int>(row.size());
      for (int i = 0; i < n; ++i) {
        Person& p = persons_[static_cast<size_t>(row[static_cast<size_t>(i)])];
        // Positions are centred on zero in steps of 100: a row of three gets -100, 0 and 100, a
        // row of two -50 and 50.
        p.x = snap5((2 * i - (n - 1)) * kColumnWidth / 2);
        // Each later generation is 200 lower in y than the previous one.
        p.y = -static_cast<int>(g) * kRowHeight;
      }
    }
  }

  void writeHeader(XmlElement& root) {
    XmlElement& software = Writer::open(root, "Software", 1);
    software.appendText("Tressolind");
    Writer::leaf(software, "Name", "Tressolind", 2);
    Writer::leaf(software, "Version", "0.1", 2);
    Writer::close(software, 1);
    // Together with the break that opens Global, this leaves an empty line between the two
    // elements.
    root.appendText("\r\n");

    XmlElement& global = Writer::open(root, "Global", 0);
    XmlElement& name = Writer::open(global, "Name", 1);
    Writer::open(name, "Full", 2).setAttr("Format", "%T %F (%N) %M %L (%L2) %S");
    XmlElement& display = Writer::open(name, "Display", 2);
    display.setAttr("Format", "%F %M %L (%L2)");
    display.setAttr("Lines", "3");
    Writer::close(name, 1);
    Writer::leaf(global, "Font", "Arial", 1);
    XmlElement& tags = Writer::open(global, "Display", 1);
    Writer::leaf(tags, "Tag", "YoB_YoD", 2);
    Writer::close(tags, 1);
    Writer::leaf(global, "ActiveGenoMap", kMainMap, 1);
    Writer::close(global, 0);

    XmlElement& maps = Writer::open(root, "GenoMaps", 0);
    // GenoMap elements have no children, so they need no close.
    for (const char* mapName : {kMainMap, kCopiesMap}) {
      XmlElement& map = Writer::open(maps, "GenoMap", 0);
      map.setAttr("Name", mapName);
      map.setAttr("Zoom", "100");
      map.setAttr("Position", "0,0");
    }
    Writer::close(maps, 0);
  }

  // IDs are one-based: index 0 is written as ind00001.
  std::string personId(int index) const { return numbered("ind", index + 1); }
  std::string familyId(int index) const { return numbered("fam", index + 1); }

  void writeIndividuals(XmlElement& root) {
    XmlElement& collection = Writer::open(root, "Individuals", 0);
    for (size_t i = 0; i < persons_.size(); ++i) {
      const Person& p = persons_[i];
      XmlElement& e = Writer::open(collection, "Individual", 0);
      e.setAttr("ID", personId(static_cast<int>(i)));
      XmlElement& name = Writer::open(e, "Name", 1);
      // Name carries the full name as text before its First and Last children.
      name.appendText(p.first + " " + p.last);
      Writer::leaf(name, "First", p.first, 2);
      Writer::leaf(name, "Last", p.last, 2);
      Writer::close(name, 1);
      Writer::leaf(e, "Position", point(p.x, p.y), 1);
      Writer::leaf(e, "Gender", p.male ? "M" : "F", 1);
      XmlElement& birth = Writer::open(e, "Birth", 1);
      Writer::leaf(birth, "Date", p.birth, 2);
      Writer::close(birth, 1);
      if (!p.death.empty()) {
        XmlElement& death = Writer::open(e, "Death", 1);
        Writer::leaf(death, "Date", p.death, 2);
        Writer::close(death, 1);
      }
      // Mates is written only for people with two or more families, as in "fam00003, fam00007".
      if (p.families.size() >= 2) {
        std::string mates;
        for (int f : p.families) mates += (mates.empty() ? "" : ", ") + familyId(f);
        Writer::leaf(e, "Mates", mates, 1);
      }
      Writer::close(e, 0);
    }
    // Copies of every 25th person on the second map, in a grid of their own.
    int copies = 0;
    // Persons 7, 32, 57 and so on get a copy. Copy IDs continue after the last real person: with
    // 100 people, the copies are ind00101 to ind00104.
    for (size_t i = 7; i < persons_.size(); i += 25) {
      const Person& p = persons_[i];
      XmlElement& e = Writer::open(collection, "Individual", 0);
      e.setAttr("ID", personId(static_cast<int>(persons_.size()) + copies));
      e.setAttr("IndividualInternalHyperlink", personId(static_cast<int>(i)));
      XmlElement& name = Writer::open(e, "Name", 1);
      Writer::leaf(name, "Display", p.first + " " + p.last, 2);
      Writer::close(name, 1);
      // Twenty copies per row, 120 apart: the 22nd copy (copies = 21) is at 120, -200.
      XmlElement& position = Writer::leaf(e, "Position", point(copies % 20 * 120, -(copies / 20) * kRowHeight), 1);
      position.setAttr("GenoMap", kCopiesMap);
      Writer::close(e, 0);
      ++copies;
    }
    Writer::close(collection, 0);
  }

  void writeFamilies(XmlElement& root) {
    XmlElement& collection = Writer::open(root, "Families", 0);
    for (size_t f = 0; f < families_.size(); ++f) {
      const Family& family = families_[f];
      const Person& a = persons_[static_cast<size_t>(family.husband)];
      const Person& b = persons_[static_cast<size_t>(family.wife)];
      int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
      // Both partners stand in the same row, so the husband's y serves for both.
      int y = a.y - kCouplesDrop;
      XmlElement& e = Writer::open(collection, "Family", 0);
      e.setAttr("ID", familyId(static_cast<int>(f)));
      if (family.relation) Writer::leaf(e, "Relation", family.relation, 1);
      XmlElement& position = Writer::open(e, "Position", 1);
      position.appendText(point(snap5((left + right) / 2), y));
      XmlElement& top = Writer::open(position, "Top", 2);
      Writer::leaf(top, "Left", point(left, y), 3);
      Writer::leaf(top, "Right", point(right, y), 3);
      Writer::close(top, 2);
      Writer::close(position, 1);
      Writer::close(e, 0);
    }
    Writer::close(collection, 0);
  }

  void writeLinks(XmlElement& root) {
    XmlElement& collection = Writer::open(root, "PedigreeLinks", 0);
    // Returns the element so that a child's link can still get its Twin attribute.
    auto link = [&](const char* kind, size_t family, int person) -> XmlElement& {
      XmlElement& e = Writer::open(collection, "PedigreeLink", 0);
      e.setAttr("PedigreeLink", kind);
      e.setAttr("Family", familyId(static_cast<int>(family)));
      e.setAttr("Individual", personId(person));
      return e;
    };
    for (size_t f = 0; f < families_.size(); ++f) {
      const Family& family = families_[f];
      link("Parent", f, family.husband);
      link("Parent", f, family.wife);
      for (const Child& c : family.children) {
        XmlElement& e = link(c.kind, f, c.person);
        // Built the same way as the ID in writeTwins, so the two refer to one record.
        if (c.twin) e.setAttr("Twin", numbered("twin", family.twinRecord + 1));
      }
    }
    Writer::close(collection, 0);
  }

  void writeTwins(XmlElement& root) {
    // Without twins the Twins collection is left out entirely.
    if (twinCount_ == 0) return;
    XmlElement& collection = Writer::open(root, "Twins", 0);
    for (size_t f = 0; f < families_.size(); ++f) {
      const Family& family = families_[f];
      if (family.twinRecord < 0) continue;
      int low = 0, high = 0;
      bool first = true;
      for (const Child& c : family.children) {
        if (!c.twin) continue;
        int x = persons_[static_cast<size_t>(c.person)].x;
        // The first twin seeds both bounds; the record's position is the midpoint of the twins' x.
        low = first ? x : std::min(low, x);
        high = first ? x : std::max(high, x);
        first = false;
      }
      XmlElement& e = Writer::open(collection, "Twin", 0);
      e.setAttr("ID", numbered("twin", family.twinRecord + 1));
      // Records with index 1, 4, 7 and so on, written as twin00002, twin00005 and so on, are
      // marked identical.
      if (family.twinRecord % 3 == 1) e.setAttr("TwinLink", "Identical");
      e.setAttr("Family", familyId(static_cast<int>(f)));
      Writer::leaf(e, "Position", std::to_string((low + high) / 2), 1);
      Writer::close(e, 0);
    }
    Writer::close(collection, 0);
  }

  void writeRelationships(XmlElement& root) {
    int n = static_cast<int>(persons_.size());
    // With fewer than two people none of the three relationship collections is written.
    if (n < 2) return;
    XmlElement& emotional = Writer::open(root, "EmotionalRelationships", 0);
    // Between partners and between siblings, where such feelings are drawn most.
    for (size_t f = 0; f < families_.size(); f += 4) {
      const Family& family = families_[f];
      int one = family.husband, two = family.wife;
      if (family.children.size() >= 2 && rng_.chance(50)) {
        one = family.children[0].person;
        two = family.children[1].person;
      }
      XmlElement& e = Writer::open(emotional, "EmotionalRelationship", 0);
      const char* kind = rng_.pick(kEmotional);
      // Plain is written as the absence of an EmotionalLink attribute.
      if (std::string_view(kind) != "Plain") e.setAttr("EmotionalLink", kind);
      e.setAttr("Entity1", personId(one));
      e.setAttr("Entity2", personId(two));
    }
    Writer::close(emotional, 0);

    // One entity per 300 people, at least one, 200 apart around zero: three entities sit at -200,
    // 0 and 200, all at y = 260.
    int entities = std::max(1, n / 300);
    int top = kRowHeight;
    XmlElement& boxes = Writer::open(root, "SocialEntities", 0);
    for (int i = 0; i < entities; ++i) {
      XmlElement& e = Writer::open(boxes, "SocialEntity", 0);
      e.setAttr("ID", numbered("entity", i + 1));
      XmlElement& position = Writer::leaf(e, "Position", point(snap5((i - entities / 2) * 200), top + 60), 1);
      position.setAttr("Width", "140");
      position.setAttr("Height", "40");
      Writer::leaf(e, "Text", kEntities[i % 8], 1);
      Writer::close(e, 0);
    }
    Writer::close(boxes, 0);

    XmlElement& social = Writer::open(root, "SocialRelationships", 0);
    // n/25 + 1 relationships, so 100 people give 5; person and entity are random, so the same pair
    // can appear twice.
    for (int i = 0; i < n / 25 + 1; ++i) {
      XmlElement& e = Writer::open(social, "SocialRelationship", 0);
      const char* connection = rng_.pick(kConnections);
      if (std::string_view(connection) != "Other") e.setAttr("Connection", connection);
      e.setAttr("Entity1", personId(rng_.below(n)));
      e.setAttr("Entity2", numbered("entity", 1 + rng_.below(entities)));
    }
    Writer::close(social, 0);
  }

  void writeLabels(XmlElement& root) {
    XmlElement& collection = Writer::open(root, "Labels", 0);
    auto label = [&](std::string text, int x, int y, const char* map) {
      XmlElement& e = Writer::open(collection, "Label", 0);
      XmlElement& position = Writer::leaf(e, "Position", point(x, y), 1);
      // A null map means the label belongs to the main map and gets no GenoMap attribute.
      if (map) position.setAttr("GenoMap", map);
      position.setAttr("Width", "180");
      position.setAttr("Height", "40");
      Writer::leaf(e, "Text", std::move(text), 1);
      Writer::close(e, 0);
    };
    for (size_t g = 0; g < generations_.size(); ++g) {
      int leftmost = 0;
      // Starts from 0, so the label is always at least 300 left of zero; only members in the row
      // are considered, not the spouses placed beside them.
      for (int member : generations_[g]) leftmost = std::min(leftmost, persons_[static_cast<size_t>(member)].x);
      label("Generation " + std::to_string(g + 1), snap5(leftmost - 300), -static_cast<int>(g) * kRowHeight + 20,
            nullptr);
    }
    label("Copies of people drawn on the main sheet", 0, 120, kCopiesMap);
    Writer::close(collection, 0);
  }

  int target_;
  Rng rng_;
  std::vector<Person> persons_;
  std::vector<Family> families_;
  std::vector<std::vector<int>> generations_;
  // Number of twin records so far, and the index given to the next one.
  int twinCount_ = 0;
};

}  // namespace

// The same count and seed always yield the same document.
GenoDocument synthesizeDocument(int people, uint32_t seed) { return Synthesizer(people, seed).build(); }

}  // namespace tressolind
