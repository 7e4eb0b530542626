// The host on Linux desktops: GTK 3 and WebKitGTK. The page is served from the embedded files
// under the custom scheme tolvenry://localhost/, which WebKit treats as a secure context (blob
// workers, fetch, downloads and file choosers all work there). Service workers refuse
// non-http schemes, and the page only registers one under http(s), so the window runs
// without one.
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <pthread.h>
#include <webkit2/webkit2.h>

#include <clocale>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform.h"
#include "storage_mirror.h"

namespace tolvenry::host {

bool runOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& task) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  const bool ok = pthread_attr_setstacksize(&attr, stackBytes) == 0 &&
                  pthread_create(&thread, &attr, [](void* p) -> void* {
                    (*static_cast<const std::function<void()>*>(p))();
                    return nullptr;
                  }, const_cast<std::function<void()>*>(&task)) == 0;
  pthread_attr_destroy(&attr);
  if (ok) pthread_join(thread, nullptr);
  return ok;
}

void debugLog(std::string_view line) {
  // Shown with G_MESSAGES_DEBUG=Tolvenry (or all); silent for a user.
  g_log("Tolvenry", G_LOG_LEVEL_DEBUG, "%.*s", static_cast<int>(line.size()), line.data());
}

namespace {

struct PendingSave;

struct Host {
  const AppDescription* app = nullptr;
  HostOptions options;
  GtkApplication* gtkApp = nullptr;
  WebKitWebContext* context = nullptr;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  GtkWidget* loadingCover = nullptr;  // the window's own loading state over the view
  guint coverTimeout = 0;             // the fallback that shows a loaded page anyway
  guint coverCheck = 0;               // once the page has drawn itself: until the view holds that frame
  gint64 coverDeadline = 0;           // after the page's word, the cover goes by then at the latest
  std::string lastSaveFolder;
  std::deque<PendingSave*> saves;  // one save dialog at a time; the first one is showing
  int crashReloads = 0;
};

// ---- files of the page -------------------------------------------------------------------

void onSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto* host = static_cast<Host*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  WebResponse r = serveWebFile(path ? path : "/", host->app->files);
  if (r.fallback) debugLog(std::string("not embedded, answered with /index.html: ") + (path ? path : ""));
  // WebKit does not undo Content-Encoding for custom schemes, so the body goes out decompressed.
  auto* body = new std::string(std::move(r.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(r.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, r.contentType.c_str());
  // The headers too, so the page's fetch() sees the same Content-Type as over http.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", r.contentType.c_str());
  soup_message_headers_replace(headers, "Content-Length", std::to_string(g_bytes_get_size(bytes)).c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// ---- dialogs --------------------------------------------------------------------------------

void showError(Host* host, const std::string& text) {
  GtkWidget* d = gtk_message_dialog_new(host->window, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s",
                                        text.c_str());
  gtk_window_set_title(GTK_WINDOW(d), host->app->productName.c_str());
  gtk_dialog_add_button(GTK_DIALOG(d), "確定", GTK_RESPONSE_OK);
  g_signal_connect(d, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_window_present(GTK_WINDOW(d));
}

// alert, confirm and prompt as the system's own modal dialogs, titled with the product name
// rather than the page's address. Answered asynchronously, so the window's event loop (and
// everything WebKit does through it) keeps running while the dialog is open.
struct PendingDialog {
  WebKitScriptDialog* dialog;
  GtkWidget* entry;
};

void onScriptDialogResponse(GtkDialog* d, int response, gpointer data) {
  auto* pending = static_cast<PendingDialog*>(data);
  const bool ok = response == GTK_RESPONSE_OK;
  const auto type = webkit_script_dialog_get_dialog_type(pending->dialog);
  if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(pending->dialog, ok);
  if (pending->entry && ok) webkit_script_dialog_prompt_set_text(pending->dialog, gtk_entry_get_text(GTK_ENTRY(pending->entry)));
  webkit_script_dialog_close(pending->dialog);
  webkit_script_dialog_unref(pending->dialog);
  delete pending;
  gtk_widget_destroy(GTK_WIDGET(d));
}

gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* host = static_cast<Host*>(data);
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  GtkWidget* d = gtk_message_dialog_new(host->window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                        type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
                                        GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(d), host->app->productName.c_str());
  auto* pending = new PendingDialog{webkit_script_dialog_ref(dialog), nullptr};
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT) gtk_dialog_add_button(GTK_DIALOG(d), "取消", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(d), "確定", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_OK);
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    pending->entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(pending->entry), webkit_script_dialog_prompt_get_default_text(dialog));
    gtk_entry_set_activates_default(GTK_ENTRY(pending->entry), TRUE);
    gtk_box_pack_end(GTK_BOX(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(d))), pending->entry, FALSE, FALSE, 0);
    gtk_widget_show(pending->entry);
  }
  g_signal_connect(d, "response", G_CALLBACK(onScriptDialogResponse), pending);
  gtk_window_present(GTK_WINDOW(d));
  return TRUE;
}

// ---- downloads (the data file, the settings file, the CSV) ---------------------------------

void onDownloadFailed(WebKitDownload* download, GError* error, gpointer data) {
  g_object_set_data(G_OBJECT(download), "tolvenry-failed", GINT_TO_POINTER(1));
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
  showError(static_cast<Host*>(data), std::string("無法儲存檔案：") + error->message);
}

// Where a saved file goes first: the folder of the last one, else the downloads folder.
std::string saveFolder(const Host* host) {
  if (!host->lastSaveFolder.empty()) return host->lastSaveFolder;
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return downloads ? downloads : g_get_home_dir();
}

// Every download asks where to save, starting in the downloads folder (then where the last file
// went), and confirms before replacing a file. The download waits for the answer. Several
// downloads at once (a picture of several pages, a calendar file per person) ask one after
// another, in the order the page offered them.
struct PendingSave {
  Host* host;
  WebKitDownload* download;
  std::string suggested;
  GtkFileChooserNative* chooser = nullptr;
};

void onSaveResponse(GtkNativeDialog*, int response, gpointer data);

void showSaveDialog(PendingSave* pending) {
  Host* host = pending->host;
  pending->chooser = gtk_file_chooser_native_new("儲存檔案", host->window, GTK_FILE_CHOOSER_ACTION_SAVE, "儲存", "取消");
  GtkFileChooser* fc = GTK_FILE_CHOOSER(pending->chooser);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(pending->chooser), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
  gtk_file_chooser_set_current_folder(fc, saveFolder(host).c_str());
  gtk_file_chooser_set_current_name(fc, pending->suggested.c_str());
  g_signal_connect(pending->chooser, "response", G_CALLBACK(onSaveResponse), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(pending->chooser));
}

void onSaveResponse(GtkNativeDialog*, int response, gpointer data) {
  auto* pending = static_cast<PendingSave*>(data);
  Host* host = pending->host;
  GtkFileChooser* fc = GTK_FILE_CHOOSER(pending->chooser);
  if (response == GTK_RESPONSE_ACCEPT) {
    gchar* uri = gtk_file_chooser_get_uri(fc);
    gchar* dir = gtk_file_chooser_get_current_folder(fc);
    if (dir) host->lastSaveFolder = dir;
    webkit_download_set_allow_overwrite(pending->download, TRUE);  // the chooser has confirmed it
    webkit_download_set_destination(pending->download, uri);
    g_free(dir);
    g_free(uri);
  } else {
    webkit_download_cancel(pending->download);
  }
  g_object_unref(pending->download);
  g_object_unref(pending->chooser);
  delete pending;
  host->saves.pop_front();
  if (!host->saves.empty()) showSaveDialog(host->saves.front());
}

gboolean onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto* host = static_cast<Host*>(data);
  auto* pending = new PendingSave{host, WEBKIT_DOWNLOAD(g_object_ref(download)), suggested ? suggested : ""};
  host->saves.push_back(pending);
  if (host->saves.size() == 1) showSaveDialog(pending);
  return TRUE;  // decided later, in onSaveResponse
}

// A saved file is named to the user by the page's own notice; the page listens for the
// "tolvenry-saved" event, whose detail holds the file's path.
void tellPageSaved(Host* host, const std::string& path) {
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&args, "{sv}", "path", g_variant_new_string(path.c_str()));
  const char* body = "window.dispatchEvent(new CustomEvent('tolvenry-saved', { detail: { path } }));";
  webkit_web_view_call_async_javascript_function(host->view, body, -1, g_variant_builder_end(&args), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
}

void onDownloadFinished(WebKitDownload* download, gpointer data) {
  // "finished" also follows a failure or a cancel, which leave no file.
  if (g_object_get_data(G_OBJECT(download), "tolvenry-failed")) return;
  const char* dest = webkit_download_get_destination(download);
  if (!dest) return;
  gchar* path = g_filename_from_uri(dest, nullptr, nullptr);
  tellPageSaved(static_cast<Host*>(data), path ? path : dest);
  g_free(path);
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), data);
  g_signal_connect(download, "failed", G_CALLBACK(onDownloadFailed), data);
  g_signal_connect(download, "finished", G_CALLBACK(onDownloadFinished), data);
}

// ---- navigation -----------------------------------------------------------------------------

// The window only ever shows the page. Web links open in the user's browser; anything else
// (a file dropped outside the import area, say) is refused instead of replacing the page.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* host = static_cast<Host*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const char* peeked = uri ? g_uri_peek_scheme(uri) : nullptr;  // lower-case and interned
  const std::string scheme = peeked ? peeked : "";
  const bool own = scheme == host->app->scheme || scheme == "blob" || scheme == "data" || scheme == "about";
  if (own && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  if (scheme == "http" || scheme == "https" || scheme == "mailto")
    gtk_show_uri_on_window(host->window, uri, GDK_CURRENT_TIME, nullptr);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// ---- printing -------------------------------------------------------------------------------

// Printed to a file, the page names the file as it does for a download.
void onPrintFinished(WebKitPrintOperation* op, gpointer data) {
  GtkPrintSettings* settings = webkit_print_operation_get_print_settings(op);
  const char* printer = settings ? gtk_print_settings_get_printer(settings) : nullptr;
  const char* uri = settings ? gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI) : nullptr;
  // GTK's file printer is named by its own (translated) words.
  if (!printer || !uri || std::strcmp(printer, g_dgettext("gtk30", "Print to File")) != 0) return;
  gchar* path = g_filename_from_uri(uri, nullptr, nullptr);
  tellPageSaved(static_cast<Host*>(data), path ? path : uri);
  g_free(path);
}

// The dialog opens on A4 paper (the page lays the rota out to the paper's width), and printing
// to a file proposes a PDF named after the page in the save folder. The orientation is left
// portrait: WebKitGTK prints landscape pages blank.
void setUpPrint(Host* host, WebKitPrintOperation* op) {
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size_and_default_margins(setup, a4);
  webkit_print_operation_set_page_setup(op, setup);
  gtk_paper_size_free(a4);
  g_object_unref(setup);

  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR, saveFolder(host).c_str());  // a path, not a URI
  const char* title = webkit_web_view_get_title(host->view);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME,
                         title && *title ? title : host->app->window.title.c_str());
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  webkit_print_operation_set_print_settings(op, settings);
  g_object_unref(settings);
  g_signal_connect(op, "finished", G_CALLBACK(onPrintFinished), host);
}

// window.print() from the page; the default handler then runs the dialog.
gboolean onPrint(WebKitWebView*, WebKitPrintOperation* op, gpointer data) {
  setUpPrint(static_cast<Host*>(data), op);
  return FALSE;
}

// ---- the loading state ---------------------------------------------------------------------

// From its first frame until the page has drawn itself, the window shows the page's loading
// state on its own: the page's words beside a spinner, in the page's colours. The web view
// alone would show an empty frame all that time: its web process starts first, then parsing
// the page and the start-up up to the first rota hold the page's thread with hardly a pause,
// and the view's first frame is slow to reach the screen (seconds under Xvfb, without a GPU).
// Holding the page's start-up until its loading state is on the screen would only add that
// wait to the start.
//
// A script the host adds to its page says when the page has drawn itself: once the document is
// parsed, two animation frames on. The page knows nothing of this and starts the same in a
// browser. Its frames reach the view on a path of their own, though, later than that word on a
// busy machine: the cover goes once the view also holds a frame with more than the page's
// background in it (the view draws that background alone until its first frame arrives).
constexpr const char* kPaintedChannel = "tolvenryPainted";

std::string paintedScript() {
  return "(() => {\n"
         "  const told = () => requestAnimationFrame(() => requestAnimationFrame(() =>\n"
         "    window.webkit.messageHandlers." + std::string(kPaintedChannel) + ".postMessage('')));\n"
         "  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', told, { once: true });\n"
         "  else told();\n"
         "})();\n";
}

// A page that has loaded but never says it has drawn itself is shown after this long anyway,
// once the view holds a frame of it, so the cover can never hide the page for good; a page that
// has said so is shown within a few seconds even if the view's drawing shows nothing (where its
// frames cannot be read back off the screen).
constexpr guint kLoadedPageShownAfterMs = 10000;
constexpr gint64 kDrawnPageShownWithinUs = 5 * G_USEC_PER_SEC;
constexpr guint kFrameCheckMs = 30;

void showLoadingState(Host* host, bool shown) {
  for (guint* source : {&host->coverTimeout, &host->coverCheck}) {
    if (*source) g_source_remove(*source);
    *source = 0;
  }
  host->coverDeadline = 0;
  gtk_widget_set_visible(host->loadingCover, shown);
}

// Whether the view, drawn as the window would draw it now, shows more than one colour.
bool viewHoldsAFrame(GtkWidget* view) {
  const int width = gtk_widget_get_allocated_width(view), height = gtk_widget_get_allocated_height(view);
  if (width <= 1 || height <= 1) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(view, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const auto pixel = [&](int x, int y) {
    const unsigned char* p = data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
    return (p[0] << 16) | (p[1] << 8) | p[2];  // the unused byte left out
  };
  const int first = pixel(0, 0);
  bool varied = false;
  for (int y = 0; y < height && !varied; y += 2)
    for (int x = 0; x < width && !varied; x += 2) varied = pixel(x, y) != first;
  cairo_surface_destroy(surface);
  return varied;
}

// The cover goes as soon as the view holds a frame of the page, looked for every few frames.
void hideCoverWithTheFirstFrame(Host* host) {
  if (!gtk_widget_get_visible(host->loadingCover) || host->coverCheck) return;
  const auto check = [](gpointer p) -> gboolean {
    auto* h = static_cast<Host*>(p);
    if (viewHoldsAFrame(GTK_WIDGET(h->view)))
      debugLog("the view holds a frame of the page");
    else if (h->coverDeadline && g_get_monotonic_time() > h->coverDeadline)
      debugLog("the view shows no frame of the page: shown anyway");
    else
      return G_SOURCE_CONTINUE;
    h->coverCheck = 0;
    showLoadingState(h, false);
    return G_SOURCE_REMOVE;
  };
  if (check(host) == G_SOURCE_CONTINUE) host->coverCheck = g_timeout_add(kFrameCheckMs, check, host);
}

void onPagePainted(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
  auto* host = static_cast<Host*>(data);
  debugLog("the page has drawn itself");
  if (host->coverTimeout) g_source_remove(host->coverTimeout);
  host->coverTimeout = 0;
  if (gtk_widget_get_visible(host->loadingCover) && !host->coverDeadline)
    host->coverDeadline = g_get_monotonic_time() + kDrawnPageShownWithinUs;
  hideCoverWithTheFirstFrame(host);
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* host = static_cast<Host*>(data);
  if (event != WEBKIT_LOAD_FINISHED || !gtk_widget_get_visible(host->loadingCover) || host->coverTimeout) return;
  host->coverTimeout = g_timeout_add(kLoadedPageShownAfterMs, [](gpointer p) -> gboolean {
    auto* h = static_cast<Host*>(p);
    h->coverTimeout = 0;
    debugLog("the page has not said it has drawn itself");
    hideCoverWithTheFirstFrame(h);
    return G_SOURCE_REMOVE;
  }, host);
}

// A page that cannot load shows WebKit's own message instead, which needs no cover.
gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
  showLoadingState(static_cast<Host*>(data), false);
  return FALSE;
}

GtkWidget* makeLoadingCover(Host* host) {
  const AppDescription& app = *host->app;
  GtkCssProvider* css = gtk_css_provider_new();
  const std::string rules = "#loading-cover { background-color: " + app.window.background + "; }\n"
                            "#loading-cover label { color: " + app.window.loadingInk + "; font-size: 14px; }\n"
                            "#loading-cover spinner { color: " + app.window.loadingAccent + "; }\n";
  gtk_css_provider_load_from_data(css, rules.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);

  GtkWidget* cover = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_name(cover, "loading-cover");
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_set_halign(row, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(row, GTK_ALIGN_CENTER);
  GtkWidget* spinner = gtk_spinner_new();
  gtk_spinner_start(GTK_SPINNER(spinner));
  gtk_box_pack_start(GTK_BOX(row), spinner, FALSE, FALSE, 0);
  if (!app.loadingText.empty()) gtk_box_pack_start(GTK_BOX(row), gtk_label_new(app.loadingText.c_str()), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(cover), row, TRUE, TRUE, 0);

  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(host->view);
  WebKitUserScript* us = webkit_user_script_new(paintedScript().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, us);
  webkit_user_script_unref(us);
  g_signal_connect(manager, (std::string("script-message-received::") + kPaintedChannel).c_str(),
                   G_CALLBACK(onPagePainted), host);
  webkit_user_content_manager_register_script_message_handler(manager, kPaintedChannel);
  g_signal_connect(host->view, "load-failed", G_CALLBACK(onLoadFailed), host);
  g_signal_connect(host->view, "load-changed", G_CALLBACK(onLoadChanged), host);
  return cover;
}

// ---- the window's title ---------------------------------------------------------------------

// The window carries the page's title; the host's own title only until the page has one.
void onTitleChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto* host = static_cast<Host*>(data);
  const char* title = webkit_web_view_get_title(view);
  gtk_window_set_title(host->window, title && *title ? title : host->app->window.title.c_str());
}

// The browser's own keys that WebKitGTK leaves to its embedder: reload and print.
gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* host = static_cast<Host*>(data);
  const bool ctrl = (event->state & gtk_accelerator_get_default_mod_mask()) == GDK_CONTROL_MASK;
  const guint key = gdk_keyval_to_lower(event->keyval);
  if (event->keyval == GDK_KEY_F5 || (ctrl && key == GDK_KEY_r)) {
    webkit_web_view_reload(host->view);
    return TRUE;
  }
  if (ctrl && key == GDK_KEY_p) {
    WebKitPrintOperation* op = webkit_print_operation_new(host->view);
    setUpPrint(host, op);
    webkit_print_operation_run_dialog(op, host->window);
    g_object_unref(op);
    return TRUE;
  }
  return FALSE;
}

// A crashed page comes back from local storage, where every change was saved; a page that
// keeps crashing is left alone rather than reloaded forever.
void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* host = static_cast<Host*>(data);
  debugLog("the web process ended");
  if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API && host->crashReloads++ < 3) {
    showLoadingState(host, true);  // until the page has drawn itself again
    webkit_web_view_reload(view);
  }
}

void onViewClose(WebKitWebView*, gpointer data) { gtk_widget_destroy(GTK_WIDGET(static_cast<Host*>(data)->window)); }

// ---- automation (tests only) ----------------------------------------------------------------

WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer data) { return static_cast<Host*>(data)->view; }

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, static_cast<Host*>(data)->app->productName.c_str());
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateWebView), data);
}

// ---- the window -----------------------------------------------------------------------------

// Local storage lives in a fixed folder under the user's data folder, so the month, the rules
// and the aliases stay with the program across restarts and new versions.
WebKitWebContext* makeContext(Host* host) {
  const std::string& id = host->app->packageId;
  gchar* dataDir = g_build_filename(g_get_user_data_dir(), id.c_str(), "webkit", nullptr);
  gchar* cacheDir = g_build_filename(g_get_user_cache_dir(), id.c_str(), "webkit", nullptr);
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", dataDir, "base-cache-directory", cacheDir, nullptr);
  g_free(dataDir);
  g_free(cacheDir);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // Not registered as a local scheme: fetch() of the page's own files would then fail.
  webkit_web_context_register_uri_scheme(context, host->app->scheme.c_str(), onSchemeRequest, host, nullptr);
  g_signal_connect(context, "download-started", G_CALLBACK(onDownloadStarted), host);
  if (host->options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(onAutomationStarted), host);
  }
  return context;
}

void setIcon(Host* host) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  const auto& png = host->app->iconPng;
  if (loader && gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
    gtk_window_set_icon(host->window, gdk_pixbuf_loader_get_pixbuf(loader));
  }
  if (loader) g_object_unref(loader);
}

void createWindow(Host* host) {
  const WindowSettings& w = host->app->window;
  host->context = makeContext(host);
  host->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", host->context,
                                            "is-controlled-by-automation", host->options.automation ? TRUE : FALSE,
                                            nullptr));
  GdkRGBA background;
  if (gdk_rgba_parse(&background, w.background.c_str())) webkit_web_view_set_background_color(host->view, &background);
  gchar* mirror = g_build_filename(g_get_user_data_dir(), host->app->packageId.c_str(), "local-storage.json", nullptr);
  attachStorageMirror(webkit_web_view_get_user_content_manager(host->view), mirror);
  g_free(mirror);
  host->window = GTK_WINDOW(gtk_application_window_new(host->gtkApp));
  gtk_window_set_title(host->window, w.title.c_str());
  gtk_window_set_role(host->window, w.label.c_str());
  gtk_window_set_default_size(host->window, w.width, w.height);
  gtk_window_set_resizable(host->window, w.resizable);
  // A true minimum, announced to the window manager, not just the content's request.
  GdkGeometry geometry{};
  geometry.min_width = w.minWidth;
  geometry.min_height = w.minHeight;
  gtk_window_set_geometry_hints(host->window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  setIcon(host);
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(host->view));
  host->loadingCover = makeLoadingCover(host);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), host->loadingCover);
  gtk_container_add(GTK_CONTAINER(host->window), overlay);

  g_signal_connect(host->view, "close", G_CALLBACK(onViewClose), host);
  g_signal_connect(host->view, "script-dialog", G_CALLBACK(onScriptDialog), host);
  g_signal_connect(host->view, "decide-policy", G_CALLBACK(onDecidePolicy), host);
  g_signal_connect(host->view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), host);
  g_signal_connect(host->view, "notify::title", G_CALLBACK(onTitleChanged), host);
  g_signal_connect(host->view, "print", G_CALLBACK(onPrint), host);
  g_signal_connect(host->window, "key-press-event", G_CALLBACK(onKeyPress), host);

  webkit_web_view_load_uri(host->view, host->app->pageUrl(w.page).c_str());
  gtk_widget_show_all(GTK_WIDGET(host->window));
  gtk_widget_grab_focus(GTK_WIDGET(host->view));
}

void onActivate(GtkApplication*, gpointer data) {
  auto* host = static_cast<Host*>(data);
  if (host->window) {
    gtk_window_present(host->window);  // a second start shows the running window
    return;
  }
  createWindow(host);
}

// The window's own texts (the save and print dialogs) are GTK's and follow gettext's
// language list: the product speaks Traditional Chinese whatever the system's locale.
// gettext ignores that list under the plain "C" locale, so messages then use its UTF-8 twin.
void useProductLanguage() {
  g_setenv("LANGUAGE", "zh_TW:zh_HK:zh_Hant", TRUE);
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
    std::setlocale(LC_MESSAGES, "C.UTF-8");
}

// WebKitGTK's JavaScript engine (seen with 2.50) now and then spins for good in code for the
// page's WebAssembly core that its compiler threads have just made in the background: the
// page's thread, or a search worker's, stays busy and the page never gets further. The same
// happens with C++ exceptions compiled either way and with its top tier or its loop entries
// off; with every compilation done on the thread that needs it, it has not happened. That
// thread then waits for each of its compilations, and the top tier's, made the engine's usual
// way (its full optimisation, calls inlined), held the page for up to two seconds on the
// core's large functions: it compiles them without inlining at its lowest optimisation level,
// a few times quicker to make, for code a little slower to run. Keeping the core in the tier
// below instead (the top tier off) makes the stall far more frequent. The settings are read
// by each web process's engine as it starts, so they are made before the first one does; a
// value the user has set stays.
void compileOnTheRunningThread() {
  g_setenv("JSC_useConcurrentJIT", "0", FALSE);
  g_setenv("JSC_wasmOMGOptimizationLevel", "0", FALSE);
  g_setenv("JSC_useOMGInlining", "0", FALSE);
}

}  // namespace

void runApplication(const AppDescription& app, const HostOptions& options) {
  if (!gtk_init_check(nullptr, nullptr))
    throw std::runtime_error("cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)");
  useProductLanguage();  // after GTK has taken the system's locale
  compileOnTheRunningThread();
  g_set_prgname(app.packageId.c_str());
  g_set_application_name(app.productName.c_str());
  Host host;
  host.app = &app;
  host.options = options;
  // One window per user: a second start brings the first forward instead of opening a rival
  // view onto the same local storage. Test runs are started and stopped quickly, one at a time.
  host.gtkApp = gtk_application_new(app.applicationId.c_str(),
                                    options.automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(host.gtkApp, "activate", G_CALLBACK(onActivate), &host);
  const int status = g_application_run(G_APPLICATION(host.gtkApp), 0, nullptr);
  g_object_unref(host.gtkApp);
  if (host.context) g_object_unref(host.context);
  if (status != 0) throw std::runtime_error("the application ended with status " + std::to_string(status));
}

}  // namespace tolvenry::host
