#pragma once
// A DLL loaded from memory asks the system about itself, by the handle it was given: its file
// name, its handle by its name or by an address inside it, its own exports. The system's loader
// does not know it and would answer "no such module". These functions stand in for kernel32's
// in the DLL's import table (and where it asks GetProcAddress for them): they answer for the
// DLLs loaded from memory and pass every other question on to the system.
namespace gk::win32 {

// The stand-in for the system function at address, or address itself when none stands in.
void* IdentityReplacement(void* systemFunction);

}  // namespace gk::win32
