#include "backends/win32/desktop/win32_shell.h"

#include <stdexcept>
#include <vector>

#include "backends/win32/wide_text.h"
#include "backends/win32/win32_api.h"

#include <shellapi.h>

namespace gk::win32 {

std::string HttpOpenCommand() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  DWORD type = 0, size = 0;
  std::wstring value;
  LSTATUS status = ::RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size);
  if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    status = ::RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    value = buffer.data();  // stored with or without its terminating zero
  }
  ::RegCloseKey(key);
  if (status == ERROR_FILE_NOT_FOUND) return {};
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
    throw std::runtime_error("the browser command in the registry is not text");
  return Narrow(value);
}

int ShellExecuteOpen(const std::string& file, const std::string& params, ShellShow show) {
  const std::wstring wideFile = Widen(file), wideParams = Widen(params);
  HINSTANCE result = ::ShellExecuteW(nullptr, nullptr, wideFile.c_str(), params.empty() ? nullptr : wideParams.c_str(),
                                     nullptr, static_cast<int>(show));
  return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

void MessageBoxOk(const std::string& text, const std::string& caption) {
  // The program's own windows stay on top of others: the box must not open behind them.
  ::MessageBoxW(nullptr, Widen(text).c_str(), Widen(caption).c_str(), MB_OK | MB_TOPMOST);
}

}  // namespace gk::win32
