#pragma once
// A slot for the static thread-local data of a DLL loaded from memory (its .tls section, which
// its code reaches through _tls_index and the thread's array of TLS blocks, the one the system
// keeps in the thread environment block). The system's loader allots those slots and would
// have to be patched to allot one more. Instead this program keeps room at the start of its own
// static TLS block, which every thread has: the DLL is given this program's slot number, and
// its template is copied into the room of each thread that starts while it is loaded, and of the
// thread that loads it. So:
// - one DLL at a time has the room; another one loaded meanwhile gets none (its slot number
//   stays as it was built, as before this room existed);
// - threads already running when the DLL loads (but the loading one) find zeros instead of the
//   template's initial values;
// - the DLL's template must fit the room (kStaticTlsRoom bytes), else it is not loaded.
#include <cstdint>
#include <span>

namespace gk::win32 {

constexpr std::uint32_t kStaticTlsRoom = 8192;

class StaticTlsRoom {
 public:
  // Takes the room for a template of size bytes; false when another DLL has it. Throws
  // MemoryModuleError when the template does not fit.
  static bool Claim(std::uint32_t size);
  static void Release();
  // The slot number the DLL's code is to use (written to its _tls_index).
  static std::uint32_t Index();
  // Fills this thread's room: data, then zeros up to size.
  static void Fill(std::span<const std::uint8_t> data, std::uint32_t size);
};

}  // namespace gk::win32
