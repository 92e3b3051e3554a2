// People: the symbol of each individual in the three notations, with its
// marks, captions and hit areas.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tressolind/extents.h"
#include "tressolind/jsformat.h"
#include "tressolind/renderer.h"
#include "tressolind/symbol_tables.h"
#include "tressolind/text_metrics.h"

namespace tressolind {

namespace {

// Appends "x,y" with both numbers as the browser writes them.
void appendXY(std::string& d, double x, double y) {
  // Numbers use appendJsNumber, so coordinates are written the same way everywhere in the picture.
  appendJsNumber(d, x);
  d += ',';
  appendJsNumber(d, y);
}

// Appends a straight segment "Mx1,y1Lx2,y2" to path data.
void appendSegment(std::string& d, double x1, double y1, double x2, double y2) {
  d += 'M';
  appendXY(d, x1, y1);
  d += 'L';
  appendXY(d, x2, y2);
}

// The opening of the SVG element of a symbol shape (no attributes beyond the
// geometry, not closed): the caller adds paint and "/>".
std::string shapeElement(std::string_view kind, double x, double y, double e) {
  // An unknown kind returns an empty string, so nothing is opened for it.
  std::string s;
  if (kind == "square") {
    s = "<rect";
    appendAttr(s, "x", x - e);
    appendAttr(s, "y", y - e);
    appendAttr(s, "width", 2 * e);
    appendAttr(s, "height", 2 * e);
  } else if (kind == "circle" || kind == "dot") {
    s = "<circle";
    appendAttr(s, "cx", x);
    appendAttr(s, "cy", y);
    appendAttr(s, "r", e);
  } else if (kind == "triangle" || kind == "diamond") {
    std::string pts;
    if (kind == "triangle") {
      appendXY(pts, x, y - e);
      pts += ' ';
      appendXY(pts, x + e, y + e);
      pts += ' ';
      appendXY(pts, x - e, y + e);
    } else {
      appendXY(pts, x, y - e);
      pts += ' ';
      appendXY(pts, x + e, y);
      pts += ' ';
      appendXY(pts, x, y + e);
      pts += ' ';
      appendXY(pts, x - e, y);
    }
    s = "<polygon";
    appendAttr(s, "points", pts);
  } else if (kind == "arch") {
    // A rectangle whose upper half is a semicircle drawn as two cubic quarters.
    double k = 0.55228475 * e;
    std::string d = "M";
    appendXY(d, x - e, y + e);
    d += 'L';
    appendXY(d, x - e, y);
    d += 'C';
    appendXY(d, x - e, y - k);
    d += ' ';
    appendXY(d, x - k, y - e);
    d += ' ';
    appendXY(d, x, y - e);
    d += 'C';
    appendXY(d, x + k, y - e);
    d += ' ';
    appendXY(d, x + e, y - k);
    d += ' ';
    appendXY(d, x + e, y);
    d += 'L';
    appendXY(d, x + e, y + e);
    d += 'Z';
    s = "<path";
    appendAttr(s, "d", d);
  } else if (kind == "cross") {
    std::string d;
    appendSegment(d, x - e, y - e, x + e, y + e);
    appendSegment(d, x + e, y - e, x - e, y + e);
    s = "<path";
    appendAttr(s, "d", d);
  }
  return s;
}

// The "question" kind is drawn as a "?" text instead of a shape.
bool hasShape(std::string_view kind) { return kind != "question"; }

// The leading decimal integer of a text, 0 when there is none.
int leadingInt(std::string_view text) {
  // strtol reads after the trim. For example, "12abc" gives 12, while text without leading digits
  // gives 0, which sets no quadrant bits.
  std::string t = trim(text);
  return static_cast<int>(std::strtol(t.c_str(), nullptr, 10));
}

// An empty path reads the attribute from base itself. A missing element or attribute gives null,
// which orEmpty turns into an empty view.
const std::string* attrAt(const XmlElement* base, std::string_view path, std::string_view name) {
  const XmlElement* e = path.empty() ? base : findPath(base, path);
  return e ? e->attr(name) : nullptr;
}

std::string_view orEmpty(const std::string* s) { return s ? std::string_view(*s) : std::string_view(); }

// The words for an orientation on the notation line.
std::string orientationLabel(std::string_view orientation, std::string_view gender) {
  // Only these orientations get a word; the others, including Intersex, get none, although
  // Intersex is still marked with the triangle.
  if (orientation == "Homosexual") return gender == "M" ? "Gay" : gender == "F" ? "Lesbian" : "Gay / lesbian";
  if (orientation == "Bisexual" || orientation == "Queer" || orientation == "Asexual" || orientation == "Pansexual")
    return std::string(orientation);
  return {};
}

bool marksOrientation(std::string_view o) {
  return o == "Homosexual" || o == "Bisexual" || o == "Queer" || o == "Asexual" || o == "Pansexual" ||
         o == "Intersex";
}

}  // namespace

bool GenogramRenderer::individualMeetsView(const XmlElement& el) {
  // Once bounds_ holds an entry for the element, the cheap pre-checks are skipped and meetsView
  // decides on its own.
  if (bounds_.count(&el) == 0) {
    auto [it, added] = reach_.try_emplace(&el);
    PersonReach& r = it->second;
    // The position and symbol box are stored only on the first visit; later calls reuse them from
    // reach_.
    if (added) r.at = doc.pos(el);
    // A square of half-side d around the person, with the document y negated into canvas y.
    auto around = [&](double d) { return ViewRect{r.at.x - d, -r.at.y - d, r.at.x + d, -r.at.y + d}; };
    // Most people in view are found from the symbol alone, without measuring.
    if (added) r.symbol = around(3 * halfSize(doc.sizeOf(el)) + 40);
    if (r.symbol.meets(*opts.view)) return true;
    // Most people far from the view are left out without formatting their
    // captions (everything the renderer draws for a person lies within its
    // text reach). The box is kept apart from the exact bounds, so the
    // decision is always the exact one.
    if (!r.measured) {
      // Text reach is measured at most once per person, guarded by measured.
      const TextReach t = textReach(doc, el, nameFormatBytes_);
      r.text = around(std::max(t.across, t.below));
      r.measured = true;
    }
    // Outside the text box, the exact bounds cannot meet the view either; only people that pass
    // both checks get exact bounds.
    if (!r.text.meets(*opts.view)) return false;
  }
  return meetsView(el, &GenogramRenderer::individualBounds);
}

ViewRect GenogramRenderer::individualBounds(const XmlElement& el) {
  // The bounds are a square centred on the person, whose half-side is the largest of the estimates
  // below.
  const Point at = doc.pos(el);
  const double x = at.x, y = -at.y;
  const int size = doc.sizeOf(el);
  const double r = halfSize(size);
  // The symbol with its frame, brackets and marks beside it.
  double reach = 3 * r + 40;
  // The captions, each allowed its widest glyphs and, for the name, a line
  // per character, whatever the level of detail.
  const double f = fontSizeFor(size);
  // Each byte is allowed one and a half times the font size, which leaves room for the widest
  // glyphs.
  auto wide = [](size_t bytes, double font) { return static_cast<double>(bytes) * font * 1.5; };
  const XmlElement& real = realOf(el);
  reach = std::max(reach, r * 1.5 + 12 + wide(displayNameOf(el).size(), f));
  // An empty date tag means YoB_YoD, the same default step 12 of drawIndividual uses, so the
  // reserved width matches what is drawn.
  const std::string_view tagMode = dateTag_.empty() ? std::string_view("YoB_YoD") : std::string_view(dateTag_);
  if (tagMode != "Nothing") {
    std::string birth = pathText(&real, "Birth/Date"), died = pathText(&real, "Death/Date");
    if (tagMode == "YoB_YoD") birth = yearOf(birth), died = yearOf(died);
    // The 4 extra bytes cover the separator or the "D. " prefix.
    reach = std::max(reach, 2 * r + wide(birth.size() + died.size() + 4, f));
  }
  const XmlElement* display = firstChild(&el, "Display");
  // The notation line names these values, with a few fixed words.
  const size_t noted = std::string_view(orEmpty(attrAt(display, "Medical", "Symbol"))).size() +
                       pathText(&real, "SexualOrientation").size() + pathText(&real, "SexAssignedAtBirth").size() +
                       pathText(&real, "Death/Cause").size();
  const std::string gender = genderOf(el);
  // The notation line is 8-point text, and 40 bytes are added for its fixed words. A gender other
  // than M or F also reserves it, since words such as Nonbinary or Pet may appear.
  if (noted > 0 || (gender != "M" && gender != "F")) reach = std::max(reach, r + 24 + wide(noted + 40, 8));
  // The cap of 96 bytes is 24 characters at up to 4 bytes each, matching the 24-unit cut of the
  // marker letters in drawIndividual.
  const size_t marks = std::min<size_t>(pathText(display, "Annotations").size(), 24 * 4);
  if (marks) reach = std::max(reach, r + 4 + wide(marks, 8));
  return ViewRect{x - reach, y - reach, x + reach, y + reach};
}

void GenogramRenderer::drawIndividual(const XmlElement& el) {
  // The geometry built at construction, unless another person has this ID.
  std::string idText = el.attrOr("ID");
  if (idText.empty()) idText = idOf(el);
  const IndGeom* built = geometry(idText);
  // The stored geometry is reused only when it was built for this very element; otherwise it is
  // computed afresh for el.
  const IndGeom g = built && built->element == &el ? *built : geometryOf(el);
  // Life facts come from the linked person when el is a hyperlink copy, while display settings
  // come from el itself.
  const XmlElement& real = realOf(el);
  const double x = g.x, y = g.y, r = g.h;
  const int S = g.size;
  const std::string& kind = g.kind;
  const double sw = strokeWidth(S);
  const int f = fontSizeFor(S);
  const int af = ageFontSize(S);

  // What the person is (read from the linked person for hyperlinks).
  const XmlElement* death = firstChild(&real, "Death");
  // A Death element counts as dead even with no date or cause.
  const bool dead = death != nullptr || pathText(&real, "IsDead") == "Y";
  const std::string birthDate = pathText(&real, "Birth/Date");
  const std::string deathDate = pathText(death, "Date");
  const std::string cause = pathText(death, "Cause");
  // A pregnancy loss suppresses the gender marks, the plain death cross and the age.
  const bool loss = cause == "Miscarriage" || cause == "Abortion" || cause == "EctopicPregnancy";
  const std::string saab = pathText(&real, "SexAssignedAtBirth");
  const std::string orientation = pathText(&real, "SexualOrientation");
  const std::string gender = genderOf(el);

  // How it is shown (read from the drawn element).
  const XmlElement* display = firstChild(&el, "Display");
  const std::string flags(orEmpty(attrAt(display, "Flags", "Enable")));
  // Each display flag is one character in the Enable text: p for pregnancy, b for index person, V
  // and H for the recovery bars.
  auto flag = [&](char c) { return flags.find(c) != std::string::npos; };
  const bool preg = flag('p');
  const bool index = flag('b');
  const std::string med(orEmpty(attrAt(display, "Medical", "Symbol")));

  const XmlElement* own = firstChild(display, "Colors");
  auto colour = [&](std::string_view path, std::string_view name, std::string_view fallback) {
    // The colour comes from the element's own Colors at path, then from the document's colours,
    // then from the fallback.
    return colorOr(orEmpty(attrAt(own, path, name)), colorOr(documentColour(path, name), fallback));
  };
  const std::string oc = colour("Gender", "Symbol", mcgoldrick() && (preg || loss) ? "#FF0000" : "#000000");
  // Dots and NSGC Affected symbols use the outline colour as their fill, so they are drawn solid.
  const std::string fc = kind == "dot" || (nsgc() && med == "Affected") ? oc : colour("Gender", "Fill", "#FFFFFF");

  const std::string clipId = "c_" + idText;
  const std::string clip = " clip-path=\"url(#" + escapeAttr(clipId) + ")\"";

  openObject("ind", el);

  // 1. Selection frame around the symbol and its captions.
  const bool selected = sel.count(idText) != 0;
  Rect lr{};
  // The layout rectangle is computed only when a frame needs it.
  if (selected || (genopro() && index)) lr = layoutRect(doc, el);
  if (selected) {
    out += "<rect class=\"selbox\"";
    // lr holds offsets from the symbol centre as left, top, right and bottom.
    appendAttr(out, "x", x + lr[0]);
    appendAttr(out, "y", y + lr[1]);
    appendAttr(out, "width", lr[2] - lr[0]);
    appendAttr(out, "height", lr[3] - lr[1]);
    out += "/>";
  }

  // 2. The GenoPro index person sits in a filled frame.
  if (genopro() && index) {
    const XmlElement* ownBorder = own ? firstChild(own, "Border") : nullptr;
    const XmlElement* docBorder = firstChild(globalColors_, "Border");
    // The index frame is inset 4 units on each side of the layout rectangle.
    std::string frameFill = colorOr(pathText(ownBorder, "Fill"), colorOr(pathText(docBorder, "Fill"), "#FFFF80"));
    out += "<rect";
    appendAttr(out, "x", x + lr[0] + 4);
    appendAttr(out, "y", y + lr[1] + 4);
    appendAttr(out, "width", lr[2] - lr[0] - 8);
    appendAttr(out, "height", lr[3] - lr[1] - 8);
    appendAttr(out, "fill", frameFill);
    appendAttr(out, "stroke", colour("Border", "Outline", "#000080"));
    appendAttr(out, "stroke-width", sw);
    out += "/>";
  }

  // 3. The symbol.
  if (hasShape(kind)) {
    const std::string shape = shapeElement(kind, x, y, r);
    // The clip path is written only when something is clipped to the symbol
    // (pictures, quadrant fills, hatches, bars): it goes in at this place once
    // the symbol is drawn. Most symbols clip nothing, and every element less
    // is parsed, styled and painted less in a large drawing.
    const std::size_t clipAt = out.size();
    bool clipped = false;
    // This suffix closes the fill element. If nothing is written after it, it is cut off again and
    // the outline attributes complete the same element.
    const std::string_view unclippedFill = " stroke=\"none\"/>";
    out += shape;
    appendAttr(out, "fill", fc);
    out += unclippedFill;
    const std::size_t fillEnd = out.size();

    bool picture = false;
    // Pictures are drawn only in picture mode and never in NSGC.
    if (opts.pictureMode && !nsgc()) {
      std::string url = picUrl(orEmpty(attrAt(&real, "Pictures", "Primary")));
      if (!url.empty()) {
        picture = true;
        out += "<image";
        appendAttr(out, "href", url);
        appendAttr(out, "x", x - r);
        appendAttr(out, "y", y - r);
        appendAttr(out, "width", 2 * r);
        appendAttr(out, "height", 2 * r);
        // "slice" fills the whole square and crops any overflow; the clip then trims the picture
        // to the symbol's outline.
        out += " preserveAspectRatio=\"xMidYMid slice\"";
        out += clip;
        clipped = true;
        out += "/>";
      }
    }

    // Quadrant fills of conditions and illnesses.
    const XmlElement* fill = own ? findPath(own, "Gender/Fill") : nullptr;
    // Each mask bit fills one quadrant: 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right.
    // For example, 12 fills the bottom half.
    const int mask = fill ? leadingInt(fill->attrOr("Mask")) : 0;
    // For McGoldrick illness masks, a black quadrant colour is turned red.
    const bool blackIsRed = mcgoldrick() && (mask == 4 || mask == 5 || mask == 12 || mask == 13);
    // A picture takes the place of the quadrant fills.
    if (!picture) {
      struct Quadrant {
        int bit;
        double qx, qy;
        const char* row;
        const char* side;
      };
      const Quadrant quadrants[] = {{1, x - r, y - r, "Top", "Left"},
                                    {2, x, y - r, "Top", "Right"},
                                    {4, x - r, y, "Bottom", "Left"},
                                    {8, x, y, "Bottom", "Right"}};
      for (const Quadrant& q : quadrants) {
        if (!(mask & q.bit)) continue;
        std::string path = std::string("Gender/Fill/") + q.row;
        std::string c = colour(path, q.side, "#FF0000");
        if (blackIsRed && c == "#000000") c = "#FF0000";
        out += "<rect";
        appendAttr(out, "x", q.qx);
        appendAttr(out, "y", q.qy);
        appendAttr(out, "width", r);
        appendAttr(out, "height", r);
        appendAttr(out, "fill", c);
        out += " stroke=\"none\"";
        out += clip;
        clipped = true;
        out += "/>";
      }
    }

    // Rising hatch lines over the filled bottom quadrants.
    if (fill && fill->attrOr("Pattern") == "Diagonal" && firstChild(fill, "Bottom")) {
      // Hatch lines are spaced r/3 apart, but never closer than 2 units.
      const double step = std::max(2.0, r / 3);
      for (int bit : {4, 8}) {
        if (!(mask & bit)) continue;
        const double qx = bit == 4 ? x - r : x, qy = y;
        std::string d;
        // Each e gives a 45° line cut to the r×r quadrant. For example, e=0 runs from its
        // bottom-left corner (qx, qy+r) to its top-right corner (qx+r, qy), and e=-r gives a line
        // of zero length.
        for (double e = -r; e < r; e += step) {
          double a = std::max(0.0, -e), b = std::min(r, r - e);
          appendSegment(d, qx + a, qy + r - a - e, qx + b, qy + r - b - e);
        }
        if (d.empty()) continue;
        out += "<path";
        appendAttr(out, "d", d);
        appendAttr(out, "stroke", oc);
        out += " stroke-width=\"0.7\" fill=\"none\"";
        out += clip;
        clipped = true;
        out += "/>";
      }
    }

    // Every use sets clipped, so the clip definition is inserted once at the end.
    auto clippedPath = [&](const std::string& d, double width) {
      out += "<path";
      appendAttr(out, "d", d);
      appendAttr(out, "stroke", oc);
      appendAttr(out, "stroke-width", width);
      out += " fill=\"none\"";
      out += clip;
      clipped = true;
      out += "/>";
    };

    // McGoldrick divider lines of the illness fills.
    if (mcgoldrick()) {
      std::string d;
      // The dividers by mask: 4 draws the lower half of the vertical and the left half of the
      // horizontal, 5 a full vertical, 12 a full horizontal, and 13 the upper half of the vertical
      // and then right to (x+r, y).
      if (mask == 4) {
        appendSegment(d, x, y, x, y + r);
        appendSegment(d, x - r, y, x, y);
      } else if (mask == 5) {
        appendSegment(d, x, y - r, x, y + r);
      } else if (mask == 12) {
        appendSegment(d, x - r, y, x + r, y);
      } else if (mask == 13) {
        appendSegment(d, x, y - r, x, y);
        d += 'L';
        appendXY(d, x + r, y);
      }
      if (!d.empty()) clippedPath(d, 1);
    }

    // Recovery bars.
    if (flag('V')) {
      std::string d;
      appendSegment(d, x, y - r, x, y + r);
      clippedPath(d, sw);
    }
    if (flag('H')) {
      std::string d;
      appendSegment(d, x - r, y, x + r, y);
      clippedPath(d, sw);
    }

    // The outline; with nothing drawn between it and the fill, the fill's own
    // element carries it (the same picture with one element less).
    if (out.size() == fillEnd) {
      out.resize(fillEnd - unclippedFill.size());
    } else {
      out += shape;
      out += " fill=\"none\"";
    }
    appendAttr(out, "stroke", oc);
    appendAttr(out, "stroke-width", sw);
    out += "/>";

    // Sex assigned at birth and sexual orientation.
    if (!nsgc() && !preg && !loss) {
      // An inner circle of 0.8r marks a man assigned female; an inner square of half-side 0.65r
      // marks a woman assigned male.
      if (gender == "M" && saab == "Female") {
        out += shapeElement("circle", x, y, 0.8 * r);
        out += " fill=\"none\"";
        appendAttr(out, "stroke", oc);
        out += "/>";
      } else if (gender == "F" && saab == "Male") {
        out += shapeElement("square", x, y, 0.65 * r);
        out += " fill=\"none\"";
        appendAttr(out, "stroke", oc);
        out += "/>";
      }
      // The orientation mark is an inverted triangle inside the symbol, red in McGoldrick.
      if (marksOrientation(orientation)) {
        std::string pts;
        appendXY(pts, x - 0.7 * r, y - 0.65 * r);
        pts += ' ';
        appendXY(pts, x + 0.7 * r, y - 0.65 * r);
        pts += ' ';
        appendXY(pts, x, y + 0.7 * r);
        out += "<polygon";
        appendAttr(out, "points", pts);
        out += " fill=\"none\"";
        appendAttr(out, "stroke", mcgoldrick() ? std::string("#FF0000") : oc);
        out += "/>";
      }
    }

    // NSGC carrier: falling hatch over the left half.
    if (nsgc() && med == "Carrier") {
      const double step = std::max(2.0, r / 3);
      std::string d;
      // Falling lines from the left edge to the centre line start 3r above, so that after clipping
      // they cover the whole left half.
      for (double e = -3 * r; e < r; e += step) appendSegment(d, x - r, y + e, x, y + e + r);
      if (!d.empty()) clippedPath(d, 1);
    }
    if (clipped) {
      std::string defs = "<clipPath";
      appendAttr(defs, "id", clipId);
      defs += '>';
      defs += shape;
      defs += "/></clipPath>";
      // The definition is inserted once, before the fill, and uses the same shape as the symbol.
      out.insert(clipAt, defs);
    }
  } else {
    // The "?" is 4 points larger than the captions and centred vertically on y by half its ascent.
    appendText(out, x, y + ascent(f + 4) / 2.0, "?", f + 4, oc, "middle");
  }

  // 4. The index person outside GenoPro.
  if (index && !genopro()) {
    if (nsgc()) {
      // The arrow tip is one unit off the lower-left corner, and its tail is 11 units further
      // along each axis, so it points up and to the right. The head is 8 long and 4 wide on each
      // side.
      const double tx = x - r - 1, ty = y + r + 1;
      const double fx = x - r - 12, fy = y + r + 12;
      const double len = std::hypot(tx - fx, ty - fy);
      const double ux = (tx - fx) / len, uy = (ty - fy) / len;
      const double bx = tx - 8 * ux, by = ty - 8 * uy;
      std::string pts;
      appendXY(pts, tx, ty);
      pts += ' ';
      appendXY(pts, bx - 4 * uy, by + 4 * ux);
      pts += ' ';
      appendXY(pts, bx + 4 * uy, by - 4 * ux);
      out += "<polygon";
      appendAttr(out, "points", pts);
      appendAttr(out, "fill", oc);
      out += " stroke=\"none\"/>";
      // NSGC marks an affected index person with a "P" beside the arrow's tail.
      if (med == "Affected") appendText(out, x - r - 12, y + r + 10, "P", 8, oc, "end");
    } else if (hasShape(kind)) {
      // Outside NSGC and GenoPro, the index person gets the same shape again, 4 units larger, as a
      // ring.
      out += shapeElement(kind, x, y, r + 4);
      out += " fill=\"none\"";
      appendAttr(out, "stroke", oc);
      out += " stroke-width=\"1\"/>";
    }
  }

  // 5. Death mark.
  {
    const double e = r / 2;
    const bool plainDeath = dead && !preg && !loss;
    // A single diagonal is drawn for a plain death in NSGC or with medical.diagonal, for an NSGC
    // abortion, and for an ectopic pregnancy in any notation. Any other plain death gets the full
    // X. For example, r=10 gives a line from (x-15, y+15) to (x+15, y-15).
    const bool single = (plainDeath && (nsgc() || opts.medical.diagonal)) || (nsgc() && cause == "Abortion") ||
                        cause == "EctopicPregnancy";
    if (single || plainDeath) {
      std::string d;
      appendSegment(d, x - r - e, y + r + e, x + r + e, y - r - e);
      if (!single) appendSegment(d, x - r - e, y - r - e, x + r + e, y + r + e);
      out += "<path";
      appendAttr(out, "d", d);
      appendAttr(out, "stroke", oc);
      appendAttr(out, "stroke-width", std::max(1.0, sw / 2));
      out += " fill=\"none\"/>";
    }
  }

  // 6. Adoption brackets.
  if (nsgc() || opts.medical.brackets) {
    bool adopted = false;
    const std::string id = el.attrOr("ID");
    // The lookup uses the element's own ID, so an element without one never gets brackets. A
    // single Adopted link is enough.
    auto links = id.empty() ? linksByIndividual.end() : linksByIndividual.find(id);
    if (links != linksByIndividual.end())
      for (const XmlElement* link : links->second)
        if (link->attrOr("PedigreeLink") == "Adopted") adopted = true;
    if (adopted) {
      // The brackets stand r+5 from the centre, with arms r/2 long.
      const double E = r + 5, t = r / 2;
      std::string d = "M";
      appendXY(d, x - E + t, y - E);
      d += 'L';
      appendXY(d, x - E, y - E);
      d += 'L';
      appendXY(d, x - E, y + E);
      d += 'L';
      appendXY(d, x - E + t, y + E);
      d += 'M';
      appendXY(d, x + E - t, y - E);
      d += 'L';
      appendXY(d, x + E, y - E);
      d += 'L';
      appendXY(d, x + E, y + E);
      d += 'L';
      appendXY(d, x + E - t, y + E);
      out += "<path";
      appendAttr(out, "d", d);
      out += " fill=\"none\"";
      appendAttr(out, "stroke", oc);
      appendAttr(out, "stroke-width", std::max(1.0, sw / 2));
      out += "/>";
    }
  }

  // 7. Age inside the symbol.
  if (hasShape(kind) && med.empty() && !preg && !loss && (nsgc() || (orientation.empty() && saab.empty()))) {
    std::string age = ageBetween(birthDate, deathDate, dead, opts.today);
    if (!age.empty()) appendText(out, x, y + ascent(af) / 2.0 - 1, age, af, oc, "middle");
  }

  // 8. GenoPro medical symbol: a dot or ring in the centre.
  if (genopro() && !med.empty()) {
    out += shapeElement("circle", x, y, r / 3);
    // GenoPro draws a ring for Carrier and a solid dot for every other medical symbol, dotted for
    // PossiblyAffected.
    appendAttr(out, "fill", med == "Carrier" ? std::string("none") : oc);
    appendAttr(out, "stroke", oc);
    out += " stroke-width=\"1\"";
    if (med == "PossiblyAffected") out += " stroke-dasharray=\"1 1\"";
    out += "/>";
  }

  // 9. NSGC ongoing pregnancy.
  if (nsgc() && preg && !loss) appendText(out, x, y + r / 2, "P", std::max(6.0, r), oc, "middle");

  // 10. The notation line under the symbol.
  std::vector<std::string> notes;
  if (nsgc()) {
    // For example, gender F with sex assigned Male adds AMAB, and gender N with Unassigned adds
    // UAAB. Nonbinary is written only when no sex at birth is given.
    if (gender == "N" && saab.empty()) notes.emplace_back("Nonbinary");
    if (gender == "P") notes.emplace_back("Pet");
    if (!saab.empty() && (gender == "N" || saab == "Unassigned" || (gender == "M" && saab != "Male") ||
                          (gender == "F" && saab != "Female")))
      notes.emplace_back(saab == "Male" ? "AMAB" : saab == "Female" ? "AFAB" : "UAAB");
    if (cause == "Stillbirth") notes.emplace_back("SB");
    if (cause == "Miscarriage") notes.emplace_back("SAB");
    if (cause == "Abortion") notes.emplace_back("TOP");
    if (cause == "EctopicPregnancy") notes.emplace_back("ECT");
  } else if (cause == "EctopicPregnancy") {
    // Outside NSGC, an ectopic pregnancy still gets its NSGC term as a note.
    notes.emplace_back("ECT (NSGC)");
  }
  if (std::string o = orientationLabel(orientation, gender); !o.empty()) notes.push_back(std::move(o));
  // GenoPro shows the medical symbol as a dot, and NSGC shows Affected and Carrier by fill and
  // hatch, so those are not repeated in words.
  if (!genopro() && !med.empty() && !(nsgc() && (med == "Affected" || med == "Carrier")))
    notes.emplace_back(med == "AffectedByHearsay"  ? "Reported affected"
                       : med == "PossiblyAffected" ? "Possibly affected"
                                                   : med);
  if (!notes.empty()) {
    std::string line;
    for (size_t i = 0; i < notes.size(); ++i) {
      // The notes are joined with a middle dot between spaces.
      if (i) line += " \xC2\xB7 ";
      line += notes[i];
    }
    appendText(out, x, y + r + 10, line, 8, oc, "middle");
  }

  // 11. Marker letters beside the symbol.
  if (std::string marks = utf16Prefix(pathText(display, "Annotations"), 24); !marks.empty())
    appendText(out, x + r + 4, y + r, marks, 8, oc, "start");

  // 12. The date tag above the symbol.
  const std::string_view tagMode = dateTag_.empty() ? std::string_view("YoB_YoD") : std::string_view(dateTag_);
  // The same default as in individualBounds, so what is drawn stays inside the reserved reach.
  if (tagMode != "Nothing") {
    std::string birth = birthDate;
    std::string died = deathDate;
    if (tagMode == "YoB_YoD") {
      birth = yearOf(birth);
      died = yearOf(died);
    }
    if (!birth.empty() || !died.empty()) {
      const int lh = lineHeight(f);
      // For example, r=10 gives y+2-5-10-1 = y-14, raised further by the part of the line height
      // below the ascent.
      const double ty = y + std::trunc(r / 4) - std::trunc(r / 2) - r - 1 - (lh - ascent(f));
      // Birth ends a quarter line-height left of the centred hyphen, and death starts the same
      // distance to its right.
      const double a = std::trunc(lh / 4.0);
      const std::string yc = colour("Label", "Top", "#000000");
      if (!birth.empty() && !died.empty()) {
        appendText(out, x, ty, "-", f, yc, "middle");
        appendText(out, x - a, ty, birth, f, yc, "end");
        appendText(out, x + a, ty, died, f, yc, "start");
      } else {
        // When only the death date is known it is shown as "D. " plus the date; otherwise the
        // birth date is shown alone.
        appendText(out, x, ty, birth.empty() ? "D. " + died : birth, f, yc, "middle");
      }
    }
  }

  // 13. Hit area of the symbol.
  {
    // For example, r=4 gives a half-side of 7 and r=10 gives 15.
    const double q = r + std::max(3.0, r / 2);
    out += "<rect class=\"hit\"";
    appendAttr(out, "x", x - q);
    appendAttr(out, "y", y - q);
    appendAttr(out, "width", 2 * q);
    appendAttr(out, "height", 2 * q);
    out += "/>";
  }

  // 14. The name block under the symbol; left out with its box and hit area
  // where the view is too small for the name to be read.
  const auto wrapped =
      textShown(f) ? wrapText(displayNameOf(el), f, 4 * r, doc.displayLines(el) & 7, true) : std::nullopt;
  if (wrapped) {
    const double w = wrapped->w;
    // The name starts r/2 below the symbol, 12 lower when the notation line, drawn at y+r+10, sits
    // there.
    const double top = y + r + std::trunc(r / 2) + (notes.empty() ? 0 : 12);
    const double blockH = static_cast<double>(wrapped->lineH) * static_cast<double>(wrapped->lines.size());
    const std::string background = colour("Label/Fill", "Bottom", "#FFFFFF");
    // A background colour of "none" leaves out the rectangle.
    if (background != "none") {
      out += "<rect";
      appendAttr(out, "x", x - (w + 1) / 2 - 1);
      appendAttr(out, "y", top);
      appendAttr(out, "width", w + 2);
      appendAttr(out, "height", blockH);
      appendAttr(out, "fill", background);
      out += " stroke=\"none\"/>";
    }
    const std::string nc = colour("Label", "Bottom", "#000000");
    const int asc = ascent(f);
    // Each line's baseline is its row top plus the ascent.
    for (size_t k = 0; k < wrapped->lines.size(); ++k)
      appendText(out, x, top + static_cast<double>(k) * wrapped->lineH + asc, wrapped->lines[k], f, nc, "middle");
    out += "<rect class=\"hit\"";
    appendAttr(out, "x", x - (w + 1) / 2);
    appendAttr(out, "y", top);
    appendAttr(out, "width", w);
    appendAttr(out, "height", blockH);
    out += "/>";
  }

  // Closes the object opened by openObject at the start of the person.
  out += "</g>";
}

}  // namespace tressolind
