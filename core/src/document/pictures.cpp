/*
 * Adds and reads picture records: Picture elements in the document's Pictures collection, each
 * with a Path child, which a person refers to through a Pictures child whose text lists IDs and
 * whose Primary attribute names one. Adding a picture works on the person a hyperlink copy points
 * to, creates the record, puts its ID at the front of the list and makes it primary. File names
 * for a picture come from its Path text and three Path attributes, reduced to their last
 * component.
 */
#include "tressolind/pictures.h"

#include "tressolind/xml.h"

namespace tressolind {

namespace {

std::string lastComponent(std::string_view path) {
  // Cuts at the last slash or backslash: "a/b\c.png" gives "c.png", and a path ending in a
  // separator gives an empty name.
  const size_t cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// The person whose data a symbol shows: a hyperlink copy shows its target.
XmlElement& shownPerson(GenoDocument& doc, std::string_view individualId) {
  XmlElement* person = objectOfTag(doc, individualId, "Individual");
  if (!person) throw Error("Select a person first.");
  return doc.real(*person);
}

// The IDs of a person's `Pictures` text: split at commas and white space.
std::vector<std::string> listedIds(std::string_view text) {
  std::vector<std::string> ids;
  std::string current;
  for (char c : text) {
    // Runs of separators yield no empty IDs: "p1, p2" gives p1 and p2.
    if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!current.empty()) ids.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) ids.push_back(std::move(current));
  return ids;
}

}  // namespace

std::vector<std::string> pictureFileNames(const GenoDocument& doc, std::string_view pictureId) {
  std::vector<std::string> names;
  const XmlElement* picture = pictureId.empty() ? nullptr : objectOfTag(doc, pictureId, "Picture");
  if (!picture) return names;
  const XmlElement* path = firstChild(picture, "Path");
  if (!path) return names;
  // Names are not deduplicated; a spelling that is empty after trimming is skipped.
  const auto add = [&](std::string_view spelling) {
    std::string name = lastComponent(trim(spelling));
    if (!name.empty()) names.push_back(std::move(name));
  };
  add(textOf(path));
  for (const char* attribute : {"Relative", "FileUnique", "Report"}) {
    if (const std::string* value = path->attr(attribute)) add(*value);
  }
  return names;
}

int pictureCount(const GenoDocument& doc) { return static_cast<int>(doc.list("Pictures", "Picture").size()); }

std::string addPictureToPerson(GenoDocument& doc, std::string_view individualId, std::string_view fileName) {
  // Throws Error for an unknown person before anything is added.
  XmlElement& person = shownPerson(doc, individualId);
  const std::string id = doc.newId("pic", "Pictures", "Picture");
  auto picture = makeElement("Picture");
  picture->setAttr("ID", id);
  XmlElement& path = picture->appendElement("Path");
  path.setAttr("Relative", fileName);
  setText(path, fileName);
  const size_t dot = fileName.rfind('.');
  // Only the last extension is dropped: "scan.v2.jpg" is named "scan.v2", and a name with no dot
  // is kept whole.
  setPathText(*picture, "Name", dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
  doc.coll("Pictures").appendElement(std::move(picture));

  XmlElement& list = ensurePath(person, "Pictures");
  std::string text = id;
  // The new ID goes first, then the earlier IDs joined by ", ": list "p1 p2" becomes the new ID
  // followed by ", p1, p2".
  for (const std::string& listed : listedIds(textOf(&list))) text += ", " + listed;
  setText(list, text);
  list.setAttr("Primary", id);
  return id;
}

bool removePrimaryPicture(GenoDocument& doc, std::string_view individualId) {
  XmlElement* list = firstChild(&shownPerson(doc, individualId), "Pictures");
  // Returns false when there is no Pictures list or no Primary attribute; the listed IDs and the
  // Picture record are left in place.
  return list && list->removeAttr("Primary");
}

}  // namespace tressolind
