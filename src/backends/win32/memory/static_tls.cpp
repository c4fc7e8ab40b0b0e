#include "backends/win32/win32_api.h"
#include "backends/win32/memory/static_tls.h"

#include <atomic>
#include <cstring>
#include <string>

#include "backends/win32/memory/memory_module.h"
#include "backends/win32/memory/tls_blocks.h"

// This program's static TLS directory and slot number (from the MinGW runtime, as in every image).
extern "C" const IMAGE_TLS_DIRECTORY _tls_used;
extern "C" ULONG _tls_index;

namespace gk::win32 {
namespace {

// The room, in this program's TLS template: only the runtime's start mark (and padding) comes
// before it, so a DLL's data at the start of the block lands in it.
constexpr std::uintptr_t kRoomAlignment = 16;
[[gnu::section(".tls$GKROOM"), gnu::used]] alignas(kRoomAlignment) std::uint8_t gRoom[kStaticTlsRoom] = {};

std::atomic<bool> gClaimed{false};

// Bytes of the block, from its start, that the room covers.
std::uint32_t Capacity() {
  const auto start = static_cast<std::uintptr_t>(_tls_used.StartAddressOfRawData);
  const auto room = reinterpret_cast<std::uintptr_t>(gRoom);
  // Anything but the mark and padding before the room would be thread-local data of this
  // program, which a DLL's data must not overwrite.
  if (room < start || room - start > kRoomAlignment) return 0;
  return static_cast<std::uint32_t>(room - start + kStaticTlsRoom);
}

// This thread's block of this program's static TLS.
std::uint8_t* ThisThreadsBlock() {
  std::uint8_t** blocks = ThreadTlsBlocks();
  return blocks == nullptr ? nullptr : blocks[_tls_index];
}

}  // namespace

bool StaticTlsRoom::Claim(std::uint32_t size) {
  if (size > Capacity())
    throw MemoryModuleError("the DLL's static thread-local data (" + std::to_string(size) +
                            " bytes) does not fit the room this program keeps for it (" + std::to_string(Capacity()) +
                            " bytes)");
  bool expected = false;
  return gClaimed.compare_exchange_strong(expected, true);
}

void StaticTlsRoom::Release() { gClaimed.store(false); }

std::uint32_t StaticTlsRoom::Index() { return _tls_index; }

void StaticTlsRoom::Fill(std::span<const std::uint8_t> data, std::uint32_t size) {
  std::uint8_t* block = ThisThreadsBlock();
  if (block == nullptr) return;
  std::memcpy(block, data.data(), data.size());
  std::memset(block + data.size(), 0, size - data.size());
}

}  // namespace gk::win32
