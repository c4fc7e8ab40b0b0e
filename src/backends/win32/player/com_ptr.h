#pragma once
// An owning reference to a COM interface: releases it when it goes, adds a reference when copied.
#include "backends/win32/win32_api.h"

#include <objbase.h>

#include <utility>

namespace gk::win32 {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over a reference the caller already holds.
  static ComPtr Adopt(T* raw) {
    ComPtr p;
    p.FRaw = raw;
    return p;
  }
  ComPtr(const ComPtr& other) : FRaw(other.FRaw) {
    if (FRaw) FRaw->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : FRaw(std::exchange(other.FRaw, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(FRaw, other.FRaw);
    return *this;
  }
  ~ComPtr() { Reset(); }

  void Reset() {
    if (FRaw) std::exchange(FRaw, nullptr)->Release();
  }
  T* Get() const { return FRaw; }
  T* operator->() const { return FRaw; }
  explicit operator bool() const { return FRaw != nullptr; }
  // For calls that hand out a new reference (QueryInterface, CreateInstance); drops the old one.
  T** Out() {
    Reset();
    return &FRaw;
  }

  // The same object's interface U, or empty when it has none.
  template <typename U>
  ComPtr<U> As(const IID& iid) const {
    ComPtr<U> result;
    if (FRaw) FRaw->QueryInterface(iid, reinterpret_cast<void**>(result.Out()));
    return result;
  }

 private:
  T* FRaw = nullptr;
};

}  // namespace gk::win32
