// The Linux platform: a GTK 3 window holding a WebKitGTK web view, the page
// served from the asset table on the host's own scheme, bridge messages
// answered with a reply (the page gets a Promise), worker threads from a GLib
// thread pool, native file choosers and the default browser.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "external_link.h"
#include "platform.h"
#include "print_gtk.h"

namespace tressolind::host {
namespace {

// The channel name appears twice in build(): as the detail of the reply signal and as the
// registered handler name. Both must match for messages to reach onMessage.
constexpr char kChannel[] = "tressolind";  // window.webkit.messageHandlers.tressolind

// One page call in flight: the reply to send and the context to build it in.
struct Call {
  // Gives a worker thread its way back to the bridge, and gives dialog responses their way back as
  // well.
  class GtkPlatform* platform = nullptr;
  // A reference taken in onMessage and dropped in finishCall, so the reply outlives the signal
  // that delivered it.
  WebKitScriptMessageReply* reply = nullptr;
  // The script context the message came from. It is referenced in onMessage, released in
  // finishCall, and needed to turn the result text back into a page value.
  JSCContext* context = nullptr;
  // Filled by parseMessage from the posted JSON; Bridge::threadFor reads it to choose the thread.
  std::string command;
  nlohmann::json args;
  // Set by the bridge on success; finishCall decodes it only when error is empty.
  std::string result;  // JSON text
  std::string error;   // non-empty: the call failed with this text
};

// Settles the page's Promise once and frees the call. A non-empty error rejects with that text;
// otherwise the result text is decoded in the call's context and resolves it. The pointer is
// dangling afterwards, so callers must not touch the call again.
void finishCall(Call* call) {
  if (!call->error.empty()) {
    webkit_script_message_reply_return_error_message(call->reply, call->error.c_str());
  } else {
    // Result text that does not decode yields no value and falls to the rejection below.
    JSCValue* value = jsc_value_new_from_json(call->context, call->result.c_str());
    if (value) {
      webkit_script_message_reply_return_value(call->reply, value);
      g_object_unref(value);
    } else {
      webkit_script_message_reply_return_error_message(call->reply, "host answer could not be decoded");
    }
  }
  webkit_script_message_reply_unref(call->reply);
  g_object_unref(call->context);
  delete call;
}

// Worker threads reach finishCall through this function. G_SOURCE_REMOVE makes each invocation run
// once.
gboolean finishCallOnMain(gpointer data) {
  finishCall(static_cast<Call*>(data));
  return G_SOURCE_REMOVE;
}

// Joins an XDG base folder and the application id; for example base "B" and id "app" give "B/app".
// GLib's string is copied, then freed.
std::string userFolder(const char* base, const std::string& applicationId) {
  gchar* path = g_build_filename(base, applicationId.c_str(), nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

class GtkPlatform final : public Platform {
 public:
  // Waits for queued calls to run (not immediate, wait). run() frees and clears pool_ itself, so
  // this only acts when run() was never reached.
  ~GtkPlatform() override {
    if (pool_) g_thread_pool_free(pool_, FALSE, TRUE);
  }

  bool build(HostServices& services, std::string& error) override {
    // Stored first because page requests, messages and dialogs all read the services through this
    // pointer.
    services_ = &services;
    const HostConfiguration& config = services.config;
    // Computed once here and sent with every response from onPageRequest.
    csp_ = contentSecurityPolicy(config);

    // The command line belongs to the launch files: GTK gets no arguments to parse.
    if (!gtk_init_check(nullptr, nullptr)) {
      const char* display = std::getenv("DISPLAY");
      // With DISPLAY ":0" the text is "cannot open display :0"; unset or empty gives just "cannot
      // open display".
      error = std::string("cannot open display") + (display && *display ? std::string(" ") + display : "");
      return false;
    }
    // The application id also names the window icon and both data folders below.
    g_set_prgname(config.applicationId.c_str());
    g_set_application_name(config.productName.c_str());

    GError* poolError = nullptr;
    // Up to four non-exclusive worker threads, each running runOnWorker on a pushed Call with this
    // platform as user data. Further calls queue until a thread is free.
    pool_ = g_thread_pool_new(&GtkPlatform::runOnWorker, this, 4, FALSE, &poolError);
    if (!pool_) {
      // The message is copied before g_clear_error frees the error.
      error = poolError ? poolError->message : "cannot start worker threads";
      g_clear_error(&poolError);
      return false;
    }

    // Persistent storage: local storage and IndexedDB survive between runs.
    const std::string dataDir = userFolder(g_get_user_data_dir(), config.applicationId);
    const std::string cacheDir = userFolder(g_get_user_cache_dir(), config.applicationId);
    WebKitWebsiteDataManager* dataManager = webkit_website_data_manager_new(
        "base-data-directory", dataDir.c_str(), "base-cache-directory", cacheDir.c_str(), nullptr);
    // The context keeps its own reference to the data manager, so ours is dropped at once.
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(dataManager);
    g_object_unref(dataManager);
    if (!context) {
      error = "cannot create the web view context";
      return false;
    }
    // Every request on the page scheme is answered from the asset table by onPageRequest.
    webkit_web_context_register_uri_scheme(context, config.pageScheme.c_str(), &GtkPlatform::onPageRequest, this,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Marked secure and CORS-enabled, so pages on this scheme are treated like an https origin for
    // those checks.
    webkit_security_manager_register_uri_scheme_as_secure(security, config.pageScheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config.pageScheme.c_str());
    // Each download gets its destination from a save dialog; see onDownloadStarted.
    g_signal_connect(context, "download-started", G_CALLBACK(&GtkPlatform::onDownloadStarted), this);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // Connected with the channel as signal detail, so only messages posted to that name reach
    // onMessage.
    g_signal_connect(content, (std::string("script-message-with-reply-received::") + kChannel).c_str(),
                     G_CALLBACK(&GtkPlatform::onMessage), this);
    // The with-reply form makes the page's postMessage return a Promise that the Call's reply
    // settles. A null world name means the page's default script world.
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, kChannel, nullptr)) {
      error = "cannot register the page's message channel";
      return false;
    }
#ifdef TRESSOLIND_TEST_HOOKS
    installTestHooks(content);
#endif

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, TRUE);
    // Script cannot open windows on its own; any new-window navigation is also refused in
    // onDecidePolicy.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
#ifdef TRESSOLIND_TEST_HOOKS
    // The web inspector, for looking into a failing smoke run; the shipped program has none.
    webkit_settings_set_enable_developer_extras(settings, std::getenv("TRESSOLIND_DEVTOOLS") != nullptr);
#endif

    // The view holds its own references to the context, content manager and settings, so the three
    // local references are released right after.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                         content, "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_unref(content);
    g_object_unref(context);
    if (!view_) {
      error = "cannot create the web view";
      return false;
    }
    // Every navigation passes onDecidePolicy. A close request from the page destroys the whole
    // window.
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkPlatform::onDecidePolicy), this);
    g_signal_connect(view_, "close", G_CALLBACK(&GtkPlatform::onViewClose), this);
    // Adds the print handler and a margin style sheet to this view's content manager.
    installPrinting(view_);

    const WindowConfiguration& w = config.window;
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window_, w.label.c_str());
    gtk_window_set_role(GTK_WINDOW(window_), w.label.c_str());
    gtk_window_set_title(GTK_WINDOW(window_), w.title.c_str());
    gtk_window_set_icon_name(GTK_WINDOW(window_), config.applicationId.c_str());
    // A 1280 x 820 window on a 1366 x 768 screen would hide its own status
    // bar: the first size is made to fit the monitor's work area.
    int workWidth = 0, workHeight = 0;
    if (GdkDisplay* display = gdk_display_get_default()) {
      GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
      // Without a primary monitor, the first monitor is used.
      if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
      if (monitor) {
        GdkRectangle area{};
        // The work area leaves out panels and docks, so the first size is measured against the
        // space actually free.
        gdk_monitor_get_workarea(monitor, &area);
        workWidth = area.width;
        workHeight = area.height;
      }
    }
    const WindowSize first = firstWindowSize(w, workWidth, workHeight);
    gtk_window_set_default_size(GTK_WINDOW(window_), first.width, first.height);
    // Only the minimum size is set; GDK_HINT_MIN_SIZE makes the other geometry fields ignored.
    GdkGeometry geometry{};
    geometry.min_width = w.minWidth;
    geometry.min_height = w.minHeight;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, GDK_HINT_MIN_SIZE);
    gtk_window_set_resizable(GTK_WINDOW(window_), w.resizable);
    gtk_window_set_decorated(GTK_WINDOW(window_), w.decorated);
    if (w.centred) gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
    // Files dragged onto the window are not taken by the window: the web view
    // turns them into the page's own drop events.
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    // onWindowDestroy clears the widget pointers and ends gtk_main, which lets run() return.
    g_signal_connect(window_, "destroy", G_CALLBACK(&GtkPlatform::onWindowDestroy), this);

    webkit_web_view_load_uri(view_, initialPageUri(config).c_str());
    gtk_widget_show_all(window_);
    gtk_window_present(GTK_WINDOW(window_));
    // Focus goes to the view so key presses reach the page at once.
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    return true;
  }

  int run() override {
    // Blocks until onWindowDestroy calls gtk_main_quit.
    gtk_main();
    // Let calls still running finish while what they use is alive.
    g_thread_pool_free(pool_, FALSE, TRUE);
    pool_ = nullptr;
    return 0;
  }

  std::string openInBrowser(const std::string& address) override {
    GError* error = nullptr;
    // Success returns an empty string. A failure without a GError yields "no default browser".
    if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) return {};
    std::string text = error ? error->message : "no default browser";
    g_clear_error(&error);
    return text;
  }

 private:
  // Points at main()'s HostServices and is set in build(); every callback reaches the
  // configuration, assets and bridge through it.
  HostServices* services_ = nullptr;
  // Both pointers are cleared in onWindowDestroy; onViewClose and onDecideDestination check
  // window_ for that.
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GThreadPool* pool_ = nullptr;
  std::string csp_;

  // ---- page requests ----------------------------------------------------

  static void onPageRequest(WebKitURISchemeRequest* request, gpointer data) {
    // WebKit calls this with the platform pointer given at registration.
    auto* self = static_cast<GtkPlatform*>(data);
    // A missing path is passed on as an empty string.
    const char* path = webkit_uri_scheme_request_get_path(request);
    // answerRequest picks the status, content type, headers and body; its log lines go to g_debug.
    AssetResponse answer = answerRequest(self->services_->assets, path ? path : "", self->csp_,
                                         [](const std::string& line) { g_debug("%s", line.c_str()); });
    // The body is copied into GBytes, so answer may go out of scope. The stream and response hold
    // their own references, which is why all three are released at the end.
    GBytes* bytes = g_bytes_new(answer.body.data(), answer.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(answer.body.size()));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, answer.contentType.c_str());
    // Setting headers replaces the content type, so Content-Type is among them.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // Headers are appended in the order given, without replacing earlier ones of the same name.
    for (const auto& [name, value] : answer.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

  // ---- bridge messages --------------------------------------------------

  static gboolean onMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer data) {
    // Each message gets one heap Call holding a reply and a context reference. Every path ends in
    // one finishCall: here on failure, in runOnMain, in onDialogResponse, or on the main context
    // after a worker. Returning TRUE tells WebKit the reply will come, even later.
    auto* self = static_cast<GtkPlatform*>(data);
    auto* call = new Call;
    call->platform = self;
    call->reply = webkit_script_message_reply_ref(reply);
    call->context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    try {
      // Only the host's own page may call it; anything else loaded into the
      // view (it should never be) is refused.
      const char* uri = webkit_web_view_get_uri(self->view_);
      if (!uri || !isOwnPage(self->services_->config, uri)) throw BridgeError("caller is not the editor page");
      // Compact JSON with indent 0; a failed conversion reaches parseMessage as an empty string.
      gchar* text = jsc_value_to_json(value, 0);
      std::string json = text ? text : "";
      g_free(text);
      // Throws on a malformed message; the catch below turns that into a rejection.
      parseMessage(json, call->command, call->args);
      if (Bridge::threadFor(call->command) == CommandThread::Worker) {
        // Ownership of the call passes to the pool; runOnWorker answers it.
        g_thread_pool_push(self->pool_, call, nullptr);
        return TRUE;
      }
      self->runOnMain(call);
    } catch (const std::exception& e) {
      // Covers the origin check, parsing, unknown commands and dialog argument errors, all raised
      // before anything was answered.
      call->error = e.what();
      finishCall(call);
    }
    return TRUE;
  }

  // Runs on a pool thread. The bridge result or error text is stored, then the call is handed to
  // the default main context (nullptr) for finishCallOnMain.
  static void runOnWorker(gpointer data, gpointer) {
    auto* call = static_cast<Call*>(data);
    try {
      call->result = call->platform->services_->bridge.handle(call->command, call->args);
    } catch (const std::exception& e) {
      call->error = e.what();
      // An empty error would read as success in finishCall, so a fixed text takes its place.
      if (call->error.empty()) call->error = "host call failed";
    }
    g_main_context_invoke(nullptr, &finishCallOnMain, call);
  }

  // Dialogs and the browser belong to the window's thread.
  void runOnMain(Call* call) {
    Bridge& bridge = services_->bridge;
    // Answered at once. The dialogs answer later from onDialogResponse.
    if (call->command == "open_external") {
      call->result = bridge.openExternal(call->args);
      finishCall(call);
    } else if (call->command == "open_dialog") {
      showOpenDialog(call, parseOpenDialog(call->args));
    } else if (call->command == "save_dialog") {
      showSaveDialog(call, parseSaveDialog(call->args));
    } else {
      // Reaches onMessage's catch, so the page is rejected with "unknown command: " and the name.
      throw BridgeError("unknown command: " + call->command);
    }
  }

  // Links a chooser to its pending call. open keeps a copy of the request for openDialogResult;
  // save dialogs leave it empty.
  struct DialogCall {
    Call* call;
    bool save;
    OpenDialogRequest open;
  };

  // Adds one GTK filter per FileFilter, in order. An unnamed filter is labelled from its
  // extensions: "png" and "jpg" give "*.png, *.jpg". Its patterns come from caseInsensitiveGlob.
  static void addFilters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const auto& f : filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      std::string label = f.name;
      if (label.empty())
        for (const auto& e : f.extensions) label += (label.empty() ? "*." : ", *.") + e;
      gtk_file_filter_set_name(filter, label.c_str());
      for (const auto& e : f.extensions) gtk_file_filter_add_pattern(filter, caseInsensitiveGlob(e).c_str());
      gtk_file_chooser_add_filter(chooser, filter);
    }
  }

  void showOpenDialog(Call* call, const OpenDialogRequest& request) {
    const bool folder = request.directory;
    // Without a title the chooser reads "Open Folder" or "Open". Local-only keeps every answer a
    // file path.
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        request.title.empty() ? (folder ? "Open Folder" : "Open") : request.title.c_str(), GTK_WINDOW(window_),
        folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), request.multiple);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
    // Filters apply to files, so folder choosers get none.
    if (!folder) addFilters(GTK_FILE_CHOOSER(chooser), request.filters);
    startDialog(chooser, new DialogCall{call, false, request});
  }

  // A save chooser that asks before replacing a file and starts in the folder
  // of the document the user opened (rather than the working folder).
  GtkFileChooserNative* newSaveChooser(const char* title, const std::string& name) {
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title, GTK_WINDOW(window_),
                                                                GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    gtk_file_chooser_set_local_only(files, TRUE);
    const std::string folder = services_->bridge.documentFolder();
    // An empty folder leaves the chooser at its own default.
    if (!folder.empty()) gtk_file_chooser_set_current_folder(files, folder.c_str());
    if (!name.empty()) gtk_file_chooser_set_current_name(files, name.c_str());
    return chooser;
  }

  void showSaveDialog(Call* call, const SaveDialogRequest& request) {
    GtkFileChooserNative* chooser =
        newSaveChooser(request.title.empty() ? "Save" : request.title.c_str(), request.defaultName);
    addFilters(GTK_FILE_CHOOSER(chooser), request.filters);
    // save is true with an empty open request; onDialogResponse takes only the first chosen path.
    startDialog(chooser, new DialogCall{call, true, {}});
  }

  // Shows the chooser modal to the window. The DialogCall and the chooser reference are both
  // released in onDialogResponse.
  void startDialog(GtkFileChooserNative* chooser, DialogCall* dialog) {
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    g_signal_connect(chooser, "response", G_CALLBACK(&GtkPlatform::onDialogResponse), dialog);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }

  // Any response other than accept, such as cancel or close, leaves picked empty, and the bridge
  // then receives no path. Afterwards the call is answered, the DialogCall freed and the chooser
  // released.
  static void onDialogResponse(GtkNativeDialog* native, gint response, gpointer data) {
    auto* dialog = static_cast<DialogCall*>(data);
    Call* call = dialog->call;
    Bridge& bridge = call->platform->services_->bridge;
    std::vector<std::string> picked;
    if (response == GTK_RESPONSE_ACCEPT) {
      GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(native));
      for (GSList* n = names; n; n = n->next) {
        // Each name is copied into a std::string before GLib's copy is freed.
        picked.emplace_back(static_cast<char*>(n->data));
        g_free(n->data);
      }
      g_slist_free(names);
    }
    try {
      call->result = dialog->save ? bridge.saveDialogResult(picked.empty() ? std::string() : picked.front())
                                  : bridge.openDialogResult(dialog->open, picked);
    } catch (const std::exception& e) {
      call->error = e.what();
    }
    finishCall(call);
    delete dialog;
    g_object_unref(native);
  }

  // ---- downloads --------------------------------------------------------
  // A page can start a download (a link with `download`). Left alone, the web
  // view would write it to a default folder without asking; here it is
  // written only where the user chooses in a save dialog.

  static void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    // The platform pointer is passed on so the handler can reach the window.
    g_signal_connect(download, "decide-destination", G_CALLBACK(&GtkPlatform::onDecideDestination), data);
  }

  // Answered later: the download waits until the dialog has a destination or is cancelled.
  static gboolean onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer data) {
    // TRUE tells WebKit the destination is decided here. Once the window is gone there is nothing
    // to be modal to, so the download is cancelled.
    auto* self = static_cast<GtkPlatform*>(data);
    if (!self->window_) {
      webkit_download_cancel(download);
      return TRUE;
    }
    GtkFileChooserNative* chooser =
        self->newSaveChooser("Save Download", lastPathComponent(suggested ? suggested : ""));
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    g_signal_connect(chooser, "response", G_CALLBACK(&GtkPlatform::onDownloadDialogResponse),
                     g_object_ref(download));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
    return TRUE;
  }

  static void onDownloadDialogResponse(GtkNativeDialog* native, gint response, gpointer data) {
    auto* download = static_cast<WebKitDownload*>(data);
    // Only accept yields a file. A name that does not convert to a URI also cancels the download.
    gchar* file = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native)) : nullptr;
    gchar* uri = file ? g_filename_to_uri(file, nullptr, nullptr) : nullptr;
    if (uri) {
      // The dialog has already asked before replacing a file.
      webkit_download_set_allow_overwrite(download, TRUE);
      webkit_download_set_destination(download, uri);
    } else {
      webkit_download_cancel(download);
    }
    g_free(uri);
    g_free(file);
    // Drops the download reference from onDecideDestination and the chooser from newSaveChooser.
    g_object_unref(download);
    g_object_unref(native);
  }

  // ---- navigation -------------------------------------------------------

  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    // Response decisions keep WebKit's default; everything below is a navigation or new-window
    // decision, so the cast is valid.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string address = uri ? uri : "";
    const guint modifiers = webkit_navigation_action_get_modifiers(action);

    LinkClick click;
    click.button = static_cast<int>(webkit_navigation_action_get_mouse_button(action));
    click.ctrl = modifiers & GDK_CONTROL_MASK;
    click.shift = modifiers & GDK_SHIFT_MASK;
    click.alt = modifiers & GDK_MOD1_MASK;
    // Meta and Super both count as meta.
    click.meta = modifiers & (GDK_META_MASK | GDK_SUPER_MASK);
    click.newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    click.address = address;
    // Only real link clicks, not scripts, forms or reloads, may be sent to the browser.
    const bool linkClicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;

    // Checked before the refusals below, so an external link clicked to open a new window still
    // reaches the browser.
    if (linkClicked && isExternalLinkClick(click)) {
      webkit_policy_decision_ignore(decision);
      try {
        // A failure is only logged, since the navigation is ignored either way.
        self->services_->bridge.openExternal(nlohmann::json{{"url", address}});
      } catch (const std::exception& e) {
        g_message("link not opened: %s", e.what());
      }
      return TRUE;
    }
    // One window only, and the view never leaves the editor page: an outside
    // page would otherwise be able to reach the bridge.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !isAllowedNavigation(self->services_->config, address)) {
      g_debug("navigation to %s refused", address.c_str());
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    // FALSE lets WebKit apply its default and follow the navigation.
    return FALSE;
  }

  static bool isAllowedNavigation(const HostConfiguration& config, const std::string& address) {
    return isOwnPage(config, address) || address == "about:blank" || address == "about:srcdoc" ||
           address.rfind("blob:" + config.pageScheme + "://localhost/", 0) == 0;
  }

  static void onViewClose(WebKitWebView*, gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    // A second close after destruction finds window_ cleared and does nothing.
    if (self->window_) gtk_widget_destroy(self->window_);
  }

  static void onWindowDestroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    // The widgets are being destroyed, so later callbacks must not use them.
    self->window_ = nullptr;
    self->view_ = nullptr;
    gtk_main_quit();
  }

#ifdef TRESSOLIND_TEST_HOOKS
  // Test build only: a probe in the page posts what it observed on the channel
  // "tressolindTest"; each message is appended as one line to the file named
  // by TRESSOLIND_TEST_REPORT.
  // The probe script named by TRESSOLIND_TEST_PROBE is injected into the page
  // once it has loaded.
  static void installTestHooks(WebKitUserContentManager* content) {
    g_signal_connect(content, "script-message-received::tressolindTest", G_CALLBACK(&GtkPlatform::onTestReport),
                     nullptr);
    // The test channel uses no reply and is registered whether or not a probe is given.
    webkit_user_content_manager_register_script_message_handler(content, "tressolindTest");
    const char* probe = std::getenv("TRESSOLIND_TEST_PROBE");
    gchar* source = nullptr;
    // A missing variable or an unreadable file injects no script.
    if (probe && g_file_get_contents(probe, &source, nullptr, nullptr)) {
      WebKitUserScript* script =
          webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
                                 nullptr, nullptr);
      webkit_user_content_manager_add_script(content, script);
      webkit_user_script_unref(script);
      g_free(source);
    }
  }

  static void onTestReport(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    const char* target = std::getenv("TRESSOLIND_TEST_REPORT");
    if (!target) return;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // Strings are written as they are; other values are written as JSON.
    gchar* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
    // The file is opened for appending once per message, so earlier lines are kept.
    if (FILE* out = std::fopen(target, "a")) {
      std::fprintf(out, "%s\n", text ? text : "null");
      std::fclose(out);
    }
    g_free(text);
  }
#endif
};

}  // namespace

// Nothing is created until build() is called on the returned platform.
std::unique_ptr<Platform> createPlatform() { return std::make_unique<GtkPlatform>(); }

}  // namespace tressolind::host
