#include "backends/win32/player/flash_player.h"

#include <ocidl.h>

#include "backends/win32/player/control_site.h"
#include "backends/win32/player/dispatch_calls.h"
#include "backends/win32/player/flash_events.h"
#include "backends/win32/player/flash_interface.h"
#include "backends/win32/player/layered_painter.h"
#include "backends/win32/player/movie_stream.h"
#include "backends/win32/player/repaint_notifier.h"
#include "backends/win32/window_messages.h"
#include "forms/player_control.h"
#include "seam/window_system.h"

namespace gk::win32 {
namespace {

class FlashPlayer final : public PlayerBackend, private SiteOwner, private WindowMessageHook {
 public:
  explicit FlashPlayer(std::shared_ptr<FlashPlayerSource> source);
  ~FlashPlayer() override;

  void Attach(TTransparentFlashPlayerControl& control) override { FControl = &control; }
  void LoadMovieBytes(std::span<const std::uint8_t> swf) override;
  void LoadMoviePath(const std::string& path) override { FFlash.Put(flash::Movie, path); }
  void Play() override { FFlash.Call(flash::Play); }
  void Stop() override { FFlash.Call(flash::Stop); }
  void Rewind() override { FFlash.Call(flash::Rewind); }
  // The control counts frames from 1, the ActiveX control from 0.
  void GotoFrame(int frame) override { FFlash.Call(flash::GotoFrame, frame > 0 ? frame - 1 : 0); }
  void Refresh() override;
  std::string CallFunction(const std::string& request) override;
  void SetTransparent(bool transparent) override;
  void SetReturnValue(const std::string& reply) override { FFlash.Call(flash::SetReturnValue, reply); }
  void Place(std::uint32_t window, int left, int top, int width, int height, bool visible) override;

 private:
  // SiteOwner
  ::HWND SiteWindow() const override { return FWindow; }
  RECT SiteBounds() const override { return FBounds; }
  bool SiteAllowsWindowless() const override { return FTransparent; }
  void SiteActivated(bool windowless) override { FWindowless = windowless; }
  void SiteInvalidated() override { FRepaint.Request(); }

  // WindowMessageHook: the form's messages, for the windowless control.
  bool OnWindowMessage(::HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  void SetDefaults();
  void Activate();
  void Deactivate();
  void Paint();
  void SetLayered(::HWND window, bool layered);

  // Declared first, so that the library stays loaded until everything else here has gone.
  std::shared_ptr<FlashPlayerSource> FSource;
  TTransparentFlashPlayerControl* FControl = nullptr;
  ControlSite* FSite = nullptr;
  FlashEvents* FEvents = nullptr;
  ComPtr<IOleObject> FObject;
  DispatchCalls FFlash;
  ComPtr<IConnectionPoint> FEventPoint;
  DWORD FEventCookie = 0;

  ::HWND FWindow = nullptr;
  RECT FBounds{};
  bool FVisible = true;
  bool FTransparent = false;

  // While in place.
  bool FActive = false;
  bool FWindowless = false;
  ComPtr<IOleInPlaceObject> FInPlace;
  ComPtr<IOleInPlaceObjectWindowless> FWindowlessObject;
  ComPtr<IViewObject> FView;
  // The windowed control's own child window. Its mouse messages reach the form through the
  // desktop, which reports the mouse messages of a form's child windows as the form's.
  ::HWND FControlWindow = nullptr;

  LayeredPainter FPainter;
  RepaintNotifier FRepaint{[this] { Paint(); }};
};

FlashPlayer::FlashPlayer(std::shared_ptr<FlashPlayerSource> source) : FSource(std::move(source)) {
  ComPtr<IUnknown> control = FSource->CreateControl();
  FObject = control.As<IOleObject>(IID_IOleObject);
  ComPtr<IDispatch> dispatch = control.As<IDispatch>(flash::PlayerInterface);
  if (!dispatch) dispatch = control.As<IDispatch>(IID_IDispatch);
  if (!FObject || !dispatch) throw PlayerError("the player control is not an ActiveX control");
  FFlash = DispatchCalls(dispatch);

  // The control wants its site before it is initialised.
  FSite = ControlSite::Create(*this);
  FObject->SetClientSite(FSite);
  if (auto persist = control.As<IPersistStreamInit>(IID_IPersistStreamInit)) persist->InitNew();
  SetDefaults();

  FEvents = FlashEvents::Create([this](const std::string& request) {
    if (FControl) FControl->DeliverFlashCall(request);
  });
  if (auto points = control.As<IConnectionPointContainer>(IID_IConnectionPointContainer)) {
    if (SUCCEEDED(points->FindConnectionPoint(flash::EventInterface, FEventPoint.Out())))
      FEventPoint->Advise(FEvents, &FEventCookie);
  }
}

FlashPlayer::~FlashPlayer() {
  Deactivate();
  if (FEventPoint && FEventCookie) FEventPoint->Unadvise(FEventCookie);
  FEventPoint.Reset();
  FObject->Close(OLECLOSE_NOSAVE);
  FObject->SetClientSite(nullptr);
  FObject.Reset();
  FFlash = DispatchCalls();
  FEvents->Detach();
  FEvents->Release();
  FSite->Detach();
  FSite->Release();
}

// The settings every movie window's control starts with. A player that lacks a property keeps its
// own default.
void FlashPlayer::SetDefaults() {
  FFlash.Put(flash::WMode, std::string("window"));
  FFlash.Put(flash::Menu, true);
  FFlash.Put(flash::Scale, std::string("ShowAll"));
  FFlash.Put(flash::Quality, 1);
  FFlash.Put(flash::Quality2, std::string("High"));
  FFlash.Put(flash::Loop, true);
  FFlash.Put(flash::Playing, false);
  FFlash.Put(flash::BackgroundColor, -1);
  FFlash.Put(flash::ScaleMode, 0);
  FFlash.Put(flash::AlignMode, 0);
  FFlash.Put(flash::DeviceFont, false);
  FFlash.Put(flash::EmbedMovie, false);
  // Movies loaded from memory or local files call their host through the external interface.
  FFlash.Put(flash::AllowScriptAccess, std::string("always"));
}

void FlashPlayer::LoadMovieBytes(std::span<const std::uint8_t> swf) {
  auto persist = FObject.As<IPersistStreamInit>(IID_IPersistStreamInit);
  ComPtr<IStream> stream = MovieStream(swf);
  if (!persist || FAILED(persist->Load(stream.Get()))) throw PlayerError("the player did not take the movie");
  if (FWindowless) FRepaint.Request();
}

void FlashPlayer::Refresh() {
  if (!FActive) return;
  if (FWindowless) {
    FRepaint.Request();
  } else if (FControlWindow) {
    ::RedrawWindow(FControlWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
}

std::string FlashPlayer::CallFunction(const std::string& request) {
  std::string response;
  if (FAILED(FFlash.Call(flash::CallFunction, request, &response)))
    throw PlayerError("the movie has no function for the call " + request);
  return response;
}

void FlashPlayer::SetTransparent(bool transparent) {
  if (transparent == FTransparent) return;
  // The control chooses windowed or windowless drawing when it goes in place: it goes out and in
  // again with the new mode.
  bool wasActive = FActive;
  Deactivate();
  FTransparent = transparent;
  FFlash.Put(flash::WMode, std::string(transparent ? "transparent" : "window"));
  SetLayered(FWindow, transparent);
  if (wasActive) Activate();
}

void FlashPlayer::Place(std::uint32_t window, int left, int top, int width, int height, bool visible) {
  ::HWND native = window ? ToNative(window) : nullptr;
  if (native != FWindow) {
    Deactivate();
    if (FTransparent) SetLayered(FWindow, false);
    FWindow = native;
    if (FTransparent) SetLayered(FWindow, true);
  }
  FBounds = RECT{left, top, left + width, top + height};
  FVisible = visible;
  if (!FWindow) return;
  if (!FActive) return Activate();
  FInPlace->SetObjectRects(&FBounds, &FBounds);
  if (FWindowless) {
    FRepaint.Request();
  } else if (FControlWindow) {
    ::ShowWindow(FControlWindow, visible ? SW_SHOWNA : SW_HIDE);
  }
}

void FlashPlayer::Activate() {
  if (FActive || !FWindow) return;
  FWindowless = false;
  if (FAILED(FObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, FSite, 0, FWindow, &FBounds))) return;
  FActive = true;
  FInPlace = FObject.As<IOleInPlaceObject>(IID_IOleInPlaceObject);
  if (FWindowless) {
    FWindowlessObject = FObject.As<IOleInPlaceObjectWindowless>(IID_IOleInPlaceObjectWindowless);
    FView = FObject.As<IViewObject>(IID_IViewObject);
    SetWindowMessageHook(FWindow, this);
    FRepaint.Request();
    return;
  }
  if (FInPlace && SUCCEEDED(FInPlace->GetWindow(&FControlWindow)) && FControlWindow)
    ::ShowWindow(FControlWindow, FVisible ? SW_SHOWNA : SW_HIDE);
}

void FlashPlayer::Deactivate() {
  if (!FActive) return;
  FActive = false;
  if (FWindowless) SetWindowMessageHook(FWindow, nullptr);
  FControlWindow = nullptr;
  if (FInPlace) FInPlace->InPlaceDeactivate();
  FInPlace.Reset();
  FWindowlessObject.Reset();
  FView.Reset();
  FWindowless = false;
}

void FlashPlayer::Paint() {
  if (!FActive || !FWindowless) return;
  // Whatever changed the form's extended style since, its window stays layered while transparent.
  SetLayered(FWindow, true);
  FPainter.Paint(FWindow, FView.Get(), FBounds, FVisible);
}

void FlashPlayer::SetLayered(::HWND window, bool layered) {
  if (!window) return;
  LONG style = ::GetWindowLongW(window, GWL_EXSTYLE);
  LONG wanted = layered ? style | static_cast<LONG>(WS_EX_LAYERED) : style & ~static_cast<LONG>(WS_EX_LAYERED);
  if (wanted == style) return;
  ::SetWindowLongW(window, GWL_EXSTYLE, wanted);
  // A window that stops being layered draws itself again.
  if (!layered) ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

bool FlashPlayer::OnWindowMessage(::HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!FActive || !FWindowless || !FWindowlessObject) return false;
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    // Wheel messages carry screen positions; the others client positions, which must fall on the
    // control unless it holds the capture.
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) ::ScreenToClient(FWindow, &at);
    if (!FSite->HasCapture() && !::PtInRect(&FBounds, at)) return false;
    LRESULT ignored = 0;
    FWindowlessObject->OnWindowMessage(message, wParam, lParam, &ignored);
    // The form keeps its mouse events (dragging, clicks reported to the movie).
    return false;
  }
  if (message == WM_SETCURSOR) {
    // The movie's own cursor (a hand over its buttons) while the mouse is over the control.
    POINT at;
    ::GetCursorPos(&at);
    ::ScreenToClient(FWindow, &at);
    LRESULT answer = 0;
    if (!::PtInRect(&FBounds, at) || FWindowlessObject->OnWindowMessage(message, wParam, lParam, &answer) != S_OK)
      return false;
    result = answer;
    return answer != 0;
  }
  if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
    // The movie's text fields follow the form's focus; the form sees the change too.
    LRESULT ignored = 0;
    FWindowlessObject->OnWindowMessage(message, wParam, lParam, &ignored);
    return false;
  }
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) {
    LRESULT answer = 0;
    if (FWindowlessObject->OnWindowMessage(message, wParam, lParam, &answer) != S_OK) return false;
    result = answer;
    return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<PlayerBackend> CreateFlashPlayer(std::shared_ptr<FlashPlayerSource> source) {
  return std::make_unique<FlashPlayer>(std::move(source));
}

}  // namespace gk::win32
