/*
 * Checks what the host has done by the end of Start, and what Stop takes away again. StartUpTest
 * keeps the fixture from starting the host, so a test can first swap the builder or set a failure
 * and then call Start itself. Results are read from the simulated desktop, whose journal gives the
 * order of the window calls, and from the simulated player, which lists the movies it was given.
 * The last test uses the plain HostTest and works on a host that is already running.
 */
#include "host_fixture.h"

namespace gk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class StartUpTest : public HostTest {
 protected:
  // Leaves the call of Start to the test, which matters where Start is expected to throw or needs
  // a prepared pack.
  bool StartsHost() const override { return false; }
};

// The journal entries that matter for the order, in the order they happened.
std::vector<std::string> Keep(const std::vector<std::string>& journal, const std::vector<std::string>& wanted) {
  // Filters by exact text and keeps repeats, so a step that happens twice makes the comparison
  // with the list of steps fail, just like a missing or misplaced one.
  std::vector<std::string> out;
  for (const auto& entry : journal)
    if (std::find(wanted.begin(), wanted.end(), entry) != wanted.end()) out.push_back(entry);
  return out;
}

TEST_F(StartUpTest, RunsItsStepsInOrder) {
  host->Start();
  const std::vector<std::string> steps = {
      "ShowWindow TApplication 0",
      "SetWindowLong TApplication GWL_EXSTYLE $00000080",
      "SetWindowText TApplication zorb",
      "CreateWindowEx TMainForm",
      "GlobalAddAtom Glimmerkit Game Hotkey",
      "CreateWindowEx THotkeyForm",
      "RegisterHotKey THotkeyForm 2 $00000070",
      "ShowWindow TMainForm 1",
  };
  EXPECT_EQ(Keep(Desk().Journal(), steps), steps);
}

TEST_F(StartUpTest, LeavesABorderlessTopmostMainWindowSizedToItsControlAndNoTaskbarButton) {
  host->Start();
  HWND app = Application().Handle();
  EXPECT_FALSE(Desk().Window(app)->Visible);
  EXPECT_TRUE(Desk().Window(app)->ExStyle & WS_EX_TOOLWINDOW);
  EXPECT_EQ(Application().Title(), "zorb");
  for (const sim::SimWindow* w : Desk().Windows()) EXPECT_FALSE(Desk().HasTaskbarButton(w->Handle)) << w->ClassName;

  const sim::SimWindow& main = Native(*MainForm());
  EXPECT_TRUE(main.Visible);
  EXPECT_EQ(Desk().BandOf(MainForm()->Handle()), sim::Band::Topmost);
  EXPECT_EQ(main.Caption, "Vantok");
  EXPECT_EQ(main.Style & (WS_CAPTION | WS_THICKFRAME), 0u);
  // The control (0 x 9, at 1,0) moves to the origin; the minimum width is lowered to 1.
  EXPECT_EQ(main.Bounds, (Rect{495, 225, 496, 234}));
  EXPECT_EQ(MainForm()->flash->Left(), 0);
  EXPECT_EQ(HotkeyForm()->Visible(), false);
  EXPECT_TRUE(Desk().TrayIconShown());
}

TEST_F(StartUpTest, PlaysTheBridgeMovieThenTheSkinBesideTheExecutable) {
  host->Start();
  sim::SimPlayer& movie = Player(*MainForm());
  // The bridge movie is loaded from memory and shows up as a stream with its length; the skin is
  // loaded by path, and only after it.
  EXPECT_THAT(movie.Loads(), ElementsAre("stream:" + std::to_string(FakeBridgeMovie().size()), Exe("skin.swf")));
  EXPECT_EQ(movie.LastStream(), FakeBridgeMovie());
  EXPECT_TRUE(MainForm()->flash->Playing());
}

TEST_F(StartUpTest, APackSuppliesTheSkinInstead) {
  // A pack whose main movie is the whole file.
  std::ofstream(exeFolder / "packed", std::ios::binary) << "FWS-skin";
  Rebuild(Builder().WithPack((exeFolder / "packed").string()));
  TFlashLoader& pack = *host->Pack();
  // The fields are filled in by hand because a file of 8 bytes is far too short for the reader to
  // find a pack in it. They must be set before Start, which picks the skin. Offset 0 and size 8
  // cover the whole text FWS-skin.
  pack.FHasPack = true;
  pack.FMovieOffset = 0;
  pack.FMovieSize = 8;
  host->Start();
  sim::SimPlayer& movie = Player(*MainForm());
  EXPECT_THAT(movie.Loads(), ElementsAre("stream:" + std::to_string(FakeBridgeMovie().size()), "stream:8"));
  EXPECT_EQ(movie.LastStream(), (std::vector<std::uint8_t>{'F', 'W', 'S', '-', 's', 'k', 'i', 'n'}));
  // The skin came from a stream, so the control has no movie path to report.
  EXPECT_EQ(MainForm()->flash->Movie(), "");
}

TEST_F(StartUpTest, AMissingBridgeMovieStopsTheStart) {
  bridgeMovieMissing = true;
  EXPECT_THROW(host->Start(), std::runtime_error);
  // The failed start leaves no main window behind.
  EXPECT_EQ(MainForm(), nullptr);
}

TEST_F(HostTest, ExitClosesTheProgramAndDestructionFreesEverySecondaryWindow) {
  TFlashForm& plain = Made<TFlashForm>("NewWindow");
  Made<TFlashForm>("NewWindow");
  TTransparentFlashForm& bare = Made<TTransparentFlashForm>("NewWindowTransparent");
  // The handles are copied now because the form references are no longer usable after Stop, when
  // each handle is checked.
  std::vector<HWND> handles = {MainForm()->Handle(), plain.Handle(), bare.Handle()};

  Desk().ClickTray(MouseButton::Right);
  ASSERT_TRUE(Desk().ChooseMenuItem("退出蓝雀"));
  EXPECT_TRUE(Application().Terminated());
  EXPECT_TRUE(Desk().IsWindow(plain.Handle()));  // the loop ends first; destruction follows
  host->Stop();
  EXPECT_THAT(FlashForms(), IsEmpty());
  EXPECT_THAT(TransparentFlashForms(), IsEmpty());
  for (HWND h : handles) EXPECT_FALSE(Desk().IsWindow(h));
  EXPECT_FALSE(Desk().TrayIconShown());
  EXPECT_EQ(MainForm(), nullptr);
}

}  // namespace
}  // namespace gk::test
