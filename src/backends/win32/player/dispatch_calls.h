#pragma once
// Late-bound calls into a dispatch interface: property puts and method calls by dispatch id,
// with the host's UTF-8 text passed as BSTRs.
#include "backends/win32/player/com_ptr.h"

#include <oaidl.h>

#include <string>

namespace gk::win32 {

class DispatchCalls {
 public:
  DispatchCalls() = default;
  explicit DispatchCalls(ComPtr<IDispatch> target) : FTarget(std::move(target)) {}

  HRESULT Put(DISPID property, const std::string& text) const;
  HRESULT Put(DISPID property, bool value) const;
  HRESULT Put(DISPID property, int value) const;
  // A literal would otherwise become the bool; text goes as std::string.
  HRESULT Put(DISPID property, const char* text) const = delete;

  HRESULT Call(DISPID method) const;
  HRESULT Call(DISPID method, int argument) const;
  // A method of one text argument; its text result, when it gives one, goes to result.
  HRESULT Call(DISPID method, const std::string& argument, std::string* result = nullptr) const;

  IDispatch* Target() const { return FTarget.Get(); }

 private:
  HRESULT PutVariant(DISPID property, VARIANT& value) const;
  HRESULT Invoke(DISPID method, VARIANT* arguments, UINT count, VARIANT* result) const;

  ComPtr<IDispatch> FTarget;
};

}  // namespace gk::win32
