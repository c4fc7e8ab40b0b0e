#include "backends/win32/desktop/gui_waker.h"

#include <stdexcept>

#include "backends/win32/desktop/form_windows.h"
#include "backends/win32/desktop/shielded.h"
#include "seam/gui_loop.h"

namespace gk::win32 {
namespace {

constexpr wchar_t kWakerClass[] = L"GlimmerkitGuiLoop";
constexpr UINT kWake = WM_APP + 1;
// kMessageOnly spelt out: the macro's cast would name gk::HWND in here.
const ::HWND kMessageOnly = reinterpret_cast<::HWND>(static_cast<std::intptr_t>(-3));

}  // namespace

GuiWaker::GuiWaker() {
  EnsureHelperClass(kWakerClass, Procedure);
  FWindow = ::CreateWindowExW(0, kWakerClass, L"", 0, 0, 0, 0, 0, kMessageOnly, nullptr, ::GetModuleHandleW(nullptr),
                              nullptr);
  if (!FWindow) throw std::runtime_error("the GUI loop's window could not be made");
  ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(FPending.get()));
  GuiLoop::SetWaker([window = FWindow, pending = FPending] {
    if (!pending->exchange(true)) ::PostMessageW(window, kWake, 0, 0);
  });
}

GuiWaker::~GuiWaker() {
  GuiLoop::SetWaker(nullptr);
  ::DestroyWindow(FWindow);
}

LRESULT CALLBACK GuiWaker::Procedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kWake) return ::DefWindowProcW(window, message, wParam, lParam);
  auto* pending = reinterpret_cast<std::atomic<bool>*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // Cleared first: work queued while the queue runs posts a new wake.
  if (pending) pending->store(false);
  Shielded([] { GuiLoop::ProcessMessages(); });
  return 0;
}

}  // namespace gk::win32
