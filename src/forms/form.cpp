#include "forms/form.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/popup_menu.h"
#include "seam/gui_loop.h"
#include "seam/platform.h"
#include "util/host_context.h"

namespace gk {
namespace {

NativeWindows& Native() { return CurrentPlatform().Windows(); }

constexpr int kLimit = kCoordinateLimit;

constexpr std::uint32_t kSizeableStyle = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

int Clamped(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -kLimit, kLimit)); }

int ShowCommandFor(TWindowState state) {
  switch (state) {
    case TWindowState::wsMinimized:
      return SW_SHOWMINIMIZED;
    case TWindowState::wsMaximized:
      return SW_SHOWMAXIMIZED;
    case TWindowState::wsNormal:
      break;
  }
  return SW_SHOWNORMAL;
}

}  // namespace

TForm* FindForm(HWND window) {
  // Messages for a window can still arrive (from a desktop) once no host runs.
  const HostContext* host = HostContext::CurrentOrNull();
  return host ? host->Application().FindForm(window) : nullptr;
}

bool PostMessage(HWND window, unsigned msg, std::uintptr_t wParam, std::string lParamText) {
  if (!FindForm(window)) return false;
  auto message = std::make_shared<Message>();
  message->Window = window;
  message->Msg = msg;
  message->WParam = wParam;
  message->LParamText = std::move(lParamText);
  // The receiver is looked up when the message is taken from the queue: a window destroyed in
  // the meantime gets nothing, and the text goes with the message.
  GuiLoop::Post([message] {
    if (TForm* form = FindForm(message->Window)) form->DeliverMessage(*message);
  });
  return true;
}

TForm::TForm(TForm* owner, std::string className) : FClassName(std::move(className)), FOwner(owner) {}

TForm::~TForm() {
  FLifetime.End();
  // The owner destroys what it owns, the first made first.
  while (!FOwned.empty()) {
    std::unique_ptr<TForm> owned = std::move(FOwned.front());
    FOwned.erase(FOwned.begin());
    Destroy(std::move(owned));
  }
  for (TTransparentFlashPlayerControl* control : std::vector(FControls)) control->SetParent(nullptr);
  DestroyHandle();
}

void TForm::Destroy(std::unique_ptr<TForm> form) {
  // Its tokens expire first: the rest of its destruction may run the GUI loop (a bridge waiting
  // for its downloads), and work queued for it must not reach it then.
  form->FLifetime.End();
  form.reset();
}

void TForm::AdoptOwned(std::unique_ptr<TForm> form) { FOwned.push_back(std::move(form)); }

std::vector<TForm*> TForm::OwnedForms() const {
  std::vector<TForm*> forms;
  for (const auto& form : FOwned) forms.push_back(form.get());
  return forms;
}

// ---- Native window ----

HWND TForm::Handle() {
  if (FHandle == 0) CreateHandle();
  return FHandle;
}

void TForm::CreateParams(gk::CreateParams& params) {
  params.ClassName = FClassName;
  params.Caption = FCaption;
  params.Style =
      WS_CLIPCHILDREN | (FBorderStyle == TBorderStyle::bsSizeable ? kSizeableStyle | WS_CLIPSIBLINGS : WS_POPUP);
  // A form given a parent window by the framework is that window's child.
  if (FParentWindow != 0) params.Style = (params.Style & ~WS_POPUP) | WS_CHILD;
  params.ExStyle = 0;
  params.Bounds = {FLeft, FTop, FLeft + FWidth, FTop + FHeight};
  // Forms belong to the application window unless the framework was given a parent window.
  params.WndParent = FParentWindow != 0 ? FParentWindow : Application().Handle();
}

void TForm::CreateHandle() {
  gk::CreateParams params;
  CreateParams(params);
  FHandle = Native().CreateWindowEx(params, this);
  Application().AddHandle(FHandle, *this);
  if (FFormStyle == TFormStyle::fsStayOnTop)
    Native().SetWindowPos(FHandle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (FVisible) Native().ShowWindow(FHandle, ShowCommandFor(FWindowState));
  PlaceControls();
}

void TForm::DestroyHandle() {
  if (FHandle == 0) return;
  SyncFromNative();
  Application().RemoveHandle(FHandle);
  Native().DestroyWindow(FHandle);
  FHandle = 0;
}

void TForm::RecreateWnd() {
  if (FHandle == 0) return;
  DestroyHandle();
  CreateHandle();
  Realign();
}

// The window system may have moved or resized the window (maximised it, say): read it back.
void TForm::SyncFromNative() {
  if (FHandle == 0 || FWindowState != TWindowState::wsNormal) return;
  Rect r = Native().GetWindowRect(FHandle);
  FLeft = r.left;
  FTop = r.top;
  FWidth = r.Width();
  FHeight = r.Height();
}

Rect TForm::FrameInsets() {
  gk::CreateParams params;
  CreateParams(params);
  Rect outer = Native().AdjustWindowRectEx({0, 0, 0, 0}, params.Style, params.ExStyle);
  return {-outer.left, -outer.top, outer.right, outer.bottom};
}

// ---- Bounds ----

int TForm::Left() {
  if (FHandle) return Native().GetWindowRect(FHandle).left;
  return FLeft;
}
int TForm::Top() {
  if (FHandle) return Native().GetWindowRect(FHandle).top;
  return FTop;
}
int TForm::Width() {
  if (FHandle) return Native().GetWindowRect(FHandle).Width();
  return FWidth;
}
int TForm::Height() {
  if (FHandle) return Native().GetWindowRect(FHandle).Height();
  return FHeight;
}

void TForm::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void TForm::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }

void TForm::SetBounds(int left, int top, int width, int height) {
  ApplyBounds(left, top, width, height);
  Realign();
}

void TForm::ApplyBounds(int left, int top, int width, int height) {
  // Size constraints apply to the outer size; a window is never smaller than nothing, and
  // positions and sizes stay where edges can still be summed without overflow.
  if (FMinWidth > 0) width = std::max(width, FMinWidth);
  if (FMinHeight > 0) height = std::max(height, FMinHeight);
  left = std::clamp(left, -kLimit, kLimit);
  top = std::clamp(top, -kLimit, kLimit);
  width = std::clamp(width, 0, kLimit);
  height = std::clamp(height, 0, kLimit);
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  if (FHandle) Native().SetWindowPos(FHandle, HWND_TOP, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TForm::ClientWidth() {
  Rect f = FrameInsets();
  return std::max(0, Width() - f.left - f.right);
}

int TForm::ClientHeight() {
  Rect f = FrameInsets();
  return std::max(0, Height() - f.top - f.bottom);
}

void TForm::SetClientWidth(int width) {
  Rect f = FrameInsets();
  SetBounds(Left(), Top(), Clamped(std::int64_t{width} + f.left + f.right), Height());
}

void TForm::SetClientHeight(int height) {
  Rect f = FrameInsets();
  SetBounds(Left(), Top(), Width(), Clamped(std::int64_t{height} + f.top + f.bottom));
}

Point TForm::ClientToScreen(Point client) {
  Rect f = FrameInsets();
  return {Clamped(std::int64_t{Left()} + f.left + client.x), Clamped(std::int64_t{Top()} + f.top + client.y)};
}

// ---- Settings ----

void TForm::SetCaption(const std::string& caption) {
  FCaption = caption;
  if (FHandle) Native().SetWindowText(FHandle, caption);
}

void TForm::SetBorderStyle(TBorderStyle style) {
  if (style == FBorderStyle) return;
  FBorderStyle = style;
  RecreateWnd();
}

void TForm::SetFormStyle(TFormStyle style) {
  FFormStyle = style;
  if (FHandle)
    Native().SetWindowPos(FHandle, style == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::SetAutoSize(bool autoSize) {
  FAutoSize = autoSize;
  Realign();
}

void TForm::SetMinSize(int minWidth, int minHeight) {
  FMinWidth = minWidth;
  FMinHeight = minHeight;
  SetBounds(Left(), Top(), Width(), Height());
}

void TForm::SetParentWindow(HWND parent) {
  if (parent == FParentWindow) return;
  FParentWindow = parent;
  RecreateWnd();
}

// ---- Visibility, z-order, state ----

void TForm::SetVisible(bool visible) {
  FVisible = visible;
  if (visible) {
    Native().ShowWindow(Handle(), ShowCommandFor(FWindowState));
  } else if (FHandle) {
    Native().ShowWindow(FHandle, SW_HIDE);
  }
}

void TForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TForm::Hide() { SetVisible(false); }

void TForm::BringToFront() {
  if (FHandle) Native().SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TForm::SetWindowState(TWindowState state) {
  if (state == FWindowState) return;
  if (FWindowState == TWindowState::wsNormal) SyncFromNative();
  FWindowState = state;
  if (FVisible && FHandle)
    Native().ShowWindow(FHandle, state == TWindowState::wsNormal ? SW_RESTORE : ShowCommandFor(state));
  Realign();
}

// ---- Closing ----

void TForm::FormClose(TCloseAction&) {}

void TForm::Close() {
  TCloseAction action = TCloseAction::caHide;
  FormClose(action);
  if (action == TCloseAction::caNone) return;
  if (Application().MainForm() == this) {
    Application().Terminate();
  } else if (action == TCloseAction::caHide) {
    Hide();
  } else if (action == TCloseAction::caMinimize) {
    SetWindowState(TWindowState::wsMinimized);
  } else {
    Release();
  }
}

void TForm::Release() {
  FLifetime.EndLater([this] {
    try {
      Free();
    } catch (...) {
      Application().HandleException(std::current_exception());
    }
  });
}

void TForm::Free() {
  if (!FOwner) {
    Application().DestroyForm(*this);
    return;
  }
  auto it =
      std::find_if(FOwner->FOwned.begin(), FOwner->FOwned.end(), [this](const auto& f) { return f.get() == this; });
  if (it == FOwner->FOwned.end()) return;
  std::unique_ptr<TForm> self = std::move(*it);
  FOwner->FOwned.erase(it);
  Destroy(std::move(self));
}

bool TForm::InCall() const { return FLifetime.InCall(); }

// ---- Mouse capture ----

bool TForm::MouseCapture() { return FHandle != 0 && Native().GetCapture() == FHandle; }

void TForm::SetMouseCapture(bool capture) {
  if (capture) {
    Native().SetCapture(Handle());
  } else if (MouseCapture()) {
    Native().ReleaseCapture();
  }
}

// ---- Controls ----

void TForm::InsertControl(TTransparentFlashPlayerControl& control) {
  FControls.push_back(&control);
  Realign();
}

void TForm::RemoveControl(TTransparentFlashPlayerControl& control) {
  std::erase(FControls, &control);
  control.Backend().Place(0, 0, 0, 0, 0, false);
}

// Tells each control's backend where it now sits, so a player drawn by the desktop follows.
void TForm::PlaceControls() {
  for (TTransparentFlashPlayerControl* c : FControls)
    c->Backend().Place(FHandle, c->Left(), c->Top(), c->Width(), c->Height(), c->Visible());
}

void TForm::ControlChanged(TTransparentFlashPlayerControl&) { Realign(); }

// Aligned controls fill the client area; an auto-sized form then fits its client area to the
// other controls, which move so that the first of them starts at the client origin.
void TForm::Realign() {
  if (FAligning) return;
  FAligning = true;
  for (TTransparentFlashPlayerControl* c : FControls)
    if (c->AlignClient()) c->SetBounds(0, 0, ClientWidth(), ClientHeight());
  if (FAutoSize && FWindowState == TWindowState::wsNormal) {
    bool any = false;
    std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (TTransparentFlashPlayerControl* c : FControls) {
      if (c->AlignClient() || !c->Visible()) continue;
      std::int64_t l = c->Left(), t = c->Top();
      std::int64_t r = l + std::max(c->Width(), 0), b = t + std::max(c->Height(), 0);
      minX = any ? std::min(minX, l) : l;
      minY = any ? std::min(minY, t) : t;
      maxX = any ? std::max(maxX, r) : r;
      maxY = any ? std::max(maxY, b) : b;
      any = true;
    }
    if (any) {
      for (TTransparentFlashPlayerControl* c : FControls)
        if (!c->AlignClient() && c->Visible())
          c->SetBounds(Clamped(c->Left() - minX), Clamped(c->Top() - minY), c->Width(), c->Height());
      Rect f = FrameInsets();
      ApplyBounds(Left(), Top(), Clamped(maxX - minX + f.left + f.right), Clamped(maxY - minY + f.top + f.bottom));
    }
  }
  FAligning = false;
  PlaceControls();
}

TTransparentFlashPlayerControl* TForm::ControlAt(Point p) {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TTransparentFlashPlayerControl* c = *it;
    Rect r{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
    if (c->Visible() && r.Contains(p)) return c;
  }
  return nullptr;
}

// ---- Events ----

void TForm::Guarded(const std::function<void()>& fn) {
  Lifetime::Call call(FLifetime);
  try {
    fn();
  } catch (...) {
    Application().HandleException(std::current_exception());
  }
}

void TForm::NativeMouseDown(MouseButton button, Point p) {
  Guarded([&] {
    TTransparentFlashPlayerControl* c = MouseCapture() ? nullptr : ControlAt(p);
    if (c) {
      if (c->OnMouseDown) c->OnMouseDown(button, p.x - c->Left(), p.y - c->Top());
    } else if (OnMouseDown) {
      OnMouseDown(button, p.x, p.y);
    }
  });
}

void TForm::NativeMouseMove(Point p) {
  Guarded([&] {
    if (OnMouseMove) OnMouseMove(p.x, p.y);
  });
}

void TForm::NativeMouseUp(MouseButton button, Point p) {
  Guarded([&] {
    // While the form holds the capture the release is the form's; otherwise it belongs to what
    // is under the cursor.
    TTransparentFlashPlayerControl* c = MouseCapture() ? nullptr : ControlAt(p);
    TTransparentFlashPlayerControl* under = ControlAt(p);
    if (c) {
      if (c->OnMouseUp) c->OnMouseUp(button, p.x - c->Left(), p.y - c->Top());
    } else if (OnMouseUp) {
      OnMouseUp(button, p.x, p.y);
    }
    // A right click over a control with a context menu opens it.
    if (button == MouseButton::Right && under && under->PopupMenu()) under->PopupMenu()->Popup(ClientToScreen(p));
  });
}

void TForm::NativeCloseRequested() {
  Guarded([&] { Close(); });
}

void TForm::WndProc(Message&) {}

void TForm::DeliverMessage(Message& message) {
  Guarded([&] { WndProc(message); });
}

}  // namespace gk
