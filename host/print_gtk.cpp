// Printing for the Linux platform. The page fills its print sheet for a paper
// and orientation and calls window.print(); the web view then asks the host
// to print. Left alone, WebKitGTK would print on the printer's default paper
// whatever the page was laid out for, so the host first reads the paper the
// sheet asks for and gives the print operation that page setup (the user can
// still change it in the dialog). The printer and settings chosen in one
// print are offered again in the next.
#include "print_gtk.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>

namespace tressolind::host {
namespace {

// The print sheet names its paper as printed, width first, and its margin,
// in millimetres: data-page-size="210 297" data-page-margin="12".
constexpr char kReadPageRequest[] =
    "(() => { const sheet = document.getElementById('print-sheet');"
    " return sheet ? `${sheet.dataset.pageSize || ''} ${sheet.dataset.pageMargin || ''}` : ''; })()";

struct PageRequest {
  double width = 0;   // as printed: the wider side first for landscape
  double height = 0;
  double margin = 0;
};

// Only a plausible paper is taken; anything else keeps the printer's own setup.
bool parsePageRequest(const std::string& text, PageRequest& out) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  PageRequest r;
  if (!(in >> r.width >> r.height >> r.margin)) return false;
  auto within = [](double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; };
  if (!within(r.width, 50, 2000) || !within(r.height, 50, 2000) || !within(r.margin, 0, 50)) return false;
  if (2 * r.margin >= std::min(r.width, r.height)) return false;
  out = r;
  return true;
}

// A paper the printer knows by name when one has this size (to a millimetre),
// so that printers offer their own Letter or A4; otherwise a custom size.
GtkPaperSize* paperOfSize(double width, double height) {
  GList* known = gtk_paper_size_get_paper_sizes(FALSE);
  GtkPaperSize* found = nullptr;
  for (GList* item = known; item && !found; item = item->next) {
    auto* paper = static_cast<GtkPaperSize*>(item->data);
    if (std::fabs(gtk_paper_size_get_width(paper, GTK_UNIT_MM) - width) < 1 &&
        std::fabs(gtk_paper_size_get_height(paper, GTK_UNIT_MM) - height) < 1)
      found = gtk_paper_size_copy(paper);
  }
  g_list_free_full(known, reinterpret_cast<GDestroyNotify>(gtk_paper_size_free));
  return found ? found : gtk_paper_size_new_custom("tressolind-page", "Tressolind page", width, height, GTK_UNIT_MM);
}

GtkPageSetup* pageSetupFor(const PageRequest& request) {
  const bool landscape = request.width > request.height;
  GtkPaperSize* paper = landscape ? paperOfSize(request.height, request.width) : paperOfSize(request.width, request.height);
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_paper_size(setup, paper);
  gtk_page_setup_set_orientation(setup, landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(setup, request.margin, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, request.margin, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, request.margin, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, request.margin, GTK_UNIT_MM);
  gtk_paper_size_free(paper);
  return setup;
}

// The settings of the last print the user confirmed (printer, copies ...).
GtkPrintSettings* lastSettings = nullptr;

void onPrintFailed(WebKitPrintOperation*, GError* error, gpointer) {
  g_warning("printing failed: %s", error ? error->message : "unknown error");
}

// Ends the operation's life once printing is done (it prints after the dialog returns).
void releaseWhenFinished(WebKitPrintOperation* operation) {
  g_signal_connect(operation, "finished", G_CALLBACK(g_object_unref), nullptr);
}

#ifdef TRESSOLIND_TEST_HOOKS
// Test build only: with TRESSOLIND_TEST_PRINT_PDF set, a print goes without a
// dialog to a PDF file at that (absolute) path, so the smoke test can count
// and measure the printed pages.
bool printToTestFile(WebKitPrintOperation* operation) {
  const char* path = std::getenv("TRESSOLIND_TEST_PRINT_PDF");
  if (!path || !*path) return false;
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri ? uri : "");
  g_free(uri);
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);
  releaseWhenFinished(operation);
  webkit_print_operation_print(operation);
  return true;
}
#endif

void print(WebKitWebView* view, const std::string& pageRequest) {
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  g_signal_connect(operation, "failed", G_CALLBACK(&onPrintFailed), nullptr);
  if (lastSettings) webkit_print_operation_set_print_settings(operation, lastSettings);
  PageRequest request;
  if (parsePageRequest(pageRequest, request)) {
    GtkPageSetup* setup = pageSetupFor(request);
    webkit_print_operation_set_page_setup(operation, setup);
    g_object_unref(setup);
  }
#ifdef TRESSOLIND_TEST_HOOKS
  if (printToTestFile(operation)) return;
#endif
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  const WebKitPrintOperationResponse response =
      webkit_print_operation_run_dialog(operation, GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
  if (response != WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    g_object_unref(operation);
    return;
  }
  if (GtkPrintSettings* chosen = webkit_print_operation_get_print_settings(operation)) {
    if (lastSettings) g_object_unref(lastSettings);
    lastSettings = gtk_print_settings_copy(chosen);
  }
  releaseWhenFinished(operation);
}

void onPageRequestRead(GObject* source, GAsyncResult* result, gpointer) {
  auto* view = WEBKIT_WEB_VIEW(source);
  std::string text;
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(view, result, &error)) {
    if (jsc_value_is_string(value)) {
      gchar* s = jsc_value_to_string(value);
      text = s ? s : "";
      g_free(s);
    }
    g_object_unref(value);
  } else {
    // The page could not be asked: print with the printer's own setup.
    g_clear_error(&error);
  }
  print(view, text);
}

// The page called window.print(). The request is answered at once (the page
// goes on); the paper is read from the page, then the dialog opens.
gboolean onPrintRequested(WebKitWebView* view, WebKitPrintOperation*, gpointer) {
  webkit_web_view_evaluate_javascript(view, kReadPageRequest, -1, nullptr, nullptr, nullptr, &onPageRequestRead,
                                      nullptr);
  return TRUE;
}

}  // namespace

void installPrinting(WebKitWebView* view) {
  g_signal_connect(view, "print", G_CALLBACK(&onPrintRequested), nullptr);
  // The margins come with the page setup above. WebKitGTK would take the
  // page's own @page margin off the printable area once more, and a picture
  // laid out to fill a page would spill onto an extra, empty one.
  WebKitUserStyleSheet* margins =
      webkit_user_style_sheet_new("@page { margin: 0 !important; }", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                  WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(webkit_web_view_get_user_content_manager(view), margins);
  webkit_user_style_sheet_unref(margins);
}

}  // namespace tressolind::host
