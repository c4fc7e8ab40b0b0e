/*
 * Plays the Flash player's part for a host under test: a COM control that is sited, activated,
 * given properties and called as the player is, and notes what was done to it. Movie bytes from a
 * stream or a file end in LoadMovie, which keeps the script parsed from them; Play, CallFunction
 * and the drawing code work from that script. Calls to the host leave through SendFlashCall, and
 * the host answers by calling SetReturnValue before its event handler returns. Activation settles
 * whether the control has a child window of its own or is drawn by the host through Draw, and
 * deactivation has to undo it before the control goes.
 */
#include "fake_control.h"

#include <olectl.h>

#include <algorithm>
#include <utility>
#include <cwctype>
#include <fstream>
#include <iterator>

#include "backends/win32/player/flash_interface.h"
#include "backends/win32/wide_text.h"
#include "seam/window_system.h"

namespace gk::fake_flash {

using gk::win32::Narrow;
namespace flash = gk::win32::flash;

// Raised in the constructor and lowered as the destructor's last step, so a control still counts
// while it is being torn down.
LONG LiveObjects = 0;
HINSTANCE Module = nullptr;
const wchar_t ChildClass[] = L"GlimmerkitFakeFlashWindow";

namespace {

// Also serves as the list of properties that can be set: Invoke refuses an id for which this gives
// nullptr.
const char* PropertyName(DISPID property) {
  switch (property) {
    case flash::Movie:
      return "Movie";
    case flash::Quality:
      return "Quality";
    case flash::Loop:
      return "Loop";
    case flash::ScaleMode:
      return "ScaleMode";
    case flash::AlignMode:
      return "AlignMode";
    case flash::BackgroundColor:
      return "BackgroundColor";
    case flash::Playing:
      return "Playing";
    case flash::WMode:
      return "WMode";
    case flash::Menu:
      return "Menu";
    case flash::Scale:
      return "Scale";
    case flash::DeviceFont:
      return "DeviceFont";
    case flash::EmbedMovie:
      return "EmbedMovie";
    case flash::Quality2:
      return "Quality2";
    case flash::AllowScriptAccess:
      return "AllowScriptAccess";
    default:
      return nullptr;
  }
}

// Converts into a variant of its own, so the caller's argument stays as it was. Booleans become
// words, not -1 and 0, and a value with no text form gives an empty string.
std::string VariantText(const VARIANT& value) {
  VARIANT text;
  ::VariantInit(&text);
  std::string result;
  if (SUCCEEDED(::VariantChangeType(&text, const_cast<VARIANT*>(&value), VARIANT_ALPHABOOL, VT_BSTR)))
    result = Narrow(text.bstrVal);
  ::VariantClear(&text);
  return result;
}

// The caller owns the string put into the result. A null result is allowed, for callers that don't
// want the value.
void ReturnText(VARIANT* result, const std::string& text) {
  if (!result) return;
  std::wstring wide = gk::win32::Widen(text);
  result->vt = VT_BSTR;
  result->bstrVal = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Taken by value because it is lowered in place: "Transparent" and "OPAQUE" count, while "Window"
// and an empty mode do not.
bool IsWindowlessMode(std::wstring mode) {
  std::transform(mode.begin(), mode.end(), mode.begin(), [](wchar_t c) { return std::towlower(c); });
  return mode == L"transparent" || mode == L"opaque";
}

}  // namespace

FakeControl::FakeControl() { ::InterlockedIncrement(&LiveObjects); }

FakeControl::~FakeControl() {
  // Comes first, while the members are still whole: it destroys the child window, whose procedure
  // holds a pointer to this object, and tells the site.
  InPlaceDeactivate();
  for (auto& [cookie, sink] : FSinks) sink->Release();
  if (FClientSite) FClientSite->Release();
  ::InterlockedDecrement(&LiveObjects);
}

STDMETHODIMP FakeControl::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // Each interface has its own base subobject, so the cast decides which pointer goes out.
  // IUnknown has to give the same pointer every time, since COM compares it to tell objects apart.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == flash::PlayerInterface)
    *object = static_cast<IDispatch*>(this);
  else if (iid == IID_IOleObject)
    *object = static_cast<IOleObject*>(this);
  else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject || iid == IID_IOleInPlaceObjectWindowless)
    *object = static_cast<IOleInPlaceObjectWindowless*>(this);
  else if (iid == IID_IPersist || iid == IID_IPersistStreamInit)
    *object = static_cast<IPersistStreamInit*>(this);
  else if (iid == IID_IConnectionPointContainer)
    *object = static_cast<IConnectionPointContainer*>(this);
  else if (iid == IID_IViewObject)
    *object = static_cast<IViewObject*>(this);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) FakeControl::Release() {
  // Kept in a local because the member is gone after the delete.
  ULONG left = --FReferences;
  if (left == 0) delete this;
  return left;
}

// ---- IDispatch ----

STDMETHODIMP FakeControl::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

STDMETHODIMP FakeControl::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO*, UINT*) {
  if (result) ::VariantInit(result);
  // Only property puts are told apart by the flag; whatever else comes in, reads included, is
  // looked up by its id in CallMethod.
  if (flags & DISPATCH_PROPERTYPUT) {
    if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    // Must come before PutProperty, which joins the name to a string and can't take nullptr.
    if (!PropertyName(member)) return DISP_E_MEMBERNOTFOUND;
    PutProperty(member, params->rgvarg[0]);
    return S_OK;
  }
  return CallMethod(member, params, result);
}

void FakeControl::PutProperty(DISPID property, VARIANT& value) {
  std::string text = VariantText(value);
  // Noted before it takes effect, so "set Movie=a.swf" stands ahead of the note of the load it
  // causes.
  Note(std::string("set ") + PropertyName(property) + "=" + text);
  // Read only by DoVerb, so a change made while the control is active waits for the next
  // activation.
  if (property == flash::WMode) FWMode = gk::win32::Widen(text);
  if (property == flash::Movie) LoadMovieFile(text);
}

HRESULT FakeControl::CallMethod(DISPID method, DISPPARAMS* params, VARIANT* result) {
  UINT count = params ? params->cArgs : 0;
  // Gives an empty text unless there is exactly one argument.
  auto textArgument = [&]() { return count == 1 ? VariantText(params->rgvarg[0]) : std::string(); };
  switch (method) {
    case flash::Play:
      Note("Play");
      if (FScript)
        for (std::string request : FScript->Sends) {
          // The host's handlers run inside this call, so every request has been answered or left
          // unanswered before Play returns.
          std::optional<std::string> reply = SendFlashCall(request);
          Note(reply ? "reply " + *reply : "no reply");
        }
      return S_OK;
    case flash::Stop:
      Note("Stop");
      return S_OK;
    case flash::Rewind:
      Note("Rewind");
      return S_OK;
    case flash::StopPlay:
      Note("StopPlay");
      return S_OK;
    case flash::GotoFrame:
      Note("GotoFrame " + textArgument());
      return S_OK;
    case flash::SetReturnValue:
      // An answer makes sense only while SendFlashCall is waiting for one. It goes to the
      // innermost call, so a nested call leaves the outer one's reply alone.
      if (FReplies.empty()) return E_FAIL;
      FReplies.back() = textArgument();
      return S_OK;
    case flash::CallFunction:
      if (count != 1) return DISP_E_BADPARAMCOUNT;
      return CallMovieFunction(textArgument(), result);
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT FakeControl::CallMovieFunction(const std::string& request, VARIANT* result) {
  std::string name = InvokedName(request);
  // Answered without a script loaded and before the call is noted, so reading the journal doesn't
  // change it. Entries "Play" and "Stop" come back as "Play\nStop\n".
  if (name == "journal") {
    std::string text;
    for (const std::string& entry : FJournal) text += entry + "\n";
    ReturnText(result, text);
    return S_OK;
  }
  Note("call " + name);
  if (!FScript || !FScript->Functions.count(name)) return E_FAIL;  // as the player: no such function
  // A copy, because the host may load another movie while the call below runs.
  MovieFunction function = FScript->Functions.at(name);
  // A plain function returns its text; a relaying one sends that text to the host as a request and
  // returns the host's answer, or "<undefined/>" if none was set.
  if (!function.Relays) {
    ReturnText(result, function.Text);
    return S_OK;
  }
  std::optional<std::string> reply = SendFlashCall(function.Text);
  ReturnText(result, reply.value_or("<undefined/>"));
  return S_OK;
}

// Returns what the host set through SetReturnValue during the call, or nothing if no sink set a
// value. With several sinks the last value set wins.
std::optional<std::string> FakeControl::SendFlashCall(const std::string& request) {
  // FReplies is a stack with one entry for each call in progress, empty until it is answered.
  FReplies.emplace_back();
  std::wstring wide = gk::win32::Widen(request);
  // The sinks may go while the call runs (the host closes the player): call a copy.
  std::vector<IDispatch*> sinks;
  for (auto& [cookie, sink] : FSinks) {
    // The copied pointer needs a reference of its own, as Unadvise drops the one held in FSinks.
    sink->AddRef();
    sinks.push_back(sink);
  }
  // A handler may also release the host's last reference to this control; without this one, the
  // members used after the loop would be gone.
  AddRef();
  for (IDispatch* sink : sinks) {
    VARIANT argument;
    argument.vt = VT_BSTR;
    argument.bstrVal = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    DISPPARAMS params{&argument, nullptr, 1, 0};
    sink->Invoke(flash::FlashCallEvent, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                 nullptr);
    ::VariantClear(&argument);
    sink->Release();
  }
  // Taken out before the Release below, which may delete this object; nothing after that may touch
  // a member.
  std::optional<std::string> reply = FReplies.back();
  FReplies.pop_back();
  Release();
  return reply;
}

// ---- Movies ----

void FakeControl::LoadMovie(std::span<const std::uint8_t> bytes) {
  // Bytes that don't parse as a script still count as a loaded movie, noted by size, but they
  // leave no script: its functions then fail and Play sends nothing.
  FScript = ParseMovieScript(bytes);
  Note(FScript ? "load script" : "load swf " + std::to_string(bytes.size()));
  Invalidate();
}

void FakeControl::LoadMovieFile(const std::string& path) {
  // An empty path unloads the movie, while a path that can't be opened is only noted and leaves
  // the current movie in place.
  if (path.empty()) {
    FScript.reset();
    Note("unload");
    Invalidate();
    return;
  }
  std::ifstream in(gk::win32::Widen(path).c_str(), std::ios::binary);
  if (!in) return Note("missing " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LoadMovie(bytes);
}

STDMETHODIMP FakeControl::InitNew() {
  Note("InitNew");
  return S_OK;
}

STDMETHODIMP FakeControl::Load(LPSTREAM stream) {
  DWORD header[2] = {};
  ULONG read = 0;
  // The stream holds the tag, the movie's size in bytes, then the movie itself. A wrong tag or a
  // short read fails before the current movie is touched.
  if (FAILED(stream->Read(header, sizeof header, &read)) || read != sizeof header || header[0] != flash::StreamMovieTag)
    return E_FAIL;
  std::vector<std::uint8_t> bytes(header[1]);
  // An empty movie skips the read and is loaded as zero bytes.
  if (!bytes.empty() && (FAILED(stream->Read(bytes.data(), header[1], &read)) || read != header[1])) return E_FAIL;
  LoadMovie(bytes);
  return S_OK;
}

// ---- IOleObject ----

STDMETHODIMP FakeControl::SetClientSite(IOleClientSite* site) {
  // The new site gains its reference before the old one loses its own, so setting the same site
  // again can't free it in between. Null just clears the site.
  if (site) site->AddRef();
  if (FClientSite) FClientSite->Release();
  FClientSite = site;
  return S_OK;
}

STDMETHODIMP FakeControl::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = FClientSite;
  if (FClientSite) FClientSite->AddRef();
  return S_OK;
}

STDMETHODIMP FakeControl::Close(DWORD) {
  // The client site is kept: it is let go by SetClientSite or the destructor.
  InPlaceDeactivate();
  return S_OK;
}

STDMETHODIMP FakeControl::GetUserClassID(CLSID* id) {
  if (!id) return E_POINTER;
  *id = flash::ClassId;
  return S_OK;
}

STDMETHODIMP FakeControl::GetMiscStatus(DWORD, DWORD* status) {
  if (!status) return E_POINTER;
  *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
            OLEMISC_RECOMPOSEONRESIZE;
  return S_OK;
}

STDMETHODIMP FakeControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, ::HWND parent, LPCRECT) {
  // The three verbs do the same thing here, and on an active control they succeed without
  // activating it again.
  if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_SHOW && verb != OLEIVERB_UIACTIVATE) return E_NOTIMPL;
  if (FActive) return S_OK;
  if (!site) site = FClientSite;
  if (!site) return E_UNEXPECTED;
  IOleInPlaceSite* inPlace = nullptr;
  // This reference is either released on the refusal below or handed to FInPlaceSite, which
  // InPlaceDeactivate releases.
  if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)))) return E_NOINTERFACE;
  if (inPlace->CanInPlaceActivate() != S_OK) {
    inPlace->Release();
    return E_FAIL;
  }
  IOleInPlaceSiteWindowless* windowlessSite = nullptr;
  site->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&windowlessSite));
  // Going windowless takes a site that supports it, a mode that asks for it and the site's
  // consent; if one is lacking, the control gets a window. The site is asked only when the mode
  // wants it.
  FWindowless = windowlessSite && IsWindowlessMode(FWMode) && windowlessSite->CanWindowlessActivate() == S_OK;
  // The site hears of the activation once, through the richer call if it has that interface, even
  // when the control ends up windowed.
  if (windowlessSite) {
    BOOL noRedraw = FALSE;
    windowlessSite->OnInPlaceActivateEx(&noRedraw, FWindowless ? ACTIVATE_WINDOWLESS : 0);
    windowlessSite->Release();
  } else {
    inPlace->OnInPlaceActivate();
  }
  IOleInPlaceFrame* frame = nullptr;
  IOleInPlaceUIWindow* document = nullptr;
  RECT clip{};
  OLEINPLACEFRAMEINFO info{};
  info.cb = sizeof info;
  // Fills FBounds, which CreateChildWindow needs for its place and size. The frame and document
  // also come with references, dropped at once as they aren't used.
  inPlace->GetWindowContext(&frame, &document, &FBounds, &clip, &info);
  if (frame) frame->Release();
  if (document) document->Release();
  FInPlaceSite = inPlace;
  // Has to be set before Invalidate, which does nothing on an inactive control.
  FActive = true;
  Note(FWindowless ? "activate windowless" : "activate windowed");
  if (!FWindowless) CreateChildWindow(parent);
  Invalidate();
  return S_OK;
}

// ---- IOleInPlaceObjectWindowless ----

STDMETHODIMP FakeControl::GetWindow(::HWND* window) {
  if (!window) return E_POINTER;
  *window = FChild;
  // A windowless or inactive control has no window, so it answers with a null handle and a
  // failure.
  return FChild ? S_OK : E_FAIL;
}

STDMETHODIMP FakeControl::InPlaceDeactivate() {
  // Close and the destructor both come here, so a repeat must do nothing. The flag is cleared
  // before the site is called, which covers a site that deactivates the control again from its
  // handler.
  if (!FActive) return S_OK;
  FActive = false;
  // The member is null before the window's destruction sends its messages, so nothing reached from
  // them finds a dying window.
  if (FChild) ::DestroyWindow(std::exchange(FChild, nullptr));
  FInPlaceSite->OnInPlaceDeactivate();
  std::exchange(FInPlaceSite, nullptr)->Release();
  Note("deactivate");
  return S_OK;
}

STDMETHODIMP FakeControl::SetObjectRects(LPCRECT position, LPCRECT) {
  if (!position) return E_POINTER;
  // Kept for the windowless case too, where Draw falls back on its corner. MoveWindow wants a
  // size, so 10,20,110,70 becomes 100 by 50 at 10,20.
  FBounds = *position;
  if (FChild)
    ::MoveWindow(FChild, FBounds.left, FBounds.top, FBounds.right - FBounds.left, FBounds.bottom - FBounds.top, TRUE);
  Invalidate();
  return S_OK;
}

// Reached from the host when windowless and from ChildProcedure when windowed, so both kinds leave
// the same notes.
STDMETHODIMP FakeControl::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (result) *result = 0;
  if (message == WM_KEYDOWN || message == WM_CHAR)
    Note("key " + std::to_string(message) + " " + std::to_string(static_cast<unsigned>(wParam)));
  // Moves are left out of the notes. The casts to short keep the sign of coordinates left of or
  // above the origin: a low word of 0xFFFB is noted as -5.
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEMOVE)
    Note("mouse " + std::to_string(message) + " " + std::to_string(static_cast<short>(LOWORD(lParam))) + "," +
         std::to_string(static_cast<short>(HIWORD(lParam))));
  return S_OK;
}

void FakeControl::Invalidate() {
  if (!FActive) return;
  if (FChild) {
    ::InvalidateRect(FChild, nullptr, TRUE);
    return;
  }
  // Without a window, the repaint has to be asked of the site; a site lacking the windowless
  // interface is not asked.
  IOleInPlaceSiteWindowless* site = nullptr;
  if (SUCCEEDED(FInPlaceSite->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&site)))) {
    site->InvalidateRect(nullptr, FALSE);
    site->Release();
  }
}

void FakeControl::CreateChildWindow(::HWND parent) {
  // The class is this copy's of the DLL (it goes when the DLL does), so that a copy loaded later,
  // from a file or from memory, never gets the procedure of one that has gone.
  WNDCLASSW windowClass{};
  // Controls of the same module share the class, so only the first one registers it.
  if (!::GetClassInfoW(Module, ChildClass, &windowClass)) {
    windowClass.lpfnWndProc = &FakeControl::ChildProcedure;
    windowClass.hInstance = Module;
    windowClass.lpszClassName = ChildClass;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    ::RegisterClassW(&windowClass);
  }
  FChild =
      ::CreateWindowExW(0, ChildClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, FBounds.left, FBounds.top,
                        FBounds.right - FBounds.left, FBounds.bottom - FBounds.top, parent, nullptr, Module, nullptr);
  ::SetWindowLongPtrW(FChild, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CALLBACK FakeControl::ChildProcedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for messages sent while the window is being created, as the pointer is stored afterwards;
  // those get the default handling.
  auto* self = reinterpret_cast<FakeControl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window, &paint);
    // White when no script is loaded. The colour is held as 0xRRGGBB and COLORREF keeps red
    // lowest, so it is taken apart: 0x336699 gives RGB(0x33, 0x66, 0x99).
    std::uint32_t rgb = self->FScript ? self->FScript->Background : 0xFFFFFF;
    HBRUSH brush = ::CreateSolidBrush(RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
    ::FillRect(dc, &paint.rcPaint, brush);
    ::DeleteObject(brush);
    if (self->FScript) DrawMovie(*self->FScript, dc, POINT{0, 0});
    ::EndPaint(window, &paint);
    return 0;
  }
  // The range covers the left, right and middle buttons, without moves or the wheel. The messages
  // go on to the default procedure as well.
  if (self && message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK)
    self->OnWindowMessage(message, wParam, lParam, nullptr);
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// ---- Connection point ----

STDMETHODIMP FakeControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  // The control is its own connection point and has only the one, for the player's events.
  if (iid != flash::EventInterface) return CONNECT_E_NOCONNECTION;
  *point = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP FakeControl::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = flash::EventInterface;
  return S_OK;
}

STDMETHODIMP FakeControl::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = this;
  AddRef();
  return S_OK;
}

STDMETHODIMP FakeControl::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  // The reference from QueryInterface is the one FSinks keeps, until Unadvise or the destructor
  // releases it. A sink advised twice gets two cookies and hears each event twice.
  IDispatch* events = nullptr;
  if (FAILED(sink->QueryInterface(flash::EventInterface, reinterpret_cast<void**>(&events))))
    return CONNECT_E_CANNOTCONNECT;
  *cookie = FNextCookie++;
  FSinks[*cookie] = events;
  return S_OK;
}

STDMETHODIMP FakeControl::Unadvise(DWORD cookie) {
  auto it = FSinks.find(cookie);
  if (it == FSinks.end()) return CONNECT_E_NOCONNECTION;
  // A SendFlashCall already under way holds its own reference, so it may still call this sink once
  // more.
  it->second->Release();
  FSinks.erase(it);
  return S_OK;
}

// ---- IViewObject ----

STDMETHODIMP FakeControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                               BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT || !dc) return DV_E_DVASPECT;
  // Only the corner of the bounds is used, not their size. Without bounds, the place last given by
  // the site serves.
  POINT origin = bounds ? POINT{bounds->left, bounds->top} : POINT{FBounds.left, FBounds.top};
  // Unlike the child window's painting, no background is filled in here, and without a script the
  // host's surface stays untouched.
  if (FScript) DrawMovie(*FScript, dc, origin);
  return S_OK;
}

}  // namespace gk::fake_flash
