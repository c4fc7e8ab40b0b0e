#pragma once
// The sink of the control's events (_IShockwaveFlashEvents), advised through its connection
// point: hands each FlashCall's request to the player, synchronously, while the movie waits.
#include "backends/win32/win32_api.h"

#include <oaidl.h>

#include <functional>
#include <string>

namespace gk::win32 {

class FlashEvents final : public IDispatch {
 public:
  using FlashCallHandler = std::function<void(const std::string& request)>;
  // A new sink with one reference, the caller's.
  static FlashEvents* Create(FlashCallHandler onFlashCall) { return new FlashEvents(std::move(onFlashCall)); }
  // The player goes: events that still arrive are dropped.
  void Detach() { FOnFlashCall = nullptr; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++FReferences; }
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID event, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override;

 private:
  explicit FlashEvents(FlashCallHandler onFlashCall) : FOnFlashCall(std::move(onFlashCall)) {}
  ~FlashEvents() = default;

  ULONG FReferences = 1;
  FlashCallHandler FOnFlashCall;
};

}  // namespace gk::win32
