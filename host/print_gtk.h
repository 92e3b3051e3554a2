// Printing for the Linux platform: window.print() in the page opens GTK's
// print dialog on the paper the page's print sheet was laid out for.
#pragma once

#include <webkit2/webkit2.h>

namespace tressolind::host {

// Handles the web view's print requests (its "print" signal).
void installPrinting(WebKitWebView* view);

}  // namespace tressolind::host
