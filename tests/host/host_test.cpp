// The host as a whole: one at a time, made by its builder, and nothing of it left once it is gone.
#include "host_fixture.h"

namespace gk::test {
namespace {

using ::testing::IsEmpty;

std::unique_ptr<Host> SimHost() { return HostBuilder().WithPlatform(std::make_unique<sim::SimPlatform>()).Build(); }

TEST(HostLifetime, OneHostRunsAtATimeAndNothingReachesItOnceItIsGone) {
  {
    std::unique_ptr<Host> host = SimHost();
    EXPECT_EQ(&CurrentHost(), host.get());
    EXPECT_EQ(&CurrentPlatform(), &host->Platform());
    EXPECT_THROW(SimHost(), std::logic_error);
    EXPECT_EQ(&CurrentHost(), host.get());  // the refused one took nothing over
  }
  EXPECT_EQ(HostContext::CurrentOrNull(), nullptr);
  EXPECT_THROW(CurrentHost(), std::logic_error);
  EXPECT_THROW(CurrentPlatform(), std::logic_error);
  EXPECT_FALSE(Trace::On());
  EXPECT_EQ(FindForm(1), nullptr);
}

TEST(HostLifetime, TheBuilderNeedsAPlatformAndDefaultsToAPlainProgramBesideTheExecutable) {
  EXPECT_THROW(HostBuilder().Build(), std::logic_error);
  std::unique_ptr<Host> host = SimHost();
  EXPECT_EQ(ExeFolder(), RunningExeFolder());
  EXPECT_EQ(host->Pack(), nullptr);
  EXPECT_THROW(host->FindResource("SWF", "GLIMMERKIT1"), std::runtime_error);
  EXPECT_TRUE(host->Commands().empty());
  EXPECT_FALSE(Trace::On());
}

TEST_F(HostTest, TheNextHostStartsAfresh) {
  const std::string folder = ExeFolder();
  TFlashForm& form = Made<TFlashForm>("NewWindow");
  CallMain(Invoke("SaveValue", {Str("Score"), Str("10")}));
  host->NetSettings().pollInterval = std::chrono::milliseconds(1);
  Call(form, Invoke("ReLoad", {Str("b.swf")}));  // a reload waits in the GUI loop
  Call(form, Invoke("NoSuchCommand"));
  CallMain(Invoke("MainClose"));
  ASSERT_TRUE(Application().Terminated());

  Rebuild(Builder());
  EXPECT_EQ(GuiLoop::ProcessMessages(), 0);  // the old host's reload went with it
  EXPECT_EQ(MainForm(), nullptr);
  EXPECT_THAT(FlashForms(), IsEmpty());
  EXPECT_FALSE(Application().Terminated());
  EXPECT_EQ(Application().Title(), "");
  EXPECT_THAT(host->SavedValues(), IsEmpty());
  EXPECT_EQ(host->NetSettings().pollInterval, NetSettings{}.pollInterval);
  EXPECT_EQ(ExeFolder(), folder);

  host->Start();
  EXPECT_EQ(CallMain(Invoke("LoadValue", {Str("Score")})), std::nullopt);  // never saved in this host
  EXPECT_THAT(Player(*MainForm()).Loads(),
              ::testing::ElementsAre("stream:" + std::to_string(FakeBridgeMovie().size()), Exe("skin.swf")));
}

}  // namespace
}  // namespace gk::test
