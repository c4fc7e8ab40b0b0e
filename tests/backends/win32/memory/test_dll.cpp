// The DLL the memory loader's tests load from its bytes. Each export shows one thing the loader
// must get right: data whose initial value is an address (a relocation), calls into kernel32 and
// user32 and into a helper DLL imported by ordinal (import binding), a function exported by
// ordinal only, counters that its TLS callback and DllMain keep, a DllMain that can refuse,
// data and code in sections of different protections, a string resource, and C++ exceptions thrown inside it
// (its unwind table).
#include "backends/win32/win32_api.h"

#include <stdexcept>
#include <string>

extern "C" int HelperTwice(int value);  // from gk_memory_helper.dll, by ordinal

extern "C" {

int gValue = 1234;
int* gValuePointer = &gValue;
int gTlsAttaches = 0;
int gMainAttaches = 0;
BOOL gAttachResult = TRUE;       // what DllMain answers; a test writes FALSE into the file's bytes
extern const int gConstant = 7;  // read-only data

int Add(int a, int b) { return a + b; }
int Triple(int value) { return 3 * value; }
unsigned ProcessId() { return ::GetCurrentProcessId(); }
void Upper(wchar_t* text) { ::CharUpperW(text); }
int HelperQuadruple(int value) { return HelperTwice(HelperTwice(value)); }
}

namespace {

HINSTANCE gInstance = nullptr;  // as DllMain was given it

// Where the detach counts go: the DLL's own memory is gone once it has detached.
int* gTlsDetaches = nullptr;
int* gMainDetaches = nullptr;

[[gnu::noinline]] void Throw(const std::string& message) { throw std::runtime_error(message); }

void NTAPI OnTls(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_PROCESS_ATTACH) ++gTlsAttaches;
  if (reason == DLL_PROCESS_DETACH && gTlsDetaches != nullptr) ++*gTlsDetaches;
}

}  // namespace

// The image's TLS callback list is gathered from the .CRT$XL? sections, in name order.
extern "C" {
[[gnu::section(".CRT$XLM"), gnu::used]] PIMAGE_TLS_CALLBACK gOnTls = OnTls;
}

extern "C" {

// The string resource 1 of this DLL, found through its instance handle.
int OwnString(wchar_t* buffer, int size) { return ::LoadStringW(gInstance, 1, buffer, size); }

void WatchDetach(int* tlsDetaches, int* mainDetaches) {
  gTlsDetaches = tlsDetaches;
  gMainDetaches = mainDetaches;
}

// Throws and catches inside the DLL: 1 when the handler ran.
int CatchInside(const char* message) {
  try {
    Throw(message);
  } catch (const std::runtime_error& e) {
    return std::string(e.what()) == message ? 1 : 2;
  }
  return 0;
}

// Lets the exception travel out of the DLL into its caller.
void ThrowOut(const char* message) { Throw(message); }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ++gMainAttaches;
    gInstance = instance;
  }
  if (reason == DLL_PROCESS_DETACH && gMainDetaches != nullptr) ++*gMainDetaches;
  return reason == DLL_PROCESS_ATTACH ? gAttachResult : TRUE;
}
}
