// Test helper: writes a PNG of one X window as it is drawn on the screen, frame and all, the
// way a person looking at the display would see it. An OUT ending in .ppm gets the bare
// pixels (binary PPM), for a test to read without a PNG decoder.
//   tolvenry-xshot WINDOW_ID OUT.png|OUT.ppm
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool writePpm(GdkPixbuf* shot, const char* path) {
  const int w = gdk_pixbuf_get_width(shot), h = gdk_pixbuf_get_height(shot);
  const int channels = gdk_pixbuf_get_n_channels(shot), stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* pixels = gdk_pixbuf_get_pixels(shot);
  std::FILE* out = std::fopen(path, "wb");
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return false;
  }
  std::fprintf(out, "P6\n%d %d\n255\n", w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::fwrite(pixels + y * stride + x * channels, 1, 3, out);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "usage: tolvenry-xshot WINDOW_ID OUT.png|OUT.ppm (with DISPLAY set)\n");
    return 2;
  }
  const Window xid = std::strtoul(argv[1], nullptr, 0);
  GdkWindow* window = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), xid);
  if (!window) {
    std::fprintf(stderr, "no such window: %s\n", argv[1]);
    return 1;
  }
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
  const std::size_t len = std::strlen(argv[2]);
  if (shot && len > 4 && std::strcmp(argv[2] + len - 4, ".ppm") == 0) return writePpm(shot, argv[2]) ? 0 : 1;
  GError* error = nullptr;
  if (!shot || !gdk_pixbuf_save(shot, argv[2], "png", &error, nullptr)) {
    std::fprintf(stderr, "cannot capture the window: %s\n", error ? error->message : "no image");
    return 1;
  }
  return 0;
}
