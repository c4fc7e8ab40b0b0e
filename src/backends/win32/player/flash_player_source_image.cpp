// The player library loaded from memory (the one the executable's pack carries).
#include "backends/win32/memory/memory_module.h"
#include "backends/win32/player/flash_player_source.h"
#include "seam/player_backend.h"

namespace gk::win32 {

std::shared_ptr<FlashPlayerSource> FlashPlayerSource::FromImage(std::span<const std::uint8_t> dll) {
  std::shared_ptr<FlashPlayerSource> source(new FlashPlayerSource());
  source->FOrigin = PlayerOrigin::LibraryInMemory;
  try {
    std::shared_ptr<MemoryModule> image = MemoryModule::Load(dll);
    source->FGetClassObject = reinterpret_cast<GetClassObjectFunction>(image->GetProcAddress("DllGetClassObject"));
    source->FImage = std::move(image);
  } catch (const MemoryModuleError& e) {
    throw PlayerError(std::string("cannot load the player library from memory: ") + e.what());
  }
  if (!source->FGetClassObject) throw PlayerError("the player library in memory is not a COM server");
  return source;
}

}  // namespace gk::win32
