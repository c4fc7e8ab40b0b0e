// The control in its form's window: windowed in an opaque form (its own child window at the
// control's bounds), windowless in a transparent one (drawn into
// the form's layered window, the form's mouse messages handed to it). Real windows on a display.
#include <gmock/gmock.h>

#include "backends/win32/win32_api.h"

#include "form_window.h"
#include "player_fixture.h"
#include "seam/window_system.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr wchar_t FakeWindowClass[] = L"GlimmerkitFakeFlashWindow";

class PlacementTest : public PlayerTest {
 protected:
  // Bounds are edges in the form's client area, turned into position and size for the backend:
  // {10, 20, 130, 100} becomes 120 by 80 at 10, 20.
  void Place(const FormWindow& form, RECT bounds, bool visible = true) {
    FControl->Backend().Place(FromNative(form.Handle()), bounds.left, bounds.top, bounds.right - bounds.left,
                              bounds.bottom - bounds.top, visible);
    PumpMessages();
  }
};

// A child window's left, top, right and bottom in its parent's client area.
std::vector<LONG> ClientBounds(::HWND child) {
  // GetWindowRect answers in screen coordinates. The RECT is then mapped as two points, its top
  // left and bottom right corners, into the parent's client area.
  RECT bounds;
  ::GetWindowRect(child, &bounds);
  ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&bounds), 2);
  return {bounds.left, bounds.top, bounds.right, bounds.bottom};
}

TEST_F(PlacementTest, AnOpaqueFormHoldsTheControlsWindowAtItsBounds) {
  FormWindow form(100, 100, 200, 150, true);
  MakeControl();
  Place(form, {10, 20, 130, 100});
  ::HWND child = ::FindWindowExW(form.Handle(), nullptr, FakeWindowClass, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(::IsWindowVisible(child));
  EXPECT_EQ(ClientBounds(child), (std::vector<LONG>{10, 20, 130, 100}));

  // The handle found above is used again, so the control must move its existing window and not
  // create another.
  Place(form, {0, 0, 60, 40});
  EXPECT_EQ(ClientBounds(child), (std::vector<LONG>{0, 0, 60, 40}));
  Place(form, {0, 0, 60, 40}, false);
  EXPECT_FALSE(::IsWindowVisible(child));
  EXPECT_THAT(Journal(), Contains("activate windowed"));
}

TEST_F(PlacementTest, AWindowlessControlSeesTheFormsMouseMessagesOverIt) {
  FormWindow form(100, 100, 200, 150, true);
  MakeControl();
  // Transparency is set before the first Place, so the control is activated windowless from the
  // start.
  FControl->SetMakeParentTransparent(true);
  Place(form, {10, 10, 60, 60});
  ::SendMessageW(form.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 30));
  ::SendMessageW(form.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(80, 90));
  std::vector<std::string> journal = Journal();
  EXPECT_THAT(journal, Contains("activate windowless"));
  // 516 is WM_RBUTTONDOWN. The point 20,30 lies within the control's 10 to 60 on both axes and
  // arrives in the form's client coordinates, not relative to the control; 80,90 lies outside and
  // must not arrive.
  EXPECT_THAT(journal, Contains("mouse 516 20,30"));
  EXPECT_THAT(journal, Not(Contains("mouse 516 80,90")));
  // The form keeps both.
  EXPECT_EQ(form.MouseMessages(), (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONDOWN}));
}

TEST_F(PlacementTest, AWindowlessControlTakesTheFormsKeys) {
  FormWindow form(100, 100, 200, 150, true);
  MakeControl();
  FControl->SetMakeParentTransparent(true);
  Place(form, {10, 10, 60, 60});
  ::SendMessageW(form.Handle(), WM_KEYDOWN, 'A', 0);
  ::SendMessageW(form.Handle(), WM_CHAR, 'a', 0);
  std::vector<std::string> journal = Journal();
  // 256 is WM_KEYDOWN with 65 for 'A', and 258 is WM_CHAR with 97 for 'a'.
  EXPECT_THAT(journal, Contains("key 256 65"));
  EXPECT_THAT(journal, Contains("key 258 97"));
}

// The screen's colour at a point, once the display shows the expected one, or the last seen.
COLORREF SettledPixel(int x, int y, COLORREF expected) {
  COLORREF seen = CLR_INVALID;
  // The display may lag behind the drawing, so the pixel is read up to 100 times with 50 ms
  // between reads, about five seconds in all. A colour that never matches exactly uses up every
  // attempt and is then returned for the caller to judge.
  for (int attempt = 0; attempt < 100 && seen != expected; ++attempt) {
    PumpMessages();
    HDC screen = ::GetDC(nullptr);
    seen = ::GetPixel(screen, x, y);
    ::ReleaseDC(nullptr, screen);
    if (seen != expected) ::Sleep(50);
  }
  return seen;
}

// Blending may round differently, so each channel may be off by up to 3.
bool Near(COLORREF a, COLORREF b) {
  auto close = [](int x, int y) { return x - y <= 3 && y - x <= 3; };
  return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
}

TEST_F(PlacementTest, ATransparentFormShowsOnlyWhatTheMovieDrawsWithItsAlpha) {
  // The red form is created first and the transparent one at the same place after it, which puts
  // the red one behind.
  FormWindow behind(200, 200, 100, 100, true, 0xFF0000);
  FormWindow form(200, 200, 100, 100, true);
  MakeControl();
  FControl->SetMakeParentTransparent(true);
  Place(form, {0, 0, 100, 100});
  // The rectangles are given as left, top, width, height and a colour with alpha first. With the
  // form at 200, 200, screen point 220 falls in the first (10 to 40), 260 in the second (50 to 80)
  // and 205 in neither.
  FControl->LoadMovieFromStream(Script("rect 10 10 30 30 ff0000ff\nrect 50 50 30 30 800000ff\n"));
  EXPECT_NE(::GetWindowLongW(form.Handle(), GWL_EXSTYLE) & static_cast<LONG>(WS_EX_LAYERED), 0);

  EXPECT_EQ(SettledPixel(220, 220, RGB(0, 0, 255)), RGB(0, 0, 255));  // opaque blue
  EXPECT_EQ(SettledPixel(205, 205, RGB(255, 0, 0)), RGB(255, 0, 0));  // nothing drawn: see-through
  // Alpha 0x80 is 128 of 255, so blue gives 128 and the red behind keeps 255 * 127 / 255 = 127.
  COLORREF half = SettledPixel(260, 260, RGB(127, 0, 128));           // half blue over red
  EXPECT_TRUE(Near(half, RGB(127, 0, 128))) << std::hex << half;
}

TEST_F(PlacementTest, AFormThatStopsBeingTransparentGetsTheWindowedControlBack) {
  FormWindow form(100, 100, 200, 150, true);
  MakeControl();
  FControl->SetMakeParentTransparent(true);
  Place(form, {0, 0, 100, 100});
  // No second Place follows: the change alone must bring the control back as a child window, at
  // the placement it already has.
  FControl->SetMakeParentTransparent(false);
  PumpMessages();
  EXPECT_EQ(::GetWindowLongW(form.Handle(), GWL_EXSTYLE) & static_cast<LONG>(WS_EX_LAYERED), 0);
  EXPECT_NE(::FindWindowExW(form.Handle(), nullptr, FakeWindowClass, nullptr), nullptr);
  std::vector<std::string> journal = Journal();
  auto windowless = std::find(journal.begin(), journal.end(), "activate windowless");
  auto windowed = std::find(journal.begin(), journal.end(), "activate windowed");
  EXPECT_LT(windowless, windowed);
  // A missing windowed entry would be end(), which also passes the order check above, so its
  // presence is checked separately.
  EXPECT_NE(windowed, journal.end());
  EXPECT_THAT(journal, Contains("set WMode=transparent"));
}

}  // namespace
}  // namespace gk::test
