// The page's files, carried inside the executable. Each is stored Brotli-compressed under its
// path from the web root with a leading slash ("/index.html", "/ocr/ocr-engine"); the table is
// generated at build time and never changes while the program runs.
//
// serveWebFile answers one request path the way both the desktop window and the local web
// server answer it: the embedded file of that key, decompressed, with a content type from its
// name; any path without an embedded file gets the page itself, so the page's relative
// references always resolve inside the executable.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tolvenry::host {

struct EmbeddedFile {
  std::string_view key;                  // "/index.html"
  std::span<const unsigned char> brotli;  // the compressed bytes
  std::size_t size;                       // the size once decompressed
};

// The generated table of the nine served files.
std::span<const EmbeddedFile> embeddedFiles();
// The window icon (PNG), carried uncompressed.
std::span<const unsigned char> windowIconPng();

inline constexpr std::string_view kPageKey = "/index.html";

struct WebResponse {
  int status = 200;          // 200, or 500 when an embedded file cannot be decompressed
  std::string contentType;
  std::string body;
  std::string key;           // the embedded file that answered
  bool fallback = false;     // true when the path had no file of its own and got the page
};

// The content type for a key: by its extension, and JavaScript for the scripts without a
// script extension (the service worker "/sw" and the files under "/ocr/").
std::string_view contentTypeFor(std::string_view key);

// The text of the page's start-up status (the element with id "startLoading"), its inner tags
// dropped, entities decoded and white space trimmed; empty when the page has none. The window
// shows the same words while its web view starts, before the page can draw them itself.
std::string pageLoadingText(std::string_view html);

// Answers a request path (a query or fragment is ignored) from `files`.
WebResponse serveWebFile(std::string_view path, std::span<const EmbeddedFile> files);
inline WebResponse serveWebFile(std::string_view path) { return serveWebFile(path, embeddedFiles()); }

}  // namespace tolvenry::host
