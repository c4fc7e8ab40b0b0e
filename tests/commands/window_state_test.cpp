/*
 * Checks the commands that show, hide, pin, restyle, close and reload windows. Close of a
 * secondary window and the reload commands only queue their work, which is done when
 * GuiLoop::ProcessMessages runs, so tests look at the state both before and after that call.
 * Pinning and border changes can re-create the native window, which makes a handle read earlier
 * stale while the form object stays the same. The last two tests run the loop inside a movie call,
 * where queued work must not destroy what the call is still using.
 */
#include "host/host_fixture.h"

namespace gk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(HostTest, ShowPutsASecondaryWindowIntoTheTopmostBandAndHideKeepsItsPosition) {
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  EXPECT_EQ(Desk().BandOf(form.Handle()), sim::Band::Normal);
  Call(form, Invoke("Hide"));
  EXPECT_FALSE(Native(form).Visible);
  EXPECT_EQ(Number(Call(form, Invoke("GetLeft"))), 10);
  Call(form, Invoke("Show", {Num("1")}));
  EXPECT_TRUE(Native(form).Visible);
  // Show does more than undo Hide: the window started in the normal band and is now topmost and in
  // front, and it has been redrawn once.
  EXPECT_EQ(Desk().BandOf(form.Handle()), sim::Band::Topmost);
  EXPECT_EQ(Desk().ZIndex(form.Handle()), 0);
  EXPECT_EQ(Native(form).Redraws, 1);
}

TEST_F(HostTest, ShowOnTaskBarShowsAndRemovesTheProgramsButton) {
  HWND app = Application().Handle();
  CallMain(Invoke("ShowOnTaskBar", {kTrue}));
  // Sent twice on purpose: showing a button that is already there must change nothing and raise no
  // error.
  CallMain(Invoke("ShowOnTaskBar", {kTrue}));
  EXPECT_TRUE(Desk().HasTaskbarButton(app));
  EXPECT_EQ(Native(*MainForm()).Caption, "Vantok");
  // The button belongs to the application's own window, not to the main form, so the two captions
  // differ.
  EXPECT_EQ(Desk().Window(app)->Caption, "zorb");
  // Both bits are set together, and the button is present although the tool-window bit is there.
  EXPECT_EQ(Desk().Window(app)->ExStyle & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW), WS_EX_APPWINDOW | WS_EX_TOOLWINDOW);
  CallMain(Invoke("ShowOnTaskBar", {kFalse}));
  EXPECT_FALSE(Desk().HasTaskbarButton(app));
  CallMain(Invoke("ShowOnTaskBar", {}));  // wrong count
  // The request without an argument is ignored; if it counted as true, the application window
  // would be visible again.
  EXPECT_FALSE(Desk().Window(app)->Visible);
  EXPECT_THAT(errors, IsEmpty());
}

TEST_F(HostTest, SetPluginDesktopPinsIntoTheDesktopAndGivesTheWindowBack) {
  TTransparentFlashForm& form = Made<TTransparentFlashForm>("NewWindowTransparent");
  HWND progman = Desk().FindWindow("Progman", "");
  // Kept as a plain value, because the form will have another handle once it is unpinned.
  HWND first = form.Handle();
  Call(form, Invoke("SetPluginDesktop", {kTrue}));
  EXPECT_EQ(Native(form).Parent, progman);
  EXPECT_TRUE(Native(form).ExStyle & WS_EX_LAYERED);
  EXPECT_TRUE(form.flash->MakeParentTransparent());
  EXPECT_TRUE(Native(form).Visible);
  // The show steps come last; a child of the desktop stays inside it, below every other window.
  EXPECT_EQ(Desk().BandOf(form.Handle()), sim::Band::Bottom);

  Call(form, Invoke("SetPluginDesktop", {kFalse}));
  HWND second = form.Handle();
  EXPECT_NE(second, first);  // the framework re-created the window under its new parent
  EXPECT_FALSE(Desk().IsWindow(first));
  EXPECT_EQ(Native(form).Parent, 0u);
  EXPECT_FALSE(Native(form).ExStyle & WS_EX_LAYERED);
  EXPECT_EQ(Desk().BandOf(form.Handle()), sim::Band::Topmost);
  Call(form, Invoke("SetPluginDesktop", {kFalse}));
  EXPECT_EQ(form.Handle(), second);  // same parent: nothing re-created
}

TEST_F(HostTest, SetPluginDesktopWithoutAShellLeavesTheWindowTopLevel) {
  Desk().RemoveShell();
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  // With the shell removed there is no Progman window to become the parent, so the window stays
  // top-level; the layered style is applied all the same.
  Call(form, Invoke("SetPluginDesktop", {kTrue}));
  EXPECT_EQ(Native(form).Parent, 0u);
  EXPECT_TRUE(Native(form).ExStyle & WS_EX_LAYERED);
}

TEST_F(HostTest, SetBorderChangesTheStyleUnderANewHandleButNotOnTheBareWindow) {
  TFlashForm& plain = Made<TFlashForm>("NewWindow");
  HWND before = plain.Handle();
  Call(plain, Invoke("SetBorder", {Str("true")}));  // only <true/> is true
  EXPECT_NE(plain.Handle(), before);
  EXPECT_EQ(Native(plain).Style & WS_CAPTION, 0u);
  EXPECT_FALSE(Native(plain).ExStyle & WS_EX_APPWINDOW);  // what was set on the old handle is gone
  // Without a border the client area takes up the whole window, so both widths are equal.
  EXPECT_EQ(plain.ClientWidth(), plain.Width());

  TTransparentFlashForm& bare = Made<TTransparentFlashForm>("NewWindowTransparent");
  // Asking for a border has no effect on this kind of window: its style stays WS_POPUP alone.
  Call(bare, Invoke("SetBorder", {kTrue}));
  EXPECT_EQ(Native(bare).Style, WS_POPUP);
  EXPECT_EQ(bare.ClientWidth(), bare.Width());
}

TEST_F(HostTest, TitleTransparencyDragAndWindowStateFollowTheirCommands) {
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  Call(form, Invoke("SetTitle", {Str("Chat & more")}));
  // Two arguments are one too many, so the caption checked next is still the one from the first
  // request, with its ampersand intact.
  Call(form, Invoke("SetTitle", {Str("a"), Str("b")}));
  EXPECT_EQ(Native(form).Caption, "Chat & more");
  Call(form, Invoke("SetTransparent", {kTrue}));
  EXPECT_TRUE(Player(form).Transparent());
  Call(form, Invoke("SetDragEnable", {kTrue}));
  EXPECT_TRUE(form.FBridge->FDragEnabled);

  // Saved before Maximize, because Restore has to lead back to these bounds and not to the
  // maximized ones the window had just before it was minimized.
  Rect normal = Native(form).Bounds;
  Call(form, Invoke("Maximize"));
  EXPECT_EQ(Native(form).Bounds, Desk().GetWorkArea());
  Call(form, Invoke("Minimize"));
  EXPECT_EQ(Native(form).State, sim::ShowState::Minimized);
  Call(form, Invoke("Restore"));
  EXPECT_EQ(Native(form).State, sim::ShowState::Normal);
  EXPECT_EQ(Native(form).Bounds, normal);
}

TEST_F(HostTest, CloseFreesASecondaryWindowAfterTheCallAndKeepsTheListInOrder) {
  TFlashForm* a = &Made<TFlashForm>("NewWindow");
  TFlashForm* b = &Made<TFlashForm>("NewWindow");
  TFlashForm* c = &Made<TFlashForm>("NewWindow");
  // Saved now, because the form behind b is freed when the loop runs and b must not be used after
  // that.
  HWND middle = b->Handle();
  Player(*b).Register("afterClose");
  EXPECT_EQ(Call(*b, Invoke("Close")), std::nullopt);
  EXPECT_THAT(FlashForms(), ElementsAre(a, b, c));  // still there until the loop runs
  EXPECT_TRUE(Desk().IsWindow(middle));
  GuiLoop::ProcessMessages();
  EXPECT_THAT(FlashForms(), ElementsAre(a, c));
  EXPECT_FALSE(Desk().IsWindow(middle));
  EXPECT_EQ(FindForm(middle), nullptr);

  Call(*a, Invoke("Close"));
  GuiLoop::ProcessMessages();
  // Closing a, the first in the list, leaves c, and closing secondary windows does not end the
  // program.
  EXPECT_THAT(FlashForms(), ElementsAre(c));
  EXPECT_FALSE(Application().Terminated());
}

TEST_F(HostTest, CloseFromTheMainMovieEndsTheProgramLikeMainClose) {
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  Call(form, Invoke("MainClose"));
  EXPECT_TRUE(Application().Terminated());
  EXPECT_FALSE(MainForm()->flash->Playing());
  // The first half has ended the program, so Close from the main movie needs a fresh host. The
  // form above belonged to the old host and is not used again.
  Rebuild(Builder());
  host->Start();
  CallMain(Invoke("Close"));
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(HostTest, ReLoadLoadsAfterTheCallHasReturned) {
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  std::filesystem::create_directories(exeFolder / "movies");
  EXPECT_EQ(Call(form, Invoke("ReLoad", {Str("movies\\b.swf")})), std::nullopt);
  // The call has returned but the old movie is still set; the new one is loaded when the loop runs
  // below.
  EXPECT_EQ(form.flash->Movie(), Exe("w.swf"));
  Call(form, Invoke("MainReload", {Str("other.swf")}));
  EXPECT_EQ(MainForm()->flash->Movie(), Exe("skin.swf"));
  Player(form).ClearCallbacks();
  GuiLoop::ProcessMessages();
  // The backslash in the request works as a folder separator, so the movie comes from the movies
  // folder beside the executable.
  EXPECT_EQ(form.flash->Movie(), Exe("movies/b.swf"));
  EXPECT_EQ(MainForm()->flash->Movie(), Exe("other.swf"));
  const auto& ops = Player(form).Operations();
  ASSERT_GE(ops.size(), 2u);
  // A reload goes to frame 1 first and then plays, the reverse of the order when OpenWindow reuses
  // a window. Only the last two operations are compared, so earlier ones do not matter.
  EXPECT_THAT(std::vector(ops.end() - 2, ops.end()), ElementsAre("GotoFrame 1", "Play"));

  Call(form, Invoke("ReLoad", {Str("")}));  // the folder itself is asked to play
  // Has one argument too many and must be ignored; otherwise the last movie would be "a" and not
  // the folder.
  Call(form, Invoke("ReLoad", {Str("a"), Str("b")}));
  GuiLoop::ProcessMessages();
  EXPECT_EQ(form.flash->Movie(), ExeFolder());
}

TEST_F(HostTest, AReloadedPlainWindowKeepsItsControlAndClicks) {
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  TTransparentFlashPlayerControl* control = form.flash.get();
  Player(form).Register("onL");
  Call(form, Invoke("AddListenLClick", {Str("onL")}));
  Call(form, Invoke("ReLoad", {Str("b.swf")}));
  GuiLoop::ProcessMessages();
  EXPECT_EQ(form.flash.get(), control);
  // Pressing and releasing at the same point makes a click, and the callback shows that the
  // listener added before the reload still works in the kept control.
  Desk().MouseDown(form.Handle(), MouseButton::Left, {1, 1});
  Desk().MouseUp(form.Handle(), MouseButton::Left, {1, 1});
  EXPECT_EQ(Player(form).Callbacks().back(), Invoke("onL"));
}

TEST_F(HostTest, AReloadedBareWindowPlaysInANewControlThatTheBridgeServes) {
  TTransparentFlashForm& form = Made<TTransparentFlashForm>("NewWindowTransparent");
  Call(form, Invoke("AddListenLClick", {Str("onL")}));
  Call(form, Invoke("SetDragEnable", {kTrue}));
  // A function only the old control's player knows tells the controls apart, also when the new
  // control is made at the old one's freed address (ThreadSanitizer's allocator reuses it at once).
  Player(form).Register("inTheOldControl");
  Call(form, Invoke("ReLoad", {Str("b.swf")}));
  GuiLoop::ProcessMessages();
  ASSERT_THROW(form.flash->CallFunction(Invoke("inTheOldControl")), PlayerError);
  Player(form).ClearCallbacks();
  // The bridge must have been pointed at the new control, since its pointer would otherwise still
  // refer to the old one.
  EXPECT_EQ(form.FBridge->FFlash, form.flash.get());
  EXPECT_EQ(form.flash->Movie(), Exe("b.swf"));
  EXPECT_THAT(Player(form).Operations(), ElementsAre("Play", "GotoFrame 1"));
  EXPECT_THAT(Player(form).Loads(), ElementsAre(Exe("b.swf")));  // no bridge movie in it
  EXPECT_EQ(form.flash->Width(), form.ClientWidth());

  // The new control's mouse events reach nothing; the bridge kept its listener and answers here.
  int left = form.Left();
  // Dragging is enabled, so if these events reached the bridge, the 45-pixel move would shift the
  // window and the release could call onL.
  Desk().MouseDown(form.Handle(), MouseButton::Left, {5, 5});
  Desk().MouseMove(form.Handle(), {50, 50});
  Desk().MouseUp(form.Handle(), MouseButton::Left, {50, 50});
  EXPECT_EQ(form.Left(), left);
  EXPECT_THAT(Player(form).Callbacks(), IsEmpty());
  EXPECT_EQ(form.FBridge->Listener(ListenerEvent::LClick), "onL");
  EXPECT_EQ(Call(form, Invoke("GetLeft")), "<number>" + std::to_string(left) + "</number>");
}

}  // namespace
}  // namespace gk::test

namespace gk::test {
namespace {

// Each later call of the movie runs the GUI loop while it is in progress (as a modal box would).
void RunLoopInsideEachCall(TMovieForm& form) {
  // The loop runs before the request is handled, so a queued close or reload comes due while the
  // control is in the middle of its call. The handler holds a reference to the form and sits on
  // the control the form has at this moment.
  form.flash->OnFlashCall = [&form](const std::string& request) {
    GuiLoop::ProcessMessages();
    return form.flashFlashCall(request);
  };
}

TEST_F(HostTest, AClosedWindowOutlivesAMovieCallThatRunsTheLoop) {
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  HWND h = form.Handle();
  Call(form, Invoke("Close"));
  RunLoopInsideEachCall(form);
  // The close comes due inside this call but has to wait: the handler still goes on to use the
  // form, and the reply must give its left edge of 10.
  EXPECT_EQ(Call(form, Invoke("GetLeft")), "<number>10</number>");
  EXPECT_TRUE(Desk().IsWindow(h));
  // Now no call is in progress, so this run of the loop destroys the window.
  GuiLoop::ProcessMessages();
  EXPECT_FALSE(Desk().IsWindow(h));
  EXPECT_TRUE(FlashForms().empty());
}

TEST_F(HostTest, ABareWindowKeepsItsOldControlUntilTheCallThatRanTheReloadEnds) {
  TTransparentFlashForm& form = Made<TTransparentFlashForm>("NewWindowTransparent");
  TTransparentFlashPlayerControl* old = form.flash.get();
  Call(form, Invoke("ReLoad", {Str("b.swf")}));
  RunLoopInsideEachCall(form);
  Call(form, Invoke("GetLeft"));  // the reload runs inside this call of the old control
  // Comparing addresses is reliable here: the old control lives until the call ends, so the new
  // one, made during the call, cannot have taken its place in memory.
  ASSERT_NE(form.flash.get(), old);
  EXPECT_EQ(form.flash->Movie(), Exe("b.swf"));
  // Goes through the new control and shows that the bridge answers there as well.
  EXPECT_EQ(Number(Call(form, Invoke("GetLeft"))), form.Left());
}

}  // namespace
}  // namespace gk::test
