#include "web_files.h"

#include <brotli/decode.h>

#include <algorithm>
#include <utility>

namespace tolvenry::host {

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The stored size is known, so one call decodes straight into the answer; a size mismatch
// means a damaged table and is treated as a failure rather than served short.
bool decompress(const EmbeddedFile& f, std::string& out) {
  out.assign(f.size, '\0');
  std::size_t size = f.size;
  auto r = BrotliDecoderDecompress(f.brotli.size(), f.brotli.data(), &size, reinterpret_cast<uint8_t*>(out.data()));
  return r == BROTLI_DECODER_RESULT_SUCCESS && size == f.size;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The text of `html` with its tags dropped and the named entities of plain text decoded.
std::string textOf(std::string_view html) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&nbsp;", ' '}};
  std::string out;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const std::size_t end = html.find('>', i);
      if (end == std::string_view::npos) break;
      i = end + 1;
      continue;
    }
    bool decoded = false;
    for (const auto& [name, c] : kEntities)
      if (html.substr(i).starts_with(name)) {
        out += c;
        i += name.size();
        decoded = true;
        break;
      }
    if (!decoded) out += html[i++];
  }
  const auto first = std::find_if_not(out.begin(), out.end(), isSpace);
  const auto last = std::find_if_not(out.rbegin(), out.rend(), isSpace).base();
  return first < last ? std::string(first, last) : std::string();
}

}  // namespace

std::string pageLoadingText(std::string_view html) {
  for (std::string_view id : {"id=\"startLoading\"", "id='startLoading'"}) {
    const std::size_t at = html.find(id);
    if (at == std::string_view::npos) continue;
    const std::size_t open = html.rfind('<', at);
    const std::size_t body = html.find('>', at);
    if (open == std::string_view::npos || body == std::string_view::npos) return {};
    // The element's own name ("div"), then its content up to its closing tag.
    std::size_t nameEnd = open + 1;
    while (nameEnd < html.size() && !isSpace(html[nameEnd]) && html[nameEnd] != '>') ++nameEnd;
    const std::string closing = "</" + std::string(html.substr(open + 1, nameEnd - open - 1));
    const std::size_t end = html.find(closing, body);
    if (end == std::string_view::npos) return {};
    return textOf(html.substr(body + 1, end - body - 1));
  }
  return {};
}

std::string_view contentTypeFor(std::string_view key) {
  struct Type {
    std::string_view ext, type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".json", "application/json; charset=utf-8"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
  };
  const std::string_view name = key.substr(key.rfind('/') + 1);
  for (const auto& t : kTypes)
    if (endsWith(name, t.ext)) return t.type;
  // The service worker and the OCR scripts carry no script extension ("sw", "tesseract.min").
  if (name.find('.') == std::string_view::npos || key.starts_with("/ocr/")) return "text/javascript; charset=utf-8";
  return "application/octet-stream";
}

WebResponse serveWebFile(std::string_view path, std::span<const EmbeddedFile> files) {
  path = path.substr(0, std::min(path.find('?'), path.find('#')));
  auto find = [&](std::string_view key) {
    return std::find_if(files.begin(), files.end(), [&](const EmbeddedFile& f) { return f.key == key; });
  };
  WebResponse r;
  auto it = find(path);
  if (it == files.end()) {
    r.fallback = true;
    it = find(kPageKey);
    if (it == files.end()) {  // only a broken build has no page; answer plainly, never crash
      r.status = 500;
      r.contentType = "text/plain; charset=utf-8";
      return r;
    }
  }
  r.key = std::string(it->key);
  r.contentType = std::string(contentTypeFor(it->key));
  if (!decompress(*it, r.body)) {
    r.status = 500;
    r.contentType = "text/plain; charset=utf-8";
    r.body.clear();
  }
  return r;
}

}  // namespace tolvenry::host
