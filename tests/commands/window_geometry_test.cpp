/*
 * Resizes, moves and measures windows through their movies' commands. SetSize sets the client area
 * while GetWidth and GetHeight report the outer size, so the two differ on a window with a border.
 * A plain command acts on the window whose movie sent it, and its Main counterpart on the main
 * window from whichever bridge it comes.
 */
#include "host/host_fixture.h"

namespace gk::test {
namespace {

using ::testing::IsEmpty;

TEST_F(HostTest, SetSizeSetsTheClientAreaAndTheBorderCountsInTheOuterSize) {
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  Call(form, Invoke("SetSize", {Num("300"), Num("200")}));
  EXPECT_EQ(form.ClientWidth(), 300);
  EXPECT_EQ(form.ClientHeight(), 200);
  EXPECT_EQ(form.flash->Width(), 300);  // the control fills the client area
  EXPECT_GT(Number(Call(form, Invoke("GetWidth"))), 300);
  EXPECT_GT(Number(Call(form, Invoke("GetHeight"))), 200);

  // "wide" is not a number and becomes the default 100, while the 50 is used as given. Without a
  // border the outer size equals these values exactly.
  CallMain(Invoke("SetSize", {Str("wide"), Num("50")}));  // the main window has no border
  EXPECT_EQ(Number(CallMain(Invoke("GetWidth"))), 100);
  EXPECT_EQ(Number(CallMain(Invoke("GetHeight"))), 50);
  EXPECT_EQ(MainForm()->flash->Width(), 100);
}

TEST_F(HostTest, GeometryCommandsWithAWrongCountChangeNothingAndSetNoReply) {
  CallMain(Invoke("SetSize", {Num("200"), Num("100")}));
  // Taken after a valid SetSize, so that a later change of position or size by a rejected request
  // would show in the comparison.
  Rect before = Native(*MainForm()).Bounds;
  const std::vector<std::string> requests = {
      Invoke("SetSize", {Num("1")}), Invoke("SetSize", {Num("1"), Num("2"), Num("3")}),
      Invoke("MoveTo", {Num("1")}),  Invoke("MainMoveTo", {}),
      Invoke("MoveLeft", {}),        Invoke("MoveDown", {Num("1"), Num("1")}),
  };
  for (const auto& r : requests) EXPECT_EQ(CallMain(r), std::nullopt) << r;
  EXPECT_EQ(Native(*MainForm()).Bounds, before);
}

struct MoveCase {
  std::vector<std::string> requests;
  int left, top;
};

// Rounding goes towards minus infinity: 10.9 becomes 10 and -0.5 becomes -1, not 0. MoveTo falls
// back to 0 and MoveLeft to 1, so 100 becomes 99. In the last case the left edge stops at
// -kCoordinateLimit, and a further move left by 2147483647 keeps it there instead of overflowing.
TEST_F(HostTest, MoveCommandsRoundDownAndTakeTheirDefaults) {
  const MoveCase cases[] = {
      {{Invoke("MoveTo", {Num("10.9"), Num("-0.5")})}, 10, -1},
      {{Invoke("MoveTo", {Str("x"), Str("")})}, 0, 0},
      {{Invoke("MoveTo", {Num("100"), Num("100")}), Invoke("MoveLeft", {Str("x")})}, 99, 100},
      {{Invoke("MoveTo", {Num("100"), Num("100")}), Invoke("MoveUp", {Num("5")}), Invoke("MoveDown", {Num("5")})},
       100,
       100},
      {{Invoke("MoveTo", {Num("100"), Num("100")}), Invoke("MoveRight", {Num("-20")})}, 80, 100},
      {{Invoke("MoveTo", {Num("0"), Num("0")}), Invoke("MoveRight", {Num("-2147483648")}),
        Invoke("MoveLeft", {Num("2147483647")})},
       -kCoordinateLimit,
       0},
  };
  // The cases share one window; each starts with an absolute MoveTo, so the position left by the
  // case before does not matter.
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  for (const MoveCase& c : cases) {
    for (const auto& r : c.requests) EXPECT_EQ(Call(form, r), std::nullopt);
    // The two surplus arguments are deliberate: GetLeft still replies, unlike the commands that
    // check their count.
    EXPECT_EQ(Number(Call(form, Invoke("GetLeft", {Num("1"), Num("2")}))), c.left) << c.requests.back();
    EXPECT_EQ(Number(Call(form, Invoke("GetTop"))), c.top) << c.requests.back();
  }
  EXPECT_EQ(MainForm()->Left(), 495);  // the own window moved, never the main window
}

TEST_F(HostTest, MainCommandsActOnTheMainWindowThroughAnyBridge) {
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  Call(form, Invoke("MainMoveTo", {Num("7"), Num("8")}));
  EXPECT_EQ(Number(Call(form, Invoke("GetMainLeft"))), 7);
  EXPECT_EQ(Number(Call(form, Invoke("GetMainTop"))), 8);
  EXPECT_EQ(Number(Call(form, Invoke("GetMainWidth"))), MainForm()->Width());
  EXPECT_EQ(Number(Call(form, Invoke("GetMainHeight"))), MainForm()->Height());
  EXPECT_EQ(form.Left(), 10);
}

TEST_F(HostTest, ScreenAndWorkAreaLeaveOutTheTaskbar) {
  EXPECT_EQ(CallMain(Invoke("GetScreenWidth", {Num("1")})), "<number>1920</number>");
  EXPECT_EQ(CallMain(Invoke("GetScreenHeight")), "<number>1080</number>");
  EXPECT_EQ(CallMain(Invoke("GetWorkWidth")), "<number>1920</number>");
  // The 40 pixels missing from the screen height of 1080 are the taskbar's; the width is not
  // reduced.
  EXPECT_EQ(CallMain(Invoke("GetWorkHeight")), "<number>1040</number>");
  EXPECT_THAT(errors, IsEmpty());
}

}  // namespace
}  // namespace gk::test
