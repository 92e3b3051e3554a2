// The rectangle an individual occupies with its captions, and the bounding box
// of a GenoMap's drawing.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "tressolind/document.h"
#include "tressolind/text_metrics.h"

namespace tressolind {

// Given the document, an individual and its half-size, the rectangles its
// captions occupy relative to its position.
using RectFn = std::function<std::vector<Rect>(const GenoDocument&, const XmlElement&, int half)>;

// The default rectangle function: the label extents of the individual's name
// and date tag.
std::vector<Rect> defaultLabelRects(const GenoDocument& doc, const XmlElement& individual, int half);

Rect layoutRect(const GenoDocument& doc, const XmlElement& individual, const RectFn& rectFn = {});

// The bytes of the longest name format a person may be shown with: the
// document's, or the default one. A person's own format is part of the
// person's text.
size_t nameFormatBytes(const GenoDocument& doc);

// How far from an individual's position its symbol, captions and marks can
// reach, worked out from the amount of text the individual (and the person a
// hyperlink copy shows) holds without formatting a caption: no caption holds
// more than that text, the name format and a few fixed words, each byte
// allowed the widest glyph, and each a line of its own below the symbol.
// Always at least as far as everything the renderer draws for the individual
// reaches; far cheaper to find. For layoutRect alone, tighter bounds above
// (the year line) and below (the name's lines) are known.
struct TextReach {
  double across = 0;  // to the left and to the right
  double below = 0;
  double aboveLayout = 0;
  double belowLayout = 0;
};
TextReach textReach(const GenoDocument& doc, const XmlElement& individual, size_t nameFormatBytes);

struct Extent {
  double x = 0, y = 0, w = 0, h = 0;
};
Extent mapExtent(const GenoDocument& doc, std::string_view map);

}  // namespace tressolind
