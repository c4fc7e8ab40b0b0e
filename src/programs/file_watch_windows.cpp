// The file watch on Windows: one thread waits on ReadDirectoryChangesW for the folder of each
// watched file (so a file renamed over the watched one is seen too), debounces the changes of
// the watched names and hands each save to the GUI loop.
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backends/win32/win32_api.h"
#include "programs/file_watch.h"
#include "programs/save_debounce.h"
#include "seam/gui_loop.h"
#include "util/text.h"

namespace gk::program {
namespace {

// Windows compares names without regard to case.
std::u16string Folded(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

class WindowsFileWatch final : public FileWatch {
 public:
  WindowsFileWatch(SavedHandler saved, std::chrono::milliseconds quiet)
      : FSaved(std::move(saved)), FDebounce(quiet), FWake(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    FThread = std::thread([this] { Run(); });
  }

  ~WindowsFileWatch() override {
    *FAlive = false;  // saves already handed to the GUI loop find the watch gone
    {
      std::lock_guard lock(FMutex);
      FStopping = true;
    }
    ::SetEvent(FWake);
    FThread.join();
    ::CloseHandle(FWake);
  }

  void Add(const std::string& file) override {
    const std::size_t slash = file.find_last_of("/\\");
    if (slash == std::string::npos) return;
    std::lock_guard lock(FMutex);
    FFiles[Folded(text::Utf8ToUtf16(file.substr(0, slash + 1)))][Folded(text::Utf8ToUtf16(file.substr(slash + 1)))] =
        file;
    ::SetEvent(FWake);
  }

 private:
  // A folder being read: its handle, the overlapped read in progress and its buffer.
  struct Folder {
    std::u16string path;  // folded, with its trailing separator
    HANDLE handle = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    alignas(DWORD) std::uint8_t buffer[16384];
  };

  void Run() {
    std::vector<std::unique_ptr<Folder>> folders;
    std::set<std::u16string> tried;  // folders opened, or that could not be
    for (;;) {
      std::vector<HANDLE> waits{FWake};
      for (auto& folder : folders) waits.push_back(folder->overlapped.hEvent);
      DWORD timeout = INFINITE;
      if (const auto next = FDebounce.NextDue()) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - SaveDebounce::Clock::now()).count();
        timeout = wait > 0 ? static_cast<DWORD>(wait) : 0;
      }
      const DWORD woken = ::WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, timeout);
      if (woken == WAIT_OBJECT_0) {
        std::lock_guard lock(FMutex);
        if (FStopping) break;
        for (const auto& [path, names] : FFiles)
          if (tried.insert(path).second) Open(path, folders);
      } else if (woken > WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + waits.size()) {
        Read(*folders[woken - WAIT_OBJECT_0 - 1]);
      }
      for (const std::string& file : FDebounce.Due(SaveDebounce::Clock::now())) {
        GuiLoop::Post([this, alive = FAlive, file] {
          if (*alive) FSaved(file);
        });
      }
    }
    for (auto& folder : folders) Close(*folder);
  }

  void Open(const std::u16string& path, std::vector<std::unique_ptr<Folder>>& folders) {
    auto folder = std::make_unique<Folder>();
    folder->path = path;
    folder->handle = ::CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (folder->handle == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "glimmerkit: cannot watch the folder %s (error %lu)\n", text::Utf16ToUtf8(path).c_str(),
                   ::GetLastError());
      return;
    }
    folder->overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!StartRead(*folder)) {
      Close(*folder);
      return;
    }
    folders.push_back(std::move(folder));
  }

  static bool StartRead(Folder& folder) {
    ::ResetEvent(folder.overlapped.hEvent);
    return ::ReadDirectoryChangesW(
               folder.handle, folder.buffer, sizeof folder.buffer, FALSE,
               FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE, nullptr,
               &folder.overlapped, nullptr) != 0;
  }

  static void Close(Folder& folder) {
    if (folder.handle != INVALID_HANDLE_VALUE) {
      ::CancelIoEx(folder.handle, &folder.overlapped);
      DWORD ignored = 0;
      ::GetOverlappedResult(folder.handle, &folder.overlapped, &ignored, TRUE);
      ::CloseHandle(folder.handle);
    }
    if (folder.overlapped.hEvent) ::CloseHandle(folder.overlapped.hEvent);
  }

  // The changes the folder reported: each watched name among them changed now. A read that
  // overflowed reports nothing by name, so every watched file of the folder counts as changed.
  void Read(Folder& folder) {
    DWORD bytes = 0;
    const bool ok = ::GetOverlappedResult(folder.handle, &folder.overlapped, &bytes, FALSE) != 0;
    const auto now = SaveDebounce::Clock::now();
    {
      std::lock_guard lock(FMutex);
      const auto& names = FFiles[folder.path];
      if (!ok || bytes == 0) {
        for (const auto& [name, file] : names) FDebounce.Changed(file, now);
      } else {
        for (std::size_t at = 0;;) {
          const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(folder.buffer + at);
          const std::u16string name(reinterpret_cast<const char16_t*>(info->FileName),
                                    info->FileNameLength / sizeof(char16_t));
          if (auto found = names.find(Folded(name)); found != names.end()) FDebounce.Changed(found->second, now);
          if (info->NextEntryOffset == 0) break;
          at += info->NextEntryOffset;
        }
      }
    }
    StartRead(folder);
  }

  SavedHandler FSaved;
  SaveDebounce FDebounce;  // the thread's
  HANDLE FWake;
  std::mutex FMutex;
  std::map<std::u16string, std::map<std::u16string, std::string>> FFiles;  // folder -> name -> file as added
  bool FStopping = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  std::thread FThread;
};

}  // namespace

std::unique_ptr<FileWatch> MakeFileWatch(SavedHandler saved, std::chrono::milliseconds quiet) {
  return std::make_unique<WindowsFileWatch>(std::move(saved), quiet);
}

}  // namespace gk::program
