/*
 * Sends the commands that make or reopen secondary windows through the main movie and checks the
 * reply, the native window and the players. A reply carries the window's handle as a number, which
 * FindForm turns back into the form. Plain and transparent windows are kept in two separate lists,
 * and an Open command looks for its handle only in the list of its own kind, making a new window
 * when it finds none. Rejected or failed requests must give no reply and leave both the lists and
 * the main window's owned forms as they were.
 */
#include "host/host_fixture.h"

namespace gk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds the arguments in the order the commands read them: title, left, top, width, height,
// movie. That makes six for a New command; the handle adds the seventh that an Open command needs.
// The handle is inserted as it is, so the caller must wrap it in Num or Str, which lets tests send
// it as either type.
std::vector<std::string> Args(const std::string& title, const std::string& movie,
                              std::optional<std::string> handle = {}) {
  std::vector<std::string> a = {Str(title), Num("100"), Num("50"), Num("320"), Num("240"), Str(movie)};
  if (handle) a.push_back(*handle);
  return a;
}

TEST_F(HostTest, NewWindowMakesABorderedWindowWithItsOwnTaskbarButton) {
  auto reply = CallMain(Invoke("NewWindow", Args("Chat", "chat.swf")));
  auto* form = dynamic_cast<TFlashForm*>(FindForm(static_cast<HWND>(Number(reply))));
  // The pointer is null both when no form has the replied handle and when the form is of another
  // kind, so this one check covers both.
  ASSERT_NE(form, nullptr);
  const sim::SimWindow& w = Native(*form);
  EXPECT_EQ(w.Caption, "Chat");
  EXPECT_EQ(form->Left(), 100);
  EXPECT_EQ(form->Top(), 50);
  EXPECT_EQ(form->ClientWidth(), 320);
  EXPECT_EQ(form->ClientHeight(), 240);
  EXPECT_TRUE(w.Visible);
  EXPECT_EQ(Desk().BandOf(form->Handle()), sim::Band::Normal);
  EXPECT_TRUE(Desk().HasTaskbarButton(form->Handle()));
  EXPECT_EQ(form->flash->Movie(), Exe("chat.swf"));
  // The player loads twice, in this order: first the bridge movie from memory, recorded with its
  // size in bytes, then the requested movie from the executable's folder.
  EXPECT_THAT(Player(*form).Loads(),
              ElementsAre("stream:" + std::to_string(FakeBridgeMovie().size()), Exe("chat.swf")));
  EXPECT_THAT(Player(*form).Operations(), IsEmpty());  // no Play, no GotoFrame
  // GetWidth measures the outer window, so the border makes it larger than the 320 of the client
  // area.
  EXPECT_GT(Number(Call(*form, Invoke("GetWidth"))), 320);
  EXPECT_THAT(FlashForms(), ElementsAre(form));
}

TEST_F(HostTest, TransparentAndDesktopWindowsAreBareToolWindowsBelowTheMainWindow) {
  TTransparentFlashForm& bare = Made<TTransparentFlashForm>("NewWindowTransparent");
  EXPECT_EQ(Native(bare).Style, WS_POPUP);
  EXPECT_TRUE(Native(bare).ExStyle & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(bare.flash->MakeParentTransparent());
  EXPECT_EQ(Desk().BandOf(bare.Handle()), sim::Band::Topmost);
  EXPECT_FALSE(Desk().HasTaskbarButton(bare.Handle()));
  // Being topmost does not put the new window above the main one, which must still be in front;
  // the same is checked again after the second window.
  EXPECT_EQ(Desk().ZIndex(MainForm()->Handle()), 0);
  EXPECT_EQ(bare.ClientWidth(), 300);

  TTransparentFlashForm& pinned = Made<TTransparentFlashForm>("NewDesktopWindowTransparent");
  // The pinned window is a child of the shell's Progman window, which is why it is in the bottom
  // band while the other one is topmost.
  EXPECT_EQ(Native(pinned).Parent, Desk().FindWindow("Progman", ""));
  EXPECT_TRUE(Native(pinned).ExStyle & WS_EX_LAYERED);
  EXPECT_EQ(Desk().BandOf(pinned.Handle()), sim::Band::Bottom);
  EXPECT_THAT(TransparentFlashForms(), ElementsAre(&bare, &pinned));
  EXPECT_EQ(Desk().ZIndex(MainForm()->Handle()), 0);
}

TEST_F(HostTest, CreationCommandsCheckTheirCountAndTakeNumberDefaults) {
  // Each of these three requests is one argument off: five instead of six, six instead of seven,
  // and seven instead of six.
  EXPECT_EQ(CallMain(Invoke("NewWindowTransparent", {Str("t"), Num("1"), Num("2"), Num("3"), Num("4")})), std::nullopt);
  EXPECT_EQ(CallMain(Invoke("OpenWindow", Args("t", "a.swf"))), std::nullopt);
  EXPECT_EQ(CallMain(Invoke("NewWindow", Args("t", "a.swf", Num("0")))), std::nullopt);
  EXPECT_THAT(FlashForms(), IsEmpty());
  EXPECT_THAT(TransparentFlashForms(), IsEmpty());

  // The count is right but the numbers are text, so the defaults apply: 0 for the position and 100
  // for width and height.
  auto reply =
      CallMain(Invoke("NewWindowTransparent", {Str("t"), Str("a"), Str("b"), Str("x"), Str("x"), Str("a.swf")}));
  TForm* form = FindForm(static_cast<HWND>(Number(reply)));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Left(), 0);
  EXPECT_EQ(form->ClientWidth(), 100);
  EXPECT_EQ(form->ClientHeight(), 100);
}

TEST_F(HostTest, OpenReusesTheWindowWithTheHandleOfItsOwnListOnly) {
  TFlashForm& plain = Made<TFlashForm>("NewWindow");
  TTransparentFlashForm& bare = Made<TTransparentFlashForm>("NewWindowTransparent");
  Call(plain, Invoke("AddListenLClick", {Str("onL")}));
  // Handles travel as signed 32-bit numbers, and the expected values are cast the same way. A
  // handle of 0xFFFFFFFE, for example, would be written and compared as -2.
  const std::string handle = std::to_string(static_cast<std::int32_t>(plain.Handle()));

  // Reuse: the same window moves, is retitled and plays the new movie from frame 1.
  EXPECT_EQ(Number(CallMain(Invoke("OpenWindow", Args("Again", "b.swf", Num(handle))))),
            static_cast<std::int32_t>(plain.Handle()));
  EXPECT_EQ(Native(plain).Caption, "Again");
  EXPECT_EQ(plain.Left(), 100);
  EXPECT_EQ(plain.flash->Movie(), Exe("b.swf"));
  EXPECT_THAT(Player(plain).Operations(), ElementsAre("Play", "GotoFrame 1"));
  // The listener was added before the reuse and is still there, because the window keeps its
  // bridge when it gets a new movie.
  EXPECT_EQ(plain.FBridge->Listener(ListenerEvent::LClick), "onL");
  EXPECT_EQ(FlashForms().size(), 1u);

  // Hexadecimal handles are whole numbers too; 0, text and a transparent window's handle are not found.
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%X", plain.Handle());
  EXPECT_EQ(Number(CallMain(Invoke("OpenWindow", Args("Hex", "c.swf", Str(hex))))),
            static_cast<std::int32_t>(plain.Handle()));
  for (const std::string& h :
       {Num("0"), Str("abc"), Num("12.5"), Num(std::to_string(static_cast<std::int32_t>(bare.Handle())))}) {
    EXPECT_NE(Number(CallMain(Invoke("OpenWindow", Args("New", "d.swf", h)))),
              static_cast<std::int32_t>(plain.Handle()));
  }
  // The first window plus one new window for each of the four handles that were not found makes
  // five; the transparent window is not in this list.
  EXPECT_EQ(FlashForms().size(), 5u);
}

TEST_F(HostTest, OpenDesktopWindowTransparentPinsATransparentWindowAndRewindsOnlyTransparentReuse) {
  TTransparentFlashForm& bare = Made<TTransparentFlashForm>("NewWindowTransparent");
  const std::string handle = Num(std::to_string(static_cast<std::int32_t>(bare.Handle())));
  CallMain(Invoke("OpenWindowTransparent", Args("T", "t.swf", handle)));
  // Reusing a transparent window refreshes and rewinds the player before the two steps that a
  // plain window gets.
  EXPECT_THAT(Player(bare).Operations(), ElementsAre("Refresh", "Rewind", "Play", "GotoFrame 1"));
  Player(bare).ClearCallbacks();
  CallMain(Invoke("OpenDesktopWindowTransparent", Args("D", "d.swf", handle)));
  // The window already exists as a top-level one, and the command moves it into the desktop
  // instead of making a second, so the list below still has one entry.
  EXPECT_EQ(Native(bare).Parent, Desk().FindWindow("Progman", ""));
  EXPECT_EQ(Desk().BandOf(bare.Handle()), sim::Band::Bottom);
  EXPECT_EQ(TransparentFlashForms().size(), 1u);
}

TEST_F(HostTest, AfterCloseOpenWithTheOldHandleMakesANewWindow) {
  TFlashForm& plain = Made<TFlashForm>("NewWindow");
  const std::string handle = Num(std::to_string(static_cast<std::int32_t>(plain.Handle())));
  Call(plain, Invoke("Close"));
  GuiLoop::ProcessMessages();
  // This check gives the last one its meaning: reusing the old window would also leave one form in
  // the list, but here the list is already empty before OpenWindow runs.
  EXPECT_THAT(FlashForms(), IsEmpty());
  CallMain(Invoke("OpenWindow", Args("New", "n.swf", handle)));
  EXPECT_EQ(FlashForms().size(), 1u);
}

TEST_F(HostTest, AWindowWhoseBridgeMovieIsMissingIsNotMadeAndLeavesNoTrace) {
  bridgeMovieMissing = true;
  EXPECT_EQ(CallMain(Invoke("NewWindow", Args("t", "a.swf"))), std::nullopt);
  EXPECT_THAT(FlashForms(), IsEmpty());
  // The half-made form must not stay behind as a form owned by the main window either; the failure
  // shows only as one recorded error.
  EXPECT_THAT(MainForm()->OwnedForms(), IsEmpty());
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace gk::test
