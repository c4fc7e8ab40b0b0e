#pragma once
// The unwind information of a DLL loaded from memory, made known to the system. On 64-bit
// Windows an exception finds each frame's handler through the function tables of the loaded
// images; a DLL the system did not load is not among them until its table is added, and an
// exception thrown in it would end the process. 32-bit code chains its handlers on the stack
// and has nothing to register. CMake builds one of unwind_table_x64.cpp and unwind_table_x86.cpp.
#include <cstdint>

namespace gk::win32 {

// Registers the table of size bytes at base + rva (nothing when size is 0) and gives back what
// UnregisterUnwindTable takes, or nullptr when nothing was registered. Throws MemoryModuleError
// when the system refuses the table.
void* RegisterUnwindTable(std::uint8_t* base, std::uint32_t rva, std::uint32_t size);
void UnregisterUnwindTable(void* registration);

}  // namespace gk::win32
