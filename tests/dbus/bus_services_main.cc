// The bus services' tests run with GTK on a display (the XEmbed icon) and the GUI loop driven
// by GLib's, as in the program.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>

#include "seam/gui_loop.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display (run under scripts/with-display)\n");
    return 1;
  }
  gk::GuiLoop::BindToCurrentThread();
  gk::GuiLoop::SetWaker([] {
    g_idle_add(
        [](gpointer) -> gboolean {
          gk::GuiLoop::ProcessMessages();
          return G_SOURCE_REMOVE;
        },
        nullptr);
  });
  return RUN_ALL_TESTS();
}
