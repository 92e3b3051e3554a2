// The Details panel's forms: one visit of the document gathers everything the
// form of an object shows, so that selecting a person in a large document
// shows its form at once; the choice lists come from the value tables.
#include "tressolind/details_forms.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "tressolind/annotations.h"
#include "tressolind/line_styles.h"
#include "tressolind/values.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kArrow = " \xE2\x86\x92 ";  // " → "
constexpr std::string_view kDot = " \xC2\xB7 ";       // " · "
// The stored value for an ongoing pregnancy: the first pregnancy choice, what pregnancyStatus
// returns for a 'p' display flag, and the status setPregnancyStatus answers with that flag and a
// cleared IsDead.
constexpr std::string_view kPregnancy = "Pregnancy";

// The form's own names of the sizes, by letter (the Size menu words them otherwise).
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kSizeNames = {{
    {"T", "Tiny"}, {"S", "Small"}, {"M", "Medium"}, {"L", "Large"},
    {"X", "Extra large"}, {"XX", "XX large"}, {"XXX", "Huge"}, {"XXXX", "Jumbo"},
}};

// Makes each choice's stored value and shown label the same text; callers may relabel single
// entries afterwards, as buildChoices does for one orientation.
std::vector<FormChoice> plain(std::initializer_list<std::string_view> values) {
  std::vector<FormChoice> out;
  for (std::string_view v : values) out.push_back({std::string(v), std::string(v)});
  return out;
}

// Only these two outcome values get their own wording; any other outcome is shown under its stored
// value.
std::string_view pregnancyLabel(std::string_view outcome) {
  if (outcome == "Abortion"sv) return "Termination of pregnancy";
  if (outcome == "EctopicPregnancy"sv) return "Ectopic pregnancy (NSGC)";
  return outcome;
}

// Builds every choice list from the value tables; formChoices keeps the result in a function-local
// static, so this runs once, on the first call.
FormChoices buildChoices() {
  FormChoices c;
  for (const SizeInfo& size : sizes()) {
    // A letter missing from kSizeNames falls back to the Size menu's name, so a size added to the
    // table still gets a label.
    auto it = std::find_if(kSizeNames.begin(), kSizeNames.end(), [&](const auto& n) { return n.first == size.letter; });
    c.sizes.push_back({std::string(size.letter), std::string(it == kSizeNames.end() ? size.menuName : it->second)});
  }
  c.sexAtBirth = plain({"Male", "Female", "Unassigned"});
  c.orientations = plain({"Heterosexual", "Homosexual", "Bisexual", "Queer", "Asexual", "Pansexual"});
  // Index 1 is "Homosexual" in the list above; only its label changes, so the stored value stays
  // "Homosexual". Reordering that list would relabel another entry.
  c.orientations[1].label = "Gay / lesbian";
  // The ongoing pregnancy comes first, ahead of the outcomes, under kPregnancy, the value
  // pregnancyStatus returns, so the shown status matches a choice.
  c.pregnancy.push_back({std::string(kPregnancy), "Ongoing pregnancy"});
  for (std::string_view outcome : pregnancyOutcomes()) {
    c.pregnancy.push_back({std::string(outcome), std::string(pregnancyLabel(outcome))});
  }
  // Labels split the camel case of each symbol, e.g. "MyValue" becomes "My Value".
  for (std::string_view symbol : medicalSymbols()) c.medicalSymbols.push_back({std::string(symbol), camelCaseWords(symbol)});
  // The empty relation comes first, labelled by whatever relationText names it, so a family
  // without a Relation still matches a choice.
  c.relations.push_back({"", relationText("").name});
  for (const RelationInfo& relation : familyRelations()) {
    c.relations.push_back({std::string(relation.value), relationText(relation.value).name});
  }
  for (const NamedValue& mark : familyLineMarkNames()) c.familyLines.push_back({std::string(mark.value), std::string(mark.name)});
  for (std::string_view kind : childLinkKinds()) c.childLinks.push_back({std::string(kind), std::string(kind)});
  for (std::string_view connection : socialConnections()) {
    c.socialConnections.push_back({std::string(connection), camelCaseWords(connection)});
  }
  return c;
}

// Whether nothing is left in an element: no child elements, no text, no attributes.
bool isEmptyElement(const XmlElement& element) {
  // All three must hold: a Death element holding only an attribute is not empty and is kept.
  return element.attrs.empty() && !firstChild(&element) && textOf(&element).empty();
}

// Removes the person's Death element once nothing is left in it: an empty one
// would still count the person as deceased.
void dropEmptyDeath(XmlElement& person) {
  XmlElement* death = firstChild(&person, "Death");
  // A Death element with a date, a cause or any other content stays, so the person still counts as
  // deceased.
  if (death && isEmptyElement(*death)) removeChild(person, death);
}

bool isOutcome(std::string_view cause) {
  const auto outcomes = pregnancyOutcomes();
  return std::find(outcomes.begin(), outcomes.end(), cause) != outcomes.end();
}

// The first line of a text, trimmed.
std::string firstLine(std::string_view text) { return trim(text.substr(0, text.find('\n'))); }

// The separator goes only between parts: {"Ann", "Bob"} with " & " gives "Ann & Bob", one part
// gives itself, none gives "".
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// Whether an attribute is present with that value.
bool attrIs(const XmlElement& element, std::string_view name, std::string_view value) {
  // A missing attribute never matches, whatever the value asked for.
  const std::string* own = element.attr(name);
  return own && *own == value;
}

// Calls fn(link, index) for every pedigree link in document order, `index`
// being the position its identifier ("PedigreeLinks#n") names. Walks the
// collection in place: a form reads thousands of links and keeps a few.
template <class Fn>
void forEachLink(const GenoDocument& doc, Fn&& fn) {
  const XmlElement* collection = firstChild(&doc.root(), "PedigreeLinks");
  // A document without a PedigreeLinks collection makes no calls.
  if (!collection) return;
  size_t index = 0;
  for (const auto& kid : collection->kids) {
    const XmlElement* element = kid.element();
    if (!element) continue;
    // Every child element takes an index, not only PedigreeLink ones, while text nodes take none:
    // elements PedigreeLink, another tag, PedigreeLink get 0 and 2.
    const size_t at = index++;
    if (element->tag == "PedigreeLink"sv) fn(*element, at);
  }
}

// Display names of a few individuals by ID, found in one pass over the
// individuals (a form names a handful of people; the document may hold
// thousands).
class NameLookup {
 public:
  // The whole search happens here: empty and repeated ids are dropped, then one scan of
  // Individuals pairs each wanted id with a matching person.
  NameLookup(const GenoDocument& doc, const std::vector<std::string>& ids) : doc_(doc) {
    for (const std::string& id : ids) {
      if (!id.empty() && !find(id)) wanted_.push_back({id, nullptr});
    }
    // `left` counts ids not yet found; the scan stops once it reaches zero, and with nothing
    // wanted the collection is not even looked up.
    size_t left = wanted_.size();
    const XmlElement* collection = left ? firstChild(&doc.root(), "Individuals") : nullptr;
    if (!collection) return;
    for (const auto& kid : collection->kids) {
      const XmlElement* person = kid.element();
      // Only Individual elements carrying an ID attribute are compared; text nodes and other tags
      // are skipped.
      const std::string* own = person && person->tag == "Individual"sv ? person->attr("ID") : nullptr;
      if (!own) continue;
      for (auto& [id, found] : wanted_) {
        // Each person fills at most one entry and a found entry keeps its match, so an ID used
        // twice in the document resolves to the first such person.
        if (found || id != *own) continue;
        found = person;
        --left;
        break;
      }
      if (left == 0) break;
    }
  }
  // The display name, "" for an unnamed or missing person.
  std::string name(const std::string& id) const {
    // An id not passed to the constructor, or not found, or a person without a display name, all
    // give "".
    const Wanted* w = find(id);
    return w && w->second ? doc_.displayName(*w->second) : std::string();
  }
  // The display name, else the ID.
  std::string nameOrId(const std::string& id) const {
    std::string n = name(id);
    return n.empty() ? id : n;
  }

 private:
  using Wanted = std::pair<std::string, const XmlElement*>;
  // A linear scan, so its cost grows with the number of ids asked for, not with the document.
  const Wanted* find(const std::string& id) const {
    for (const Wanted& w : wanted_) {
      if (w.first == id) return &w;
    }
    return nullptr;
  }
  const GenoDocument& doc_;
  std::vector<Wanted> wanted_;
};

// The parent IDs of each of the families, from one pass over the links.
std::vector<std::vector<std::string>> parentsOfFamilies(const GenoDocument& doc,
                                                        const std::vector<std::string>& families) {
  // One entry per requested family in the same order, so out[i] belongs to families[i]; a family
  // listed twice gets its parents in both entries.
  std::vector<std::vector<std::string>> out(families.size());
  if (families.empty()) return out;
  forEachLink(doc, [&](const XmlElement& link, size_t) {
    if (!attrIs(link, "PedigreeLink", "Parent")) return;
    const std::string* family = link.attr("Family");
    if (!family) return;
    for (size_t i = 0; i < families.size(); ++i) {
      // Parents are kept in link order.
      if (families[i] == *family) out[i].push_back(link.attrOr("Individual"));
    }
  });
  return out;
}

// The picture's display name: its Name, else the last part of its Path (or
// of its ID when that is empty), in lower case.
std::string pictureName(const GenoDocument& doc, std::string_view pictureId) {
  const XmlElement* picture = doc.byId(pictureId);
  // A missing picture element leaves both Name and Path empty, so the ID is used below.
  std::string name = picture ? pathText(picture, "Name") : std::string();
  if (!name.empty()) return name;
  std::string path = picture ? pathText(picture, "Path") : std::string();
  if (path.empty()) path = std::string(pictureId);
  const size_t cut = path.find_last_of("/\\");
  // Only the part after the last slash or backslash is kept: a Path "C:\Photos\Ann.JPG" gives
  // "Ann.JPG", then "ann.jpg" below.
  std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
  std::transform(last.begin(), last.end(), last.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return last;
}

// Runs of "ind" followed by letters, digits or underscores: the members a
// household's Objects text names.
int householdMembers(std::string_view objects) {
  // Word characters are ASCII letters, digits and underscore only.
  auto word = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  int count = 0;
  size_t i = 0;
  // The bound keeps objects[i + 3] in range, so an "ind" ending the text is not counted:
  // "ind1,ind_2 ind" counts 2.
  while (i + 3 < objects.size()) {
    if (objects.compare(i, 3, "ind") == 0 && word(objects[i + 3])) {
      ++count;
      // The rest of the word is skipped, so "ind12" counts once.
      i += 3;
      while (i < objects.size() && word(objects[i])) ++i;
    } else {
      ++i;
    }
  }
  return count;
}

// Fills the person's title, line and values, then lists each family the person is a child in,
// captioned with its parents' names.
void individualForm(const GenoDocument& doc, const XmlElement& person, DetailsForm& form) {
  auto& v = form.values;
  const std::string name = doc.displayName(person);
  const std::string years = yearsText(person);
  form.title = name.empty() ? "Unnamed" : name;
  // Years, else "No dates", then the form's ID, e.g. "No dates" followed by kDot and the ID.
  form.line = (years.empty() ? std::string("No dates") : years) + std::string(kDot) + form.id;
  const XmlElement* nameParts = firstChild(&person, "Name");
  v.emplace_back("first", pathText(nameParts, "First"));
  v.emplace_back("last", pathText(nameParts, "Last"));
  v.emplace_back("middle", pathText(nameParts, "Middle"));
  v.emplace_back("nick", pathText(nameParts, "Nick"));
  v.emplace_back("gender", doc.gender(person));
  v.emplace_back("sexAtBirth", pathText(&person, "SexAssignedAtBirth"));
  v.emplace_back("orientation", pathText(&person, "SexualOrientation"));
  v.emplace_back("born", pathText(&person, "Birth/Date"));
  v.emplace_back("died", pathText(&person, "Death/Date"));
  // Either IsDead "Y" or any Death element marks the person deceased; setDeathDate and
  // setPregnancyStatus drop an empty Death element for this reason.
  const bool deceased = pathText(&person, "IsDead") == "Y"sv || firstChild(&person, "Death");
  v.emplace_back("deceased", deceased ? "Y" : "");
  v.emplace_back("pregnancy", pregnancyStatus(person));
  const XmlElement* position = firstChild(&person, "Position");
  v.emplace_back("size", position ? position->attrOr("Size") : std::string());
  v.emplace_back("nameLines", std::to_string(doc.displayLines(person)));
  const XmlElement* medical = findPath(&person, "Display/Medical");
  v.emplace_back("medical", medical ? medical->attrOr("Symbol") : std::string());
  v.emplace_back("annotations", pathText(&person, "Display/Annotations"));
  v.emplace_back("comment", pathText(&person, "Comment"));
  const XmlElement* pictures = firstChild(&person, "Pictures");
  const std::string photo = pictures ? pictures->attrOr("Primary") : std::string();
  v.emplace_back("photo", photo);
  // The picture is only looked up when there is a primary one.
  v.emplace_back("photoName", photo.empty() ? std::string() : pictureName(doc, photo));

  // Parents' families: the person's links other than Parent, in link order.
  const std::string* ownId = person.attr("ID");
  // Without an ID no link can name the person, so the form ends with its values.
  if (!ownId || ownId->empty()) return;
  std::vector<std::string> families;
  forEachLink(doc, [&](const XmlElement& link, size_t at) {
    // Every link naming this person that is not a Parent link is a link to a family the person is
    // a child of.
    if (!attrIs(link, "Individual", *ownId) || attrIs(link, "PedigreeLink", "Parent")) return;
    std::string kind = link.attrOr("PedigreeLink");
    // A link without a kind is shown as "Biological".
    if (kind.empty()) kind = "Biological";
    // The ID built from the link's position lets the form address that link later.
    form.parentFamilies.push_back({"PedigreeLinks#" + std::to_string(at), link.attrOr("Family"), kind, {}});
    families.push_back(link.attrOr("Family"));
  });
  // parents[i] lines up with form.parentFamilies[i] because both lists were filled in the same
  // callback; one NameLookup then serves all parents.
  const auto parents = parentsOfFamilies(doc, families);
  std::vector<std::string> parentIds;
  for (const auto& ids : parents) parentIds.insert(parentIds.end(), ids.begin(), ids.end());
  const NameLookup names(doc, parentIds);
  for (size_t i = 0; i < form.parentFamilies.size(); ++i) {
    std::vector<std::string> captions;
    for (const std::string& parent : parents[i]) captions.push_back(names.nameOrId(parent));
    ParentFamily& pf = form.parentFamilies[i];
    // A family without parent links is captioned by its family ID.
    pf.caption = captions.empty() ? pf.family : joined(captions, " & ");
  }
}

// One pass over the links: Parent links to this family give its parents, any other link to it
// counts as a child.
void familyForm(const GenoDocument& doc, const XmlElement& family, DetailsForm& form) {
  const std::string id = family.attrOr("ID");
  std::vector<std::string> parents;
  int children = 0;
  // A family without an ID matches no links, so it shows no parents and 0 children.
  if (!id.empty()) {
    forEachLink(doc, [&](const XmlElement& link, size_t) {
      if (!attrIs(link, "Family", id)) return;
      if (attrIs(link, "PedigreeLink", "Parent")) {
        parents.push_back(link.attrOr("Individual"));
      } else {
        ++children;
      }
    });
  }
  const NameLookup names(doc, parents);
  std::vector<std::string> shown;
  for (const std::string& parent : parents) shown.push_back(names.nameOrId(parent));
  // E.g. "Ann & Bob", or "Family" when no parent link exists; an unnamed parent shows its ID.
  form.title = shown.empty() ? std::string("Family") : joined(shown, " & ");
  // The word stays "children" for any count, e.g. "1 children".
  form.line = std::to_string(children) + " children" + std::string(kDot) + form.id;
  const std::string relation = pathText(&family, "Relation");
  form.values.emplace_back("relation", relation);
  form.values.emplace_back("relationName", relationText(relation).name);
  form.values.emplace_back("caption", pathText(&family, "DisplayText"));
  form.values.emplace_back("familyLine", pathText(&family, "FamilyLine"));
  const FamGeom geom = doc.famGeom(family);
  // "Y" only when both geom.bl and geom.br are set.
  form.values.emplace_back("childrenLine", geom.bl && geom.br ? "Y" : "");
  form.values.emplace_back("comment", pathText(&family, "Comment"));
}

void pedigreeForm(const GenoDocument& doc, const XmlElement& link, DetailsForm& form) {
  const std::string child = link.attrOr("Individual");
  const std::string family = link.attrOr("Family");
  // A link without a Family has no parents.
  std::vector<std::string> parents = family.empty() ? std::vector<std::string>{} : doc.parentsOf(family);
  std::vector<std::string> wanted = parents;
  // The child joins the parents so one scan of the individuals finds all of them.
  wanted.push_back(child);
  const NameLookup names(doc, wanted);
  const std::string childName = names.name(child);
  form.title = childName.empty() ? std::string("Child") : childName;
  std::vector<std::string> shown;
  for (const std::string& parent : parents) {
    const std::string n = names.name(parent);
    // An unnamed parent shows as "Unnamed" here, not as its ID as in the family form.
    shown.push_back(n.empty() ? std::string("Unnamed") : n);
  }
  // E.g. "Child of Ann & Bob", or "Child of a family" when there are no parents.
  form.line = "Child of " + (shown.empty() ? std::string("a family") : joined(shown, " & "));
  form.values.emplace_back("kind", link.attrOr("PedigreeLink"));
  const XmlElement* display = firstChild(&link, "Display");
  form.values.emplace_back("color", display ? display->attrOr("Color") : std::string());
}

void emotionalForm(const GenoDocument& doc, const XmlElement& relationship, DetailsForm& form) {
  const std::string first = relationship.attrOr("Entity1");
  const std::string second = relationship.attrOr("Entity2");
  // Both ends in one lookup; when they are the same ID it is looked up once.
  const NameLookup names(doc, {first, second});
  form.title = "Emotional relationship";
  form.line = names.nameOrId(first) + std::string(kArrow) + names.nameOrId(second);
  std::string kind = relationship.attrOr("EmotionalLink");
  // A relationship without a kind is shown as "Plain".
  if (kind.empty()) kind = "Plain";
  form.values.emplace_back("kind", kind);
  form.values.emplace_back("kindName", emotionalName(kind));
  form.values.emplace_back("comment", pathText(&relationship, "Comment"));
}

// An end of a social relationship: a person's display name, another object's
// first line of text, else its ID.
std::string socialEndName(const GenoDocument& doc, const std::string& id) {
  // An empty ID is not looked up, and a missing object also falls back to the ID.
  const XmlElement* end = id.empty() ? nullptr : doc.byId(id);
  std::string name;
  // Non-person ends show only the first line of their Text, so a multi-line box fits on the title.
  if (end) name = end->tag == "Individual"sv ? doc.displayName(*end) : firstLine(pathText(end, "Text"));
  return name.empty() ? id : name;
}

void socialForm(const GenoDocument& doc, const XmlElement& relationship, DetailsForm& form) {
  form.title = socialEndName(doc, relationship.attrOr("Entity1")) + std::string(kArrow) +
               socialEndName(doc, relationship.attrOr("Entity2"));
  form.line = "Social relationship";
  std::string connection = relationship.attrOr("Connection");
  // A relationship without a connection is shown as "Other".
  if (connection.empty()) connection = "Other";
  form.values.emplace_back("connection", connection);
  form.values.emplace_back("connectionName", camelCaseWords(connection));
  const XmlElement* color = findPath(&relationship, "Display/Color");
  form.values.emplace_back("color", color ? color->attrOr("Line") : std::string());
  form.values.emplace_back("comment", pathText(&relationship, "Comment"));
}

void boxForm(const XmlElement& box, DetailsForm& form) {
  // Only Label and SocialEntity elements come here, so anything not a Label is a social entity.
  form.title = box.tag == "Label"sv ? "Label" : "Social entity";
  form.line = "Text box on the map";
  form.values.emplace_back("text", pathText(&box, "Text"));
  const XmlElement* position = firstChild(&box, "Position");
  // Width and height are the raw attribute text, empty without a Position.
  form.values.emplace_back("width", position ? position->attrOr("Width") : std::string());
  form.values.emplace_back("height", position ? position->attrOr("Height") : std::string());
}

void symbolForm(const XmlElement& symbol, DetailsForm& form) {
  const std::string kind = symbol.attrOr("Symbol");
  // A Secret is titled "Secret" whatever its Symbol; any other symbol is "Multiple cultures" or
  // else "Immigration".
  if (symbol.tag == "Secret"sv) {
    form.title = "Secret";
  } else {
    form.title = kind == "MultipleCultures"sv ? "Multiple cultures" : "Immigration";
  }
  form.line = "Genogram symbol";
  form.values.emplace_back("symbol", kind);
  form.values.emplace_back("color", symbol.attrOr("Color"));
  form.values.emplace_back("comment", pathText(&symbol, "Comment"));
}

void householdForm(const XmlElement& household, DetailsForm& form) {
  form.title = "Household";
  // E.g. Objects "ind1 ind2" gives "2 people".
  form.line = std::to_string(householdMembers(pathText(&household, "Objects"))) + " people";
  const XmlElement* color = findPath(&household, "Display/Color");
  form.values.emplace_back("color", color ? color->attrOr("Line") : std::string());
  const XmlElement* display = firstChild(&household, "Display");
  form.values.emplace_back("pattern", display ? display->attrOr("Pattern") : std::string());
}

}  // namespace

const FormChoices& formChoices() {
  // Built on the first call and kept until the program ends; every caller shares this one object.
  static const FormChoices choices = buildChoices();
  return choices;
}

// Puts a space only where an ASCII small letter is followed by a capital: "MultipleCultures" gives
// "Multiple Cultures", "ABCDef" stays as it is, and "" gives "None".
std::string camelCaseWords(std::string_view value) {
  if (value.empty()) return "None";
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (i > 0 && value[i] >= 'A' && value[i] <= 'Z' && value[i - 1] >= 'a' && value[i - 1] <= 'z') out += ' ';
    out += value[i];
  }
  return out;
}

// The first pair with the key wins; a missing key gives "".
std::string DetailsForm::value(std::string_view key) const {
  for (const auto& [k, v] : values) {
    if (k == key) return v;
  }
  return {};
}

// Resolves the ID, fills the common fields, dispatches on the tag, then adds the relationship
// meaning and custom fields; an ID naming nothing gives no form.
std::optional<DetailsForm> detailsForm(const GenoDocument& doc, std::string_view id, std::string_view notation) {
  const XmlElement* object = resolveObject(doc, id).element;
  if (!object) return std::nullopt;
  DetailsForm form;
  form.id = std::string(id);
  form.tag = object->tag;
  const std::string_view tag = object->tag;
  if (tag == "Individual"sv) {
    individualForm(doc, *object, form);
  } else if (tag == "Family"sv) {
    familyForm(doc, *object, form);
  } else if (tag == "PedigreeLink"sv) {
    pedigreeForm(doc, *object, form);
  } else if (tag == "EmotionalRelationship"sv) {
    emotionalForm(doc, *object, form);
  } else if (tag == "SocialRelationship"sv) {
    socialForm(doc, *object, form);
  } else if (tag == "Label"sv || tag == "SocialEntity"sv) {
    boxForm(*object, form);
  } else if (tag == "SpecialSymbol"sv || tag == "Secret"sv) {
    symbolForm(*object, form);
  } else if (tag == "Household"sv) {
    householdForm(*object, form);
  } else {
    // Any other tag is titled by the tag itself; a Shape also reports whether Ink is "Y".
    form.title = object->tag;
    if (tag == "Shape"sv) form.values.emplace_back("ink", object->attrOr("Ink") == "Y"sv ? "Y" : "");
  }
  // Only these three kinds get an explanation of the relationship in the given notation.
  if (tag == "Family"sv || tag == "PedigreeLink"sv || tag == "EmotionalRelationship"sv) {
    form.meaning = explainRelationship(doc, id, notation);
  }
  // Each custom field defined for this tag is paired with its value on this object.
  for (const CustomField& field : customFields(doc, tag)) {
    form.customFields.push_back({field, customFieldValue(*object, field.name)});
  }
  return form;
}

std::string pregnancyStatus(const XmlElement& individual) {
  const std::string cause = pathText(&individual, "Death/Cause");
  // An outcome recorded as cause of death wins over the pregnancy flag.
  if (isOutcome(cause)) return cause;
  const std::string flags = displayFlags(individual);
  // Any 'p' among the display flags means an ongoing pregnancy.
  return flags.find('p') != std::string::npos ? std::string(kPregnancy) : std::string();
}

std::string pregnancyStatusProblem(const GenoDocument& doc, std::string_view id, std::string_view status) {
  const XmlElement* person = objectOfTag(doc, id, "Individual");
  // Only an ongoing pregnancy conflicts with a death date; outcomes and the empty status never
  // give a problem.
  if (person && status == kPregnancy && !pathText(person, "Death/Date").empty()) {
    return std::string(kPregnancyWithDeathDate);
  }
  return {};
}

// Checks run before anything changes, so a thrown error leaves the person untouched.
void setPregnancyStatus(GenoDocument& doc, std::string_view id, std::string_view status) {
  XmlElement* person = objectOfTag(doc, id, "Individual");
  if (!person) return;
  const bool pregnant = status == kPregnancy;
  // The empty status is allowed: it clears both the flag and an outcome cause.
  if (!status.empty() && !pregnant && !isOutcome(status)) throw Error("Unknown pregnancy status " + std::string(status));
  if (std::string problem = pregnancyStatusProblem(doc, id, status); !problem.empty()) throw Error(problem);

  // Every "p" goes, and one comes back for an ongoing pregnancy.
  while (displayFlags(*person).find('p') != std::string::npos) setDisplayFlag(*person, "p", false);
  if (pregnant) setDisplayFlag(*person, "p", true);

  // An outcome becomes the cause of death and marks the person dead; returning here keeps the
  // cause from being cleared below.
  if (isOutcome(status)) {
    setPathText(*person, "Death/Cause", status);
    setPathText(*person, "IsDead", "Y");
    return;
  }
  // Only a cause that is an outcome is cleared, so another cause of death stays.
  if (isOutcome(pathText(person, "Death/Cause"))) {
    setPathText(*person, "Death/Cause", "");
    dropEmptyDeath(*person);
  }
  // An ongoing pregnancy clears IsDead; the empty status leaves IsDead as it was.
  if (pregnant) setPathText(*person, "IsDead", "");
}

void setDeathDate(GenoDocument& doc, std::string_view id, std::string_view date) {
  XmlElement* person = objectOfTag(doc, id, "Individual");
  if (!person) return;
  // A date of only spaces trims to "" and clears the death date.
  const std::string value = trim(date);
  setPathText(*person, "Death/Date", value);
  // A date marks the person dead; clearing it leaves IsDead alone, but drops the Death element
  // once it is empty.
  if (!value.empty()) {
    setPathText(*person, "IsDead", "Y");
    return;
  }
  dropEmptyDeath(*person);
}

// An empty value removes the attribute without creating missing path elements; any other value
// creates the path as needed, then sets the attribute.
void setPathAttribute(GenoDocument& doc, std::string_view id, std::string_view path, std::string_view name,
                      std::string_view value) {
  XmlElement* object = resolveObject(doc, id).element;
  // An unknown object throws here, while the pregnancy and death setters return quietly.
  if (!object) throw Error("No object " + std::string(id));
  if (value.empty()) {
    XmlElement* target = path.empty() ? object : findPath(object, path);
    if (target) target->removeAttr(name);
    return;
  }
  XmlElement& target = path.empty() ? *object : ensurePath(*object, path);
  target.setAttr(name, value);
}

}  // namespace tressolind
