#include "backends/win32/win32_platform.h"

namespace gk::win32 {

Win32Platform::Win32Platform(std::shared_ptr<FlashPlayerSource> source) : FSource(std::move(source)) {}

Win32Platform::~Win32Platform() = default;

std::unique_ptr<PlayerBackend> Win32Platform::CreatePlayer() {
  if (!FSource) FSource = FlashPlayerSource::Installed();
  return CreateFlashPlayer(FSource);
}

void Win32Platform::LoadPlayerLibraryFromStream(std::span<const std::uint8_t> library) {
  FSource = FlashPlayerSource::FromImage(library);
}

}  // namespace gk::win32
