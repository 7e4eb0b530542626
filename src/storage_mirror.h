// A copy of the page's local storage that the host keeps on disk, written at every change.
//
// The web view commits local storage to its database a little after each change, so a program
// killed right after a change would lose it. The host therefore injects a small script into
// its own page that hands the host the whole store after every setItem, removeItem and clear;
// the host writes it to a file at once (atomically). At the next start the script first makes
// local storage equal to that file, so a kill loses at most the change being made. The page
// itself knows nothing of this and works the same in a browser.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace tolvenry::host {

// Installs the script and the handler on the view's content manager. `file` is the copy's
// path; its folder is created when missing.
void attachStorageMirror(WebKitUserContentManager* manager, const std::string& file);

}  // namespace tolvenry::host
