#pragma once
// This thread's array of static TLS blocks, one per image with static thread-local data, indexed
// by the image's slot number (_tls_index): read from the thread environment block as compiled
// code reads it (at gs:0x58 on x86_64, fs:0x2c on x86).
#include <cstdint>

namespace gk::win32 {

inline std::uint8_t** ThreadTlsBlocks() {
  std::uint8_t** blocks = nullptr;
  if constexpr (sizeof(void*) == 8)
    asm("mov %%gs:0x58, %0" : "=r"(blocks));
  else
    asm("mov %%fs:0x2c, %0" : "=r"(blocks));
  return blocks;
}

}  // namespace gk::win32
