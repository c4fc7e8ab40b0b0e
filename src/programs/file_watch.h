#pragma once
// Watching files for saves, with the system's own change notices: GIO's file monitor on Linux
// (file_watch_gio.cpp), ReadDirectoryChangesW on Windows (file_watch_windows.cpp). A save is
// reported once, on the GUI thread, when the file has had no further change for a quiet period
// (save_debounce.h).
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace gk::program {

class FileWatch {
 public:
  virtual ~FileWatch() = default;
  // Starts watching the file at this full path (it need not exist yet); a file watched already
  // stays watched once.
  virtual void Add(const std::string& file) = 0;
};

// Told the full path of a watched file that was saved.
using SavedHandler = std::function<void(const std::string& file)>;

// The system's file watch. saved runs from the GUI loop.
std::unique_ptr<FileWatch> MakeFileWatch(SavedHandler saved, std::chrono::milliseconds quiet);

}  // namespace gk::program
