// Glimmerkit on the Linux desktop: plays the skin beside the executable in a borderless,
// on-top window, with a tray icon and a global hotkey.
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "backends/gtk/gtk_platform.h"
#include "commands/command_table.h"
#include "flash_context.h"
#include "forms/application.h"
#include "host/host.h"
#include "resource_table.h"
#include "util/paths.h"
#include "util/trace.h"

namespace {

const char kHelp[] =
    "Usage: glimmerkit [--trace] [--help]\n"
    "\n"
    "Plays the skin movie \"skin.swf\" beside the executable (or the skin packed into the\n"
    "executable) as a desktop gadget: a borderless window that stays on top, a tray icon with a\n"
    "menu, and a global hotkey (Ctrl+F1 unless \"Glimmerkit.ini\" [HotKey] HotKey says otherwise)\n"
    "that hides and shows the windows.\n"
    "\n"
    "  --trace   print every request of a movie with its reply, every callback into a movie and\n"
    "            every error, one line each with the time it took, on standard error\n"
    "  --help    print this text\n";

// One line per event: when (seconds since start), what, how long, the text, and the answer.
void PrintTrace(const gk::TraceEvent& e, std::chrono::steady_clock::time_point start) {
  double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double us = std::chrono::duration<double, std::micro>(e.took).count();
  switch (e.kind) {
    case gk::TraceEvent::Kind::Request:
      std::fprintf(stderr, "%9.3f request  %8.0fus %s -> %s\n", at, us, e.text.c_str(),
                   e.answer ? e.answer->c_str() : "(no reply)");
      break;
    case gk::TraceEvent::Kind::Callback:
      std::fprintf(stderr, "%9.3f callback %8.0fus %s -> %s\n", at, us, e.text.c_str(),
                   e.answer ? e.answer->c_str() : "(failed)");
      break;
    case gk::TraceEvent::Kind::Error:
      std::fprintf(stderr, "%9.3f error             %s\n", at, e.text.c_str());
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  bool trace = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--trace") == 0) {
      trace = true;
    } else {
      std::fprintf(stderr, "glimmerkit: unknown option %s\n\n%s", argv[i], kHelp);
      return 2;
    }
  }
  // Keep-above, taskbar hints, the desktop layer and the global hotkey are X11 features: on a
  // Wayland session the program runs through XWayland.
  gdk_set_allowed_backends("x11");
  g_set_prgname("glimmerkit");  // the windows' class, as window managers and tools see it
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "glimmerkit: cannot open the X display (is DISPLAY set?)\n");
    return 1;
  }
  // Ruffle starts loading now, while the windows are made.
  gk::gtk::FlashContext::Shared();
  gk::HostBuilder builder;
  builder.WithPlatform(std::make_unique<gk::gtk::GtkPlatform>())
      .WithResources(gk::resources::FindResource)
      .WithPack(gk::ExePath())  // the skin may travel inside this executable
      .WithCommands(gk::CommandTable());
  if (trace) {
    builder.WithTrace([start](const gk::TraceEvent& e) { PrintTrace(e, start); });
  }
  std::unique_ptr<gk::Host> host;
  try {
    host = builder.Build();
    host->Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glimmerkit: cannot start: %s\n", e.what());
    return 1;
  }
  while (!host->Application().Terminated()) gtk_main_iteration_do(TRUE);
  host->Stop();
  host.reset();
  return 0;
}
