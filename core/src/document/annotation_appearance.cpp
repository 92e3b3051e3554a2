// Size, stacking order, grid snapping and scaling of selected objects.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "tressolind/appearance.h"
#include "tressolind/jsformat.h"
#include "tressolind/values.h"

namespace tressolind {

namespace {

using namespace std::string_view_literals;

constexpr double kDefaultStackingOrder = 100;

// The distinct objects the identifiers name that have a `Position`, in
// selection order.
std::vector<XmlElement*> positioned(const GenoDocument& doc, const std::vector<std::string>& ids) {
  std::vector<XmlElement*> out;
  std::unordered_set<const XmlElement*> seen;
  for (const std::string& id : ids) {
    XmlElement* object = resolveObject(doc, id).element;
    if (object && firstChild(object, "Position") && seen.insert(object).second) out.push_back(object);
  }
  return out;
}

// ---- size letters ----

// Place of a letter in the size order, -1 when the program does not know it.
int sizeIndex(std::string_view letter) {
  std::span<const SizeInfo> table = sizes();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].letter == letter) return static_cast<int>(i);
  }
  return -1;
}

// The size letter as written; M when there is none.
std::string sizeLetter(const XmlElement& object) {
  const std::string* size = firstChild(&object, "Position")->attr("Size");
  return size && !size->empty() ? *size : std::string("M");
}

void writeSize(XmlElement& object, std::string_view letter) {
  XmlElement& position = *firstChild(&object, "Position");
  if (letter == "M"sv) {
    position.removeAttr("Size");
  } else {
    position.setAttr("Size", letter);
  }
}

// ---- points under a position ----

// Replaces every "x,y" pair written anywhere under the element (its own text,
// couple and children line ends, point lists) by fn of it, keeping everything
// around the pairs. Walks without recursion.
void mapPoints(XmlElement& top, const std::function<Point(Point)>& fn) {
  std::vector<XmlElement*> pending{&top};
  while (!pending.empty()) {
    XmlElement* element = pending.back();
    pending.pop_back();
    for (XmlNode& kid : element->kids) {
      if (kid.isElement()) {
        pending.push_back(kid.element());
        continue;
      }
      const std::string_view text = kid.text();
      std::string out;
      size_t copied = 0;
      forEachPointInText(text, [&](size_t begin, size_t end, Point p) {
        out.append(text, copied, begin - copied);
        out += formatPoint(fn(p));
        copied = end;
      });
      if (copied == 0) continue;
      out.append(text, copied, std::string::npos);
      kid.setText(out);
    }
  }
}

}  // namespace

// ---- size -------------------------------------------------------------------------------------

void resizeObjects(GenoDocument& doc, const std::vector<std::string>& ids, int step) {
  const int largest = static_cast<int>(sizes().size()) - 1;
  for (XmlElement* object : positioned(doc, ids)) {
    const int at = std::clamp(sizeIndex(sizeLetter(*object)) + step, 0, largest);
    writeSize(*object, sizes()[static_cast<size_t>(at)].letter);
  }
}

void resizeObjects(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view size) {
  const bool equal = size == "equal"sv;
  if (!equal && sizeIndex(size) < 0) {
    throw Error("Unknown size \"" + std::string(size) + "\": use equal, T, S, M, L, X, XX, XXX or XXXX.");
  }
  std::vector<XmlElement*> objects = positioned(doc, ids);
  if (objects.empty()) return;
  std::string letter(size);
  if (equal) {
    // An unknown letter is drawn at the medium size, so that is what the others get.
    letter = sizeLetter(*objects.front());
    if (sizeIndex(letter) < 0) letter = "M";
  }
  for (XmlElement* object : objects) writeSize(*object, letter);
}

std::string sharedSize(const GenoDocument& doc, const std::vector<std::string>& ids) {
  std::vector<XmlElement*> objects = positioned(doc, ids);
  if (objects.empty()) return {};
  const std::string letter = sizeLetter(*objects.front());
  for (const XmlElement* object : objects) {
    if (sizeLetter(*object) != letter) return {};
  }
  return letter;
}

// ---- stacking order --------------------------------------------------------------------------

double stackingOrder(const XmlElement& object) {
  const XmlElement* position = firstChild(&object, "Position");
  const std::string* z = position ? position->attr("z") : nullptr;
  if (!z) return kDefaultStackingOrder;
  const std::string text = trim(*z);
  if (text.empty()) return kDefaultStackingOrder;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return kDefaultStackingOrder;
  return value;
}

void reorderObjects(GenoDocument& doc, const std::vector<std::string>& ids, std::string_view how) {
  enum class Order { Front, Back, Forward, Backward, Restore };
  Order order;
  if (how == "front"sv) {
    order = Order::Front;
  } else if (how == "back"sv) {
    order = Order::Back;
  } else if (how == "forward"sv) {
    order = Order::Forward;
  } else if (how == "backward"sv) {
    order = Order::Backward;
  } else if (how == "restore"sv) {
    order = Order::Restore;
  } else {
    throw Error("Unknown stacking order \"" + std::string(how) +
                "\": use front, back, forward, backward or restore.");
  }

  // The range of the stacked kinds, organisations included: they are drawn
  // by stacking order too, so leaving them out would let "Bring to Front"
  // stop below another organisation.
  double top = kDefaultStackingOrder;
  double bottom = kDefaultStackingOrder;
  if (order == Order::Front || order == Order::Back) {
    for (const auto& kind : {doc.individuals(), doc.families(), doc.socialEntities(), doc.labels(), doc.shapes()}) {
      for (const XmlElement* object : kind) {
        const double z = stackingOrder(*object);
        top = std::max(top, z);
        bottom = std::min(bottom, z);
      }
    }
  }

  for (XmlElement* object : positioned(doc, ids)) {
    double z = kDefaultStackingOrder;
    switch (order) {
      case Order::Front: z = top + 1; break;
      case Order::Back: z = bottom - 1; break;
      case Order::Forward: z = stackingOrder(*object) + 1; break;
      case Order::Backward: z = stackingOrder(*object) - 1; break;
      case Order::Restore: break;
    }
    XmlElement& position = *firstChild(object, "Position");
    if (z == kDefaultStackingOrder) {
      position.removeAttr("z");
    } else {
      position.setAttr("z", jsNumber(z));
    }
  }
}

// ---- grid and scale ---------------------------------------------------------------------------

void resnapObjects(GenoDocument& doc, const std::vector<std::string>& ids) {
  for (XmlElement* object : positioned(doc, ids)) {
    mapPoints(*firstChild(object, "Position"), [](Point p) { return Point{snapToGrid(p.x), snapToGrid(p.y)}; });
  }
}

void scaleObjects(GenoDocument& doc, const std::vector<std::string>& ids, double factor) {
  if (!std::isfinite(factor) || factor <= 0) throw Error("The scale factor must be a positive number.");
  std::vector<XmlElement*> objects = positioned(doc, ids);
  double left = std::numeric_limits<double>::infinity();
  double right = -left;
  double low = left;
  double high = -left;
  for (const XmlElement* object : objects) {
    if (object->tag != "Individual"sv) continue;
    const Point p = doc.pos(*object);
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  if (left > right) return;  // no people: no centre to scale around
  const Point centre{(left + right) / 2, (low + high) / 2};
  for (XmlElement* object : objects) {
    mapPoints(*firstChild(object, "Position"), [&](Point p) {
      return Point{snapToGrid(centre.x + (p.x - centre.x) * factor), snapToGrid(centre.y + (p.y - centre.y) * factor)};
    });
  }
}

}  // namespace tressolind
