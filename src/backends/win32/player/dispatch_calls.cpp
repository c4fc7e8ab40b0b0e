#include "backends/win32/player/dispatch_calls.h"

#include "backends/win32/wide_text.h"

namespace gk::win32 {

HRESULT DispatchCalls::PutVariant(DISPID property, VARIANT& value) const {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  return FTarget->Invoke(property, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                         nullptr);
}

HRESULT DispatchCalls::Put(DISPID property, const std::string& text) const {
  Bstr bstr(text);
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = bstr.Get();
  return PutVariant(property, value);
}

HRESULT DispatchCalls::Put(DISPID property, bool flag) const {
  VARIANT value;
  value.vt = VT_BOOL;
  value.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
  return PutVariant(property, value);
}

HRESULT DispatchCalls::Put(DISPID property, int number) const {
  VARIANT value;
  value.vt = VT_I4;
  value.lVal = number;
  return PutVariant(property, value);
}

HRESULT DispatchCalls::Invoke(DISPID method, VARIANT* arguments, UINT count, VARIANT* result) const {
  DISPPARAMS params{arguments, nullptr, count, 0};
  return FTarget->Invoke(method, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

HRESULT DispatchCalls::Call(DISPID method) const { return Invoke(method, nullptr, 0, nullptr); }

HRESULT DispatchCalls::Call(DISPID method, int argument) const {
  VARIANT value;
  value.vt = VT_I4;
  value.lVal = argument;
  return Invoke(method, &value, 1, nullptr);
}

HRESULT DispatchCalls::Call(DISPID method, const std::string& argument, std::string* result) const {
  Bstr bstr(argument);
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = bstr.Get();
  VARIANT answer;
  ::VariantInit(&answer);
  HRESULT hr = Invoke(method, &value, 1, &answer);
  if (SUCCEEDED(hr) && result) *result = answer.vt == VT_BSTR ? Narrow(answer.bstrVal) : std::string();
  ::VariantClear(&answer);
  return hr;
}

}  // namespace gk::win32
