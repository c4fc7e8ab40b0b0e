// The file watch on Linux: a GIO file monitor per file (inotify on the file's folder, so a
// file renamed over the watched one is seen too), its changes debounced with a GLib timeout.
// Both run in the default main context, which the program's GTK loop runs.
#include <gio/gio.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "programs/file_watch.h"
#include "programs/save_debounce.h"

namespace gk::program {
namespace {

class GioFileWatch final : public FileWatch {
 public:
  GioFileWatch(SavedHandler saved, std::chrono::milliseconds quiet) : FSaved(std::move(saved)), FDebounce(quiet) {}

  ~GioFileWatch() override {
    if (FTimer) g_source_remove(FTimer);
    for (auto& [file, watched] : FFiles) {
      g_signal_handlers_disconnect_by_data(watched->monitor, watched.get());
      g_file_monitor_cancel(watched->monitor);
      g_object_unref(watched->monitor);
    }
  }

  void Add(const std::string& file) override {
    if (FFiles.contains(file)) return;
    GFile* gfile = g_file_new_for_path(file.c_str());
    GError* error = nullptr;
    GFileMonitor* monitor = g_file_monitor_file(gfile, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
    g_object_unref(gfile);
    if (!monitor) {
      std::fprintf(stderr, "glimmerkit: cannot watch %s: %s\n", file.c_str(),
                   error ? error->message : "no reason given");
      if (error) g_error_free(error);
      return;
    }
    // Changes are debounced here; GIO's own limit would only delay the first one.
    g_file_monitor_set_rate_limit(monitor, 0);
    auto watched = std::make_unique<Watched>(Watched{this, file, monitor});
    g_signal_connect(monitor, "changed", G_CALLBACK(&GioFileWatch::OnChanged), watched.get());
    FFiles.emplace(file, std::move(watched));
  }

 private:
  struct Watched {
    GioFileWatch* owner;
    std::string file;
    GFileMonitor* monitor;
  };

  // Any change of the name counts, even a removal: an editor may remove the file before it puts
  // the new one in its place, and the quiet period waits for it.
  static void OnChanged(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer data) {
    auto* watched = static_cast<Watched*>(data);
    watched->owner->FDebounce.Changed(watched->file, SaveDebounce::Clock::now());
    watched->owner->Arm();
  }

  static gboolean OnTimer(gpointer data) {
    auto* self = static_cast<GioFileWatch*>(data);
    self->FTimer = 0;
    for (const std::string& file : self->FDebounce.Due(SaveDebounce::Clock::now())) self->FSaved(file);
    self->Arm();
    return G_SOURCE_REMOVE;
  }

  // One timeout, for the next file to fall due.
  void Arm() {
    if (FTimer) g_source_remove(FTimer);
    FTimer = 0;
    const auto next = FDebounce.NextDue();
    if (!next) return;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - SaveDebounce::Clock::now());
    FTimer = g_timeout_add(static_cast<guint>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)) + 1,
                           &GioFileWatch::OnTimer, this);
  }

  SavedHandler FSaved;
  SaveDebounce FDebounce;
  std::map<std::string, std::unique_ptr<Watched>> FFiles;
  guint FTimer = 0;
};

}  // namespace

std::unique_ptr<FileWatch> MakeFileWatch(SavedHandler saved, std::chrono::milliseconds quiet) {
  return std::make_unique<GioFileWatch>(std::move(saved), quiet);
}

}  // namespace gk::program
