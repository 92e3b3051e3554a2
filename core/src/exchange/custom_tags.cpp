// Custom tag definitions under Global/Tags and the per-person values they
// name. Definitions are edited in place: a field that stays keeps its TagData
// element (and whatever GenoPro stored in it), dialog layouts lose only the
// names that were undefined and gain only the names that are new, and the
// Tags element keeps its place in Global. So a save from this editor changes
// nothing of a GenoPro file beyond what the user changed.
#include "tressolind/custom_tags.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tressolind {

namespace {

constexpr std::string_view kProblem = "Field names may only contain letters, digits and _ : ";
constexpr std::string_view kCustomTagsLayout = "Custom Tags";

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNamePart(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

bool isBlankText(const XmlNode& node) {
  return node.isText() && node.text().find_first_not_of(" \t\r\n") == std::string::npos;
}

bool hasElementChild(const XmlElement& element) {
  return std::any_of(element.kids.begin(), element.kids.end(), [](const XmlNode& n) { return n.isElement(); });
}

// The whitespace that precedes the first child element, so that inserted
// elements line up with their pretty-printed siblings.
std::string indentOf(const XmlElement& parent) {
  for (size_t i = 0; i < parent.kids.size(); ++i) {
    if (!parent.kids[i].isElement()) continue;
    if (i > 0 && isBlankText(parent.kids[i - 1])) return std::string(parent.kids[i - 1].text());
    return {};
  }
  return {};
}

// Index just after the last child element (before the closing whitespace).
size_t afterLastElement(const XmlElement& parent) {
  for (size_t i = parent.kids.size(); i > 0; --i) {
    if (parent.kids[i - 1].isElement()) return i;
  }
  return parent.kids.size();
}

// Inserts `child` at `pos` with one indentation run beside it: before it when
// it follows an element, after it when it follows whitespace or starts.
XmlElement& insertIndented(XmlElement& parent, size_t pos, std::unique_ptr<XmlElement> child,
                           const std::string& indent) {
  if (indent.empty()) return parent.insertElement(pos, std::move(child));
  auto at = [&](size_t i) { return parent.kids.begin() + static_cast<std::ptrdiff_t>(i); };
  if (pos > 0 && parent.kids[pos - 1].isElement()) {
    parent.kids.insert(at(pos), XmlNode(indent));
    return parent.insertElement(pos + 1, std::move(child));
  }
  XmlElement& inserted = parent.insertElement(pos, std::move(child));
  parent.kids.insert(at(pos + 1), XmlNode(indent));
  return inserted;
}

// Removes the child element at `pos` and the indentation run before it.
std::unique_ptr<XmlElement> detachAt(XmlElement& parent, size_t pos) {
  std::unique_ptr<XmlElement> child = parent.kids[pos].releaseElement();
  auto at = [&](size_t i) { return parent.kids.begin() + static_cast<std::ptrdiff_t>(i); };
  parent.kids.erase(at(pos));
  if (pos > 0 && isBlankText(parent.kids[pos - 1])) parent.kids.erase(at(pos - 1));
  return child;
}

std::unique_ptr<XmlElement> detach(XmlElement& parent, const XmlElement* child) {
  const size_t pos = parent.indexOf(child);
  return pos == std::string::npos ? nullptr : detachAt(parent, pos);
}

XmlElement* findTags(const XmlElement* global, std::string_view kind) {
  for (XmlElement* tags : childElements(global, "Tags")) {
    if (tags->attrOr("ID") == kind) return tags;
  }
  return nullptr;
}

std::vector<std::string> splitList(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string item = trim(text.substr(start, comma - start));
    if (!item.empty()) out.push_back(std::move(item));
    start = comma + 1;
  }
  return out;
}

std::string joinList(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

bool contains(const std::vector<std::string>& items, std::string_view item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// Sets the text of the first `tag` child, adding the child in line with its
// siblings when there is none; an empty text removes it.
void setChildText(XmlElement& parent, std::string_view tag, std::string_view text) {
  XmlElement* child = firstChild(&parent, tag);
  if (text.empty()) {
    if (child) detach(parent, child);
    return;
  }
  if (!child) {
    auto made = makeElement(std::string(tag));
    child = &insertIndented(parent, afterLastElement(parent), std::move(made), indentOf(parent));
  }
  setText(*child, text);
}

std::string wantedDisplay(const CustomField& field) { return field.display.empty() ? field.name : field.display; }

// Brings an existing TagData in line with the field, touching only what differs.
void updateTagData(XmlElement& tagData, const CustomField& field) {
  const std::string display = wantedDisplay(field);
  const std::string current = pathText(&tagData, "DisplayName");
  // A missing label already reads as the name.
  if (current != display && !(current.empty() && display == field.name)) {
    setChildText(tagData, "DisplayName", display);
  }
  if (pathText(&tagData, "Description") != field.description) {
    setChildText(tagData, "Description", field.description);
  }
}

std::unique_ptr<XmlElement> newTagData(const CustomField& field) {
  auto tagData = makeElement("TagData", {{"Name", field.name}});
  setText(tagData->appendElement("DisplayName"), wantedDisplay(field));
  if (!field.description.empty()) setText(tagData->appendElement("Description"), field.description);
  return tagData;
}

std::unique_ptr<XmlElement> newLayout(const std::vector<std::string>& names) {
  auto layout = makeElement("DialogLayout", {{"Name", std::string(kCustomTagsLayout)}});
  setText(layout->appendElement("Tags"), joinList(names));
  return layout;
}

std::vector<CustomField> cleaned(const std::vector<CustomField>& fields) {
  std::vector<CustomField> out;
  for (const CustomField& f : fields) {
    CustomField c{trim(f.name), trim(f.display), trim(f.description)};
    if (!c.name.empty()) out.push_back(std::move(c));
  }
  return out;
}

// Rewrites the TagData children of an existing Tags element to the fields.
// Returns the names defined before that are no longer defined, and fills
// `added` with the names that were not defined before.
std::vector<std::string> rewriteTagData(XmlElement& tags, const std::vector<CustomField>& fields,
                                        const std::string& indent, std::vector<std::string>& added) {
  std::vector<XmlElement*> existing;
  for (XmlElement* tagData : childElements(&tags, "TagData")) {
    if (!tagData->attrOr("Name").empty()) existing.push_back(tagData);
  }
  // Each field takes the first unused definition of its name.
  std::vector<XmlElement*> matched(fields.size(), nullptr);
  std::vector<bool> used(existing.size(), false);
  for (size_t i = 0; i < fields.size(); ++i) {
    for (size_t k = 0; k < existing.size(); ++k) {
      if (!used[k] && existing[k]->attrOr("Name") == fields[i].name) {
        used[k] = true;
        matched[i] = existing[k];
        break;
      }
    }
    if (!matched[i]) added.push_back(fields[i].name);
  }
  std::vector<std::string> names;
  for (const CustomField& f : fields) names.push_back(f.name);
  std::vector<std::string> removed;
  for (size_t k = 0; k < existing.size(); ++k) {
    if (used[k]) continue;
    // A surplus duplicate of a name that stays does not undefine it.
    std::string name = existing[k]->attrOr("Name");
    if (!contains(names, name) && !contains(removed, name)) removed.push_back(std::move(name));
    detach(tags, existing[k]);
  }

  // Definitions that stay in the same order stay where they are; otherwise
  // they are taken out and put back in list order.
  size_t last = 0;
  bool inOrder = true;
  for (XmlElement* m : matched) {
    if (!m) continue;
    const size_t pos = tags.indexOf(m);
    if (pos < last) inOrder = false;
    last = pos;
  }
  std::vector<std::unique_ptr<XmlElement>> detached(fields.size());
  if (!inOrder) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (matched[i]) detached[i] = detach(tags, matched[i]);
    }
  }

  XmlElement* previous = nullptr;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (matched[i] && inOrder) {
      updateTagData(*matched[i], fields[i]);
      previous = matched[i];
      continue;
    }
    std::unique_ptr<XmlElement> tagData;
    if (detached[i]) {
      tagData = std::move(detached[i]);
      updateTagData(*tagData, fields[i]);
    } else {
      tagData = newTagData(fields[i]);
    }
    size_t pos;
    if (previous) {
      pos = tags.indexOf(previous) + 1;
    } else if (XmlElement* first = firstChild(&tags, "TagData")) {
      pos = tags.indexOf(first);
    } else if (XmlElement* any = firstChild(&tags)) {
      pos = tags.indexOf(any);
    } else {
      pos = afterLastElement(tags);
    }
    previous = &insertIndented(tags, pos, std::move(tagData), indent);
  }
  return removed;
}

// Takes undefined names out of the dialog layouts' field lists and lists the
// new ones on the Custom Tags layout (or GenoPro's first layout with a list).
void rewriteLayouts(XmlElement& tags, const std::vector<std::string>& removed, const std::vector<std::string>& added,
                    const std::string& indent) {
  std::vector<std::string> listed;
  std::vector<XmlElement*> emptied;
  XmlElement* target = nullptr;
  XmlElement* namedTarget = nullptr;
  for (XmlElement* layout : childElements(&tags, "DialogLayout")) {
    XmlElement* list = firstChild(layout, "Tags");
    const bool ours = layout->attrOr("Name") == kCustomTagsLayout;
    if (ours && !namedTarget) namedTarget = layout;
    if (!list) continue;
    if (!target || (ours && target->attrOr("Name") != kCustomTagsLayout)) target = layout;
    std::vector<std::string> names = splitList(textOf(list));
    std::vector<std::string> kept;
    for (std::string& name : names) {
      if (!contains(removed, name)) kept.push_back(std::move(name));
    }
    if (kept.size() != names.size()) {
      setText(*list, joinList(kept));
      if (kept.empty() && ours) emptied.push_back(layout);
    }
    listed.insert(listed.end(), kept.begin(), kept.end());
  }

  std::vector<std::string> toList;
  for (const std::string& name : added) {
    if (!contains(listed, name) && !contains(toList, name)) toList.push_back(name);
  }
  if (!toList.empty()) {
    if (!target) target = namedTarget;
    if (target) {
      std::vector<std::string> names = splitList(pathText(target, "Tags"));
      names.insert(names.end(), toList.begin(), toList.end());
      setChildText(*target, "Tags", joinList(names));
      emptied.erase(std::remove(emptied.begin(), emptied.end(), target), emptied.end());
    } else {
      insertIndented(tags, afterLastElement(tags), newLayout(toList), indent);
    }
  }

  // The Custom Tags layout this editor writes goes with its last field, unless
  // it holds more than a description and its list.
  for (XmlElement* layout : emptied) {
    const bool plain = std::all_of(layout->kids.begin(), layout->kids.end(), [](const XmlNode& n) {
      return !n.isElement() || n.element()->tag == "Tags" || n.element()->tag == "Description";
    });
    if (plain) detach(tags, layout);
  }
}

}  // namespace

bool isCustomFieldName(std::string_view name) {
  if (name.empty()) return false;
  size_t start = 0;
  while (true) {
    size_t dot = name.find('.', start);
    std::string_view part = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty() || !isNameStart(part[0])) return false;
    if (!std::all_of(part.begin(), part.end(), isNamePart)) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

std::vector<CustomField> customFields(const GenoDocument& doc, std::string_view kind) {
  std::vector<CustomField> out;
  const XmlElement* tags = findTags(firstChild(&doc.root(), "Global"), kind);
  for (const XmlElement* tagData : childElements(tags, "TagData")) {
    CustomField field;
    field.name = tagData->attrOr("Name");
    if (field.name.empty()) continue;  // nothing to bind a value to
    field.display = pathText(tagData, "DisplayName");
    if (field.display.empty()) field.display = field.name;
    field.description = pathText(tagData, "Description");
    out.push_back(std::move(field));
  }
  return out;
}

std::string customFieldsProblem(const std::vector<CustomField>& fields) {
  std::vector<std::string> bad;
  for (const CustomField& field : fields) {
    std::string name = trim(field.name);
    if (!name.empty() && !isCustomFieldName(name)) bad.push_back(std::move(name));
  }
  return bad.empty() ? std::string() : std::string(kProblem) + joinList(bad);
}

void setCustomFields(GenoDocument& doc, const std::vector<CustomField>& given, std::string_view kind) {
  const std::vector<CustomField> fields = cleaned(given);
  if (std::string problem = customFieldsProblem(fields); !problem.empty()) throw Error(problem);

  XmlElement* global = firstChild(&doc.root(), "Global");
  if (!global && fields.empty()) return;
  if (!global) global = &doc.root().appendElement("Global");
  XmlElement* tags = findTags(global, kind);

  if (!tags) {
    if (fields.empty()) return;
    auto built = makeElement("Tags", {{"ID", std::string(kind)}});
    std::vector<std::string> names;
    for (const CustomField& field : fields) {
      built->appendElement(newTagData(field));
      names.push_back(field.name);
    }
    built->appendElement(newLayout(names));
    insertIndented(*global, afterLastElement(*global), std::move(built), indentOf(*global));
    return;
  }

  // Taken before anything is removed, which could leave nothing to copy it from.
  const std::string indent = indentOf(*tags);
  std::vector<std::string> added;
  const std::vector<std::string> removed = rewriteTagData(*tags, fields, indent, added);
  rewriteLayouts(*tags, removed, added, indent);
  if (!hasElementChild(*tags)) detach(*global, tags);
}

std::string customFieldPath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '.', '/');
  return path;
}

std::string customFieldValue(const XmlElement& object, std::string_view name) {
  if (!isCustomFieldName(name)) return {};
  return pathText(&object, customFieldPath(name));
}

void setCustomFieldValue(XmlElement& object, std::string_view name, std::string_view value) {
  if (!isCustomFieldName(name)) throw Error(std::string(kProblem) + std::string(name));
  const std::string path = customFieldPath(name);
  const std::string text = trim(value);
  XmlElement* element = findPath(&object, path);
  if (!text.empty()) {
    if (element && textOf(element) == text) return;
    setText(element ? *element : ensurePath(object, path), text);
    return;
  }
  if (!element || textOf(element).empty()) return;
  if (hasElementChild(*element)) {
    setText(*element, "");
    return;
  }
  const size_t slash = path.rfind('/');
  XmlElement* parent = slash == std::string::npos ? &object : findPath(&object, path.substr(0, slash));
  removeChild(*parent, element);
}

}  // namespace tressolind
