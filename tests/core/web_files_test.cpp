// The embedded web files as the window and `tolvenry-cli serve` answer them: every built file
// comes back byte for byte under its key, any other path gets the page, and the content types
// suit the files (the extension-less scripts as JavaScript).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "web_files.h"

using namespace tolvenry::host;

namespace {

// The directory is compiled in through a macro, so the test reads the built files from there,
// whatever its working directory.
const std::filesystem::path kWebDir = TOLVENRY_WEB_DIR;

// substr(1) drops the leading slash; with it the key would be an absolute path and replace kWebDir
// in the join. Binary mode keeps the bytes unchanged. A missing file yields an empty string, not
// an error.
std::string builtFile(const std::string& key) {
  std::ifstream in(kWebDir / key.substr(1), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Served {
  const char* key;
  const char* type;
};
// Adding or removing an embedded file means changing this list too, since its length is compared
// with the table's.
constexpr Served kServed[] = {
    {"/index.html", "text/html; charset=utf-8"},
    {"/manifest.json", "application/json; charset=utf-8"},
    {"/sw", "text/javascript; charset=utf-8"},
    {"/icons/icon-192.png", "image/png"},
    {"/icons/icon-512.png", "image/png"},
    {"/ocr/tesseract.min", "text/javascript; charset=utf-8"},
    {"/ocr/ocr-worker-data", "text/javascript; charset=utf-8"},
    {"/ocr/ocr-engine", "text/javascript; charset=utf-8"},
    {"/ocr/ocr-parser", "text/javascript; charset=utf-8"},
};

}  // namespace

TEST(WebFiles, EveryBuiltFileIsServedUnderItsKeyByteForByte) {
  for (const auto& s : kServed) {
    SCOPED_TRACE(s.key);
    // Checked first because builtFile() returns an empty string for a missing file, which would
    // blur the cause of a failure.
    ASSERT_TRUE(std::filesystem::exists(kWebDir / (s.key + 1)));
    const WebResponse r = serveWebFile(s.key);
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.fallback);
    EXPECT_EQ(r.key, s.key);
    EXPECT_EQ(r.contentType, s.type);
    EXPECT_EQ(r.body, builtFile(s.key));
  }
  // Each distinct key above was found without fallback, so equal counts mean that the table holds
  // nothing else.
  EXPECT_EQ(embeddedFiles().size(), std::size(kServed));
}

TEST(WebFiles, StoredCompressedNotAsTheyStand) {
  for (const auto& f : embeddedFiles()) {
    SCOPED_TRACE(std::string(f.key));
    if (f.key.ends_with(".png")) continue;  // PNG is compressed already
    // size is the length after decompression, so the stored stream has to be strictly shorter.
    EXPECT_LT(f.brotli.size(), f.size);
  }
}

TEST(WebFiles, AnyOtherPathGetsThePage) {
  const std::string page = builtFile("/index.html");
  // Keys match exactly: case counts, a directory is no key, and neither ".." nor a double slash is
  // resolved to a file.
  for (const char* path : {"/", "", "/nope", "/index.htm", "/INDEX.HTML", "/ocr/", "/ocr/unknown", "/sw/x",
                           "/../index.html", "/icons/icon-64.png", "/favicon.ico", "//index.html"}) {
    SCOPED_TRACE(path);
    const WebResponse r = serveWebFile(path);
    // An unknown path is not a 404; only the fallback flag tells this answer from a direct request
    // for the page.
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.fallback);
    EXPECT_EQ(r.key, "/index.html");
    EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(r.body, page);
  }
}

TEST(WebFiles, QueryAndFragmentAreNotPartOfTheKey) {
  // The key ends at the first "?" or "#", so the last path, which has both, still finds the
  // manifest.
  for (const char* path : {"/manifest.json?v=2", "/manifest.json#top", "/manifest.json?a#b"}) {
    SCOPED_TRACE(path);
    const WebResponse r = serveWebFile(path);
    EXPECT_FALSE(r.fallback);
    EXPECT_EQ(r.key, "/manifest.json");
  }
}

TEST(WebFiles, ContentTypeFollowsTheName) {
  // The type comes from the name alone; the file need not exist. A last segment without a dot is
  // JavaScript, and the dot in the directory /v1.0/ does not count. tesseract.min is JavaScript
  // under /ocr/ but plain bytes under /lib/.
  const std::pair<const char*, const char*> cases[] = {
      {"/a/page.html", "text/html; charset=utf-8"}, {"/x.json", "application/json; charset=utf-8"},
      {"/i.png", "image/png"},                      {"/i.svg", "image/svg+xml"},
      {"/s.css", "text/css; charset=utf-8"},        {"/m.js", "text/javascript; charset=utf-8"},
      {"/sw", "text/javascript; charset=utf-8"},    {"/v1.0/ocr-engine", "text/javascript; charset=utf-8"},
      {"/ocr/tesseract.min", "text/javascript; charset=utf-8"}, {"/lib/tesseract.min", "application/octet-stream"},
      {"/blob.bin", "application/octet-stream"},
  };
  for (const auto& [key, type] : cases) EXPECT_EQ(contentTypeFor(key), type) << key;
}

TEST(WebFiles, ADamagedTableAnswersAnErrorInsteadOfCrashing) {
  static const unsigned char garbage[] = {0xff, 0x00, 0x13, 0x37};
  // A table given as the second argument takes the place of the embedded one. Its last value is
  // the promised decompressed size.
  const EmbeddedFile broken[] = {{"/index.html", garbage, 1000}};
  const WebResponse r = serveWebFile("/index.html", broken);
  EXPECT_EQ(r.status, 500);
  EXPECT_TRUE(r.body.empty());

  // A good stream whose stored size is wrong is refused rather than served short.
  const EmbeddedFile& real = embeddedFiles().front();
  // The stream itself decodes, but to one byte less than promised.
  const EmbeddedFile wrongSize[] = {{real.key, real.brotli, real.size + 1}};
  EXPECT_EQ(serveWebFile(real.key, wrongSize).status, 500);

  // The path is unknown and this table has no /index.html to fall back to, so the answer is an
  // error.
  const EmbeddedFile noPage[] = {{"/sw", garbage, 4}};
  EXPECT_EQ(serveWebFile("/anything", noPage).status, 500);
}

// The window shows the page's own start-up words while its web view starts.
TEST(WebFiles, TheLoadingTextIsReadFromThePagesStatusElement) {
  // Tags are dropped, entities decoded and outer blanks trimmed. Tags have to go before decoding,
  // or the "<rota>" made from &lt;rota&gt; would vanish as a tag. An element that is missing,
  // unclosed or without text gives an empty string.
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {R"(<div id="startLoading" class="loading"><span class="spinner"></span>正在載入…</div>)", "正在載入…"},
      {"<p id='startLoading'>\n  Loading &amp; <b>drawing</b> &lt;rota&gt;\n</p><p>after</p>", "Loading & drawing <rota>"},
      // Only the element's own content, not what follows it or a later element of the same kind.
      {R"(<div><div id="startLoading"><span></span>一</div><div>二</div></div>)", "一"},
      {R"(<div id="startLoadingX">no</div>)", ""},
      {R"(<div id="other">正在載入</div>)", ""},
      {R"(<div id="startLoading">never closed)", ""},
      {R"(<div id="startLoading"><span class="spinner"></span></div>)", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pageLoadingText(c.html), c.text) << c.html;
  // Ties the test to the built page: rewording its loading text means changing this line.
  EXPECT_EQ(pageLoadingText(builtFile("/index.html")), "正在載入並排出本月班表…");
}
