#pragma once
// A form: one top-level window with the behaviour a GUI framework gives its forms, written once
// over the native-window primitives. Outer bounds against client size, border style, auto-size
// to the controls, minimum size, visibility and z-order, window state, the close action, the
// owner that destroys what it owns, the mouse capture and re-creating the native window when a
// setting needs a new one (a new handle, as on Windows).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "seam/lifetime.h"
#include "seam/player_control.h"
#include "seam/window_system.h"

namespace gk {

enum class TBorderStyle { bsNone, bsSizeable };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TFormStyle { fsNormal, fsStayOnTop };

// A posted window message as the receiving form sees it. A text handed over with the message
// (the movie path of WM_RELOADMOVIE) travels in LParamText and is released with the message.
struct Message {
  HWND Window = 0;
  unsigned Msg = 0;
  std::uintptr_t WParam = 0;
  std::string LParamText;
  std::intptr_t Result = 0;
};

class TForm : public WindowEvents {
 public:
  // A form made with an owner is handed to it (Own); the owner destroys it when it is destroyed.
  // A form without one is the application's (TApplication::AddForm) or its maker's.
  TForm(TForm* owner, std::string className);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  const std::string& ClassName() const { return FClassName; }
  TForm* Owner() const { return FOwner; }
  // Takes a form made with this one as its owner.
  template <class Form>
  Form& Own(std::unique_ptr<Form> form) {
    Form& owned = *form;
    AdoptOwned(std::move(form));
    return owned;
  }
  std::vector<TForm*> OwnedForms() const;
  // Destroys a form its holder lets go of; work queued for it no longer reaches it.
  static void Destroy(std::unique_ptr<TForm> form);

  // The native window, made on first use.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != 0; }

  // ---- Bounds: outer, border and caption included ----
  int Left();
  int Top();
  int Width();
  int Height();
  void SetLeft(int left);
  void SetTop(int top);
  void SetBounds(int left, int top, int width, int height);
  int ClientWidth();
  int ClientHeight();
  void SetClientWidth(int width);
  void SetClientHeight(int height);
  Point ClientToScreen(Point client);

  // ---- Settings ----
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  // A different style needs a new native window, so the form gets a new handle.
  void SetBorderStyle(TBorderStyle style);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle style);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool autoSize);
  void SetMinSize(int minWidth, int minHeight);
  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  // The framework's notion of the parent window; the first change re-creates the native window
  // under the new parent.
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND parent);

  // ---- Visibility, z-order, state ----
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  void Show();  // visible, then brought to the front
  void Hide();
  void BringToFront();
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState state);

  // ---- Closing ----
  // Asks FormClose for the close action: the application's main form ends the program, caHide
  // hides, caFree frees the form later from the GUI loop (Release).
  void Close();
  // Frees the form once the current call has returned and no call of the form is running
  // (seam/lifetime.h): a window closed from inside its own event or movie call outlives it.
  void Release();
  // Frees the form now through its holder: its owner or the application (a form its maker holds
  // is freed by its maker). Deferred work that still names it (an earlier Release) finds it gone.
  void Free();
  // An event of the form, or a call of its movie, is in progress.
  bool InCall() const;
  // Its events and the calls of its controls' movies run as calls of this lifetime.
  Lifetime& Life() { return FLifetime; }

  // ---- Mouse capture ----
  bool MouseCapture();
  void SetMouseCapture(bool capture);

  // ---- Controls ----
  void InsertControl(TTransparentFlashPlayerControl& control);
  void RemoveControl(TTransparentFlashPlayerControl& control);
  void ControlChanged(TTransparentFlashPlayerControl& control);
  const std::vector<TTransparentFlashPlayerControl*>& Controls() const { return FControls; }

  // ---- Events of the form itself (controls carry their own) ----
  std::function<void(MouseButton, int x, int y)> OnMouseDown;
  std::function<void(int x, int y)> OnMouseMove;
  std::function<void(MouseButton, int x, int y)> OnMouseUp;

  // A posted message for this form, from the GUI loop. Errors go to the application's handler.
  void DeliverMessage(Message& message);

  // WindowEvents: what the native window reports.
  void NativeMouseDown(MouseButton button, Point client) override;
  void NativeMouseMove(Point client) override;
  void NativeMouseUp(MouseButton button, Point client) override;
  void NativeCloseRequested() override;

 protected:
  // Fills in the parameters of the native window; a form class may change them.
  virtual void CreateParams(gk::CreateParams& params);
  virtual void FormClose(TCloseAction& action);
  virtual void WndProc(Message& message);

 private:
  void AdoptOwned(std::unique_ptr<TForm> form);
  void CreateHandle();
  void DestroyHandle();
  void RecreateWnd();
  Rect FrameInsets();  // how far the border reaches out of the client area on each side
  void ApplyBounds(int left, int top, int width, int height);
  void Realign();
  void PlaceControls();
  void SyncFromNative();
  TTransparentFlashPlayerControl* ControlAt(Point client);
  void Guarded(const std::function<void()>& fn);

  std::string FClassName;
  TForm* FOwner;
  std::vector<std::unique_ptr<TForm>> FOwned;
  HWND FHandle = 0;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  std::string FCaption;
  TBorderStyle FBorderStyle = TBorderStyle::bsSizeable;
  TFormStyle FFormStyle = TFormStyle::fsNormal;
  bool FAutoSize = false;
  int FMinWidth = 0, FMinHeight = 0;
  HWND FParentWindow = 0;
  bool FVisible = false;
  TWindowState FWindowState = TWindowState::wsNormal;
  bool FAligning = false;
  std::vector<TTransparentFlashPlayerControl*> FControls;
  Lifetime FLifetime;
};

// The form whose native window has this handle, or none.
TForm* FindForm(HWND window);

// Queues a message for the form with this handle; the GUI loop delivers it later. False when no
// form has the handle (the text is then released at once).
bool PostMessage(HWND window, unsigned msg, std::uintptr_t wParam, std::string lParamText = {});

}  // namespace gk
