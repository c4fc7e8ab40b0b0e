/*
 * Registers a system-wide hotkey and turns its message into hiding or showing the movie windows.
 * When the form is made, it adds an atom, reads the shortcut word through the host's reader and
 * registers the combination with the atom as its id. WndProc passes WM_HOTKEY to the toggle, and
 * FormClose gives back the registration and the atom.
 */
#include "host/hotkey_form.h"

#include "host/flash_form.h"
#include "host/host.h"
#include "host/main_form.h"
#include "host/transparent_flash_form.h"
#include "seam/global_hotkeys.h"
#include "util/numbers.h"
#include "util/paths.h"
#include "seam/platform.h"

namespace gk {

// The default 16496 is 0x4070: the mask leaves 0x70, the key code of F1, and the bit 0x4000
// becomes MOD_CONTROL.
HotKeyParts ShortCutToHotKey(std::uint16_t shortcut) {
  HotKeyParts parts;
  parts.VirtualKey = shortcut & 0x1FFF;
  if (shortcut & scShift) parts.Modifiers |= MOD_SHIFT;
  if (shortcut & scAlt) parts.Modifiers |= MOD_ALT;
  if (shortcut & scCtrl) parts.Modifiers |= MOD_CONTROL;
  return parts;
}

std::uint16_t HotKeyFromSetting(const std::optional<std::string>& text, std::uint16_t def) {
  if (!text) return def;
  // The cast keeps the low 16 bits: 82032 (0x14070) gives 0x4070, the same as 16496.
  return static_cast<std::uint16_t>(WholeNumberOr(*text, def));
}

THotkeyForm::THotkeyForm(Host& host) : TForm(nullptr, "THotkeyForm"), FHost(host) {
  SetBounds(337, 348, 317, 146);
  SetCaption("HotkeyForm");
  FormCreate();
}

THotkeyForm::~THotkeyForm() { FHost.FormGone(*this); }

void THotkeyForm::FormCreate() {
  FHotKeyAtom = FHost.Platform().Hotkeys().GlobalAddAtom(kHotKeyAtomName);
  std::optional<std::string> setting =
      FHost.HotKeyIniReader()(FHost.ExeFolder() + "Glimmerkit.ini", "HotKey", "HotKey");
  // HotKey still holds its built-in default here, which makes it the fallback for a missing or
  // unreadable setting.
  HotKey.SetValue(HotKeyFromSetting(setting, HotKey.Value()));
  RegisterFromEditor();
}

// The result is not looked at: a combination another program holds simply never arrives.
void THotkeyForm::RegisterFromEditor() {
  HotKeyParts parts = ShortCutToHotKey(HotKey.Value());
  FHost.Platform().Hotkeys().RegisterHotKey(Handle(), static_cast<int>(FHotKeyAtom), parts.Modifiers, parts.VirtualKey);
}

void THotkeyForm::Button1Click() { RegisterFromEditor(); }

void THotkeyForm::FormClose(TCloseAction&) {
  FHost.Platform().Hotkeys().UnregisterHotKey(Handle(), static_cast<int>(FHotKeyAtom));
  FHost.Platform().Hotkeys().GlobalDeleteAtom(static_cast<std::uint16_t>(FHotKeyAtom));
}

void THotkeyForm::WndProc(Message& message) {
  if (message.Msg == WM_HOTKEY) WMHotKey(message);
}

// The toggle looks at the main window alone: hidden, it comes back and nothing else changes.
void THotkeyForm::WMHotKey(Message& message) {
  Host& host = FHost;
  TMainForm* main = host.MainForm();
  // The main window's pointer is null once that window is gone, and the key then does nothing.
  if (message.WParam != FHotKeyAtom || !main) return;
  if (main->Visible()) {
    main->Hide();
    // Both loops walk a copy, so a list that changes during Hide does not upset the iteration.
    for (TFlashForm* form : std::vector(host.FlashForms())) form->Hide();
    for (TTransparentFlashForm* form : std::vector(host.TransparentFlashForms())) form->Hide();
  } else {
    main->Show();
  }
}

}  // namespace gk
