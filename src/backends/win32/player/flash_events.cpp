#include "backends/win32/player/flash_events.h"

#include "backends/win32/player/flash_interface.h"
#include "backends/win32/wide_text.h"

namespace gk::win32 {

STDMETHODIMP FlashEvents::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == flash::EventInterface) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) FlashEvents::Release() {
  ULONG left = --FReferences;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP FlashEvents::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

STDMETHODIMP FlashEvents::Invoke(DISPID event, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                 UINT*) {
  if (result) ::VariantInit(result);
  if (event != flash::FlashCallEvent || !FOnFlashCall) return S_OK;
  if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
  VARIANT& argument = params->rgvarg[0];
  BSTR request = argument.vt == VT_BSTR                ? argument.bstrVal
                 : argument.vt == (VT_BSTR | VT_BYREF) ? *argument.pbstrVal
                                                       : nullptr;
  // The handler (the control's DeliverFlashCall) contains the host's errors; nothing may unwind
  // into the player.
  try {
    // Held while the handler runs: it may detach this sink by closing the player.
    AddRef();
    FlashCallHandler handler = FOnFlashCall;
    handler(Narrow(request));
    Release();
  } catch (...) {
    Release();
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace gk::win32
