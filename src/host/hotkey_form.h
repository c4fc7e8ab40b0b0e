#pragma once
// The hidden window that owns the global hotkey: it hides every movie window at once and brings
// the main window back. The combination comes from "Glimmerkit.ini" beside the executable,
// [HotKey] HotKey, as a shortcut word in decimal or hexadecimal ($, x or 0x); Ctrl+F1 otherwise.
#include <cstdint>
#include <optional>
#include <string>

#include "forms/form.h"

namespace gk {

// Shortcut words: the low 13 bits are the virtual-key code, then Shift, Ctrl and Alt.
constexpr std::uint16_t scShift = 0x2000;
constexpr std::uint16_t scCtrl = 0x4000;
constexpr std::uint16_t scAlt = 0x8000;
constexpr std::uint16_t kDefaultHotKey = 16496;  // Ctrl+F1

struct HotKeyParts {
  unsigned VirtualKey = 0;
  unsigned Modifiers = 0;  // MOD_SHIFT, MOD_ALT, MOD_CONTROL
  bool operator==(const HotKeyParts&) const = default;
};

HotKeyParts ShortCutToHotKey(std::uint16_t shortcut);

// The hotkey editor's value: a one-byte virtual-key code and the three modifiers.
class THotKey {
 public:
  std::uint16_t Value() const { return FValue; }
  void SetValue(std::uint16_t shortcut) {
    FValue = static_cast<std::uint16_t>(shortcut & (0xFF | scShift | scCtrl | scAlt));
  }

 private:
  std::uint16_t FValue = kDefaultHotKey;
};

// The INI value's text, as written, to a shortcut word: whole numbers in decimal or after $, x
// or 0x; anything else gives def. The low 16 bits count.
std::uint16_t HotKeyFromSetting(const std::optional<std::string>& text, std::uint16_t def);

class Host;

constexpr const char* kHotKeyAtomName = "Glimmerkit Game Hotkey";

class THotkeyForm : public TForm {
 public:
  // `host` is the host the window belongs to; it outlives the window.
  explicit THotkeyForm(Host& host);
  ~THotkeyForm() override;

  THotKey HotKey;
  std::uint32_t FHotKeyAtom = 0;

  void Button1Click();

 protected:
  void WndProc(Message& message) override;
  void FormClose(TCloseAction& action) override;

 private:
  Host& FHost;
  void FormCreate();
  void WMHotKey(Message& message);
  void RegisterFromEditor();
};

}  // namespace gk
