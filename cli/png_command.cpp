// tressolind-cli png: a GenoMap, or every GenoMap, as a PNG image drawn from
// its export picture by librsvg. Three pixels per drawing unit (or --scale),
// but no side longer than 16,000 pixels, as the editor exports it.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "commands.h"
#include "export_command.h"
#include "tressolind/export_picture.h"

namespace tressolind::cli {

namespace {

constexpr double kBestScale = 3;
constexpr double kMaxSide = 16000;

struct PngSize {
  double scale;
  int width;
  int height;
};

PngSize pngSize(double w, double h, double wanted) {
  const double scale = std::min(wanted, kMaxSide / std::max(w, h));
  // w × (16000 / w) may come out a hair above 16000; rounding up must not
  // make that one pixel more than the limit.
  auto side = [&](double length) {
    return static_cast<int>(std::max(1.0, std::min(kMaxSide, std::ceil(length * scale))));
  };
  return {scale, side(w), side(h)};
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string pngOf(const ExportPicture& picture, double wanted) {
  const PngSize size = pngSize(picture.w, picture.h, wanted);
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(picture.svg.data()), picture.svg.size(), &error),
      g_object_unref);
  if (!handle) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw Error("the drawing could not be read as SVG (" + message + ")");
  }
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height), cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw Error("the image is too large for this machine's memory");
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  // The picture stretched over the whole image, as the editor draws it onto
  // its canvas.
  cairo_scale(cr.get(), size.width / picture.w, size.height / picture.h);
  const RsvgRectangle viewport{0, 0, picture.w, picture.h};
  if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw Error("the drawing could not be drawn (" + message + ")");
  }
  cairo_surface_flush(surface.get());
  std::string png;
  if (cairo_surface_write_to_png_stream(surface.get(), appendBytes, &png) != CAIRO_STATUS_SUCCESS)
    throw Error("the PNG image could not be made");
  return png;
}

}  // namespace

int pngCommand(int argc, char** argv) {
  ExportRequest request;
  if (int code = parseExportArgs("png", argc, argv, request, true); code >= 0) return code;
  const double wanted = request.scale > 0 ? request.scale : kBestScale;
  return runExport("png", request, ".png", [&](const GenoDocument& doc, const std::string& map) {
    return pngOf(exportPicture(doc, map, request.options), wanted);
  });
}

}  // namespace tressolind::cli
