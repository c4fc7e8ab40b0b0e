#pragma once
// The fake Shockwave Flash control: the class, dispatch interface and events of the real one, as
// far as the container uses them, playing movie scripts (movie_script.h). It keeps a journal of
// what the container did to it (loads, property puts, operations, replies, activations, mouse
// and key messages), which its built-in movie function "journal" answers, one entry a line.
#include "backends/win32/win32_api.h"

#include <ocidl.h>
#include <oleidl.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "movie_script.h"

namespace gk::fake_flash {

// Live objects of the DLL, for DllCanUnloadNow.
extern LONG LiveObjects;
// This DLL, loaded from a file or from memory: the owner of its window class.
extern HINSTANCE Module;
// The class of the windowed player's window.
extern const wchar_t ChildClass[];

class FakeControl final : public IDispatch,
                          public IOleObject,
                          public IOleInPlaceObjectWindowless,
                          public IPersistStreamInit,
                          public IConnectionPointContainer,
                          public IConnectionPoint,
                          public IViewObject {
 public:
  FakeControl();

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++FReferences; }
  STDMETHODIMP_(ULONG) Release() override;

  // IDispatch (IShockwaveFlash)
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override;

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD) override;
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, ::HWND parent, LPCRECT position) override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* id) override;
  STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
  STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override;
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleInPlaceObjectWindowless
  STDMETHODIMP GetWindow(::HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override { return S_OK; }
  STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  STDMETHODIMP GetDropTarget(IDropTarget**) override { return E_NOTIMPL; }

  // IPersistStreamInit
  STDMETHODIMP GetClassID(CLSID* id) override { return GetUserClassID(id); }
  STDMETHODIMP IsDirty() override { return S_FALSE; }
  STDMETHODIMP Load(LPSTREAM stream) override;
  STDMETHODIMP Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  STDMETHODIMP InitNew() override;

  // IConnectionPointContainer (one point: the events)
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  // IConnectionPoint
  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;  // both IOleObject's and IConnectionPoint's
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  // IViewObject
  STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                    BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override;
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink*) override { return S_OK; }
  STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }

 private:
  ~FakeControl();
  void Note(std::string entry) { FJournal.push_back(std::move(entry)); }
  void PutProperty(DISPID property, VARIANT& value);
  HRESULT CallMethod(DISPID method, DISPPARAMS* params, VARIANT* result);
  HRESULT CallMovieFunction(const std::string& request, VARIANT* result);
  void LoadMovie(std::span<const std::uint8_t> bytes);
  void LoadMovieFile(const std::string& path);
  // The movie calls out: every advised sink gets FlashCall; the reply is what SetReturnValue gave.
  std::optional<std::string> SendFlashCall(const std::string& request);
  void Invalidate();
  void CreateChildWindow(::HWND parent);
  static LRESULT CALLBACK ChildProcedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  ULONG FReferences = 1;
  std::vector<std::string> FJournal;
  std::optional<MovieScript> FScript;
  std::wstring FWMode = L"Window";
  IOleClientSite* FClientSite = nullptr;
  std::map<DWORD, IDispatch*> FSinks;
  DWORD FNextCookie = 1;
  // The replies of the movie's calls in progress, innermost last.
  std::vector<std::optional<std::string>> FReplies;

  bool FActive = false;
  bool FWindowless = false;
  IOleInPlaceSite* FInPlaceSite = nullptr;
  ::HWND FChild = nullptr;
  RECT FBounds{};
};

}  // namespace gk::fake_flash
