// The running process's data execution prevention switch, from kernel32 at run time: the
// functions exist for 32-bit processes on Windows XP SP3 and later; a 64-bit process always
// runs with DEP and has nothing to set.
#include "backends/win32/win32_api.h"
#include "backends/win32/player/data_execution.h"

namespace gk::win32 {
namespace {

using SetPolicyFunction = BOOL(WINAPI*)(DWORD);
using GetPolicyFunction = BOOL(WINAPI*)(HANDLE, LPDWORD, PBOOL);

constexpr DWORD kDepEnable = 0x1;  // PROCESS_DEP_ENABLE; ATL thunk emulation stays on for old controls

template <typename Function>
Function Kernel32Function(const char* name) {
  if (sizeof(void*) != 4) return nullptr;
  HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  return kernel32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(kernel32, name))) : nullptr;
}

class ProcessSwitch : public DepSwitch {
 public:
  bool Settable() const override { return FSet != nullptr; }
  unsigned long TurnOn() override {
    if (FSet == nullptr) return ERROR_NOT_SUPPORTED;
    return FSet(kDepEnable) ? 0 : ::GetLastError();
  }
  std::optional<bool> IsOn() const override {
    DWORD flags = 0;
    BOOL permanent = FALSE;
    if (FGet == nullptr || !FGet(::GetCurrentProcess(), &flags, &permanent)) return std::nullopt;
    return (flags & kDepEnable) != 0;
  }

 private:
  SetPolicyFunction FSet = Kernel32Function<SetPolicyFunction>("SetProcessDEPPolicy");
  GetPolicyFunction FGet = Kernel32Function<GetPolicyFunction>("GetProcessDEPPolicy");
};

}  // namespace

DepSwitch& ProcessDepSwitch() {
  static ProcessSwitch process;
  return process;
}

}  // namespace gk::win32
