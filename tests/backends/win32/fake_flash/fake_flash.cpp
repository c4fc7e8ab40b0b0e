// The fake player's COM server: one class, the Shockwave Flash control's, made by a class factory
// that DllGetClassObject hands out.
#include "backends/win32/win32_api.h"

#include <objbase.h>

#include "backends/win32/player/flash_interface.h"
#include "fake_control.h"

namespace gk::fake_flash {
namespace {

// The one factory is a static object that is never deleted, so it keeps no count of its own.
// AddRef and Release move LiveObjects and return fixed values, which means a client that still
// holds the factory makes DllCanUnloadNow answer S_FALSE.
class Factory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override {
    ::InterlockedIncrement(&LiveObjects);
    return 2;
  }
  STDMETHODIMP_(ULONG) Release() override {
    ::InterlockedDecrement(&LiveObjects);
    return 1;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // A new control starts with one reference, this method's own. QueryInterface adds the
    // caller's, and the Release after it gives up the first. When the interface is refused, that
    // Release drops the only reference and hr carries the refusal out.
    auto* control = new FakeControl();
    HRESULT hr = static_cast<IDispatch*>(control)->QueryInterface(iid, object);
    static_cast<IDispatch*>(control)->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock)
      ::InterlockedIncrement(&LiveObjects);
    else
      ::InterlockedDecrement(&LiveObjects);
    return S_OK;
  }
};

Factory TheFactory;

}  // namespace
}  // namespace gk::fake_flash

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) gk::fake_flash::Module = module;
  // Windows does not drop a DLL's window classes when the DLL unloads. A class left registered
  // would keep pointing to a window procedure that is no longer mapped.
  if (reason == DLL_PROCESS_DETACH) ::UnregisterClassW(gk::fake_flash::ChildClass, module);
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID id, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Only the class is checked here. TheFactory's QueryInterface judges the interface and takes the
  // reference the caller must release.
  if (id != gk::win32::flash::ClassId) return CLASS_E_CLASSNOTAVAILABLE;
  return gk::fake_flash::TheFactory.QueryInterface(iid, object);
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
  return gk::fake_flash::LiveObjects == 0 ? S_OK : S_FALSE;
}
