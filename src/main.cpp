// Tolvenry's desktop host: one window showing the page, served from inside the executable.
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "app_description.h"
#include "platform.h"

namespace {
constexpr std::size_t kStartupStack = 8u << 20;  // 8 MiB
constexpr int kFailure = 101;
}  // namespace

int main(int argc, char** argv) {
  using namespace tolvenry::host;
  HostOptions options;
  // Starts at 1 to skip the program name; arguments other than the flag are ignored.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;

  std::optional<AppDescription> app;
  std::string failure;
  // Capturing by reference works because the call joins the thread before returning, so both
  // locals outlive the task and are read afterwards without a lock.
  const bool started = runOnThreadWithStack(kStartupStack, [&] {
    try {
      app = buildAppDescription();
    } catch (const std::exception& e) {
      // Caught on this thread because an exception leaving a thread's start function cannot reach
      // main's handlers.
      failure = e.what();
    }
  });
  if (!started) {
    std::cerr << "unable to create thread with 8MiB stack\n";
    return kFailure;
  }
  if (!app) {
    std::cerr << "building the application description failed: " << failure << "\n";
    return kFailure;
  }
  try {
    // Blocks on the main thread until the window closes; the host keeps a pointer to the
    // description, so it must outlive this call.
    runApplication(*app, options);
  } catch (const std::exception& e) {
    std::cerr << "error while running Tolvenry: " << e.what() << "\n";
    return kFailure;
  }
  return 0;
}
