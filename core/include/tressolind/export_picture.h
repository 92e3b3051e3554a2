// The standalone picture of a GenoMap that every export starts from, and the
// division of a drawing into printed pages.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tressolind/extents.h"
#include "tressolind/renderer.h"

namespace tressolind {

// A standalone SVG document with the size of the map extent.
struct ExportPicture {
  std::string svg;
  double w = 0;
  double h = 0;
};

// The GenoMap drawn with nothing selected, without hit areas, framed by the map
// extent on a white background. Pictures keep the URLs the `pictures` option
// gave; the page embeds in-memory ones (see objectUrls and replaceUrls).
ExportPicture exportPicture(const GenoDocument& doc, std::string_view map, const RenderOptions& options = {});

// The drawing without its invisible hit areas: every self-closing rect, path
// and polygon whose class is exactly "hit".
std::string stripHitAreas(std::string_view svg);

// Every distinct href value that is an in-memory object URL (blob:), in order
// of first appearance, as written in the text (entity-escaped).
std::vector<std::string> objectUrls(std::string_view svg);
// Every href value equal to a `from` replaced by its `to` (both as written in
// the text), so that read pictures can be embedded as data: URLs.
std::string replaceUrls(std::string_view svg, const std::vector<std::pair<std::string, std::string>>& replacements);

// Page settings kept with the editor preferences.
struct PageLayout {
  std::string paper = "Letter";
  bool landscape = true;
  int pagesWide = 1;  // 1 to 10
  bool title = true;
};

struct PaperSize {
  std::string_view name;
  double width;   // portrait, millimetres
  double height;
};
// The papers in the order the page layout dialog lists them.
std::span<const PaperSize> paperSizes();
// A paper by name; Letter for an unknown name.
const PaperSize& paperSize(std::string_view name);
// Margin on every side of a printed page, millimetres.
constexpr double kPrintMarginMm = 12;

// The page rectangles, in drawing coordinates, that print the extent with the
// layout: one page centred on the drawing, or several across in rows from the
// top-left corner.
std::vector<Extent> paginate(const Extent& extent, const PageLayout& layout);

}  // namespace tressolind
