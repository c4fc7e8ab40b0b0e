#include "backends/win32/player/flash_player_source.h"

#include "backends/win32/player/flash_interface.h"
#include "backends/win32/wide_text.h"
#include "seam/player_backend.h"

namespace gk::win32 {

FlashPlayerSource::FlashPlayerSource() = default;

FlashPlayerSource::~FlashPlayerSource() {
  FImage.reset();
  if (FLibrary) ::FreeLibrary(FLibrary);
}

std::shared_ptr<FlashPlayerSource> FlashPlayerSource::Installed() {
  return std::shared_ptr<FlashPlayerSource>(new FlashPlayerSource());
}

std::shared_ptr<FlashPlayerSource> FlashPlayerSource::FromFile(const std::string& dllPath) {
  std::shared_ptr<FlashPlayerSource> source(new FlashPlayerSource());
  source->FOrigin = PlayerOrigin::LibraryFile;
  source->FLibrary = ::LoadLibraryW(Widen(dllPath).c_str());
  if (!source->FLibrary) throw PlayerError("cannot load the player library " + dllPath);
  source->FGetClassObject = reinterpret_cast<GetClassObjectFunction>(
      reinterpret_cast<void*>(::GetProcAddress(source->FLibrary, "DllGetClassObject")));
  if (!source->FGetClassObject) throw PlayerError(dllPath + " is not a COM server (no DllGetClassObject)");
  return source;
}

ComPtr<IUnknown> FlashPlayerSource::CreateControl() const {
  ComPtr<IUnknown> control;
  if (!FGetClassObject) {
    HRESULT hr = ::CoCreateInstance(flash::ClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                    reinterpret_cast<void**>(control.Out()));
    if (FAILED(hr)) throw PlayerError("no Shockwave Flash player is installed");
    return control;
  }
  ComPtr<IClassFactory> factory;
  if (FAILED(FGetClassObject(flash::ClassId, IID_IClassFactory, reinterpret_cast<void**>(factory.Out()))) ||
      FAILED(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(control.Out()))))
    throw PlayerError("the player library does not make the Shockwave Flash control");
  return control;
}

}  // namespace gk::win32
