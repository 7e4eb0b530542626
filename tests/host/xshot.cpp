// Test helper: writes a PNG of one X window as it is drawn on the screen, frame and all, the
// way a person looking at the display would see it.
//   tolvenry-xshot WINDOW_ID OUT.png
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3 || !gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "usage: tolvenry-xshot WINDOW_ID OUT.png (with DISPLAY set)\n");
    return 2;
  }
  const Window xid = std::strtoul(argv[1], nullptr, 0);
  GdkWindow* window = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), xid);
  if (!window) {
    std::fprintf(stderr, "no such window: %s\n", argv[1]);
    return 1;
  }
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
  GError* error = nullptr;
  if (!shot || !gdk_pixbuf_save(shot, argv[2], "png", &error, nullptr)) {
    std::fprintf(stderr, "cannot capture the window: %s\n", error ? error->message : "no image");
    return 1;
  }
  return 0;
}
