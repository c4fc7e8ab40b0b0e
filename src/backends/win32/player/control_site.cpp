#include "backends/win32/player/control_site.h"

namespace gk::win32 {

STDMETHODIMP ControlSite::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IOleClientSite)
    *object = static_cast<IOleClientSite*>(this);
  else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite || iid == IID_IOleInPlaceSiteEx ||
           iid == IID_IOleInPlaceSiteWindowless)
    *object = static_cast<IOleInPlaceSiteWindowless*>(this);
  else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
    *object = static_cast<IOleInPlaceFrame*>(this);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) ControlSite::Release() {
  ULONG left = --FReferences;
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP ControlSite::GetContainer(IOleContainer** container) {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP ControlSite::GetWindow(::HWND* window) {
  if (!window) return E_POINTER;
  *window = Window();
  return *window ? S_OK : E_FAIL;
}

STDMETHODIMP ControlSite::OnInPlaceActivate() { return OnInPlaceActivateEx(nullptr, 0); }

STDMETHODIMP ControlSite::OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) {
  if (noRedraw) *noRedraw = FALSE;
  if (FOwner) FOwner->SiteActivated((flags & ACTIVATE_WINDOWLESS) != 0);
  return S_OK;
}

STDMETHODIMP ControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                           LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  if (!frame || !document || !position || !clip) return E_POINTER;
  AddRef();
  *frame = this;
  *document = nullptr;
  RECT bounds = FOwner ? FOwner->SiteBounds() : RECT{};
  *position = bounds;
  *clip = bounds;
  if (info) {
    info->fMDIApp = FALSE;
    info->hwndFrame = Window();
    info->haccel = nullptr;
    info->cAccelEntries = 0;
  }
  return S_OK;
}

STDMETHODIMP ControlSite::CanWindowlessActivate() { return FOwner && FOwner->SiteAllowsWindowless() ? S_OK : S_FALSE; }

STDMETHODIMP ControlSite::GetCapture() { return FCapture && ::GetCapture() == Window() ? S_OK : S_FALSE; }

STDMETHODIMP ControlSite::SetCapture(BOOL capture) {
  ::HWND window = Window();
  if (!window) return E_FAIL;
  if (capture) {
    ::SetCapture(window);
  } else if (FCapture && ::GetCapture() == window) {
    ::ReleaseCapture();
  }
  FCapture = capture != FALSE;
  return S_OK;
}

STDMETHODIMP ControlSite::SetFocus(BOOL focus) {
  FFocus = focus != FALSE;
  if (FFocus && Window()) ::SetFocus(Window());
  return S_OK;
}

STDMETHODIMP ControlSite::InvalidateRect(LPCRECT, BOOL) {
  if (FOwner) FOwner->SiteInvalidated();
  return S_OK;
}

STDMETHODIMP ControlSite::InvalidateRgn(HRGN, BOOL) {
  if (FOwner) FOwner->SiteInvalidated();
  return S_OK;
}

STDMETHODIMP ControlSite::OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT* result) {
  // The form's own procedure sees every message after the control, so there is nothing to add.
  if (result) *result = 0;
  return S_FALSE;
}

}  // namespace gk::win32
