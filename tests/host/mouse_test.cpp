/*
 * Follows mouse events from the simulated desktop through a window to its movie. Presses, moves
 * and releases are given in client coordinates; the tests then compare the window's position, its
 * capture and the callbacks recorded by the simulated player. Listen must run before the events,
 * since it registers the callbacks and subscribes the movie to them. Dragging, where enabled,
 * moves the window, while the callbacks are sent either way.
 */
#include "host_fixture.h"

namespace gk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MouseTest : public HostTest {
 protected:
  // The base set-up comes first because CallMain needs the started main window.
  void SetUp() override {
    HostTest::SetUp();
    // A real size for the main window: 200 x 100 at 495,225.
    CallMain(Invoke("SetSize", {Num("200"), Num("100")}));
  }
  void Listen(TMovieForm& form) {
    for (const char* e : {"StartDrag", "EndDrag", "LClick", "RClick"}) {
      // The player has to know a callback before it is called; calling an unregistered name fails,
      // which the last test uses on purpose.
      Player(form).Register(std::string("on") + e);
      Call(form, Invoke(std::string("AddListen") + e, {Str(std::string("on") + e)}));
    }
    // Forgetting earlier callbacks lets a test compare the complete list with its own events.
    Player(form).ClearCallbacks();
  }
};

TEST_F(MouseTest, ADragWithDraggingOnKeepsTheCursorOffset) {
  Listen(*MainForm());
  CallMain(Invoke("SetDragEnable", {kTrue}));
  HWND h = MainForm()->Handle();
  Desk().MouseDown(h, MouseButton::Left, {10, 20});  // screen 505,245
  EXPECT_TRUE(MainForm()->MouseCapture());
  // The new corner is the screen position less the offset of the press: 535 - 10 = 525 and 285 -
  // 20 = 265.
  Desk().MouseMove(h, {40, 60});  // screen 535,285: the window follows by 30,40
  EXPECT_EQ(MainForm()->Left(), 525);
  EXPECT_EQ(MainForm()->Top(), 265);
  Desk().MouseMove(h, {0, 0});  // client 0,0 of the moved window is screen 525,265
  EXPECT_EQ(MainForm()->Left(), 515);
  EXPECT_EQ(MainForm()->Top(), 245);
  Desk().MouseUp(h, MouseButton::Left, {0, 0});
  EXPECT_FALSE(MainForm()->MouseCapture());
  // A click is reported even though the mouse moved in between, and it comes before the end of the
  // drag.
  EXPECT_THAT(Player(*MainForm()).Callbacks(),
              ElementsAre(Invoke("onStartDrag"), Invoke("onLClick"), Invoke("onEndDrag")));
}

TEST_F(MouseTest, ADragWithDraggingOffLeavesTheWindowButSendsTheSameCallbacks) {
  Listen(*MainForm());
  HWND h = MainForm()->Handle();
  Desk().MouseDown(h, MouseButton::Left, {10, 20});
  Desk().MouseMove(h, {90, 90});
  Desk().MouseUp(h, MouseButton::Left, {90, 90});
  EXPECT_EQ(MainForm()->Left(), 495);
  EXPECT_EQ(MainForm()->Top(), 225);
  EXPECT_THAT(Player(*MainForm()).Callbacks(),
              ElementsAre(Invoke("onStartDrag"), Invoke("onLClick"), Invoke("onEndDrag")));
}

// Dragging is enabled here so that the unchanged position is due to the button, not to the
// setting.
TEST_F(MouseTest, OtherButtonsSendRClickOnlyAndTakeNoCapture) {
  Listen(*MainForm());
  CallMain(Invoke("SetDragEnable", {kTrue}));
  HWND h = MainForm()->Handle();
  for (MouseButton b : {MouseButton::Right, MouseButton::Middle}) {
    Desk().MouseDown(h, b, {10, 10});
    EXPECT_FALSE(MainForm()->MouseCapture());
    Desk().MouseMove(h, {50, 50});
    Desk().MouseUp(h, b, {50, 50});
  }
  EXPECT_EQ(MainForm()->Left(), 495);
  EXPECT_THAT(Player(*MainForm()).Callbacks(), ElementsAre(Invoke("onRClick"), Invoke("onRClick")));
}

TEST_F(MouseTest, ASecondaryWindowsClicksReachOnlyItsOwnMovie) {
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  Listen(form);
  // The main movie listens too, so its empty list shows that the events were not sent to it, not
  // that it had not subscribed.
  Listen(*MainForm());
  Desk().MouseDown(form.Handle(), MouseButton::Right, {5, 5});
  Desk().MouseUp(form.Handle(), MouseButton::Right, {5, 5});
  Desk().MouseDown(form.Handle(), MouseButton::Left, {5, 5});
  Desk().MouseMove(form.Handle(), {50, 50});
  Desk().MouseUp(form.Handle(), MouseButton::Left, {50, 50});
  EXPECT_EQ(form.Left(), 10);  // its movie never enabled dragging
  EXPECT_THAT(Player(form).Callbacks(),
              ElementsAre(Invoke("onRClick"), Invoke("onStartDrag"), Invoke("onLClick"), Invoke("onEndDrag")));
  EXPECT_THAT(Player(*MainForm()).Callbacks(), IsEmpty());
}

// The click callback is subscribed but not registered, so calling it fails. The failure ends the
// handling of the release: onEndDrag, though registered, is not called, while the capture is still
// given up.
TEST_F(MouseTest, AFailingCallbackShowsTheErrorBoxLeavesNoCaptureAndSkipsEndDrag) {
  Player(*MainForm()).Register("onEndDrag");
  CallMain(Invoke("AddListenLClick", {Str("missing")}));
  CallMain(Invoke("AddListenEndDrag", {Str("onEndDrag")}));
  HWND h = MainForm()->Handle();
  Desk().MouseDown(h, MouseButton::Left, {1, 1});
  Desk().MouseUp(h, MouseButton::Left, {1, 1});
  EXPECT_FALSE(MainForm()->MouseCapture());
  // Stops the test before the first box is read from an empty list.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "zorb");
  EXPECT_THAT(Boxes()[0].text, ::testing::HasSubstr("missing"));
  EXPECT_THAT(Player(*MainForm()).Callbacks(), ElementsAre(Invoke("missing")));
  // The program goes on: the next click works as before.
  Player(*MainForm()).Register("missing");
  Desk().MouseDown(h, MouseButton::Left, {1, 1});
  Desk().MouseUp(h, MouseButton::Left, {1, 1});
  // The list still holds the failed call from the first click, so only its last entry is compared.
  EXPECT_EQ(Player(*MainForm()).Callbacks().back(), Invoke("onEndDrag"));
}

}  // namespace
}  // namespace gk::test
