// A stand-in for what a player library expects of Windows, to be loaded from memory: it asks
// for its own name and handle as a DLL does (by the instance handle DllMain was given), counts
// the threads announced to its TLS callback and DllMain, and keeps static thread-local data in
// its .tls template, reached as compiled code reaches it: through _tls_index and the thread's
// array of TLS blocks.
#include "backends/win32/win32_api.h"

#include <cstdint>

#include "backends/win32/memory/tls_blocks.h"

extern "C" ULONG _tls_index;                     // the image's slot number, written by its loader
extern "C" const IMAGE_TLS_DIRECTORY _tls_used;  // the image's TLS directory

namespace {

HINSTANCE gInstance = nullptr;
wchar_t gNameAtAttach[MAX_PATH] = L"";

// Where the announcements are counted: DllMain's thread attaches and detaches, then the TLS
// callback's. The counts live outside the DLL, so that a call after it is gone would be seen.
// Only the threads the test names are counted: the system may start threads of its own in the
// process at any time.
volatile LONG* gCounts = nullptr;
volatile DWORD gWatched[8] = {};
volatile LONG gWatchedCount = 0;

bool Watched(DWORD thread) {
  for (LONG i = 0; i < gWatchedCount; ++i)
    if (gWatched[i] == thread) return true;
  return false;
}

void Count(int which) {
  if (gCounts != nullptr && Watched(::GetCurrentThreadId())) ::InterlockedIncrement(&gCounts[which]);
}

// In the TLS template: every thread starts with its own copy holding 4242.
[[gnu::section(".tls$GKS"), gnu::used]] int gPerThreadTemplate = 4242;

int* PerThread() {
  std::uint8_t** blocks = gk::win32::ThreadTlsBlocks();
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(&gPerThreadTemplate) -
                                static_cast<std::uintptr_t>(_tls_used.StartAddressOfRawData);
  return reinterpret_cast<int*>(blocks[_tls_index] + offset);
}

void NTAPI OnTls(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) Count(2);
  if (reason == DLL_THREAD_DETACH) Count(3);
}

}  // namespace

extern "C" {
[[gnu::section(".CRT$XLM"), gnu::used]] PIMAGE_TLS_CALLBACK gOnTls = OnTls;

void Watch(volatile LONG* counts) { gCounts = counts; }
// Names a thread whose announcements count; a thread to be announced as it starts is named while
// it is still suspended.
void WatchThread(DWORD thread) {
  const LONG slot = gWatchedCount;
  if (slot < 8) {
    gWatched[slot] = thread;
    ::InterlockedIncrement(&gWatchedCount);
  }
}
int ReadPerThread() { return *PerThread(); }
void WritePerThread(int value) { *PerThread() = value; }
BOOL StopThreadCalls() { return ::DisableThreadLibraryCalls(gInstance); }

HMODULE Instance() { return gInstance; }
const wchar_t* NameAtAttach() { return gNameAtAttach; }
DWORD OwnFileNameW(wchar_t* buffer, DWORD size) { return ::GetModuleFileNameW(gInstance, buffer, size); }
DWORD OwnFileNameA(char* buffer, DWORD size) { return ::GetModuleFileNameA(gInstance, buffer, size); }
HMODULE HandleByName(const wchar_t* name) { return ::GetModuleHandleW(name); }
HMODULE HandleByNameA(const char* name) { return ::GetModuleHandleA(name); }
HMODULE HandleFromAddress() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&HandleFromAddress), &module);
  return module;
}
void* OwnExport(const char* name) { return reinterpret_cast<void*>(::GetProcAddress(gInstance, name)); }
// GetModuleFileNameW looked up at run time, as a DLL that binds late does.
DWORD OwnFileNameLate(wchar_t* buffer, DWORD size) {
  using Function = DWORD(WINAPI*)(HMODULE, LPWSTR, DWORD);
  auto function = reinterpret_cast<Function>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetModuleFileNameW")));
  return function(gInstance, buffer, size);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    gInstance = instance;
    ::GetModuleFileNameW(instance, gNameAtAttach, MAX_PATH);
  }
  if (reason == DLL_THREAD_ATTACH) Count(0);
  if (reason == DLL_THREAD_DETACH) Count(1);
  return TRUE;
}
}
