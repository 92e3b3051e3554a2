// GenogramRenderer: one GenoMap of a document drawn as an SVG fragment.
//
// At construction a renderer indexes what the drawing needs (links by family
// and by individual, ids to elements, positional identifiers) so that a
// drawing stays near-linear in the size of the map, although the document
// itself keeps no indexes. An export draws once and throws the renderer away;
// the editor keeps one and tells it what changed (the view, the selection,
// moves, renames, new people).
//
// The drawing of each object kind lives in its own file:
//   renderer.cpp            construction, indexes, drawing order, helpers
//   individual_symbols.cpp  people in the three notations
//   family_lines.cpp        couple lines, children's lines, child lines, twins
//   relationship_lines.cpp  emotional and social relationship lines
//   annotations.cpp         labels, organisations, shapes, households, special
//                           symbols, secrets and ink strokes
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/jsformat.h"

namespace tressolind {

struct MedicalOptions {
  bool diagonal = false;  // single diagonal line for deceased individuals
  bool diamond = false;   // diamond for unknown gender
  bool brackets = false;  // adopted children in brackets
};

// A rectangle of the drawing, in canvas orientation (y down).
struct ViewRect {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool meets(const ViewRect& other) const {
    return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
  }
  bool operator==(const ViewRect&) const = default;
};

// Text drawn smaller than this on screen (in pixels) cannot be read and is
// left out when the drawing knows its scale.
inline constexpr double kMinTextPixels = 3;

struct RenderOptions {
  std::string notation;  // mcgoldrick, nsgc, genopro; empty: the document's setting
  // Picture ID to image URL; empty function or empty result: no picture.
  std::function<std::string(const std::string&)> pictures;
  bool pictureMode = false;
  bool hideEmotional = false;
  MedicalOptions medical;  // read in the GenoPro notation only
  bool kinship = false;
  bool smooth = false;
  // Today as an eight-digit key (YYYYMMDD) for the ages of living people;
  // empty: today's date in UTC.
  std::string today;
  // The editor's view: people, families and relationship lines whose drawing
  // cannot reach this rectangle are left out. None: the whole map (exports).
  std::optional<ViewRect> view;
  // Screen pixels per drawing unit. When set, text that would be drawn below
  // kMinTextPixels on screen is left out. 0: all text.
  double scale = 0;
  // Characters outside ASCII written as numeric character references, so the
  // markup is plain ASCII (the page decodes it fastest that way).
  bool ascii = false;
};

// Drawing geometry of one individual, in canvas orientation (y down).
struct IndGeom {
  double x = 0;
  double y = 0;
  double h = 8;      // geometry half-size
  int size = 7;      // size code
  std::string kind;  // symbol kind (personKind)
  const XmlElement* element = nullptr;  // the individual drawn with this geometry
};

// ---- helpers shared by the drawing files --------------------------------

// A colour read from the document: an empty value falls back, `Transparent`
// means no paint. Chain calls to fall back through several sources.
std::string colorOr(std::string_view value, std::string_view fallback);

// Path data of a polyline: M for the first point, L for each further one, every
// coordinate with one decimal (M12.0,-40.5L30.0,-40.5).
std::string pathData(const std::vector<Point>& points);
// The points as space-separated x,y pairs rounded to whole numbers, the value
// of data-route and data-verts.
std::string routeString(const std::vector<Point>& points);

// Text content of an SVG element: &, <, > and " as entity references.
std::string escapeSvgText(std::string_view text);

// Appends one `text` element (what GenogramRenderer::text gives, without the
// level of detail).
void appendText(std::string& out, double x, double y, std::string_view content, double size,
                std::string_view colour, std::string_view anchor);


// Append ` name="value"`: numbers as the browser writes them, text escaped.
void appendAttr(std::string& out, std::string_view name, double value);
void appendAttr(std::string& out, std::string_view name, std::string_view value);
inline void appendAttr(std::string& out, std::string_view name, const char* value) {
  appendAttr(out, name, std::string_view(value));
}

// What the editor asks of a whole map without looking at the drawing (which
// holds only what is in view):
// the identifiers of the objects drawn on a GenoMap with one of the given kind
// classes, in drawing order without repeats. Kinds: "fam" (families), "ind"
// (individuals) and "ink" (ink strokes); others find nothing.
std::vector<std::string> drawnObjectIds(const GenoDocument& doc, std::string_view map,
                                        const std::vector<std::string>& kinds);
// The ink strokes of a GenoMap whose outline lies wholly inside a rectangle
// (canvas orientation, corners in any order).
std::vector<std::string> inkStrokesInBox(const GenoDocument& doc, std::string_view map, Point corner1,
                                         Point corner2);

// One top-level element of a drawing: where its markup lies, and a 64-bit
// FNV-1a hash of that markup. A page that shows drawing after drawing keeps
// the nodes of the pieces it already shows and parses only the new ones.
struct DrawingPiece {
  uint32_t start = 0;
  uint32_t length = 0;
  uint64_t hash = 0;
};

// The top-level elements of a drawing in order, or nullopt when the markup is
// not a plain run of elements (text, comments or a tag left open between
// them). Whitespace between elements belongs to no piece.
// Without `hash`, the pieces' hashes are left 0 (for readers that only cut).
std::optional<std::vector<DrawingPiece>> drawingPieces(std::string_view markup, bool hash = true);

class GenogramRenderer {
 public:
  GenogramRenderer(const GenoDocument& doc, std::string map, std::vector<std::string> selection = {},
                   RenderOptions options = {});

  // The whole SVG fragment.
  std::string render();
  // The fragment written into `buffer`, which is cleared first. A caller that
  // draws again and again passes the same buffer, so its memory is reused.
  void renderInto(std::string& buffer);

  // A renderer kept for drawing the same document again while it does not
  // change (the editor panning, zooming or selecting): its indexes, geometry,
  // drawing order and the bounds of its objects are worked out once. These
  // change what the next drawing shows without starting over.
  void setSelection(const std::vector<std::string>& selection);
  void setView(std::optional<ViewRect> view, double scale);
  void setPictures(std::function<std::string(const std::string&)> pictures);
  // The document has changed since the last drawing, but only in the
  // Position of these objects (a move): their geometry, the bounds and kept
  // markup of what is drawn from them (the families of moved people, twins
  // and child lines, the relationship lines ending at them) are worked out
  // again, and everything else is kept.
  void positionsChanged(const std::vector<const XmlElement*>& moved);
  // The same when the names of these people changed (and nothing else): what
  // is drawn from them, and from the hyperlink copies that show their names,
  // is worked out again.
  void namesChanged(const std::vector<const XmlElement*>& people);
  // A person was added to the document (and nothing else changed): it is
  // drawn with the rest, and what already referred to its ID (child lines,
  // relationship lines, hyperlink copies) is drawn again. False when the
  // drawing must start over instead (a person without ID, or the document's
  // first map changed with it).
  bool individualAdded(const XmlElement& individual);

  std::string personKind(const XmlElement& individual) const;
  bool inside(std::string_view id, Point canvasPoint) const;
  std::string idOf(const XmlElement& element) const;
  // One `text` element: x, y, font-size, fill, stroke="none", text-anchor;
  // nothing when the text would be too small to read at the drawing's scale.
  std::string text(double x, double y, std::string_view content, double size, std::string_view colour,
                   std::string_view anchor) const;
  // The same, appended. Member code calling appendText unqualified gets this
  // one, so every caption of the drawing follows the level of detail.
  void appendText(std::string& out, double x, double y, std::string_view content, double size,
                  std::string_view colour, std::string_view anchor) const;
  // Whether text of this size is drawn at the drawing's scale.
  bool textShown(double size) const { return minTextSize_ <= 0 || size >= minTextSize_; }
  std::string picUrl(std::string_view pictureId) const;

  // ---- state of this drawing (read by every drawing file) ----
  const GenoDocument& doc;
  std::string map;
  std::unordered_set<std::string> sel;
  RenderOptions opts;
  std::string notation;  // resolved: mcgoldrick, nsgc or genopro
  // Looked up by views as well as strings, so that a lookup builds no string.
  struct IdHash {
    using is_transparent = void;
    size_t operator()(std::string_view id) const noexcept { return std::hash<std::string_view>{}(id); }
  };
  std::unordered_map<std::string, IndGeom, IdHash, std::equal_to<>> ind;
  std::string out;

  // ---- indexes built at construction ----
  // Keys point into the document's own attribute text, which outlives the drawing.
  std::unordered_map<std::string_view, const XmlElement*> elementsById;  // first element per ID
  std::unordered_map<std::string_view, std::vector<const XmlElement*>> linksByFamily;
  std::unordered_map<std::string_view, std::vector<const XmlElement*>> linksByIndividual;
  // Collection tag and index of every item without an ID, for positional identifiers.
  std::unordered_map<const XmlElement*, std::pair<std::string_view, size_t>> positions;
  // Sideways offsets fanning out relationships that join the same two objects,
  // grouped on first use (relationship_lines.cpp).
  std::unordered_map<const XmlElement*, double> pairOffsets;
  bool pairOffsetsBuilt = false;
  double pairOffset(const XmlElement& relationship);

  bool isSelected(const XmlElement& element) const {
    if (sel.empty()) return false;
    // Most objects carry their ID: looked up without building a copy of it.
    const std::string* id = element.attr("ID");
    if (id && !id->empty()) return sel.count(*id) != 0;
    return sel.count(idOf(element)) != 0;
  }
  // Individual geometry by ID, or nullptr when the person is not drawn here.
  const IndGeom* geometry(std::string_view id) const;
  // The geometry of one individual element (what `ind` holds for its ID).
  IndGeom geometryOf(const XmlElement& individual) const;
  // The document's `real`, `gender` and `displayName` answered through the
  // ID index, so hyperlink copies cost no search of the document.
  const XmlElement& realOf(const XmlElement& individual) const;
  std::string genderOf(const XmlElement& individual) const;
  std::string displayNameOf(const XmlElement& individual) const;
  // Whether a positioned object lies on this drawing's GenoMap.
  bool onMap(const XmlElement& element) const;
  // The first element with this identifier (an ID or a positional identifier).
  const XmlElement* element(std::string_view id) const;

  // Appends `<g class="obj KIND[ sel]" data-id="ID"` + extra + `>`; extra is
  // raw attribute text starting with a space, or empty.
  void openObject(std::string_view kind, const XmlElement& element, std::string_view extra = {});
  // Outline width of symbols and lines of this size code in this drawing's notation.
  double strokeWidth(int sizeCode) const;
  bool genopro() const { return notation == "genopro"; }
  bool nsgc() const { return notation == "nsgc"; }
  bool mcgoldrick() const { return notation == "mcgoldrick"; }

  // ---- culling: whether an object's drawing can reach the view ----
  // Each errs on the side of drawing: text is allowed its widest glyphs.
  bool individualMeetsView(const XmlElement& individual);
  bool familyMeetsView(const XmlElement& family);
  bool relationshipMeetsView(const XmlElement& relationship);
  bool culling() const { return opts.view.has_value(); }

  // ---- drawing of each kind (appends to `out`) ----
  void drawIndividual(const XmlElement& individual);
  void drawFamily(const XmlElement& family);
  void drawSocialRelationship(const XmlElement& relationship);
  void drawEmotionalRelationship(const XmlElement& relationship);
  void drawHousehold(const XmlElement& household);
  void drawShape(const XmlElement& shape);  // shapes and ink strokes
  void drawBox(const XmlElement& box, std::string_view kind);  // kind: entity or label
  void drawSpecialSymbol(const XmlElement& symbol);            // special symbols and secrets

 private:
  std::string defaultMap_;  // name of the first GenoMap: objects without a GenoMap attribute lie there
  const XmlElement* globalColors_ = nullptr;  // Global/Display/Colors: document default colours
  std::string dateTag_;                       // Global/Display/Tag
  size_t nameFormatBytes_ = 0;                // the longest name format a person may be shown with
  double minTextSize_ = 0;                    // smallest font size drawn; 0: all
  // Bounds of people, families and relationship lines with all their text,
  // worked out when first needed and kept while the renderer is.
  mutable std::unordered_map<const XmlElement*, ViewRect> bounds_;
  // People's boxes before their bounds are known, kept between drawings (a
  // pan or a selection on a large map would read every position again): the
  // box any symbol can reach from the person's position, and the box from the
  // amount of text they hold, larger than their bounds and found without
  // formatting a caption.
  struct PersonReach {
    Point at;
    ViewRect symbol;
    ViewRect text;
    bool measured = false;
  };
  std::unordered_map<const XmlElement*, PersonReach> reach_;
  // The objects of this map in drawing order, gathered at the first drawing.
  struct DrawingOrder {
    std::vector<const XmlElement*> households, shapes, entities, labels, families, individuals, specials, ink;
  };
  std::optional<DrawingOrder> order_;
  // The families, relationship lines and people of the last drawing, in
  // drawing order, and the view they were found for (all of them when the
  // drawing has no view).
  struct Visible {
    bool culled = false;
    ViewRect view;
    std::vector<const XmlElement*> families, social, emotional, individuals;
  };
  std::optional<Visible> visible_;
  // Relationship lines by the ID at either end, gathered on the first move.
  std::optional<std::unordered_map<std::string_view, std::vector<const XmlElement*>>> relationshipsByEnd_;
  // Hyperlink copies by the ID of the person they copy, gathered on first use.
  std::optional<std::unordered_map<std::string_view, std::vector<const XmlElement*>>> copiesOf_;
  const Visible& visible();
  // A kept renderer remembers the markup of the people, families and
  // relationship lines it drew, with the selection state each was drawn in:
  // after a selection change or a pan only what looks different is drawn
  // again. Forgotten when the text size or the pictures may have changed.
  struct KeptMarkup {
    std::string selection;  // one '0' or '1' per object whose selection shows in the markup
    std::string markup;
  };
  std::unordered_map<const XmlElement*, KeptMarkup> kept_;
  size_t keptBytes_ = 0;
  bool keepMarkup_ = false;
  void forgetMarkup();
  std::string selectionState(const XmlElement& element, bool family) const;
  template <class Draw>
  void drawKept(const XmlElement& element, bool family, Draw draw);
  const DrawingOrder& drawingOrder();
  bool meetsView(const XmlElement& element, ViewRect (GenogramRenderer::*bounds)(const XmlElement&));

 public:
  // The boxes tested against the view (each errs on the side of drawing).
  ViewRect individualBounds(const XmlElement& individual);
  ViewRect familyBounds(const XmlElement& family);
  ViewRect relationshipBounds(const XmlElement& relationship);

 private:
  // Line clipping asks for the same person's geometry many times in a row.
  mutable std::string lastGeometryId_;
  mutable const IndGeom* lastGeometry_ = nullptr;
  // Document default colours, read once per drawing: (path + '@' + attribute, value).
  mutable std::vector<std::pair<std::string, std::string>> globalColourCache_;

 public:
  // The document default of a colour under Global/Display/Colors (path and
  // attribute as under a person's Display/Colors), or empty when unset.
  std::string documentColour(std::string_view path, std::string_view attribute) const;

 private:
  void buildIndexes();
  void buildGeometry();
};

}  // namespace tressolind
