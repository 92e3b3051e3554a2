// The genogram document: one class over the root `GenoPro` element, and the
// helpers every other area shares (identifiers, points, dates, names, sizes).
// The tree is the only store; nothing here caches what the tree says.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tressolind/xml.h"

namespace tressolind {

// A point in document units. Stored positions are whole numbers; drawing and
// layout compute with fractions.
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

// Family line geometry in document coordinates (y up).
struct FamGeom {
  Point c;
  Point tl;
  Point tr;
  std::optional<Point> bl;
  std::optional<Point> br;
  std::optional<Point> bottom;
  std::string points;  // raw text of Position/Points
};

// A resolved object identifier: the element and the collection holding it.
struct ResolvedObject {
  XmlElement* element = nullptr;
  XmlElement* collection = nullptr;
};

class GenoDocument {
 public:
  explicit GenoDocument(std::unique_ptr<XmlElement> root);
  GenoDocument(GenoDocument&&) noexcept = default;
  GenoDocument& operator=(GenoDocument&&) noexcept = default;

  static GenoDocument parse(std::string_view xml);
  // As parse, telling in `report` what the tolerant reader had to overlook.
  static GenoDocument parse(std::string_view xml, XmlReadReport& report);
  static GenoDocument blank();

  XmlElement& root() { return *root_; }
  const XmlElement& root() const { return *root_; }
  std::string toXml() const;

  // The collection element, created at the end of the root when missing.
  XmlElement& coll(std::string_view collectionTag);
  // Items (only `itemTag`) of the root's first child named `collectionTag`.
  std::vector<XmlElement*> list(std::string_view collectionTag, std::string_view itemTag) const;

  std::vector<XmlElement*> individuals() const;
  std::vector<XmlElement*> families() const;
  std::vector<XmlElement*> links() const;
  std::vector<XmlElement*> twins() const;
  std::vector<XmlElement*> emotional() const;
  std::vector<XmlElement*> socialRel() const;
  std::vector<XmlElement*> socialEntities() const;
  std::vector<XmlElement*> labels() const;
  std::vector<XmlElement*> shapes() const;
  std::vector<XmlElement*> households() const;
  std::vector<XmlElement*> specialSymbols() const;
  std::vector<XmlElement*> secrets() const;
  std::vector<XmlElement*> genoMaps() const;
  // Individuals that are neither legend symbols nor hyperlink copies.
  std::vector<XmlElement*> people() const;

  std::string activeMap() const;
  void setActiveMap(std::string_view name);
  // Name of the first GenoMap, or "GenoMap1" when there is none.
  std::string defaultMap() const;

  XmlElement* byId(std::string_view id) const;
  std::string mapOf(const XmlElement& object) const;
  bool onMap(const XmlElement& object) const;  // on the active map
  bool onMap(const XmlElement& object, std::string_view map) const;

  std::string newId(std::string_view prefix, std::string_view collectionTag, std::string_view itemTag) const;

  Point pos(const XmlElement& element) const;
  void setPos(XmlElement& element, Point p);
  FamGeom famGeom(const XmlElement& family) const;
  void setFamGeom(XmlElement& family, const FamGeom& geom);
  int sizeOf(const XmlElement& element) const;

  std::vector<XmlElement*> linksOf(std::string_view id) const;
  std::vector<std::string> parentsOf(std::string_view familyId) const;
  std::vector<std::string> childrenOf(std::string_view familyId) const;

  // The hyperlink target when the copy names an existing element, else itself.
  const XmlElement& real(const XmlElement& individual) const;
  XmlElement& real(XmlElement& individual) const;
  static bool isHyperlink(const XmlElement& individual);
  std::string gender(const XmlElement& individual) const;
  std::string displayName(const XmlElement& individual) const;
  int displayLines(const XmlElement& individual) const;

  int objectCount() const;
  int objectCount(std::string_view map) const;
  // objectCount of every GenoMap that holds something, in one pass.
  std::unordered_map<std::string, int> objectCounts() const;
  void updateTwins();
  void updateTwins(std::string_view map);

  // Keeps the first-map rule when the map order changes: call with the name of
  // the old first map after `GenoMaps` has been reordered.
  void rebaseMapsAfterReorder(std::string_view oldFirstMap);
  // Rewrites `GenoMap` attributes naming `from` on positioned objects.
  void renameMapReferences(std::string_view from, std::string_view to);

 private:
  std::unique_ptr<XmlElement> root_;
};

// ---- shared helpers -------------------------------------------------------

std::string dateSortKey(std::string_view date);
std::string yearOf(std::string_view date);
// `today` is an eight-digit key (YYYYMMDD) supplied by the caller.
std::string ageBetween(std::string_view birth, std::string_view death, bool deceased, std::string_view today);
// Today's date in UTC as an eight-digit key.
std::string todayKey();

Point parsePoint(std::string_view text);
std::string formatPoint(Point p);
// Every `x,y` integer pair in a point list, whatever separates them.
std::vector<Point> parsePoints(std::string_view text);
// Calls fn(begin, end, point) for every `x,y` integer pair in the text, with
// the byte range the pair occupies.
void forEachPointInText(std::string_view text, const std::function<void(size_t, size_t, Point)>& fn);
std::string formatPoints(const std::vector<Point>& points);
// Every "x,y" pair in the text moved by (dx, dy), everything around them kept.
std::string shiftPointsInText(std::string_view text, double dx, double dy);
// Moves every point written anywhere under the element (its own text, the ends
// of a couple line, point lists) by (dx, dy), without recursion.
void shiftPointsBelow(XmlElement& top, double dx, double dy);
double snapToGrid(double v);

std::string formatName(std::string_view format, const XmlElement* name);
int halfSize(int sizeCode);

// The counts of the status line: people (no hyperlink copies, no legend
// symbols) on the active GenoMap and in the document, and the families that
// are not legend lines.
struct DocumentCounts {
  int peopleOnActiveMap = 0;
  int people = 0;
  int families = 0;
};
DocumentCounts documentCounts(const GenoDocument& doc);
// People (as counted above) per GenoMap name, for the GenoMap tabs; a map
// without people has no entry.
std::unordered_map<std::string, int> peopleByMap(const GenoDocument& doc);

// What to tell the user after opening a damaged file: what was wrong and what
// was read, so that the original is not saved over unawares. "" when the file
// was read whole (its structure intact and its checksum, if any, matching).
std::string damageNotice(const GenoDocument& doc, const XmlReadReport& report, bool checksumMatches);

ResolvedObject resolveObject(const GenoDocument& doc, std::string_view id);
// The element an identifier names when it has the wanted tag, else null.
XmlElement* objectOfTag(const GenoDocument& doc, std::string_view id, std::string_view tag);
// The identifier of an object: its ID, or "Collection#index".
std::string objectIdentifier(const GenoDocument& doc, const XmlElement& object);

}  // namespace tressolind
