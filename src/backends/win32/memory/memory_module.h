#pragma once
// A DLL loaded from bytes in memory, never written to disk: the player library carried in the
// executable's pack. The image is mapped section by section, relocated, its imports bound, its
// pages given their protections, its TLS callbacks and DllMain run; on 64-bit Windows its unwind
// table is registered, so that exceptions thrown inside it unwind normally.
//
// The system's loader does not know the DLL; what it does for the DLLs it loaded is done here
// as far as it can be without touching the loader's own records:
// - the DLL's questions about itself, by the handle it was given (GetModuleFileName,
//   GetModuleHandle(Ex) by its name or an address inside it, GetProcAddress on itself,
//   DisableThreadLibraryCalls), are answered by stand-ins bound in its import table
//   (module_identity.h). Code outside the DLL asking the system still hears "no such module",
//   and so do the system's own functions that look modules up (resources are found, since
//   they are read from the image's headers);
// - threads that start and end while it is loaded are announced to its TLS callbacks and
//   DllMain (DLL_THREAD_ATTACH/DETACH) by this program's own TLS callback (loaded_modules.h);
//   threads already running when it loaded are not, as with the system's loader;
// - its static thread-local data (.tls, _tls_index) gets room in this program's own static TLS
//   block, for one such DLL at a time (static_tls.h says what that leaves out).
// On 32-bit Windows the system checks each exception handler it is about to call against the
// images it loaded, and with data execution prevention on it refuses the handlers of this DLL:
// the 32-bit program is linked without the NX flag and leaves DEP off when its player library
// is loaded from memory (backends/win32/player/data_execution.h).
#include "backends/win32/win32_api.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace gk::win32 {

// The image is not a DLL this process can load (wrong machine, truncated, bad tables), an
// import cannot be bound, or its DllMain refused to attach.
class MemoryModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MemoryModule {
 public:
  // Maps and initialises the DLL whose file bytes are image; the bytes may be released on return.
  // path is the full path the DLL is told it has; empty: the program's folder and the name the
  // DLL was built with (its export directory's), or "memory.dll".
  static std::unique_ptr<MemoryModule> Load(std::span<const std::uint8_t> image, std::wstring path = {});
  // Detaches the DLL (DllMain), releases the libraries its imports loaded and unmaps it.
  ~MemoryModule();
  MemoryModule(const MemoryModule&) = delete;
  MemoryModule& operator=(const MemoryModule&) = delete;

  // An exported function (or variable) by name, or nullptr when the DLL exports none of that
  // name. A function the DLL forwards to another library is looked up there.
  void* GetProcAddress(const std::string& name) const;
  // The same by ordinal, for functions exported without a name.
  void* GetProcAddress(std::uint16_t ordinal) const;

  // The handle the DLL was given (the address of its image), and the path it is known by.
  HMODULE Handle() const;
  const std::wstring& Path() const;
  // Whether its static thread-local data has the program's room (static_tls.h).
  bool HasStaticTls() const;

 private:
  MemoryModule() = default;
  struct Image;
  std::unique_ptr<Image> FImage;
};

}  // namespace gk::win32
