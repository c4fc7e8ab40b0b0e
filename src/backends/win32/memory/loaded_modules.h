#pragma once
// The DLLs loaded from memory that are alive, for what the system's loader would do for them and
// cannot: answer for their handles (module_identity.h), and tell them of threads that start and
// end while they are attached. The program's own TLS callback (in loaded_modules.cpp, linked into
// whatever links the memory loader) hears of every thread and passes it on.
//
// Lock order: the system takes its loader lock, then calls the TLS callback, which takes the
// registry's lock and calls the DLLs; nothing here takes the loader lock while holding ours
// (entries are added and removed, and the DLLs attached and detached, outside it).
#include "backends/win32/win32_api.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gk::win32::loaded {

// What the registry needs of a DLL loaded from memory.
class MemoryImage {
 public:
  virtual std::uint8_t* Base() const = 0;
  virtual std::uint32_t Size() const = 0;
  // The full path the DLL is known by (GetModuleFileName's answer).
  virtual const std::wstring& Path() const = 0;
  // An export by name, or by ordinal when name's high bits are 0 (as GetProcAddress takes it).
  virtual void* Export(const char* name) const = 0;
  // A thread started (DLL_THREAD_ATTACH) or is ending (DLL_THREAD_DETACH), on that thread;
  // callbacks says whether its TLS callbacks and entry point are to hear of it.
  virtual void ThreadNotice(DWORD reason, bool callbacks) = 0;

 protected:
  ~MemoryImage() = default;
};

// From before the DLL attaches to after it detached: its handle is known from then on.
void Add(MemoryImage& image);
void Remove(MemoryImage& image);
// Between the end of its attach and the start of its detach: threads are announced to it.
void SetAttached(MemoryImage& image, bool attached);

// The path of the DLL whose handle this is.
std::optional<std::wstring> PathOf(HMODULE module);
// The DLL known by this name: its full path, or its file name ("name.dll"; ".dll" is added to a
// name without an extension, as GetModuleHandle does).
HMODULE ByName(std::wstring_view name);
// The DLL whose image holds this address.
HMODULE ByAddress(const void* address);
// An export of the DLL whose handle this is; nullopt when the handle is none of ours.
std::optional<void*> ExportOf(HMODULE module, const char* name);
// Stops thread announcements to the DLL's callbacks; false when the handle is none of ours.
bool DisableThreadCalls(HMODULE module);

}  // namespace gk::win32::loaded
