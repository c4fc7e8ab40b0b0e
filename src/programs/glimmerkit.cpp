// Glimmerkit on the Linux desktop: plays the skin beside the executable (or the one named on the
// command line) in a borderless, on-top window, with a tray icon and a global hotkey.
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "backends/gtk/gtk_platform.h"
#include "backends/gtk/instance_toggle.h"
#include "commands/command_table.h"
#include "flash_context.h"
#include "forms/application.h"
#include "host/host.h"
#include "host/hotkey_form.h"
#include "programs/command_line.h"
#include "programs/movie_watch.h"
#include "programs/source_movies.h"
#include "resource_table.h"
#include "util/arguments.h"
#include "util/paths.h"

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  const gk::program::Options options = gk::program::ParseOptions(gk::Utf8Arguments(argc, argv));
  if (!options.error.empty()) {
    std::fprintf(stderr, "glimmerkit: %s\n\n%s", options.error.c_str(), gk::program::kHelp);
    return 2;
  }
  if (options.help) {
    std::fputs(gk::program::kHelp, stdout);
    return 0;
  }
  const gk::program::Launch launch = gk::program::ResolveLaunch(options, gk::ExePath());
  if (!launch.error.empty()) {
    std::fprintf(stderr, "glimmerkit: %s\n", launch.error.c_str());
    return 2;
  }
  // The folder names the instance that --toggle reaches.
  const std::string folder = launch.folder.empty() ? gk::RunningExeFolder() : launch.folder;
  if (options.toggle) {
    std::string detail;
    switch (gk::gtk::AskInstanceToToggle(folder, &detail)) {
      case gk::gtk::ToggleAnswer::Done:
        return 0;
      case gk::gtk::ToggleAnswer::NoInstance:
        std::fprintf(stderr, "glimmerkit: no Glimmerkit runs with the folder %s%s%s\n", folder.c_str(),
                     detail.empty() ? "" : ": ", detail.c_str());
        return 1;
      case gk::gtk::ToggleAnswer::NoBus:
        std::fprintf(stderr, "glimmerkit: --toggle needs the session bus: %s\n", detail.c_str());
        return 1;
    }
  }
  // A skin's source is compiled before any window, so that its errors are all the author sees.
  gk::program::SourceMovies sources;
  sources.OnError = [](const std::string&, const std::string& error) { gk::program::PrintCompileError(error); };
  if (gk::program::IsSource(launch.movie) && !sources.Compile(launch.movie).empty()) return 2;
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
      .WithCommands(gk::CommandTable());
  gk::program::ApplyLaunch(launch, builder);
  builder.WithMovieSource([&sources](const std::string& path) { return sources.MovieFor(path); });
  std::unique_ptr<gk::program::MovieWatch> watch;
  if (options.watch) watch = gk::program::SystemMovieWatch(sources);
  if (options.trace) {
    builder.WithTrace([start](const gk::TraceEvent& e) { gk::program::PrintTrace(e, start); });
  }
  std::unique_ptr<gk::Host> host;
  try {
    host = builder.Build();
    host->Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glimmerkit: cannot start: %s\n", e.what());
    return 1;
  }
  // What the hotkey does, for `glimmerkit --toggle` from a compositor's key binding.
  gk::gtk::InstanceToggle toggle(folder, [&host] {
    if (gk::THotkeyForm* form = host->HotkeyForm()) gk::PostMessage(form->Handle(), gk::WM_HOTKEY, form->FHotKeyAtom);
  });
  while (!host->Application().Terminated()) gtk_main_iteration_do(TRUE);
  host->Stop();
  watch.reset();
  host.reset();
  return 0;
}
