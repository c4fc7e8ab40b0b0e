#pragma once
// The DLLs the memory loader's tests load: built beside the test program, read as bytes.
#include "backends/win32/win32_api.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace gk::win32 {

inline std::filesystem::path ProgramFolder() {
  wchar_t path[MAX_PATH];
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(path).parent_path();
}

// The bytes of the file `name` beside the program (none when it is missing).
inline std::vector<std::uint8_t> ReadBesideProgram(const char* name) {
  std::ifstream in(ProgramFolder() / name, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace gk::win32
