// GenogramRenderer: one GenoMap of a document drawn as an SVG fragment.
//
// A renderer is built for one drawing and thrown away. At construction it
// indexes what the drawing needs (links by family and by individual, ids to
// elements, positional identifiers) so that a drawing stays near-linear in the
// size of the map, although the document itself keeps no indexes.
//
// The drawing of each object kind lives in its own file:
//   renderer.cpp            construction, indexes, drawing order, helpers
//   individual_symbols.cpp  people in the three notations
//   family_lines.cpp        couple lines, children's lines, child lines, twins
//   relationship_lines.cpp  emotional and social relationship lines
//   annotations.cpp         labels, organisations, shapes, households, special
//                           symbols, secrets and ink strokes
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tressolind/document.h"

namespace tressolind {

struct MedicalOptions {
  bool diagonal = false;  // single diagonal line for deceased individuals
  bool diamond = false;   // diamond for unknown gender
  bool brackets = false;  // adopted children in brackets
};

struct RenderOptions {
  std::string notation;  // mcgoldrick, nsgc, genopro; empty: the document's setting
  // Picture ID to image URL; empty function or empty result: no picture.
  std::function<std::string(const std::string&)> pictures;
  bool pictureMode = false;
  bool hideEmotional = false;
  MedicalOptions medical;  // read in the GenoPro notation only
  bool kinship = false;
  bool smooth = false;
};

// Drawing geometry of one individual, in canvas orientation (y down).
struct IndGeom {
  double x = 0;
  double y = 0;
  double h = 8;      // geometry half-size
  int size = 7;      // size code
  std::string kind;  // symbol kind (personKind)
};

class GenogramRenderer {
 public:
  GenogramRenderer(const GenoDocument& doc, std::string map, std::vector<std::string> selection = {},
                   RenderOptions options = {});

  // The whole SVG fragment.
  std::string render();

  std::string personKind(const XmlElement& individual) const;
  bool inside(std::string_view id, Point canvasPoint) const;
  std::string idOf(const XmlElement& element) const;
  // One `text` element: x, y, font-size, fill, stroke="none", text-anchor.
  std::string text(double x, double y, std::string_view content, double size, std::string_view colour,
                   std::string_view anchor) const;
  std::string picUrl(std::string_view pictureId) const;

  // ---- state of this drawing (read by every drawing file) ----
  const GenoDocument& doc;
  std::string map;
  std::unordered_set<std::string> sel;
  RenderOptions opts;
  std::string notation;  // resolved: mcgoldrick, nsgc or genopro
  std::unordered_map<std::string, IndGeom> ind;
  std::string out;

  // ---- indexes built at construction ----
  std::unordered_map<std::string, const XmlElement*> elementsById;  // first element per ID
  std::unordered_map<std::string, std::vector<const XmlElement*>> linksByFamily;
  std::unordered_map<std::string, std::vector<const XmlElement*>> linksByIndividual;
  // Collection tag and index of every item, for positional identifiers.
  std::unordered_map<const XmlElement*, std::pair<std::string_view, size_t>> positions;

  bool isSelected(const XmlElement& element) const { return sel.count(idOf(element)) != 0; }
  // Individual geometry by ID, or nullptr when the person is not drawn here.
  const IndGeom* geometry(std::string_view id) const;

  // ---- drawing of each kind (appends to `out`) ----
  void drawIndividual(const XmlElement& individual);
  void drawFamily(const XmlElement& family);
  void drawSocialRelationship(const XmlElement& relationship);
  void drawEmotionalRelationship(const XmlElement& relationship);
  void drawHousehold(const XmlElement& household);
  void drawShape(const XmlElement& shape);  // shapes and ink strokes
  void drawBox(const XmlElement& box, std::string_view kind);  // kind: entity or label
  void drawSpecialSymbol(const XmlElement& symbol);            // special symbols and secrets
};

}  // namespace tressolind
