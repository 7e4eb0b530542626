/*
 * Gathers the embedded files, the icon and the loading words into one description, and throws at
 * start-up if the file table cannot serve the page.
 */
#include "app_description.h"

#include <stdexcept>

namespace tolvenry::host {

AppDescription buildAppDescription() {
  AppDescription app;
  app.files = embeddedFiles();
  app.iconPng = windowIconPng();
  bool hasPage = false;
  for (const auto& f : app.files) {
    if (f.key.empty() || f.key.front() != '/') throw std::runtime_error("embedded file without a leading slash");
    hasPage = hasPage || f.key == kPageKey;
  }
  if (!hasPage) throw std::runtime_error("the page /index.html is not embedded");
  // Serving the page once proves that it unpacks and yields the body holding the loading words.
  const WebResponse page = serveWebFile(kPageKey, app.files);
  if (page.status != 200) throw std::runtime_error("the embedded page cannot be decompressed");
  app.loadingText = pageLoadingText(page.body);
  return app;
}

}  // namespace tolvenry::host
