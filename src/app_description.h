// What the desktop host is: its names, its one window and the files it serves. Assembled once
// at start-up and handed to the platform layer, which turns it into a real window.
#pragma once

#include <span>
#include <string>

#include "web_files.h"

namespace tolvenry::host {

struct WindowSettings {
  std::string label = "main";
  std::string title = "Tolvenry";
  std::string page = "index.html";  // loaded from the embedded files at creation
  int width = 1240, height = 860;   // logical pixels
  int minWidth = 360, minHeight = 600;
  // The page's background, shown until the page paints its first frame (its loading state).
  std::string background = "#f4f6fb";
  // The window's own loading state, in the page's colours, covers the web view until the page
  // has drawn itself: the words come from the page (see loadingText below).
  std::string loadingInk = "#6b7280", loadingAccent = "#2f5597";
  bool resizable = true;
};

struct AppDescription {
  std::string productName = "Tolvenry";
  std::string version = "1.0.0";
  std::string packageDescription = "Tolvenry · Quorrin（桌面軟體與手機 APP）";
  // Keys the web view's stored data (local storage) together with the scheme host below:
  // neither may change once released, or the stored month and rules would seem lost.
  std::string applicationId = "tw.quorrin.tolvenry";
  std::string packageId = "tolvenry";
  std::string scheme = "tolvenry";
  std::string origin = "localhost";
  WindowSettings window;
  std::span<const EmbeddedFile> files;
  std::span<const unsigned char> iconPng;
  std::string loadingText;  // the page's own start-up words, read from the embedded page

  // The address of an embedded page, for example "tolvenry://localhost/index.html".
  std::string pageUrl(const std::string& page) const { return scheme + "://" + origin + "/" + page; }
};

// Assembles the description from the embedded table; throws std::runtime_error when the
// table cannot serve the page (a broken build).
AppDescription buildAppDescription();

}  // namespace tolvenry::host
