#include "backends/win32/win32_api.h"
#include "backends/win32/memory/module_identity.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "backends/win32/memory/loaded_modules.h"

namespace gk::win32 {
namespace {

std::wstring Widen(const char* text) {
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
  wide.pop_back();  // the terminator
  return wide;
}

// Copies text into buffer as GetModuleFileName does: whole and terminated, or cut to size
// characters including the terminator with ERROR_INSUFFICIENT_BUFFER.
template <typename Char>
DWORD CopyName(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
  if (size == 0) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const DWORD length = static_cast<DWORD>(text.size());
  const DWORD copied = std::min(length, size - 1);
  std::copy_n(text.data(), copied, buffer);
  buffer[copied] = Char{0};
  if (length >= size) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  ::SetLastError(ERROR_SUCCESS);
  return length;
}

DWORD WINAPI OwnFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  if (std::optional<std::wstring> path = loaded::PathOf(module)) return CopyName(*path, buffer, size);
  return ::GetModuleFileNameW(module, buffer, size);
}

DWORD WINAPI OwnFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  std::optional<std::wstring> path = loaded::PathOf(module);
  if (!path) return ::GetModuleFileNameA(module, buffer, size);
  const int length = ::WideCharToMultiByte(CP_ACP, 0, path->c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(std::max(length, 1)), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, path->c_str(), -1, narrow.data(), length, nullptr, nullptr);
  narrow.pop_back();
  return CopyName(narrow, buffer, size);
}

HMODULE WINAPI OwnHandleW(LPCWSTR name) {
  if (name != nullptr)
    if (HMODULE own = loaded::ByName(name)) return own;
  return ::GetModuleHandleW(name);
}

HMODULE WINAPI OwnHandleA(LPCSTR name) {
  if (name != nullptr)
    if (HMODULE own = loaded::ByName(Widen(name))) return own;
  return ::GetModuleHandleA(name);
}

// Without GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT the system would count a reference; a DLL
// in memory lives as long as its owner keeps it, so there is none to count.
HMODULE OwnHandleEx(DWORD flags, const void* nameOrAddress, bool wide) {
  if (nameOrAddress == nullptr) return nullptr;
  if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) return loaded::ByAddress(nameOrAddress);
  return loaded::ByName(wide ? std::wstring(static_cast<LPCWSTR>(nameOrAddress))
                             : Widen(static_cast<LPCSTR>(nameOrAddress)));
}

BOOL WINAPI OwnHandleExW(DWORD flags, LPCWSTR name, HMODULE* module) {
  if (module != nullptr)
    if (HMODULE own = OwnHandleEx(flags, name, true)) {
      *module = own;
      return TRUE;
    }
  return ::GetModuleHandleExW(flags, name, module);
}

BOOL WINAPI OwnHandleExA(DWORD flags, LPCSTR name, HMODULE* module) {
  if (module != nullptr)
    if (HMODULE own = OwnHandleEx(flags, name, false)) {
      *module = own;
      return TRUE;
    }
  return ::GetModuleHandleExA(flags, name, module);
}

FARPROC WINAPI OwnProcAddress(HMODULE module, LPCSTR name) {
  if (std::optional<void*> own = loaded::ExportOf(module, name)) {
    if (*own == nullptr) ::SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(*own);
  }
  // A DLL that looks the system's functions up by name gets the stand-ins too.
  return reinterpret_cast<FARPROC>(IdentityReplacement(reinterpret_cast<void*>(::GetProcAddress(module, name))));
}

BOOL WINAPI OwnDisableThreadCalls(HMODULE module) {
  return loaded::DisableThreadCalls(module) ? TRUE : ::DisableThreadLibraryCalls(module);
}

template <typename Function>
void* Address(Function f) {
  return reinterpret_cast<void*>(f);
}

// The system's functions (as kernel32 resolves them, forwarded or not) and their stand-ins.
const std::vector<std::pair<void*, void*>>& Table() {
  static const std::vector<std::pair<void*, void*>> table = [] {
    const std::pair<const char*, void*> standIns[] = {
        {"GetModuleFileNameW", Address(OwnFileNameW)}, {"GetModuleFileNameA", Address(OwnFileNameA)},
        {"GetModuleHandleW", Address(OwnHandleW)},     {"GetModuleHandleA", Address(OwnHandleA)},
        {"GetModuleHandleExW", Address(OwnHandleExW)}, {"GetModuleHandleExA", Address(OwnHandleExA)},
        {"GetProcAddress", Address(OwnProcAddress)},   {"DisableThreadLibraryCalls", Address(OwnDisableThreadCalls)},
    };
    HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
    std::vector<std::pair<void*, void*>> t;
    for (const auto& [name, replacement] : standIns)
      if (void* system = reinterpret_cast<void*>(::GetProcAddress(kernel32, name))) t.emplace_back(system, replacement);
    return t;
  }();
  return table;
}

}  // namespace

void* IdentityReplacement(void* systemFunction) {
  if (systemFunction == nullptr) return nullptr;
  for (const auto& [system, replacement] : Table())
    if (system == systemFunction) return replacement;
  return systemFunction;
}

}  // namespace gk::win32
