#pragma once
// A DLL loaded from bytes in memory, never written to disk: the player library carried in the
// executable's pack. The image is mapped section by section, relocated, its imports bound, its
// pages given their protections, its TLS callbacks and DllMain run; on 64-bit Windows its unwind
// table is registered, so that exceptions thrown inside it unwind normally.
//
// The system's loader does not know the DLL, so what it does only for DLLs it loaded is not done:
// threads started or ended later are not announced to its TLS callbacks and DllMain
// (DLL_THREAD_ATTACH/DETACH), its static thread-local data (a TLS template) gets no slot, and
// GetModuleFileName and GetModuleHandle do not know it. On 32-bit Windows the system checks each
// exception handler it is about to call against the images it loaded, and with data execution
// prevention on it may refuse the handlers of this DLL: the 32-bit program should not opt in to
// DEP (link it with --disable-nxcompat).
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
  static std::unique_ptr<MemoryModule> Load(std::span<const std::uint8_t> image);
  // Detaches the DLL (DllMain), releases the libraries its imports loaded and unmaps it.
  ~MemoryModule();
  MemoryModule(const MemoryModule&) = delete;
  MemoryModule& operator=(const MemoryModule&) = delete;

  // An exported function (or variable) by name, or nullptr when the DLL exports none of that
  // name. A function the DLL forwards to another library is looked up there.
  void* GetProcAddress(const std::string& name) const;
  // The same by ordinal, for functions exported without a name.
  void* GetProcAddress(std::uint16_t ordinal) const;

 private:
  MemoryModule() = default;
  struct Image;
  std::unique_ptr<Image> FImage;
};

}  // namespace gk::win32
