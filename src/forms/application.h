#pragma once
// The application object: the hidden top-level window that owns every form of the program and
// carries its taskbar button, the title that message boxes show, the main form, the forms the
// application owns, every form by its native window, and the top-level handler for errors that
// leave a window, tray or menu event. The host owns the one application object.
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "seam/window_system.h"

namespace gk {

class TForm;

class TApplication {
 public:
  TApplication() = default;
  // Frees the forms that are left (DestroyForms).
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The application window, made on first use (hidden, owner of the program's forms).
  HWND Handle();
  void Initialize() {}
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& title);

  // Takes a form the application owns; the first one becomes the main form.
  void AddForm(std::unique_ptr<TForm> form);
  TForm* MainForm() const { return FMainForm; }
  // Destroys one of the application's forms (none when it is not one of them).
  void DestroyForm(TForm& form);

  // What the message loop does when it starts: shows the main form.
  void ShowMainForm();
  // Closing the main form ends the loop.
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }
  // After the loop: frees the application's forms, the last made first, then its window.
  void DestroyForms();

  // Shows the error in the standard message box, titled with the application title, and returns
  // so the program goes on.
  void HandleException(const std::exception& error);
  void HandleException(std::exception_ptr error);

  // The form whose native window has this handle, or none. Forms enter themselves when their
  // native window is made and leave when it is destroyed.
  TForm* FindForm(HWND window) const;
  void AddHandle(HWND window, TForm& form) { FByHandle[window] = &form; }
  void RemoveHandle(HWND window) { FByHandle.erase(window); }

 private:
  HWND FHandle = 0;
  std::string FTitle;
  TForm* FMainForm = nullptr;
  std::vector<std::unique_ptr<TForm>> FForms;
  bool FTerminated = false;
  std::unordered_map<HWND, TForm*> FByHandle;
};

// The running host's application object; throws when no host runs. For code reached with no
// host in hand (util/host_context.h says which); command handlers reach it through their host.
TApplication& Application();

}  // namespace gk
