/*
 * Keeps a file on disk equal to the page's local storage by way of a script injected into the
 * page. attachStorageMirror reads the file, and mirrorScript builds the script around that text,
 * which jsString turns into a literal. In the page the script restores the store first and only
 * then wraps the Storage methods; after that each wrapped call posts the whole store as one JSON
 * string. The message arrives in onStoreChanged, which replaces the file with it.
 */
#include "storage_mirror.h"

#include <glib/gstdio.h>

namespace tolvenry::host {
namespace {

constexpr const char* kChannel = "tolvenryStorage";

// A JavaScript string literal holding text (the stored copy, JSON written by the page).
std::string jsString(const std::string& text) {
  std::string out = "\"";
  // The unsigned type matters: as a negative signed char, a UTF-8 byte such as 0xE6 would pass the
  // test c < 0x20 and be escaped instead of copied.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '<': out += "\\x3c"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          g_snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  // U+2028 and U+2029 end a line in older JavaScript string literals.
  for (std::string sep : {"\xE2\x80\xA8", "\xE2\x80\xA9"})
    for (std::size_t at; (at = out.find(sep)) != std::string::npos;) out.replace(at, 3, sep[2] == '\xA8' ? "\\u2028" : "\\u2029");
  return out + "\"";
}

// Runs before the page's own scripts, in the top frame of the program's page only.
std::string mirrorScript(const std::string& saved) {
  // The native methods are captured before they are replaced, so restoring posts nothing. Stale
  // keys are removed from the last index down because each removal shifts later ones. The check
  // this === s keeps out sessionStorage, which shares the same prototype.
  return "(() => {\n"
         "  const s = window.localStorage, P = Storage.prototype;\n"
         "  const set = P.setItem, remove = P.removeItem, clear = P.clear, key = P.key;\n"
         "  let saved = null;\n"
         "  try { saved = JSON.parse(" + jsString(saved) + "); } catch { saved = null; }\n"
         "  if (saved && typeof saved === 'object' && !Array.isArray(saved)) {\n"
         "    for (let i = s.length - 1; i >= 0; i--) { const k = key.call(s, i); if (!(k in saved)) remove.call(s, k); }\n"
         "    for (const [k, v] of Object.entries(saved)) if (typeof v === 'string' && s.getItem(k) !== v) {\n"
         "      try { set.call(s, k, v); } catch { /* full: the copy stays for the next start */ }\n"
         "    }\n"
         "  }\n"
         "  const post = () => {\n"
         "    const all = {};\n"
         "    for (let i = 0; i < s.length; i++) { const k = key.call(s, i); all[k] = s.getItem(k); }\n"
         "    window.webkit.messageHandlers." + std::string(kChannel) + ".postMessage(JSON.stringify(all));\n"
         "  };\n"
         "  P.setItem = function (k, v) { set.call(this, k, v); if (this === s) post(); };\n"
         "  P.removeItem = function (k) { remove.call(this, k); if (this === s) post(); };\n"
         "  P.clear = function () { clear.call(this); if (this === s) post(); };\n"
         "  if (!saved) post();\n"
         "})();\n";
}

void onStoreChanged(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  const auto* file = static_cast<const std::string*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  gchar* text = jsc_value_to_string(value);
  GError* error = nullptr;
  // The length -1 relies on a closing NUL, which is sound because JSON.stringify escapes U+0000. A
  // failed write is only logged; the next change sends the whole store again.
  if (!g_file_set_contents_full(file->c_str(), text, -1, G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
    g_warning("the copy of local storage was not written: %s", error->message);
    g_error_free(error);
  }
  g_free(text);
}

}  // namespace

void attachStorageMirror(WebKitUserContentManager* manager, const std::string& file) {
  gchar* dir = g_path_get_dirname(file.c_str());
  g_mkdir_with_parents(dir, 0700);
  g_free(dir);
  gchar* saved = nullptr;
  // With no readable file the script gets an empty string, JSON.parse throws, saved stays null,
  // and the script posts the current store to create the first copy.
  if (!g_file_get_contents(file.c_str(), &saved, nullptr, nullptr)) saved = nullptr;
  const std::string script = mirrorScript(saved ? saved : "");
  g_free(saved);
  WebKitUserScript* us = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, us);
  webkit_user_script_unref(us);
  // The path lives as long as the program: one window, one manager.
  g_signal_connect(manager, (std::string("script-message-received::") + kChannel).c_str(), G_CALLBACK(onStoreChanged),
                   new std::string(file));
  // Registered after the signal is connected, so no message can arrive before its handler exists.
  webkit_user_content_manager_register_script_message_handler(manager, kChannel);
}

}  // namespace tolvenry::host
