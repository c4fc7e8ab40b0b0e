/*
 * Exercises the tray icon and the one popup menu that the windows share. Commands go in through a
 * window's bridge, clicks and menu choices through the simulated desktop, and the effects are read
 * from the open menu, the callbacks each player received and the message boxes. A right click
 * either opens the menu or is reported to the movie, depending on whether the menu is attached to
 * the tray. The desktop keeps the last opened menu, so a test that expects none must first close
 * it.
 */
#include "host_fixture.h"

namespace gk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TrayMenuTest : public HostTest {
 protected:
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < MainForm()->PopupMenu.Count(); ++i)
      out.push_back(MainForm()->PopupMenu.Item(i).Caption);
    return out;
  }
  // Takes both halves: the simulated movie has to know the function, and the bridge has to be told
  // to call it. The function name is the event name with "on" in front, as in onTrayIconLClick.
  void ListenTray() {
    for (const char* e : {"TrayIconLClick", "TrayIconRClick", "TrayIconDbLClick", "TrayIconDbRClick"}) {
      Player(*MainForm()).Register(std::string("on") + e);
      CallMain(Invoke(std::string("AddListen") + e, {Str(std::string("on") + e)}));
    }
  }
};

TEST_F(TrayMenuTest, ARightClickOpensTheAttachedMenuOrElseIsReported) {
  ListenTray();
  EXPECT_TRUE(Desk().ClickTray(MouseButton::Right));
  ASSERT_TRUE(Desk().Menu().has_value());
  EXPECT_THAT(Desk().Menu()->Captions, ElementsAre("显示蓝雀", "-", "退出蓝雀"));
  // Opening the menu uses up the right click, so the listener hears nothing although it is
  // registered.
  EXPECT_THAT(Player(*MainForm()).Callbacks(), IsEmpty());

  CallMain(Invoke("TrayMenuHide"));
  Desk().ChooseMenuItem("nothing");  // closes the open menu
  Desk().ClickTray(MouseButton::Right);
  EXPECT_FALSE(Desk().Menu().has_value());
  EXPECT_THAT(Player(*MainForm()).Callbacks(), ElementsAre(Invoke("onTrayIconRClick")));

  CallMain(Invoke("TrayMenuShow"));
  Desk().ClickTray(MouseButton::Right);
  EXPECT_TRUE(Desk().Menu().has_value());
}

TEST_F(TrayMenuTest, LeftClicksAndDoubleClicksAreReportedAndTheRightDoubleClickIsNot) {
  ListenTray();
  // With the menu detached, right clicks reach the listener, so the missing double-click report
  // below is not due to an open menu.
  CallMain(Invoke("TrayMenuHide"));
  Desk().ClickTray(MouseButton::Left);
  Desk().DoubleClickTray(MouseButton::Left);
  Desk().ClickTray(MouseButton::Middle);
  Desk().DoubleClickTray(MouseButton::Right);
  // The single click gives the first onTrayIconLClick; the double click gives the second one and
  // then onTrayIconDbLClick. The middle click adds nothing, and the right double click leaves just
  // its plain click.
  EXPECT_THAT(Player(*MainForm()).Callbacks(), ElementsAre(Invoke("onTrayIconLClick"), Invoke("onTrayIconLClick"),
                                                           Invoke("onTrayIconDbLClick"), Invoke("onTrayIconRClick")));
}

TEST_F(TrayMenuTest, AddedItemsStandBeforeNInOrderAndCallTheirOwnMovie) {
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  CallMain(Invoke("AddMenu", {Str("Open"), Str("onOpen")}));
  // Added through the second window's bridge, yet the item lands in the main window's menu, after
  // Open.
  Call(form, Invoke("AddMenu", {Str("Help"), Str("onHelp")}));
  CallMain(Invoke("AddMenu", {Str("One")}));                    // wrong count
  CallMain(Invoke("AddMenu", {Str("a"), Str("b"), Str("c")}));  // wrong count
  EXPECT_THAT(Captions(), ElementsAre("Open", "Help", "显示蓝雀", "-", "退出蓝雀"));

  Player(form).Register("onHelp");
  Desk().ClickTray(MouseButton::Right);
  ASSERT_TRUE(Desk().ChooseMenuItem("Help"));
  EXPECT_THAT(Player(form).Callbacks(), ElementsAre(Invoke("onHelp")));
  // The choice goes to the movie that added the item and not to the one that owns the menu.
  EXPECT_THAT(Player(*MainForm()).Callbacks(), IsEmpty());
}

TEST_F(TrayMenuTest, ItemsOfAClosedWindowLeaveTheMenu) {
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  Call(form, Invoke("AddMenu", {Str("Help"), Str("onHelp")}));
  Desk().ClickTray(MouseButton::Right);  // the menu is open while the window goes
  Call(form, Invoke("Close"));
  // The window is gone only after pending messages have run, so the captions are read after this.
  GuiLoop::ProcessMessages();
  EXPECT_THAT(Captions(), ElementsAre("显示蓝雀", "-", "退出蓝雀"));
  Desk().ChooseMenuItem("Help");  // picked from the menu opened before: reaches nothing
  EXPECT_THAT(Boxes(), IsEmpty());
  // Neither an error box nor a traced error: the stale choice is dropped quietly, unlike an item
  // whose window lives but whose function is unknown.
  EXPECT_THAT(errors, IsEmpty());
}

TEST_F(TrayMenuTest, AnUnregisteredItemFunctionShowsTheErrorBox) {
  CallMain(Invoke("AddMenu", {Str("Open"), Str("onOpen")}));
  Desk().ClickTray(MouseButton::Right);
  Desk().ChooseMenuItem("Open");
  ASSERT_EQ(Boxes().size(), 1u);
  // The player never registered onOpen, and the box has to name it so that the missing function
  // can be found.
  EXPECT_THAT(Boxes()[0].text, ::testing::HasSubstr("onOpen"));
}

TEST_F(TrayMenuTest, TheMainMenuCommandsAttachTheMenuToTheMainControlFromAnyBridge) {
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  // Makes the window large enough for the clicks at 5,5 to land inside it.
  CallMain(Invoke("SetSize", {Num("50"), Num("50")}));
  HWND h = MainForm()->Handle();
  Call(form, Invoke("MainMenuShow"));
  // The command came from the second window, but its own control gets no menu.
  EXPECT_EQ(form.flash->PopupMenu(), nullptr);
  Desk().MouseDown(h, MouseButton::Right, {5, 5});
  Desk().MouseUp(h, MouseButton::Right, {5, 5});
  EXPECT_TRUE(Desk().Menu().has_value());
  // Closes the open menu; otherwise the check after MainMenuHide would still find it.
  Desk().ChooseMenuItem("-");
  CallMain(Invoke("MainMenuHide"));
  Desk().MouseDown(h, MouseButton::Right, {5, 5});
  Desk().MouseUp(h, MouseButton::Right, {5, 5});
  EXPECT_FALSE(Desk().Menu().has_value());
  // The tray keeps its menu.
  Desk().ClickTray(MouseButton::Right);
  EXPECT_TRUE(Desk().Menu().has_value());
}

TEST_F(TrayMenuTest, TheShowItemBringsTheHiddenMainWindowBack) {
  CallMain(Invoke("MainHide"));
  EXPECT_FALSE(Native(*MainForm()).Visible);
  Desk().ClickTray(MouseButton::Right);
  Desk().ChooseMenuItem("显示蓝雀");
  EXPECT_TRUE(Native(*MainForm()).Visible);
  // Index 0 is the top of the window order, so the item raises the window as well as showing it.
  EXPECT_EQ(Desk().ZIndex(MainForm()->Handle()), 0);
}

TEST_F(TrayMenuTest, PopMessageShowsNothingAndSetsNoReply) {
  EXPECT_EQ(CallMain(Invoke("PopMessage", {Str("t"), Str("m")})), std::nullopt);
  // A wrong number of arguments is no different from a right one here: no reply and no box.
  EXPECT_EQ(CallMain(Invoke("PopMessage", {Str("t")})), std::nullopt);
  EXPECT_THAT(Boxes(), IsEmpty());
}

}  // namespace
}  // namespace gk::test
