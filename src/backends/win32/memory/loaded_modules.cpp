#include "backends/win32/memory/loaded_modules.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace gk::win32::loaded {
namespace {

struct Entry {
  MemoryImage* Image = nullptr;
  bool Attached = false;
  bool ThreadCalls = true;
};

// Made at first use, which may be a thread's start before the program's own initialisation.
struct Registry {
  CRITICAL_SECTION Lock;  // recursive: a DLL told of a thread may ask for its own name
  std::vector<Entry> Entries;
};

Registry* gRegistry = nullptr;  // lives as long as the process: threads may end after exit's destructors

BOOL CALLBACK MakeRegistry(PINIT_ONCE, PVOID, PVOID*) {
  gRegistry = new Registry;
  ::InitializeCriticalSection(&gRegistry->Lock);
  return TRUE;
}

Registry& TheRegistry() {
  static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
  ::InitOnceExecuteOnce(&once, MakeRegistry, nullptr, nullptr);
  return *gRegistry;
}

// DLLs that want thread announcements: the TLS callback skips the lock while there are none.
std::atomic<int> gAttachedCount{0};

class Locked {
 public:
  Locked() : FRegistry(TheRegistry()) { ::EnterCriticalSection(&FRegistry.Lock); }
  ~Locked() { ::LeaveCriticalSection(&FRegistry.Lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  std::vector<Entry>& Entries() { return FRegistry.Entries; }

 private:
  Registry& FRegistry;
};

Entry* Find(std::vector<Entry>& entries, HMODULE module) {
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const Entry& e) { return reinterpret_cast<HMODULE>(e.Image->Base()) == module; });
  return found == entries.end() ? nullptr : &*found;
}

bool SameName(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::wstring_view FileName(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// Tells the attached DLLs, in load order as threads start and in reverse as they end.
void NTAPI OnThread(PVOID, DWORD reason, PVOID) {
  if (reason != DLL_THREAD_ATTACH && reason != DLL_THREAD_DETACH) return;
  if (gAttachedCount.load(std::memory_order_acquire) == 0) return;
  Locked locked;
  std::vector<Entry>& entries = locked.Entries();
  auto notify = [reason](Entry& e) {
    if (e.Attached) e.Image->ThreadNotice(reason, e.ThreadCalls);
  };
  if (reason == DLL_THREAD_ATTACH)
    std::for_each(entries.begin(), entries.end(), notify);
  else
    std::for_each(entries.rbegin(), entries.rend(), notify);
}

}  // namespace

// The system calls the TLS callbacks of the program (and of each DLL it loaded) as every thread
// starts and ends; the list is gathered from the .CRT$XL? sections in name order.
extern "C" {
[[gnu::section(".CRT$XLY"), gnu::used]] PIMAGE_TLS_CALLBACK gkMemoryModulesOnThread = OnThread;
}

void Add(MemoryImage& image) {
  Locked locked;
  locked.Entries().push_back({&image, false, true});
}

void Remove(MemoryImage& image) {
  Locked locked;
  std::vector<Entry>& entries = locked.Entries();
  auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.Image == &image; });
  if (found == entries.end()) return;
  if (found->Attached) gAttachedCount.fetch_sub(1, std::memory_order_release);
  entries.erase(found);
}

void SetAttached(MemoryImage& image, bool attached) {
  Locked locked;
  for (Entry& e : locked.Entries()) {
    if (e.Image != &image || e.Attached == attached) continue;
    e.Attached = attached;
    gAttachedCount.fetch_add(attached ? 1 : -1, std::memory_order_release);
  }
}

std::optional<std::wstring> PathOf(HMODULE module) {
  Locked locked;
  if (Entry* e = Find(locked.Entries(), module)) return e->Image->Path();
  return std::nullopt;
}

HMODULE ByName(std::wstring_view name) {
  std::wstring asked(name);
  while (!asked.empty() && asked.back() == L'.') asked.pop_back();  // "name." means no extension
  if (FileName(name).find(L'.') == std::wstring_view::npos) asked += L".dll";
  const bool hasFolder = FileName(asked).size() != asked.size();
  Locked locked;
  for (const Entry& e : locked.Entries()) {
    const std::wstring& path = e.Image->Path();
    if (hasFolder ? SameName(asked, path) : SameName(asked, FileName(path)))
      return reinterpret_cast<HMODULE>(e.Image->Base());
  }
  return nullptr;
}

HMODULE ByAddress(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  Locked locked;
  for (const Entry& e : locked.Entries()) {
    const auto base = reinterpret_cast<std::uintptr_t>(e.Image->Base());
    if (at >= base && at - base < e.Image->Size()) return reinterpret_cast<HMODULE>(e.Image->Base());
  }
  return nullptr;
}

std::optional<void*> ExportOf(HMODULE module, const char* name) {
  Locked locked;
  if (Entry* e = Find(locked.Entries(), module)) return e->Image->Export(name);
  return std::nullopt;
}

bool DisableThreadCalls(HMODULE module) {
  Locked locked;
  Entry* e = Find(locked.Entries(), module);
  if (e != nullptr) e->ThreadCalls = false;
  return e != nullptr;
}

}  // namespace gk::win32::loaded
