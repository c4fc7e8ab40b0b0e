// System-wide hotkeys on real forms: a combination pressed on the X keyboard reaches, as
// WM_HOTKEY, the form whose window registered it, through the forms' message queue.
#include "forms/application.h"
#include "forms/form.h"
#include "forms_host.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

class HotkeyForm : public TForm {
 public:
  HotkeyForm() : TForm(nullptr, "THotkeyForm") {}
  std::vector<std::uintptr_t> Hotkeys;

 protected:
  void WndProc(Message& message) override {
    if (message.Msg == WM_HOTKEY) Hotkeys.push_back(message.WParam);
  }
};

using HotkeyTest = FormsTest;

TEST_F(HotkeyTest, AtomsAreGlobalAndNamed) {
  const std::uint16_t atom = FDesktop->GlobalAddAtom("Glimmerkit Game Hotkey");
  EXPECT_GE(atom, 0xC000);
  EXPECT_EQ(FDesktop->GlobalAddAtom("Glimmerkit Game Hotkey"), atom);
  wchar_t name[64] = {};
  ::GlobalGetAtomNameW(atom, name, 64);
  EXPECT_EQ(std::wstring(name), L"Glimmerkit Game Hotkey");
  FDesktop->GlobalDeleteAtom(atom);
  FDesktop->GlobalDeleteAtom(atom);
  EXPECT_EQ(::GlobalFindAtomW(L"Glimmerkit Game Hotkey"), 0);
}

// Wine hears keys only while a window of the program has the keyboard focus.
TEST_F(HotkeyTest, APressedCombinationReachesTheFormThatRegisteredIt) {
  struct Case {
    unsigned modifiers, virtualKey;
    const char* keys;
  };
  const Case cases[] = {
      {MOD_CONTROL, 0x70, "ctrl+F1"},
      {MOD_CONTROL | MOD_SHIFT, 0x70, "ctrl+shift+F1"},
      {MOD_ALT, 'G', "alt+g"},
  };
  auto form = std::make_unique<HotkeyForm>();
  HotkeyForm& hotkeys = *form;
  Application().AddForm(std::move(form));
  hotkeys.SetCaption("Hotkey test");
  // Without a system menu: the Alt of a hotkey, released, would put a window that has one into
  // menu mode, which eats the next mouse click of the tests that follow.
  hotkeys.SetBorderStyle(TBorderStyle::bsNone);
  hotkeys.SetBounds(200, 200, 200, 100);
  hotkeys.Show();
  Activate(hotkeys.Handle());

  const int id = FDesktop->GlobalAddAtom("Glimmerkit Game Hotkey");
  for (const Case& c : cases) {
    hotkeys.Hotkeys.clear();
    ASSERT_TRUE(FDesktop->RegisterHotKey(hotkeys.Handle(), id, c.modifiers, c.virtualKey)) << c.keys;
    Xdotool(std::string("key ") + c.keys);
    EXPECT_TRUE(PumpUntil([&] { return !hotkeys.Hotkeys.empty(); })) << c.keys;
    EXPECT_EQ(hotkeys.Hotkeys, std::vector<std::uintptr_t>{static_cast<std::uintptr_t>(id)}) << c.keys;

    ASSERT_TRUE(FDesktop->UnregisterHotKey(hotkeys.Handle(), id));
    hotkeys.Hotkeys.clear();
    Xdotool(std::string("key ") + c.keys);
    PumpFor(300);
    EXPECT_TRUE(hotkeys.Hotkeys.empty()) << c.keys;
  }
  FDesktop->GlobalDeleteAtom(static_cast<std::uint16_t>(id));
}

// A combination that is registered already cannot be registered again.
TEST_F(HotkeyTest, ATakenCombinationIsRefused) {
  HWND first = MakeWindow(WS_POPUP, 0, {0, 0, 10, 10});
  HWND second = MakeWindow(WS_POPUP, 0, {0, 0, 10, 10});
  ASSERT_TRUE(FDesktop->RegisterHotKey(first, 1, MOD_CONTROL | MOD_ALT, 0x7B));
  EXPECT_FALSE(FDesktop->RegisterHotKey(second, 2, MOD_CONTROL | MOD_ALT, 0x7B));
  EXPECT_TRUE(FDesktop->UnregisterHotKey(first, 1));
  EXPECT_FALSE(FDesktop->UnregisterHotKey(first, 1));
  EXPECT_TRUE(FDesktop->RegisterHotKey(second, 2, MOD_CONTROL | MOD_ALT, 0x7B));
  EXPECT_TRUE(FDesktop->UnregisterHotKey(second, 2));
}

}  // namespace
}  // namespace gk::test
