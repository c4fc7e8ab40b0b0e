#include "backends/win32/win32_api.h"
#include "backends/win32/memory/memory_module.h"
#include "backends/win32/memory/unwind_table.h"

namespace gk::win32 {

void* RegisterUnwindTable(std::uint8_t* base, std::uint32_t rva, std::uint32_t size) {
  const DWORD entries = size / sizeof(RUNTIME_FUNCTION);
  if (entries == 0) return nullptr;
  auto* table = reinterpret_cast<PRUNTIME_FUNCTION>(base + rva);
  if (!::RtlAddFunctionTable(table, entries, reinterpret_cast<DWORD64>(base)))
    throw MemoryModuleError("the system refused the DLL's unwind table");
  return table;
}

void UnregisterUnwindTable(void* registration) {
  if (registration != nullptr) ::RtlDeleteFunctionTable(static_cast<PRUNTIME_FUNCTION>(registration));
}

}  // namespace gk::win32
