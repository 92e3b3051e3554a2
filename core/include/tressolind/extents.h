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

struct Extent {
  double x = 0, y = 0, w = 0, h = 0;
};
Extent mapExtent(const GenoDocument& doc, std::string_view map);

}  // namespace tressolind
