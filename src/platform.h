// The small surface the host needs from the operating system: a thread with a chosen stack, a
// debug log line, and a window holding a web view that runs until it is closed. One file
// implements it per platform (WebKitGTK here); nothing else in the host includes a toolkit.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "app_description.h"

namespace tolvenry::host {

struct HostOptions {
  // Test-only: lets a WebDriver session drive the window (set by --automation).
  bool automation = false;
};

// Runs `task` on a new thread with a stack of `stackBytes` and waits for it to finish.
// Returns false, without running `task`, when the thread cannot be created.
bool runOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& task);

// One line for a developer (never shown to a user).
void debugLog(std::string_view line);

// Creates the window of `app`, serves the embedded files to its web view, loads the page and
// runs the event loop until the window is closed. Throws std::runtime_error when the window
// system or the web view cannot start.
void runApplication(const AppDescription& app, const HostOptions& options);

}  // namespace tolvenry::host
