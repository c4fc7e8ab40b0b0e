#pragma once
// Where player controls come from: the Shockwave Flash control registered on the system, a player
// library file, or a player library image in memory (the one carried in the executable's pack).
// Every player made from a source shares it; the library stays loaded until the last one goes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "backends/win32/player/com_ptr.h"
#include "backends/win32/player/data_execution.h"

namespace gk::win32 {

class FlashPlayerSource {
 public:
  // The control registered on the system (COM's class registry).
  static std::shared_ptr<FlashPlayerSource> Installed();
  // A player library file, loaded with LoadLibrary; its class object comes from DllGetClassObject.
  static std::shared_ptr<FlashPlayerSource> FromFile(const std::string& dllPath);
  // A player library image, loaded from memory; the bytes may be released on return.
  static std::shared_ptr<FlashPlayerSource> FromImage(std::span<const std::uint8_t> dll);

  ~FlashPlayerSource();
  FlashPlayerSource(const FlashPlayerSource&) = delete;
  FlashPlayerSource& operator=(const FlashPlayerSource&) = delete;

  // A new instance of the player control; throws PlayerError when the source cannot make one.
  ComPtr<IUnknown> CreateControl() const;
  // Where its library comes from.
  PlayerOrigin Origin() const { return FOrigin; }

 private:
  using GetClassObjectFunction = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
  FlashPlayerSource();

  PlayerOrigin FOrigin = PlayerOrigin::InstalledControl;
  HMODULE FLibrary = nullptr;
  // The library loaded from memory; it unloads with its last owner.
  std::shared_ptr<void> FImage;
  // Null for the installed control, which COM finds itself.
  GetClassObjectFunction FGetClassObject = nullptr;
};

// Where players made from source get their library; no source yet means the installed control
// (what a platform uses until a pack hands its library over).
inline PlayerOrigin OriginOf(const FlashPlayerSource* source) {
  return source ? source->Origin() : PlayerOrigin::InstalledControl;
}

}  // namespace gk::win32
