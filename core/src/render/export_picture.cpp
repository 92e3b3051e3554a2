// The export picture and pagination.
#include "tressolind/export_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "render/svg_tags.h"
#include "tressolind/jsformat.h"
#include "tressolind/symbol_tables.h"

namespace tressolind {

namespace {

constexpr std::array<PaperSize, 5> kPapers{{
    {"Letter", 216, 279},
    {"Legal", 216, 356},
    {"Tabloid", 279, 432},
    {"A4", 210, 297},
    {"A3", 297, 420},
}};

using svgtags::attrOf;
using svgtags::eachStartTag;
using svgtags::Tag;

// Removes the hit areas from markup in place: what is kept moves towards the
// front, never past what has been read (a drawing of a large map is a hundred
// megabytes, not worth a second copy).
void stripHitAreasInPlace(std::string& svg) {
  char* data = svg.data();
  size_t written = 0, copied = 0;
  eachStartTag(svg, [&](const Tag& tag) {
    if (tag.kind != Tag::Empty) return;
    if (tag.name != "rect" && tag.name != "path" && tag.name != "polygon") return;
    const std::string_view* cls = attrOf(tag, "class");
    if (!cls || *cls != "hit") return;
    const size_t length = tag.begin - copied;
    if (written != copied) std::memmove(data + written, data + copied, length);
    written += length;
    copied = tag.end;
  });
  const size_t rest = svg.size() - copied;
  if (written != copied) std::memmove(data + written, data + copied, rest);
  svg.resize(written + rest);
}

}  // namespace

std::string stripHitAreas(std::string_view svg) {
  std::string out(svg);
  stripHitAreasInPlace(out);
  return out;
}

std::vector<std::string> objectUrls(std::string_view svg) {
  std::vector<std::string> urls;
  eachStartTag(svg, [&](const Tag& tag) {
    for (const auto& a : tag.attrs) {
      if (a.first != "href" && a.first != "xlink:href") continue;
      if (a.second.substr(0, 5) != "blob:") continue;
      if (std::find(urls.begin(), urls.end(), a.second) == urls.end()) urls.emplace_back(a.second);
    }
  });
  return urls;
}

std::string replaceUrls(std::string_view svg, const std::vector<std::pair<std::string, std::string>>& replacements) {
  std::string out;
  out.reserve(svg.size());
  size_t copied = 0;
  eachStartTag(svg, [&](const Tag& tag) {
    for (const auto& a : tag.attrs) {
      if (a.first != "href" && a.first != "xlink:href") continue;
      for (const auto& r : replacements) {
        if (a.second != r.first) continue;
        size_t valueAt = static_cast<size_t>(a.second.data() - svg.data());
        out.append(svg.substr(copied, valueAt - copied));
        out.append(r.second);
        copied = valueAt + a.second.size();
        break;
      }
    }
  });
  out.append(svg.substr(copied));
  return out;
}

ExportPicture exportPicture(const GenoDocument& doc, std::string_view map, const RenderOptions& options) {
  const Extent ext = mapExtent(doc, map);
  GenogramRenderer renderer(doc, std::string(map), {}, options);
  // The drawing is written once and kept in its own memory: the hit areas go
  // in place and the picture's head is put in front of it.
  std::string content = renderer.render();
  stripHitAreasInPlace(content);

  ExportPicture pic;
  pic.w = ext.w;
  pic.h = ext.h;
  std::string s;
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"";
  s += jsNumber(ext.x) + " " + jsNumber(ext.y) + " " + jsNumber(ext.w) + " " + jsNumber(ext.h) + "\"";
  appendAttr(s, "width", std::ceil(ext.w));
  appendAttr(s, "height", std::ceil(ext.h));
  s += "><desc>";
  s += escapeSvgText(notationTitle(renderer.notation));
  s += ". Emotional extensions follow the named legend. Clinical fills require a document key.</desc>";
  s += "<style>text{font-family:Arial,Helvetica,sans-serif}</style>";
  s += "<rect";
  appendAttr(s, "x", ext.x);
  appendAttr(s, "y", ext.y);
  appendAttr(s, "width", ext.w);
  appendAttr(s, "height", ext.h);
  s += " fill=\"#fff\"/>";
  content.insert(0, s);
  content += "</svg>";
  pic.svg = std::move(content);
  return pic;
}

std::span<const PaperSize> paperSizes() { return kPapers; }

const PaperSize& paperSize(std::string_view name) {
  for (const PaperSize& p : kPapers)
    if (p.name == name) return p;
  return kPapers[0];
}

std::vector<Extent> paginate(const Extent& e, const PageLayout& layout) {
  const PaperSize& paper = paperSize(layout.paper);
  double pw = paper.width - 2 * kPrintMarginMm, ph = paper.height - 2 * kPrintMarginMm;
  if (layout.landscape) std::swap(pw, ph);

  if (layout.pagesWide <= 1) {
    const double s = std::max(e.w / pw, e.h / ph);
    return {Extent{e.x - (pw * s - e.w) / 2, e.y - (ph * s - e.h) / 2, pw * s, ph * s}};
  }
  // The layout allows at most ten pages across; larger values from elsewhere
  // are held to that so a bad setting cannot ask for millions of pages.
  const int across = std::min(layout.pagesWide, 10);
  const double pageW = e.w / across;
  const double pageH = pageW * ph / pw;
  const int rows = std::max(1, static_cast<int>(std::ceil(e.h / pageH - 0.000001)));
  std::vector<Extent> pages;
  pages.reserve(static_cast<size_t>(rows) * static_cast<size_t>(across));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < across; ++c) pages.push_back(Extent{e.x + c * pageW, e.y + r * pageH, pageW, pageH});
  return pages;
}

}  // namespace tressolind
