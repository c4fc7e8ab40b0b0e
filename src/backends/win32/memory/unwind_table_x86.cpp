#include "backends/win32/win32_api.h"
#include "backends/win32/memory/unwind_table.h"

namespace gk::win32 {

void* RegisterUnwindTable(std::uint8_t*, std::uint32_t, std::uint32_t) { return nullptr; }

void UnregisterUnwindTable(void*) {}

}  // namespace gk::win32
