// The portable form behaviour on the simulated desktop, without the host around it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "forms/application.h"
#include "forms/form.h"
#include "host/host.h"
#include "seam/gui_loop.h"
#include "seam/platform.h"
#include "backends/sim/sim_platform.h"

namespace gk::test {
namespace {

// A form that hides nothing of its own end: FormClose answers caFree, so Close leads to
// destruction, and the destructor adds one to the caller's counter. The counter is held by pointer
// and has to outlive the form, which is why the tests declare it before the owner. WndProc hands a
// message to the function given to Receive and does not pass it on to TForm.
class FreedForm : public TForm {
 public:
  FreedForm(TForm* owner, int* destroyed) : TForm(owner, "TFreedForm"), FDestroyed(destroyed) {}
  ~FreedForm() override { ++*FDestroyed; }
  void Receive(std::function<void(Message&)> fn) { FReceive = std::move(fn); }

 protected:
  void FormClose(TCloseAction& action) override { action = TCloseAction::caFree; }
  void WndProc(Message& m) override {
    if (FReceive) FReceive(m);
  }

 private:
  int* FDestroyed;
  std::function<void(Message&)> FReceive;
};

// The host is built but not started, so there is a current platform for the forms and no main
// window. Forms that are locals of a test body are gone before TearDown drops the host.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { host = HostBuilder().WithPlatform(std::make_unique<sim::SimPlatform>()).Build(); }
  void TearDown() override { host.reset(); }
  sim::SimDesktop& Desk() { return sim::Desktop(); }
  std::unique_ptr<Host> host;
};

// The sizeable border takes 16 from the width and 39 from the height: a client area of 300 x 200
// makes 316 x 239 outside. The client origin lies 8 right of and 31 below the outer corner, so a
// form at 10,20 has it at 18,51.
TEST_F(FormTest, ASizeableBorderAddsToTheOuterSizeAndNoBorderAddsNothing) {
  TForm form(nullptr, "TTest");
  form.SetBounds(10, 20, 100, 100);
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  EXPECT_EQ(form.ClientWidth(), 300);
  EXPECT_EQ(form.Width(), 316);
  EXPECT_EQ(form.Height(), 239);
  EXPECT_EQ(form.ClientToScreen({0, 0}), (Point{18, 51}));
  // Asking for the handle first makes the border change apply to a form that already has its
  // window.
  form.Handle();
  form.SetBorderStyle(TBorderStyle::bsNone);
  EXPECT_EQ(form.Width(), 316);  // the outer size stays; the client area grows into the border
  EXPECT_EQ(form.ClientWidth(), 316);
}

// The control is 0 x 9, so the minimum of 125 x 50 decides both sides at first. With a minimum of
// 1 x 1 the width is raised from 0 to 1, while the height follows the control at 9. The control,
// placed at left 1, is also moved to 0.
TEST_F(FormTest, AutoSizeFitsTheClientAreaToTheControlWithinTheMinimumSize) {
  TForm form(nullptr, "TTest");
  form.SetBorderStyle(TBorderStyle::bsNone);
  form.SetMinSize(125, 50);
  // Declared after the form, the control is destroyed before it, while its parent still exists.
  auto control = std::make_unique<TTransparentFlashPlayerControl>(CurrentPlatform().CreatePlayer());
  control->SetBounds(1, 0, 0, 9);
  control->SetParent(&form);
  form.SetAutoSize(true);
  EXPECT_EQ(form.Width(), 125);
  EXPECT_EQ(form.Height(), 50);
  form.SetMinSize(1, 1);
  EXPECT_EQ(form.Width(), 1);
  EXPECT_EQ(form.Height(), 9);
  EXPECT_EQ(control->Left(), 0);
  control->SetWidth(300);
  EXPECT_EQ(form.ClientWidth(), 300);
  form.SetClientWidth(50);  // the control decides
  EXPECT_EQ(form.ClientWidth(), 300);
}

// The outer 216 x 139 less the border's 16 and 39 leaves 200 x 100 for the control. A width set by
// hand is overruled at once, without a message loop.
TEST_F(FormTest, AnAlignedControlFillsTheClientAreaWhateverItIsGiven) {
  TForm form(nullptr, "TTest");
  form.SetBounds(0, 0, 216, 139);
  auto control = std::make_unique<TTransparentFlashPlayerControl>(CurrentPlatform().CreatePlayer());
  control->SetParent(&form);
  control->SetAlignClient(true);
  EXPECT_EQ(control->Width(), 200);
  EXPECT_EQ(control->Height(), 100);
  control->SetWidth(5);
  EXPECT_EQ(control->Width(), 200);
}

TEST_F(FormTest, ClosingFreesLaterAndTheOwnerDestroysWhatItOwns) {
  int destroyed = 0;
  auto owner = std::make_unique<TForm>(nullptr, "TOwner");
  // The owner keeps the form, and the plain pointer serves only until the form is freed. The
  // handle is taken before that, so the desktop can still be asked about the window afterwards.
  auto* a = &owner->Own(std::make_unique<FreedForm>(owner.get(), &destroyed));
  owner->Own(std::make_unique<FreedForm>(owner.get(), &destroyed));
  HWND h = a->Handle();
  a->Close();
  a->Close();  // asked twice, freed once
  EXPECT_EQ(destroyed, 0);
  GuiLoop::ProcessMessages();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(Desk().IsWindow(h));
  EXPECT_EQ(owner->OwnedForms().size(), 1u);
  // The second form was never closed, so its destruction here comes from the owner alone and
  // brings the count from 1 to 2.
  owner.reset();
  EXPECT_EQ(destroyed, 2);
}

// Posting only queues: the message is delivered by ProcessMessages, and 0x410 appears in the text
// as decimal 1040. A message still queued when its form is freed is dropped, so the count stays at
// 1, and posting to the dead handle returns false.
TEST_F(FormTest, PostedMessagesArriveLaterAndOnlyWhileTheWindowExists) {
  int destroyed = 0;
  TForm owner(nullptr, "TOwner");
  auto* form = &owner.Own(std::make_unique<FreedForm>(&owner, &destroyed));
  std::vector<std::string> got;
  form->Receive([&](Message& m) { got.push_back(std::to_string(m.Msg) + " " + m.LParamText); });
  HWND h = form->Handle();
  EXPECT_TRUE(PostMessage(h, 0x410, 0, "a.swf"));
  EXPECT_TRUE(got.empty());
  GuiLoop::ProcessMessages();
  EXPECT_THAT(got, ::testing::ElementsAre("1040 a.swf"));
  EXPECT_TRUE(PostMessage(h, 0x410, 0, "b.swf"));
  // Free comes after the second post but before the loop runs, so the message was accepted and
  // loses its window while waiting. The form pointer must not be used after the next
  // ProcessMessages.
  form->Free();
  GuiLoop::ProcessMessages();
  EXPECT_EQ(got.size(), 1u);
  EXPECT_FALSE(PostMessage(h, 0x410, 0, "c.swf"));
  EXPECT_EQ(destroyed, 1);
}

// Freeing has to wait until the event handler has returned, not just until the next message loop.
// The handler closes the form, runs a loop and then still uses the form; the count stays 0 until
// the outer loop runs.
TEST_F(FormTest, AWindowClosedInsideItsOwnEventOutlivesTheEventEvenThroughANestedLoop) {
  int destroyed = 0;
  TForm owner(nullptr, "TOwner");
  FreedForm& form = owner.Own(std::make_unique<FreedForm>(&owner, &destroyed));
  form.SetBorderStyle(TBorderStyle::bsNone);
  form.SetBounds(0, 0, 100, 100);
  HWND h = form.Handle();
  form.OnMouseUp = [&](MouseButton, int, int) {
    form.Close();
    GuiLoop::ProcessMessages();  // a modal box's loop inside the event
    form.SetCaption("still here");
    EXPECT_EQ(destroyed, 0);
  };
  Desk().MouseUp(h, MouseButton::Left, {1, 1});
  EXPECT_EQ(destroyed, 0);
  GuiLoop::ProcessMessages();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(Desk().IsWindow(h));
  EXPECT_THAT(owner.OwnedForms(), ::testing::IsEmpty());
}

// Moves aimed at b arrive at a while a holds the capture, converted to a's client coordinates: 1,2
// in b, which stands at 500,500, is 501,502 for a at 0,0. Neither form has a border, so client and
// outer corners coincide.
TEST_F(FormTest, TheMouseCaptureRoutesMovesAndTheReleaseToItsWindow) {
  TForm a(nullptr, "TA"), b(nullptr, "TB");
  a.SetBorderStyle(TBorderStyle::bsNone);
  b.SetBorderStyle(TBorderStyle::bsNone);
  a.SetBounds(0, 0, 100, 100);
  b.SetBounds(500, 500, 100, 100);
  std::vector<std::string> seen;
  a.OnMouseMove = [&](int x, int y) { seen.push_back("a move " + std::to_string(x) + "," + std::to_string(y)); };
  a.OnMouseUp = [&](MouseButton, int x, int y) {
    seen.push_back("a up " + std::to_string(x) + "," + std::to_string(y));
  };
  b.OnMouseMove = [&](int, int) { seen.push_back("b move"); };
  a.SetMouseCapture(true);
  Desk().MouseMove(b.Handle(), {1, 2});
  Desk().MouseUp(b.Handle(), MouseButton::Left, {1, 2});
  a.SetMouseCapture(false);
  Desk().MouseMove(b.Handle(), {1, 2});
  EXPECT_THAT(seen, ::testing::ElementsAre("a move 501,502", "a up 501,502", "b move"));
}

// Normal bounds survive two state changes in a row: minimising a maximised form must not record
// the maximised rectangle as the normal one. Rect holds edges, so 200 x 100 at 10,10 reads
// 10,10,210,110.
TEST_F(FormTest, WindowStatesKeepTheNormalBoundsAndMaximiseToTheWorkArea) {
  TForm form(nullptr, "TTest");
  form.SetBounds(10, 10, 200, 100);
  form.Show();
  form.SetWindowState(TWindowState::wsMaximized);
  EXPECT_EQ(Desk().Window(form.Handle())->Bounds, (Rect{0, 0, 1920, 1040}));
  form.SetWindowState(TWindowState::wsMinimized);
  form.SetWindowState(TWindowState::wsNormal);
  EXPECT_EQ(Desk().Window(form.Handle())->Bounds, (Rect{10, 10, 210, 110}));
}

}  // namespace
}  // namespace gk::test
